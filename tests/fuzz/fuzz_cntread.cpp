// The contour reader on any bytes as the contour scratch file. The first byte picks
// the room the caller gives (NPMAX), from none at all to the map's own; the rest is
// the file. The reader is called as the map calls it, until it says the file has
// ended or the program ends, and what it hands back is checked against its contract.
// Reader files: contour/cntread.cpp
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "contour/cntread.h"
#include "fuzzrun.h"
#include "platform/kit/kit.h"
#include "platform/runtime/channels.h"
#include "trxfoot.h"

namespace {

constexpr int ROOMS[16] = {0, 1, 2, 2, 3, 3, 4, 5, 7, 8, 16, 100, trx::CNTREADPTS, trx::CNTREADPTS,
                           trx::CNTREADPTS, 4096};

[[noreturn]] void broken(const char* what, int call) {
  std::fprintf(stderr, "CNTREAD, call %d: %s\n", call, what);
  std::abort();
}

void readAll(int npmax, std::size_t fileBytes) {
  rt::openInput(trx::CH_AUX, "cnt.scratch", rt::Access::Text);
  // Exactly the room given, so that a write past it is an overflow the sanitizer sees.
  std::vector<float> xp(static_cast<std::size_t>(npmax)), yp(static_cast<std::size_t>(npmax));
  trx::CntReadPass pass;
  int status = 0, lineid = -7;
  bool continuing = false;
  float lastX = 0, lastY = 0;
  // Every call takes at least one record or ends the file, so a file of B bytes can
  // not take more than B + 1 calls: a longer loop is a hang.
  const std::size_t maxCalls = fileBytes + 2;
  for (std::size_t call = 1; status != trx::CNT_END; ++call) {
    if (call > maxCalls) broken("the reader does not get to the end of the file", static_cast<int>(call));
    int npts = -1;
    trx::CNTREAD(xp.data(), yp.data(), npmax, npts, status, lineid, trx::CH_AUX, pass);
    const int c = static_cast<int>(call);
    if (status != trx::CNT_SAMEID && status != trx::CNT_NEWID && status != trx::CNT_END)
      broken("status outside 1..3", c);
    if (npts < 0 || npts > npmax) broken("point count outside 0..NPMAX", c);
    if (continuing) {
      // The rest of a long polyline starts with the last point handed over.
      if (npts < 2) broken("a continued piece without a new point", c);
      if (xp[0] != lastX || yp[0] != lastY) broken("a continued piece does not join the one before", c);
    }
    continuing = pass.left > 0;
    if (continuing) {
      if (npts != npmax) broken("a piece short of NPMAX while points are left", c);
      if (status != trx::CNT_SAMEID) broken("a piece with points left but not status 1", c);
      lastX = xp[static_cast<std::size_t>(npts - 1)];
      lastY = yp[static_cast<std::size_t>(npts - 1)];
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUp();
  static const bool started = [] {
    kit::WStartUp(" ");  // the failure box goes to the host, not to standard error
    return true;
  }();
  (void)started;
  const int npmax = size > 0 ? ROOMS[data[0] & 15] : trx::CNTREADPTS;
  const std::size_t skip = size > 0 ? 1 : 0;
  fuzz::writeInput("cnt.scratch", data + skip, size - skip);
  fuzz::run([&] { readAll(npmax, size - skip); });
  return 0;
}
