// Seeds of the settings file: files as the program writes them (from the levels of
// the case writer's and the demo generator's cases, and from values too wide for
// their columns), and hand-edited forms: other line ends, implied decimals, exponents,
// blank and short fields, lengths out of range, a bad number, an early end.
#include <filesystem>
#include <string>
#include <vector>

#include "casewriter.h"
#include "democase.h"
#include "fuzzrun.h"
#include "mapview/mapstate.h"
#include "mapview/settings.h"
#include "platform/runtime/channels.h"
#include "results/foottables.h"
#include "results/readqp.h"

namespace {

// The records as the program writes them at the end of a run with this state and
// the levels now in the tables.
std::vector<std::string> written(const trx::MapState& S) {
  std::vector<std::string> r;
  for (int k = 1; k <= trx::AUXRECORDS; ++k) r.push_back(trx::settingsRecord(S, k));
  return r;
}

std::string joined(const std::vector<std::string>& lines, const std::string& end = "\n") {
  std::string s;
  for (const auto& l : lines) s += l + end;
  return s;
}

// The default levels that the result-file reader derives for a case.
void levelsOf(const std::filesystem::path& dir, const casewriter::CaseData& c) {
  const std::string qwk = (dir / "levels.tmp").string();
  casewriter::saveCase(qwk, c);
  trx::resetFootTables();
  rt::openInput(trx::CH_RESULT, qwk, rt::Access::Stream);
  bool geook = false;
  trx::READQP(geook);
  rt::closeAll();
  std::filesystem::remove(qwk);
}

trx::MapState firstRunState() {
  trx::MapState S;
  S.TITLES[0] = "Case: CASE";
  S.TITLELEN[0] = 10;
  S.LABELPOS[0][0] = 0.78f, S.LABELPOS[0][1] = -0.94f;
  S.LABELPOS[1][0] = 0.76f, S.LABELPOS[1][1] = 0.0f;
  S.LABELPOS[2][0] = 0.03f, S.LABELPOS[2][1] = -0.04f;
  return S;
}

void seeds(const std::filesystem::path& dir) {
  trx::MapState S = firstRunState();

  levelsOf(dir, casewriter::simpleCase(5, 4));
  const std::vector<std::string> simple = written(S);
  fuzz::writeSeed(dir, "simple.aux", joined(simple));
  fuzz::writeSeed(dir, "simple_crlf.aux", joined(simple, "\r\n"));

  {
    democase::Params p;
    p.rows = 30;
    p.rays = 9;
    levelsOf(dir, democase::makeDemoCase(p).data);
    trx::MapState D = S;
    D.TITLES = {"Case: DEMO", "  Mach 1.3 to 1.6, 50,000 ft", "", "x", std::string(58, 'w')};
    D.TITLELEN = {10, 29, 0, 1, 58};
    fuzz::writeSeed(dir, "demo.aux", joined(written(D)));
  }

  {
    // Values too wide for their columns, small levels written with four decimals.
    trx::MapState W = S;
    W.LABELPOS[1][0] = 123456789.0f;
    W.LABELPOS[2][1] = -3.0e38f;
    trx::Levels& L = trx::footTables().LEVELS;
    for (int m = 1; m <= trx::NMETRICS; ++m)
      for (int l = 1; l <= trx::NLEVELS; ++l) L(l, m) = 0.01f * static_cast<float>(l * m);
    L(6, 4) = 2.5e12f;
    L(1, 5) = -1.0e30f;
    L(2, 6) = 16777216.0f;
    L(3, 6) = -123456.703125f;
    fuzz::writeSeed(dir, "wide.aux", joined(written(W)));
  }

  // Hand-edited forms of the simple file: (record, its new text).
  const std::vector<std::pair<int, std::string>> edits = {
      {6, "78 -94"},                                   // implied hundredths
      {7, "0.5,1.5"},                                  // a comma ends a field
      {9, "    1.5E12   -2.5E-3  1.2346+9 1.5D3  -.5"},  // exponent forms
      {10, "                    "},                    // blank fields
      {11, "       2.5"},                              // a short line
      {2, std::string(58, ' ') + "   99"},             // length past the title
      {3, "Third line" + std::string(48, ' ') + "   -3"},
      {4, "   \tleading blanks and a tab"},
      {12, "     nan       inf      -inf    1.0e39   -1.0e39"},
      {13, "  abc"},                                   // not a number
      {8, "      0.03     -0.04 junk past the fields"},
      {9, "-3.4028E38 3.4028E38-3.4026E38 1.175E-38"},  // the ends of the range
      {6, "-3.4028E38     -0.94"},
  };
  for (std::size_t i = 0; i < edits.size(); ++i) {
    auto recs = simple;
    recs[static_cast<std::size_t>(edits[i].first - 1)] = edits[i].second;
    fuzz::writeSeed(dir, "edit_" + std::to_string(i) + ".aux", joined(recs));
  }
  {
    auto recs = simple;
    recs.resize(10);
    fuzz::writeSeed(dir, "ten_records.aux", joined(recs));
    fuzz::writeSeed(dir, "no_last_line_end.aux", joined(simple).substr(0, joined(simple).size() - 1));
    recs = simple;
    recs.push_back("lines after the fourteenth are not read: abc");
    fuzz::writeSeed(dir, "extra_line.aux", joined(recs));
  }
  fuzz::writeSeed(dir, "empty.aux", "");
}

fuzz::SeedRegistration reg("settings", seeds);

}  // namespace
