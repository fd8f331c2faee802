// The point request and the point display's event loop.
#include "pointboom/ptboom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/kit/kit.h"
#include "platform/runtime/runtime.h"
#include "pointboom/boomfetch.h"
#include "pointboom/helpwindow.h"
#include "pointboom/pointkeys.h"
#include "pointboom/pointlabels.h"
#include "pointboom/pointview.h"
#include "results/coords.h"

namespace trx {

namespace {

// One event of the display: from the script while it runs, else from the kit.
struct PointEvent {
  int type = 0;
  int key = 0;
  // A scripted key leaves rec default-built, so a handler reading its window or position sees
  // default values.
  kit::EventRecord rec;
};

PointEvent nextPointEvent(bool& SCRIPTON) {
  PointEvent e;
  if (SCRIPTON) {
    int key = 0;
    // When the script yields no key, the call falls through to the kit wait, so control passes to
    // the user within the same call.
    if (readPointScriptKey(SCRIPTON, key)) {
      e.type = kit::KeyPressed;
      e.key = key;
      return e;
    }
  }
  kit::WEventWait(e.type, e.rec);
  // The window the event came from is made current before its key is worked out.
  kit::WindowMakeCurrent(e.rec.win());
  e.key = pointKeyOf(e.type, e.rec.value1());
  return e;
}

void leftReadout(PointView& v, const kit::EventRecord& rec) {
  float t = 0, p = 0;
  kit::IPgFromGraphicsUnits(rec.gx(), rec.gy(), t, p);
  // The left readout spans from sample 1 to the sample readoutSample picks for the pressed time.
  const Readout r = readoutOver(v.sig, 1, readoutSample(v.sig, t));
  kit::WindowTextAt(PBREADOUT_X, PBREADOUT_Y1, r.pmaxText);
  kit::WindowTextAt(PBREADOUT_X, PBREADOUT_Y2, r.timeText);
}

// The range readout waits for its second press. A close request meanwhile ends the
// wait and is handed back: nobody may be left to press a button (an unattended run
// delivers nothing but close requests), and the display must not hang on it.
bool rangeReadout(PointView& v, const kit::EventRecord& first, PointEvent& closing) {
  float t = 0, p = 0;
  kit::IPgFromGraphicsUnits(first.gx(), first.gy(), t, p);
  // The first press fixes the start sample of the range.
  const int i1 = readoutSample(v.sig, t);
  for (;;) {
    PointEvent e;
    kit::WEventWait(e.type, e.rec);
    kit::WindowMakeCurrent(e.rec.win());
    if (e.type == kit::CloseRequest) {
      e.key = pointKeyOf(e.type, e.rec.value1());
      closing = e;
      return false;
    }
    // Any other event, key presses included, is dropped while the second press is awaited.
    if (e.type != kit::MouseButDown) continue;
    kit::IPgFromGraphicsUnits(e.rec.gx(), e.rec.gy(), t, p);
    const Readout r = readoutOver(v.sig, i1, readoutSample(v.sig, t));
    kit::WindowTextAt(PBREADOUT_X, PBREADOUT_Y1, r.pmaxText);
    kit::WindowTextAt(PBREADOUT_X, PBREADOUT_Y2, r.timeText);
    return true;
  }
}

void noSpanBox(bool SCRIPTON) {
  // A scripted run shows no box.
  if (SCRIPTON) return;
  kit::WMessageBox(kit::ButtonsOk, kit::IconExclamation, 1, PB_NOBOOM_TEXT, PB_NOBOOM_CAPTION);
}

void leave() {
  kit::IGrClearArea();
  kit::WEventEnable(kit::MouseMove, 1);
}

}  // namespace

void PTBOOM(int& ICASE, float& XPT, float& YPT, float& ZPT, bool& HELPON, int& HELPWIN, bool& SCRIPTON,
            const std::string& RUNNAME, bool GEOOK, const std::string& PTHELP, const std::string& PBCASE) {
  PointDisplayState& st = pointDisplayState();
  if (GEOOK) st.PBCOORD = PBCOORD_GEO;
  // Mouse-move events stay off for the whole display; leave turns them back on.
  kit::WEventEnable(kit::MouseMove, 0);
  PointView v{pbSig(), pbSpec(), st};
  v.sounds = testSoundFiles();
  v.pbcase = PBCASE;
  v.runName = RUNNAME;
  pointGraphicsSetup(st.PBCOORD);

  // With no boom, the optional sound plays and the display ends before anything is drawn.
  if (retrievePoint(ICASE, XPT, YPT, ZPT, SCRIPTON, RUNNAME, GEOOK, st, v.pd, v.sig) ==
      PointRetrieval::NoBoom) {
    if (v.sounds.has(resources::Sound::NoBoom))
      kit::WPlaySound(resources::soundFile(resources::Sound::NoBoom), kit::SoundNoWait);
    leave();
    return;
  }

  const double xyz[3] = {XPT, YPT, 0.0};
  double alt = 0, lat = 0, lon = 0;
  // The ground point is converted at height 0 to the latitude and longitude preparePoint receives.
  XY2LL(xyz, alt, lat, lon);
  v.pp = preparePoint(v.pd, v.sig, XPT, YPT, ZPT, st.PBCOORD, lon, lat);
  for (const SoundPlay& s : openingSounds(v.sounds)) kit::WPlaySound(s.file, s.wait ? kit::SoundWait : kit::SoundNoWait);
  // For example, pmax 1.2 and pmin -1.5 give A = 1.5.
  v.A = std::max(std::fabs(v.pp.pmax), std::fabs(v.pp.pmin));
  // The view keeps the coordinates as retrievePoint left them.
  v.XPT = XPT;
  v.YPT = YPT;
  v.ZPT = ZPT;

  if (!pointStageX(v)) {
    noSpanBox(SCRIPTON);
    return;
  }

  std::optional<PointEvent> pending;
  for (;;) {
    // A close request caught by the range readout is handled here next, instead of waiting for a
    // new event.
    PointEvent e = pending ? *pending : nextPointEvent(SCRIPTON);
    pending.reset();
    // Only a mouse press carries a button; other events pass 0.
    const int button = e.type == kit::MouseButDown ? e.rec.value1() : 0;
    // pointDispatch decides the action, sound, clearing and next stage, and the loop carries them
    // out in that order.
    const PointStep step = pointDispatch(st, e.type, e.key, button, v.sounds);

    switch (step.action) {
      case PointAction::None:
        break;
      case PointAction::LeftReadout:
        leftReadout(v, e.rec);
        break;
      case PointAction::RangeReadout: {
        PointEvent closing;
        if (!rangeReadout(v, e.rec, closing)) pending = closing;
        break;
      }
      case PointAction::Help:
        openHelpWindow(HELPON, HELPWIN, PTHELP);
        break;
      case PointAction::CloseHelp:
        // Help closes only when it is open and the event came from its own window.
        if (HELPON && e.rec.win() == HELPWIN) closeHelpWindow(HELPON, HELPWIN);
        break;
      case PointAction::GraphicOutput:
        pointGraphicOutput(v);
        break;
      case PointAction::Table:
        pointTable(v, SCRIPTON);
        break;
      case PointAction::GroundFile:
        pointGroundFile(v);
        break;
      case PointAction::SaveImage:
        kit::IGrSaveImage("test.pcx");
        break;
    }
    if (step.sound) kit::WPlaySound(resources::soundFile(*step.sound), kit::SoundNoWait);
    if (step.clearArea) kit::IGrClearArea();

    switch (step.next) {
      case PointNext::Wait:
        break;
      case PointNext::StageX:
        // As at the start, a time axis without a span ends the display after the box; scripted
        // runs show no box.
        if (!pointStageX(v)) {
          noSpanBox(SCRIPTON);
          return;
        }
        break;
      case PointNext::StageY:
        pointStageY(v);
        break;
      case PointNext::StageL:
        pointStageL(v);
        break;
      case PointNext::DrawPass:
        pointDrawPass(v);
        break;
      case PointNext::Leave:
        // Leave clears the area and restores mouse-move events before returning to the map.
        leave();
        return;
    }
  }
}

}  // namespace trx
