// The event script's reads without the rest of the program, many times faster than
// the whole run of fuzz_script: the map's key lines (readScriptKey), its point
// requests P and L with their value lines and picked points (pointdisplaycalls.cpp, as
// they are), and, in place of the point display, a stand-in that makes the display's
// own reads in the display's order: its key lines, the table name after F7, and the
// three lines dropped after a point without a boom (taken here as any point west of
// x = 0 or not a number).
// Reader files: results/eventscript.cpp mapview/eventloop.cpp mapview/pointdisplaycalls.cpp pointboom/pointkeys.cpp pointboom/boomfetch.cpp
#include <cstddef>
#include <cstdint>
#include <string>

#include "democase.h"
#include "fuzzrun.h"
#include "mapview/boomview.h"
#include "mapview/eventloop.h"
#include "mapview/mapstate.h"
#include "mapview/pointdisplaycalls.h"
#include "mapview/sigindex.h"
#include "platform/kit/kit.h"
#include "platform/runtime/channels.h"
#include "pointboom/boomfetch.h"
#include "pointboom/pointkeys.h"
#include "results/foottables.h"

namespace {

void standInDisplay(int& ICASE, float& XPT, float& /*YPT*/, float& /*ZPT*/, bool& /*HELPON*/,
                    int& /*HELPWIN*/, bool& SCRIPTON, const std::string& /*RUNNAME*/, bool /*GEOOK*/,
                    const std::string& /*PTHELP*/) {
  if (!(XPT >= 0.0f)) {
    ICASE = -2;
    trx::dropScriptLinesAfterNoBoom(SCRIPTON);
    return;
  }
  int key = 0;
  while (SCRIPTON && trx::readPointScriptKey(SCRIPTON, key)) {
    if (key == kit::KeyEscape) return;
    if (key == kit::KeyF7) (void)trx::readScriptTableName();
  }
}

void setUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  kit::WStartUp(" ");  // the failure box goes to the host, not to standard error
  // L converts through the case's origin.
  trx::GeoOrig& g = trx::footTables().GEOORIG;
  g.OLON = static_cast<float>(democase::ORIGIN_LON);
  g.OLAT = static_cast<float>(democase::ORIGIN_LAT);
  g.LON0 = democase::ORIGIN_LON;
  g.LAT0 = democase::ORIGIN_LAT;
}

// The map's event loop as far as the script goes: keys until the script ends or
// leaves the map. Every key read takes a line or ends the script, so this ends.
void mapScript() {
  trx::MapState& S = trx::mapState();
  while (S.SCRIPTON) {
    int code = 0;
    if (!trx::readScriptKey(code)) continue;
    switch (code) {
      case 'P':
      case 'p': (void)trx::pointByXYRequest(); break;
      case 'L':
      case 'l': (void)trx::pointByLonLatRequest(); break;
      case 'Q':
      case 'q':
      case trx::KeyScriptLeave: return;
      default: break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUp();
  setUpOnce();
  trx::setPointDisplay(standInDisplay);  // each time: the run's reset puts PTBOOM back
  trx::sigIdx().NSIGREC = 1;  // P and L act only with signature records
  trx::MapState& S = trx::mapState();
  S.GEOOK = true;
  S.RUN = "DEMO.qwk";
  S.NRUN = 4;
  S.SCRIPTON = true;
  fuzz::writeInput("s.scr", data, size);
  rt::openInput(trx::CH_SCRIPT, "s.scr", rt::Access::Text);
  rt::limitLineLength(trx::CH_SCRIPT, trx::SCRIPTLINEKEEP);  // as the program opens it
  fuzz::run(mapScript);
  return 0;
}
