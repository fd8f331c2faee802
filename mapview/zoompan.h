// Zoom and pan of the map: the keys that change the view (PgUp, PgDn, Home, End),
// F2's choice of what a right-button line moves, and the rubber bands of the mouse
// (a rectangle with the left button zooms, a line with the right button pans the
// view or moves a label).
#pragma once
#include <array>

#include "mapview/mapstate.h"

namespace trx {

// The pan targets of the right button: the view, then the labels in their own order
// (the scale bar, the legend, the titles).
constexpr int PANDATA = 1;
constexpr int PANSCALE = PANDATA + 1 + LABELSCALE, PANLEGEND = PANDATA + 1 + LABELLEGEND,
              PANTITLE = PANDATA + 1 + LABELTITLE;
// The label that a pan target other than the view moves.
constexpr MapLabel panLabel(int target) { return static_cast<MapLabel>(target - (PANDATA + 1)); }

// The key-panel line of the right button for a pan target (22 characters).
const char* panTargetText(int target);

// Whether single precision resolves a view finely enough to draw the map in it. The
// square the map pass makes of the view (its longer side W about the same centre) must
// span at least 8192 steps between neighbouring single-precision numbers at its largest
// corner coordinate (taken as 1 foot where it is less): W at least 1/2048 to 1/1024 of
// that coordinate. The pass places the title block, legend and scale bar at the view's
// corner plus fractions of W, rounded to single precision, so each place is off by at
// most half a step: 1/16384 of the view, a quarter of a pixel even across the 3600
// pixels of a map printed on 8 inches at 600 dots per inch; and the view is never
// empty. False also for a view whose numbers are not finite, and for one whose corners
// or width would pass a sixteenth of the largest single-precision number.
bool viewResolved(const std::array<float, 4>& view);

// PgUp: twice the width and height about the same centre. False, and the view left
// as it is, when the new view would not be resolved (far out, near the largest number).
bool zoomOutView(std::array<float, 4>& view);
// PgDn: half the width and height about the same centre. False, and the view left as
// it is, when single precision would not resolve the new view.
bool zoomInView(std::array<float, 4>& view);
// End: the view becomes the overlay's box. False, and the view left as it is, when
// the overlay has no line points to make a box of, or when single precision would not
// resolve that box (its points all in one place).
bool overlayView(std::array<float, 4>& view);

// F2: the next pan target, its text written on the right button's key-panel line.
void nextPanTarget();

// The two rubber bands, anchored at (AX, AY) in map feet. Each draws its shape in
// exclusive-or mode, follows the mouse until a click of its own button fixes it or
// ESC cancels it, and erases it again. (DX, DY) is the offset of the last corner from
// the anchor, 0 and 0 when cancelled. `closed` is set when the main window's close
// box ended the band: the map must then end as the close asked for.
void ZOOMBOX(float AX, float AY, float& DX, float& DY, bool& closed);
void PANLINE(float AX, float AY, float& DX, float& DY, bool& closed);

// What a left or right button press at (gx, gy) led to.
enum class BandOutcome {
  Unchanged,     // cancelled, or a band that changes nothing: back to the wait
  ViewChanged,   // the view or a label moved: the map pass follows
  OutsideView,   // pressed outside the view: key panel and map pass follow
  WindowClosed,  // the main window's close box during the band: the map ends
};
BandOutcome mouseBand(int button, float gx, float gy);

}  // namespace trx
