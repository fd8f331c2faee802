#include "mapview/eventloop.h"

#include <algorithm>

#include "mapview/boomview.h"
#include "mapview/grafout.h"
#include "mapview/mapdialogs.h"
#include "mapview/maphooks.h"
#include "mapview/mapstate.h"
#include "mapview/mapwindow.h"
#include "mapview/metricsetup.h"
#include "mapview/pointdisplaycalls.h"
#include "mapview/tablefile.h"
#include "mapview/zoompan.h"
#include "results/eventscript.h"
#include "results/foottables.h"

namespace trx {

namespace {

// What follows a handler.
enum class Next {
  Wait,             // back to the top of the loop
  MapPass,          // the map pass (it ends with the cursor panel)
  KeyPanelAndPass,  // the key panel, then the map pass
  WindowSetup,      // after a new metric set-up: window set-up, key panel, map pass
  Leave,            // the map is left
};

// ---- handlers ------------------------------------------------------------------------
// Each returns what follows it: the wait, the map pass, the key panel and map pass, the
// window set-up, or the end of the map.

Next helpKey() {  // F1: help window opened or raised; the map is not redrawn
  helpWindowKey();
  return Next::Wait;
}
Next helpWindowClosed() {  // close box of the help window
  trx::helpWindowClosed();
  return Next::Wait;
}
Next mouseMoved() {
  cursorPanel();
  return Next::Wait;
}
// R, P, L: the point display draws over the whole window, so the map comes back whole.
Next afterPointDisplay(AfterRequest a) { return a == AfterRequest::Redraw ? Next::KeyPanelAndPass : Next::Wait; }
Next storedBoomKey() { return afterPointDisplay(storedBoomRequest()); }
Next pointByXYKey() { return afterPointDisplay(pointByXYRequest()); }
Next pointByLonLatKey() { return afterPointDisplay(pointByLonLatRequest()); }
Next panTargetKey() {  // F2: only its own key-panel line changes
  nextPanTarget();
  return Next::Wait;
}
Next tableFilesKey() {  // F7: the files only; the map stays as it is
  tableFileCommand();
  return Next::Wait;
}
Next homeKey() {
  mapState().VIEWBOX = mapState().HOMEBOX;
  return Next::MapPass;
}
Next endKey() {  // an overlay without line points has no box: nothing changes
  return overlayView(mapState().VIEWBOX) ? Next::MapPass : Next::Wait;
}
Next zoomOutKey() {  // PgUp: not taken near the largest number; nothing changes
  return zoomOutView(mapState().VIEWBOX) ? Next::MapPass : Next::Wait;
}
Next zoomInKey() {  // PgDn: not taken where single precision ends; nothing changes
  return zoomInView(mapState().VIEWBOX) ? Next::MapPass : Next::Wait;
}
Next mouseButton(const MapEvent& ev) {  // left: zoom window; right: pan
  switch (mouseBand(ev.EVREC.value1(), ev.EVREC.gx(), ev.EVREC.gy())) {
    case BandOutcome::ViewChanged: return Next::MapPass;
    case BandOutcome::OutsideView: return Next::KeyPanelAndPass;
    case BandOutcome::WindowClosed: return Next::Leave;
    case BandOutcome::Unchanged: break;
  }
  return Next::Wait;
}
Next levelsKey() {  // F4: contours traced again, whatever the dialog ended with
  levelsDialog();
  return Next::WindowSetup;
}
Next titlesKey() { return titlesDialog() ? Next::MapPass : Next::Wait; }  // F5
Next graphicOutputKey() {  // F6: the pass also writes any output chosen
  graphicOutputCommand();
  return Next::MapPass;
}

Next nextMetric() {
  MapState& S = mapState();
  S.IMETRIC = S.IMETRIC % NMETRICS + 1;
  FootTables& T = footTables();
  std::copy_n(T.METGRID[S.IMETRIC].data(), MAXRAYS * MAXSTEPS, T.METGRID[0].data());
  metricSetupLevelStep();
  return Next::WindowSetup;
}

Next toggle(bool& layer) {
  layer = !layer;
  return Next::MapPass;
}

// The dispatch table: tested in this order, the first match taken.
Next dispatch(const MapEvent& ev) {
  MapState& S = mapState();
  const int key = ev.KEYCODE;
  if (key == kit::KeyF1) return helpKey();
  if (ev.EVTYPE == kit::CloseRequest) {
    if (S.HELPON && ev.EVREC.win() == S.HELPWIN) return helpWindowClosed();
    if (ev.EVREC.win() == 0) return Next::Leave;
    return Next::Wait;
  }
  if (ev.EVTYPE == kit::Expose || ev.EVTYPE == kit::Resize) {
    // The whole window is drawn anew: cleared first, then key panel and map.
    kit::IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
    kit::IGrClearArea();
    return Next::KeyPanelAndPass;
  }
  if (ev.EVTYPE == kit::MouseMove) return mouseMoved();
  switch (key) {
    case 'R':
    case 'r': return storedBoomKey();
    case 'P':
    case 'p': return pointByXYKey();
    case 'L':
    case 'l': return pointByLonLatKey();
    case kit::KeyF2: return panTargetKey();
    case kit::KeyF12: return nextMetric();
    case kit::KeyF7: return tableFilesKey();
    case kit::KeyF8: return toggle(S.SHOWTRACK);
    case kit::KeyF9: return toggle(S.SHOWCNTR);
    case kit::KeyF11: return toggle(S.SHOWPEMPS);
    case kit::KeyCtrlF11: return toggle(S.SHOWFILL);
    case kit::KeyHome: return homeKey();
    case kit::KeyEnd: return endKey();
    case kit::KeyPageUp: return zoomOutKey();
    case kit::KeyPageDown: return zoomInKey();
    default: break;
  }
  if (ev.EVTYPE == kit::MouseButDown) {
    const int button = ev.EVREC.value1();
    return button == kit::MouseLeft || button == kit::MouseRight ? mouseButton(ev) : Next::Wait;
  }
  switch (key) {
    case kit::KeyF4: return levelsKey();
    case kit::KeyF5: return titlesKey();
    case kit::KeyF6: return graphicOutputKey();
    case 'Q':
    case 'q':
    case KeyScriptLeave: return Next::Leave;
    default: return Next::Wait;
  }
}

}  // namespace

MapEvent& mapEvent() {
  static MapEvent ev;
  return ev;
}

bool readScriptKey(int& code) {
  return readScriptKeyCode(mapState().SCRIPTON, code, LineWithoutNumber::Dropped);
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
    switch (dispatch(ev)) {
      case Next::Wait: break;
      case Next::MapPass: mapPass(); break;
      case Next::KeyPanelAndPass:
        keyPanel();
        mapPass();
        break;
      case Next::WindowSetup: windowSetup(); break;
      case Next::Leave: return;
    }
  }
}

}  // namespace trx
