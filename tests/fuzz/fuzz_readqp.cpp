// The result-file reader on any bytes, read as the program reads the case's .qwk
// (channel CH_RESULT, a byte stream), then what the program does next with what it read:
// the signature index and overlay steps (no such files here) and the first metric
// set-up, which takes the counts and grids as the reader left them.
//
// The first tag of a result file has three bytes that the reader never looks at; the
// last of them stands in for the command-line option: 'x' masks the invalid values.
//
// Reader files: results/readqp.cpp mapview/metricsetup.cpp
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzzrun.h"
#include "mapview/cursorpanel.h"
#include "mapview/mapstate.h"
#include "mapview/metricsetup.h"
#include "mapview/overlay.h"
#include "mapview/sigindex.h"
#include "platform/runtime/channels.h"
#include "results/foottables.h"
#include "results/readqp.h"

namespace {

// Every run starts from the tables as they are at program start (all zero). Clearing
// all of them (some 150 MB) would take most of the run; only rows that a run can
// have written are cleared instead. Each record of the file takes at least 16 bytes
// and a grid row is written only from a record, so an input of n bytes writes no row
// past n / 16. The reader clears the working grid (plane 0) itself, as in the program.
void clearWhatARunWrote(std::size_t inputBytes) {
  using namespace trx;
  FootTables& T = footTables();
  const auto rows = static_cast<std::size_t>(std::min<std::size_t>(MAXSTEPS, inputBytes / 16 + 1));
  const std::size_t bytes = rows * MAXRAYS * sizeof(float);
  for (int k = 1; k <= NMETRICS; ++k) std::memset(T.METGRID[k].data(), 0, bytes);
  for (FootGrid* g : {&T.FOOTXY.XGRID, &T.FOOTXY.YGRID, &T.FOOTXY.ZGRID, &T.FOOTXY.TGRID, &T.FOOTXY.PHIGRID})
    std::memset(g->data(), 0, bytes);
  std::memset(T.FOOTXY.RAYGRID.data(), 0, rows * MAXRAYS * sizeof(int32_t));
  T.FOOTXY.dim = {};
  std::memset(static_cast<void*>(&T.TRAJPTS), 0, sizeof T.TRAJPTS);
  std::memset(static_cast<void*>(&T.PRETAB), 0, sizeof T.PRETAB);
  std::memset(static_cast<void*>(&T.LEVELS), 0, sizeof T.LEVELS);
  T.GEOORIG = {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUp();
  static std::size_t lastSize = 0;  // the tables are zero at the first run
  clearWhatARunWrote(lastSize);
  lastSize = size;

  trx::MapState& S = fuzz::caseState();
  if (size > 7 && data[7] == 'x') {
    S.MASKOUT = true;
    S.OPTS = "tpc";
  }

  fuzz::writeInput("CASE.qwk", data, size);
  fuzz::run([&] {
    rt::openInput(trx::CH_RESULT, S.DATADIR + S.RUN, rt::Access::Stream);
    trx::READQP(S.GEOOK);
    rt::closeChannel(trx::CH_RESULT);
    S.ROWSTEP = trx::rowStepFor(S.GEOOK);
    S.GEOROWS = trx::geoPanelRows(S.GEOOK);
    trx::readSignatureIndex();
    trx::readOverlay();
    trx::metricSetupFirst();
  });
  return 0;
}
