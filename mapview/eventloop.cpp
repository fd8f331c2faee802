#include "mapview/eventloop.h"

#include <algorithm>

#include "mapview/boomview.h"
#include "mapview/mapstate.h"
#include "mapview/metricsetup.h"
#include "results/foottables.h"
#include "platform/channels.h"
#include "platform/fixedcol.h"

namespace trx {

namespace {

enum class Next { Wait, Leave };

bool readLine20(std::string& line) { return rt::readLine(SCRIPTCHANNEL, line); }

Next dispatch(MapEvent& ev) {
  MapState& S = mapState();
  if (ev.EVTYPE == kit::CloseRequest) {
    if (ev.EVREC.win() == 0) return Next::Leave;
    return Next::Wait;
  }
  if (ev.EVTYPE == kit::Expose || ev.EVTYPE == kit::Resize) {
    // The whole window is drawn anew: cleared first, then key panel and map.
    kit::IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
    kit::IGrClearArea();
    return Next::Wait;
  }
  switch (ev.KEYCODE) {
    case kit::KeyF12: {
      // Next metric: its grid becomes the working grid, contoured anew.
      S.IMETRIC = S.IMETRIC % NMETRICS + 1;
      FootTables& T = footTables();
      std::copy_n(T.METGRID[S.IMETRIC].data(), MAXRAYS * MAXSTEPS, T.METGRID[0].data());
      metricSetupLevelStep();
      return Next::Wait;
    }
    case 'Q':
    case 'q':
    case 600:
      return Next::Leave;
    default:
      return Next::Wait;
  }
}

}  // namespace

MapEvent& mapEvent() {
  static MapEvent ev;
  return ev;
}

bool readScriptKey(int& code) {
  MapState& S = mapState();
  int value = 0;
  switch (fixedcol::readList(readLine20, {&value})) {
    case fixedcol::ReadStatus::Ok:
      code = value;
      return true;
    case fixedcol::ReadStatus::BadNumber:
      return false;  // the line is dropped whole
    case fixedcol::ReadStatus::EndOfFile:
      break;
  }
  // The end of the script ends script mode for the rest of the run.
  S.SCRIPTON = false;
  rt::closeChannel(SCRIPTCHANNEL);
  return false;
}

void mapEventLoop() {
  MapState& S = mapState();
  MapEvent& ev = mapEvent();
  for (;;) {
    // Before every event: the point display may have switched mouse moves off.
    kit::WEventEnable(kit::MouseMove, 1);
    if (S.SCRIPTON) {
      ev.EVTYPE = kit::KeyPressed;
      if (!readScriptKey(ev.KEYCODE)) continue;
    } else {
      kit::WEventWait(ev.EVTYPE, ev.EVREC);
      kit::WindowMakeCurrent(ev.EVREC.win());
      ev.KEYCODE = ev.EVTYPE == kit::KeyPressed ? ev.EVREC.value1() : 0;
    }
    if (dispatch(ev) == Next::Leave) return;
  }
}

}  // namespace trx
