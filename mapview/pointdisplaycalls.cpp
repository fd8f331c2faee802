#include "mapview/pointdisplaycalls.h"

#include <algorithm>
#include <utility>

#include "mapview/boomview.h"
#include "mapview/cursorpanel.h"
#include "mapview/eventloop.h"
#include "mapview/mapstate.h"
#include "mapview/sigindex.h"
#include "platform/kit/kit.h"
#include "platform/runtime/channels.h"
#include "platform/runtime/fixedcol.h"
#include "platform/runtime/runtime.h"
#include "pointboom/helpwindow.h"
#include "pointboom/ptboom.h"
#include "resources/dialogs.h"
#include "resources/dialogwait.h"
#include "results/coords.h"
#include "results/eventscript.h"
#include "results/foottables.h"

namespace trx {

namespace {

PointDisplay& pointDisplay() {
  static PointDisplay display;
  return display;
}

void callPointDisplay(int& ICASE, float& XPT, float& YPT, float& ZPT, bool& HELPON, int& HELPWIN, bool& SCRIPTON,
                      const std::string& RUNNAME, bool GEOOK, const std::string& PTHELP) {
  if (pointDisplay())
    pointDisplay()(ICASE, XPT, YPT, ZPT, HELPON, HELPWIN, SCRIPTON, RUNNAME, GEOOK, PTHELP);
  else
    PTBOOM(ICASE, XPT, YPT, ZPT, HELPON, HELPWIN, SCRIPTON, RUNNAME, GEOOK, PTHELP, pointCaseLabel());
}

bool haveRecords() { return sigIdx().NSIGREC > 0; }

// The open help window shows `path`; the map stays the current window.
void helpShows(const std::string& path) {
  MapState& S = mapState();
  if (!S.HELPON) return;
  kit::WindowMakeCurrent(S.HELPWIN);
  kit::WEditFile(path, kit::ReadOnlyViewer);
  kit::WindowMakeCurrent(0);
}

// The point display for ICASE at the cursor point, with the help window showing its
// help while it runs. ICASE is the cursor panel's record number itself: what the
// display leaves in it (-2: no boom there) is what the panel starts from next time.
void showPoint(int& ICASE) {
  MapState& S = mapState();
  helpShows(S.PTHELP);
  const std::string runName = S.RUN.substr(0, static_cast<std::size_t>(std::max(S.NRUN, 0)));
  // The elevation is the cursor panel's: made only with geographic data, 0 until then.
  callPointDisplay(ICASE, S.CURSORXY[0], S.CURSORXY[1], cursorState().CURZG, S.HELPON, S.HELPWIN, S.SCRIPTON,
                   runName, S.GEOOK, S.PTHELP);
  helpShows(S.MAPHELP);
}

// The two numbers that a script gives in place of a point dialog. The script holds
// the point and nothing else can, so a line that does not give two numbers, or a
// script that ends before them, ends the run with the error box naming the script.
template <class T>
void readScriptPoint(T& first, T& second) {
  switch (fixedcol::readList(readScriptLine, {&first, &second})) {
    case fixedcol::ReadStatus::Ok: return;
    case fixedcol::ReadStatus::BadNumber: rt::ioFailure(rt::Failure::BadNumber, CH_SCRIPT);
    case fixedcol::ReadStatus::EndOfFile: rt::ioFailure(rt::Failure::EndOfFile, CH_SCRIPT);
  }
}

// Marks a scripted point on the map. A full list keeps its points and the request
// goes on unmarked: the boom is still shown, only its cross is missing on the map.
bool addPick(float x, float y) {
  PickPts& p = mapState().PICKPTS;
  if (p.NPICK < 0 || p.NPICK >= MAXPICK) return false;
  p.X[p.NPICK] = x;
  p.Y[p.NPICK] = y;
  ++p.NPICK;
  return true;
}

// The point dialogs (x and y, longitude and latitude) have no cancel: Enter, any push
// button (OK, or the cancel that ESC gives) or a close request ends them and the
// fields are taken as they stand. The event that ends them stays in the map's record.
void waitForPointDialog() {
  MapEvent& ev = mapEvent();
  waitDialogAnswer(ev.EVTYPE, ev.EVREC, EnterKey::Ends);
}

// Runs the display for a computed point, dropping the cross of this request when the
// point had no boom.
AfterRequest computedPoint(bool picked) {
  int& ICASE = cursorState().ICASE;
  ICASE = -1;
  showPoint(ICASE);
  if (ICASE < -1 && picked) --mapState().PICKPTS.NPICK;
  kit::IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
  return AfterRequest::Redraw;
}

}  // namespace

void setPointDisplay(PointDisplay display) { pointDisplay() = std::move(display); }

void resetPointDisplay() { pointDisplay() = nullptr; }

AfterRequest storedBoomRequest() {
  if (!haveRecords()) return AfterRequest::Wait;
  const CursorState& cs = cursorState();
  const FootTables& T = footTables();
  const int r = cs.CURROW, c = cs.CURCOL;
  if (!cs.CURIN || r < 1 || r > MAXSTEPS || c < 1 || c > MAXRAYS) return AfterRequest::Wait;
  const float tac = T.TRAJPTS.TTRAJ[r - 1];
  const float phi = T.FOOTXY.PHIGRID(c, r);
  const SigIdx& idx = sigIdx();
  const int n = std::min(idx.NSIGREC, MAXSIGREC);
  int match = 0;
  for (int j = 1; j <= n && match == 0; ++j)
    if (idx.IDXTAC[j - 1] == tac && idx.IDXPHI[j - 1] == phi) match = j;
  if (match == 0) return AfterRequest::Wait;
  int& ICASE = cursorState().ICASE;
  ICASE = match;
  showPoint(ICASE);
  kit::IGrArea(0.0f, 0.0f, 1.0f, 1.0f);
  return AfterRequest::Redraw;
}

AfterRequest pointByXYRequest() {
  if (!haveRecords()) return AfterRequest::Wait;
  MapState& S = mapState();
  bool picked = false;
  if (S.SCRIPTON) {
    readScriptPoint(S.CURSORXY[0], S.CURSORXY[1]);
    picked = addPick(S.CURSORXY[0], S.CURSORXY[1]);
  } else {
    kit::WDialogLoad(resources::kPointDialog);
    kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
    kit::WDialogPutReal(resources::kPointX, S.CURSORXY[0], "(f12.0)");
    kit::WDialogPutReal(resources::kPointY, S.CURSORXY[1], "(f12.0)");
    waitForPointDialog();
    kit::WDialogGetReal(resources::kPointX, S.CURSORXY[0]);
    kit::WDialogGetReal(resources::kPointY, S.CURSORXY[1]);
    kit::WDialogHide();
  }
  return computedPoint(picked);
}

AfterRequest pointByLonLatRequest() {
  MapState& S = mapState();
  if (!haveRecords() || !S.GEOOK) return AfterRequest::Wait;
  const CursorState& cs = cursorState();
  double lon = cs.CURLON, lat = cs.CURLAT;
  const bool scripted = S.SCRIPTON;
  if (scripted) {
    readScriptPoint(lon, lat);
  } else {
    kit::WDialogLoad(resources::kCoordinateDialog);
    kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
    kit::WDialogPutDouble(resources::kLongitude, lon, "(f12.6)");
    kit::WDialogPutDouble(resources::kLatitude, lat, "(f12.6)");
    waitForPointDialog();
    kit::WDialogGetDouble(resources::kLongitude, lon);
    kit::WDialogGetDouble(resources::kLatitude, lat);
    kit::WDialogHide();
  }
  double xyz[3];
  LL2XY(0.0, lat, lon, xyz);
  S.CURSORXY = {static_cast<float>(xyz[0]), static_cast<float>(xyz[1])};
  const bool picked = scripted && addPick(S.CURSORXY[0], S.CURSORXY[1]);
  return computedPoint(picked);
}

void helpWindowKey() {
  MapState& S = mapState();
  openHelpWindow(S.HELPON, S.HELPWIN, S.MAPHELP);
}

void helpWindowClosed() {
  MapState& S = mapState();
  closeHelpWindow(S.HELPON, S.HELPWIN);
}

}  // namespace trx
