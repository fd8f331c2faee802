// The settings file CASE.aux on any bytes, read at the start of a run as the program
// reads it, then used as the run uses it: its levels replace the result file's
// defaults, the first metric set-up traces its levels over a small case, and the
// window set-up draws its titles and labels where it places them. At the end of the
// run the file is written back, and the next run must read it again: a settings
// file that the program writes and then cannot read, or reads back otherwise, would
// stop every later run of the case or lose what the user set.
//
// Reader files: mapview/settings.cpp
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fixedcase.h"
#include "fuzzrun.h"
#include "mapview/cursorpanel.h"
#include "mapview/mapstate.h"
#include "mapview/mapwindow.h"
#include "mapview/metricsetup.h"
#include "mapview/settings.h"
#include "platform/kit/kit.h"
#include "results/foottables.h"

namespace {

[[noreturn]] void fault(const char* what, int i) {
  std::fprintf(stderr, "settings file written at the end of the run: %s (%d)\n", what, i);
  std::abort();
}

// A value as read back from its written form: the same, or as near as the written
// decimals (two or four, fewer for a value too wide for them) keep it.
bool sameValue(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  if (std::isinf(a) || std::isinf(b)) return a == b;
  return std::fabs(static_cast<double>(a) - b) <= 0.0051 + 1.0e-3 * std::fabs(static_cast<double>(a));
}

// The next run's reading of what this run wrote.
void nextRunReadsItBack(const trx::MapState& S) {
  trx::MapState next;
  if (fuzz::run([&] { trx::readSettingsFile(next, "./CASE.aux"); }) != -1) fault("not readable", 0);
  for (int i = 0; i < trx::TITLELINES; ++i) {
    if (next.TITLES[i] != S.TITLES[i]) fault("title differs", i + 1);
    if (next.TITLELEN[i] != S.TITLELEN[i]) fault("title length differs", i + 1);
  }
  for (int p = 0; p < 3; ++p)
    for (int k = 0; k < 2; ++k)
      if (!sameValue(S.LABELPOS[p][k], next.LABELPOS[p][k])) fault("label position differs", p + 1);
  const trx::Levels& L = trx::footTables().LEVELS;
  for (int m = 1; m <= trx::NMETRICS; ++m)
    for (int l = 1; l <= trx::NLEVELS; ++l)
      if (!sameValue(L(l, m), next.AUXLEVELS[m - 1][l - 1])) fault("level differs", m * 10 + l);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUp();
  static const bool started = (kit::WStartUp(" "), fuzz::loadCase(fuzz::foldCase()), true);
  (void)started;
  trx::FootTables& T = trx::footTables();
  T.PRETAB.NPRET = 2;  // as read: the first set-up counts the trajectory point in

  trx::MapState& S = fuzz::caseState();

  fuzz::writeInput("CASE.aux", data, size);
  const int status = fuzz::run([&] {
    trx::readSettingsFile(S, S.DATADIR + S.AUXFILE);
    for (int k = 1; k <= trx::NMETRICS; ++k)
      for (int j = 1; j <= trx::NLEVELS; ++j) T.LEVELS(j, k) = S.AUXLEVELS[k - 1][j - 1];
    trx::metricSetupFirst();
    trx::windowSetup();
  });
  if (status != -1) return 0;  // the run ended: nothing is written
  if (fuzz::run([&] { trx::writeSettingsFile(S, S.DATADIR + S.AUXFILE); }) != -1) fault("not written", 0);
  nextRunReadsItBack(S);
  return 0;
}
