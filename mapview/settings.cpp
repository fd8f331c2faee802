#include "mapview/settings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/runtime/channels.h"
#include "platform/runtime/fixedcol.h"
#include "platform/runtime/runtime.h"
#include "results/foottables.h"

namespace trx {

namespace {

constexpr int FIELDWIDTH = 10;

fixedcol::LineSource auxLines() {
  return [](std::string& line) { return rt::readLine(CH_AUX, line); };
}

// A read that fails ends the run: the file is not half used.
void readAuxRecord(std::string_view fmt, std::initializer_list<fixedcol::Target> targets) {
  switch (fixedcol::readFormatted(fmt, auxLines(), targets)) {
    case fixedcol::ReadStatus::Ok:
      return;
    case fixedcol::ReadStatus::EndOfFile:
      rt::ioFailure(rt::Failure::EndOfFile, CH_AUX);
    case fixedcol::ReadStatus::BadNumber:
      rt::ioFailure(rt::Failure::BadNumber, CH_AUX);
  }
}

// The fields are read back into single precision: a value rounded past the largest
// single-precision number (-3.4028E38 to four digits is -.3403E+39) would not be.
bool readsAsSingle(const std::string& field) {
  double x = 0;
  return fixedcol::readF(field, 0, x) && std::fabs(x) <= std::numeric_limits<float>::max();
}

}  // namespace

std::string readableField(double v, int w, int d) {
  for (int k = d; k >= 0; --k) {
    std::string f = fixedcol::fmtF(v, w, k);
    if (f.empty() || f[0] != '*') return f;
  }
  for (int k = w; k >= 1; --k) {
    std::string f = fixedcol::fmtE(v, w, k);
    if (f[0] != '*' && readsAsSingle(f)) return f;
  }
  return fixedcol::fmtF(v, w, d);
}

void readSettingsFile(MapState& S, const std::string& path) {
  S.AUXOK = rt::fileExists(path);
  if (!S.AUXOK) {
    S.NLEV = 0;
    return;
  }
  std::array<std::string, TITLELINES> titles;
  std::array<int, TITLELINES> lengths{};
  float pos[NLABELS][2] = {};
  float levels[NMETRICS][NLEVELS] = {};

  rt::openInput(CH_AUX, path, rt::Access::Text);
  for (int i = 0; i < TITLELINES; ++i) readAuxRecord("(A58,I5)", {&titles[i], &lengths[i]});
  for (auto& p : pos) readAuxRecord("(2F10.2)", {&p[0], &p[1]});
  for (auto& m : levels) readAuxRecord("(6F10.0)", {&m[0], &m[1], &m[2], &m[3], &m[4], &m[5]});
  rt::closeChannel(CH_AUX);

  for (int i = 0; i < TITLELINES; ++i) {
    S.TITLES[i] = fixedcol::trimRight(titles[i]);
    // A hand-edited length beyond the title's columns would draw past them; the
    // nearest length that the title line holds is taken.
    S.TITLELEN[i] = std::clamp(lengths[i], 0, TITLEWIDTH);
  }
  std::copy(&pos[0][0], &pos[0][0] + NLABELS * 2, &S.LABELPOS[0][0]);
  std::copy(&levels[0][0], &levels[0][0] + NMETRICS * NLEVELS, &S.AUXLEVELS[0][0]);
  std::copy(levels[0], levels[0] + NLEVELS, S.CURLEV.begin());
  S.NLEV = NLEVELS;
}

std::string settingsRecord(const MapState& S, int record) {
  if (record <= TITLELINES) {
    const int i = record - 1;
    std::string title = S.TITLES[i].substr(0, TITLEWIDTH);
    title.resize(TITLEWIDTH, ' ');  // A output would put the blanks of a short text first
    return fixedcol::formatText("(A58,I5)", {title, S.TITLELEN[i]});
  }
  if (record <= TITLELINES + NLABELS) {
    const float* p = S.LABELPOS[record - TITLELINES - 1];
    return readableField(p[0], FIELDWIDTH, 2) + readableField(p[1], FIELDWIDTH, 2);
  }
  const int m = record - TITLELINES - NLABELS;
  const Levels& L = footTables().LEVELS;
  double largest = L(1, m);
  for (int l = 2; l <= NLEVELS; ++l) largest = std::max(largest, static_cast<double>(L(l, m)));
  const int d = largest > 1.0 ? 2 : 4;
  std::string r;
  for (int l = 1; l <= NLEVELS; ++l) r += readableField(L(l, m), FIELDWIDTH, d);
  return r;
}

void writeSettingsFile(const MapState& S, const std::string& path) {
  std::string records[AUXRECORDS];
  for (int k = 1; k <= AUXRECORDS; ++k) records[k - 1] = settingsRecord(S, k);
  rt::openReplacement(CH_AUX, path, true);
  for (const std::string& r : records) rt::writeLine(CH_AUX, r);
  rt::closeChannel(CH_AUX);
}

}  // namespace trx
