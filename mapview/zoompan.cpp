#include "mapview/zoompan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mapview/mapstate.h"
#include "mapview/mapwindow.h"
#include "mapview/overlay.h"
#include "platform/kit/kit.h"

namespace trx {

namespace {

constexpr int BANDCOLOUR = kit::ColourWhite;  // drawn in exclusive-or, it inverts what it crosses
constexpr double RESOLVEDSTEPS = 8192.0;  // the fewest single-precision steps across a view

const char* const PANTEXTS[4] = {"Click R: pan data     ", "Click R: pan scale    ",
                                 "Click R: pan legnd    ", "Click R: pan title    "};

// The key-panel line of "Q or q Back to menu", which the cancel prompts cover.
int backLineY() { return PANELBOTTOM - mapState().ROWSTEP / 2; }

enum class Shape { Box, Line };

void drawShape(Shape shape, float ax, float ay, float cx, float cy) {
  if (shape == Shape::Box) {
    // Of zero size the kit draws nothing (and keeps error 22, which is never reported).
    kit::IGrRectangle(ax, ay, cx, cy);
  } else {
    kit::IGrMovePen(ax, ay);
    kit::IGrDrawTo(cx, cy);
  }
}

// The band follows the mouse from the anchor until a click of `button` fixes it or
// ESC cancels it. Its own event record: the map's last event (and with it the
// cursor panel's position) stays what it was.
void rubberBand(Shape shape, int button, float AX, float AY, float& DX, float& DY, bool& closed) {
  closed = false;
  float cx = AX, cy = AY;
  const kit::SavedDrawing normal;
  kit::IGrDrawMode(kit::DrawXor);
  kit::IGrColourN(BANDCOLOUR);
  drawShape(shape, AX, AY, cx, cy);
  const bool movesWereOn = kit::WEventIsEnabled(kit::MouseMove);
  kit::WEventEnable(kit::MouseMove, 1);

  int type = 0;
  kit::EventRecord rec;
  for (;;) {
    kit::WEventWait(type, rec);
    if (type == kit::MouseMove) {
      drawShape(shape, AX, AY, cx, cy);  // drawn twice in exclusive-or: gone
      cx = rec.gx();
      cy = rec.gy();
      drawShape(shape, AX, AY, cx, cy);
    } else if (type == kit::MouseButDown && rec.value1() == button) {
      // The offset comes from the last mouse move, not from where the click fell.
      DX = cx - AX;
      DY = cy - AY;
      break;
    } else if (type == kit::KeyPressed && rec.value1() == kit::KeyEscape) {
      DX = 0.0f;
      DY = 0.0f;
      break;
    } else if (type == kit::CloseRequest && rec.win() == 0) {
      // Ignoring the main window's close box here would leave the band waiting for
      // good where no more events can come (an unattended run asks to close again
      // and again): it cancels the band, and the map ends as the close asked for.
      DX = 0.0f;
      DY = 0.0f;
      closed = true;
      break;
    }
    // Anything else (the other button, other keys, expose, resize) is ignored.
  }

  drawShape(shape, AX, AY, cx, cy);
  kit::WEventEnable(kit::MouseMove, movesWereOn ? 1 : 0);
}

}  // namespace

const char* panTargetText(int target) {
  return PANTEXTS[std::clamp(target, PANDATA, PANTITLE) - 1];
}

bool zoomOutView(std::array<float, 4>& v) {
  const float w = v[2] - v[0], h = v[3] - v[1];
  std::array<float, 4> out = v;
  out[0] -= w / 2.0f;
  out[2] += w / 2.0f;
  out[1] -= h / 2.0f;
  out[3] += h / 2.0f;
  if (!viewResolved(out)) return false;
  v = out;
  return true;
}

bool viewResolved(const std::array<float, 4>& v) {
  // In double: the test itself must not round or overflow.
  const double xr = double(v[2]) - v[0], yr = double(v[3]) - v[1];
  const double W = std::max(xr, yr);
  if (!(W > 0.0) || !std::isfinite(W)) return false;
  const double cx = (double(v[0]) + v[2]) / 2.0, cy = (double(v[1]) + v[3]) / 2.0;
  const double M = std::max(std::max(std::fabs(cx), std::fabs(cy)) + W / 2.0, 1.0);
  // The pass places labels at the view's corner plus multiples of its width and works
  // with the width itself: far out those would overflow single precision, so the view
  // stays within a sixteenth of the largest number.
  constexpr double LIMIT = double(std::numeric_limits<float>::max()) / 16.0;
  if (!(M <= LIMIT) || !(W <= LIMIT)) return false;
  // The step between single-precision numbers from 2^e up to 2^(e+1).
  const double step = std::ldexp(1.0, std::ilogb(M) - (std::numeric_limits<float>::digits - 1));
  return W >= RESOLVEDSTEPS * step;
}

bool zoomInView(std::array<float, 4>& v) {
  const float w = v[2] - v[0], h = v[3] - v[1];
  std::array<float, 4> in = v;
  in[0] += w / 4.0f;
  in[2] -= w / 4.0f;
  in[1] += h / 4.0f;
  in[3] -= h / 4.0f;
  if (!viewResolved(in)) return false;
  v = in;
  return true;
}

bool overlayView(std::array<float, 4>& view) {
  // Without line points the overlay's box is all zero or still reversed: no view to
  // show, so the one on the screen stays.
  if (!overlayHasBox()) return false;
  const std::array<double, 4>& box = overlay().OVLBOX;
  std::array<float, 4> lines;
  for (int i = 0; i < 4; ++i) lines[i] = static_cast<float>(box[i]);
  // Lines that all meet in one point (or nearly) give no view either, as a PgDn
  // past the deepest zoom.
  if (!viewResolved(lines)) return false;
  view = lines;
  return true;
}

void nextPanTarget() {
  MapState& S = mapState();
  S.PANTARGET = S.PANTARGET % PANTITLE + 1;
  kit::WindowTextAt(PANELX, RIGHTBUTTONROW * S.ROWSTEP, panTargetText(S.PANTARGET));
}

void ZOOMBOX(float AX, float AY, float& DX, float& DY, bool& closed) {
  rubberBand(Shape::Box, kit::MouseLeft, AX, AY, DX, DY, closed);
}

void PANLINE(float AX, float AY, float& DX, float& DY, bool& closed) {
  rubberBand(Shape::Line, kit::MouseRight, AX, AY, DX, DY, closed);
}

BandOutcome mouseBand(int button, float gx, float gy) {
  MapState& S = mapState();
  std::array<float, 4>& v = S.VIEWBOX;
  const float AX = gx, AY = gy;
  if (AX < v[0] || AX > v[2] || AY < v[1] || AY > v[3]) return BandOutcome::OutsideView;

  const bool zoom = button == kit::MouseLeft;
  kit::WindowTextAt(PANELX, backLineY(),
                    zoom ? "ESC to cancel              " : "ESC to cancel                ");
  float DX = 0.0f, DY = 0.0f;
  bool closed = false;
  if (zoom)
    ZOOMBOX(AX, AY, DX, DY, closed);
  else
    PANLINE(AX, AY, DX, DY, closed);
  kit::WindowTextAt(PANELX, backLineY(), "Q or q Back to menu");
  if (closed) return BandOutcome::WindowClosed;

  if (zoom) {
    if (DX == 0.0f || DY == 0.0f) return BandOutcome::Unchanged;
    const float X2 = AX + DX, Y2 = AY + DY;
    const std::array<float, 4> box = {std::min(AX, X2), std::min(AY, Y2), std::max(AX, X2), std::max(AY, Y2)};
    if (!viewResolved(box)) return BandOutcome::Unchanged;
    v = box;
    return BandOutcome::ViewChanged;
  }

  if (DX == 0.0f && DY == 0.0f) return BandOutcome::Unchanged;
  if (S.PANTARGET == PANDATA) {
    // The map follows the mouse: the point under the anchor comes under the line's end.
    v[0] -= DX;
    v[2] -= DX;
    v[1] -= DY;
    v[3] -= DY;
  } else {
    // Labels sit at fractions of the view width, that of the last map pass (square).
    const double W = static_cast<double>(v[2] - v[0]);
    float* pos = S.LABELPOS[panLabel(S.PANTARGET)];
    pos[0] = static_cast<float>(pos[0] + static_cast<double>(DX) / W);
    pos[1] = static_cast<float>(pos[1] + static_cast<double>(DY) / W);
  }
  return BandOutcome::ViewChanged;
}

}  // namespace trx
