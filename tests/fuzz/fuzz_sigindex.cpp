// The signature index and the record reads of the three signature files, as the
// program uses them: the index read at the start (readSignatureIndex), then point
// requests. A stored request reads record ICASE of each file, ICASE being any record
// of the index (the cursor panel's choice); a computed request reads the records
// that the footprint's ray words name, here those of a small folded case read once.
// Each boom is then prepared for display (ray, peaks, times, label lines).
//
// The input holds the three files (see sigsplit.h); its flags byte sets script mode
// (the boom file is written, and a point without a boom drops script lines),
// geographic data (coordinate mode 2), and whether the computed requests come before
// the stored ones, so that a record missing for the one does not always hide the
// other. (One run per input: every open of a signature file takes a buffer of 1 MB,
// which is slow under the address sanitizer.)
//
// Reader files: mapview/sigindex.cpp pointboom/sigfiles.cpp pointboom/boomfetch.cpp pointboom/boomsat.cpp
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fixedcase.h"
#include "fuzzrun.h"
#include "mapview/mapstate.h"
#include "mapview/sigindex.h"
#include "platform/runtime/channels.h"
#include "pointboom/boomfetch.h"
#include "results/coords.h"
#include "sigsplit.h"

namespace {

// Records a stored run asks for: more than a short index holds, few enough to stay fast.
constexpr int STOREDREQUESTS = 8;

// One request of the point display without its window.
void pointRequest(int ICASE, float x, float y, bool& scriptOn, bool geook) {
  trx::PointData pd;
  float XPT = x, YPT = y, ZPT = 0.0f;
  trx::PointDisplayState& st = trx::pointDisplayState();
  trx::PbSig& sig = trx::pbSig();
  if (trx::retrievePoint(ICASE, XPT, YPT, ZPT, scriptOn, "CASE", geook, st, pd, sig) ==
      trx::PointRetrieval::NoBoom)
    return;
  const double xyz[3] = {XPT, YPT, 0.0};
  double alt = 0, lat = 0, lon = 0;
  trx::XY2LL(xyz, alt, lat, lon);
  (void)trx::preparePoint(pd, sig, XPT, YPT, ZPT, st.PBCOORD, lon, lat);
}

// The script as the map has it open in script mode: a point without a boom drops
// three of its lines, and the script ends within them.
void openScript() {
  std::ofstream("script.txt") << "1000 2000\n3000 4000\n";
  rt::openInput(trx::CH_SCRIPT, "script.txt", rt::Access::Text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUp();
  static const bool loaded = (fuzz::loadCase(fuzz::foldCase()), true);
  (void)loaded;

  const fuzz::SigFilesInput in = fuzz::splitSigFiles(data, size);
  fuzz::writeSigFiles(in);
  const bool script = (in.flags & fuzz::SIGFLAG_SCRIPT) != 0;
  const bool geook = (in.flags & fuzz::SIGFLAG_GEO) != 0;

  trx::MapState& S = fuzz::caseState();
  S.GEOOK = geook;

  fuzz::run([&] {
    trx::readSignatureIndex();
    // The map asks for points only when the case has records.
    if (trx::sigIdx().NSIGREC == 0) return;
    bool scriptOn = script;
    if (scriptOn) openScript();
    auto stored = [&] {
      const int n = std::min(trx::sigIdx().NSIGREC, STOREDREQUESTS);
      for (int i = 1; i <= n; ++i) pointRequest(i, 0.0f, 0.0f, scriptOn, geook);
    };
    auto computed = [&] {
      for (const auto& p : fuzz::FOLDPOINTS) pointRequest(-1, p[0], p[1], scriptOn, geook);
    };
    if (in.flags & fuzz::SIGFLAG_COMPUTEDFIRST) {
      computed();
      stored();
    } else {
      stored();
      computed();
    }
  });
  return 0;
}
