// A small footprint case read into the tables once, for the targets that fuzz what
// the program reads after the result file: the point display's computed booms and
// the map set-up and pass need a footprint to work on.
#pragma once
#include <cstdio>
#include <string>

#include "casewriter.h"
#include "platform/runtime/channels.h"
#include "results/readqp.h"

namespace fuzz {

// Four rows of three rays; the last row runs back over the one before it, so that a
// ground point there lies in two cells (two booms), and its booms arrive before those
// of the row before (the booms are found out of their arrival order). Record numbers
// 1 to 6, reused, of every ray class, and one ray without a record.
inline casewriter::CaseData foldCase() {
  auto c = casewriter::simpleCase(4, 3);
  const float rowY[4] = {0.0f, 1000.0f, 2000.0f, 1500.0f};
  const int32_t words[12] = {1 << 8 | 1, 2 << 8 | 1, 3 << 8 | 1,   //
                             4 << 8 | 1, 0,          5 << 8 | 1,   //
                             6 << 8 | 2, 6 << 8 | 2, 1 << 8 | 2,   //
                             2 << 8 | 3, 3 << 8 | 3, 4 << 8 | 3};
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 3; ++col) {
      const std::size_t i = static_cast<std::size_t>(r * 3 + col);
      c.y[i] = rowY[r];
      c.z[i] = 100.0f * static_cast<float>(r);
      if (r == 3) c.t[i] -= 5.0f;
      c.ray[i] = words[i];
    }
  c.pretraj = {{{-1000, -1000, 50000, 0, 1.3f}}, {{-500, -500, 50000, 0.5f, 1.3f}}};
  c.origin = {{-117.8, 34.9}};
  return c;
}

// Ground points of the folded case: in two cells, in one cell, in none.
constexpr float FOLDPOINTS[3][2] = {{500.0f, 1750.0f}, {1500.0f, 500.0f}, {5000.0f, 5000.0f}};

// Reads the case into the footprint tables as the program does, in the working directory.
inline void loadCase(const casewriter::CaseData& c) {
  const std::string name = "fixedcase.qwk";
  casewriter::saveCase(name, c);
  rt::openInput(trx::CH_RESULT, name, rt::Access::Stream);
  bool geook = false;
  trx::READQP(geook);
  rt::closeChannel(trx::CH_RESULT);
  std::remove(name.c_str());
}

}  // namespace fuzz
