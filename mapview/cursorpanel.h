// The cursor panel: window text beside the map with the position under the mouse and
// the data of the nearest footprint point, and the exclusive-or disc at the aircraft
// position of that point's signature while Ctrl is held.
//
// Split in two: buildCursorPanel does the work (nearest point, record choice, every
// line's text and row, what the disc must do) from its arguments alone; cursorPanel
// writes the lines and draws the disc for the run's tables and last event.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "mapview/mapstate.h"
#include "mapview/metricsetup.h"
#include "mapview/sigindex.h"
#include "results/foottables.h"

namespace trx {

constexpr int PANELSHORT = 19;   // length of every line ...
constexpr int PANELLONG = 30;    // ... but the value and arrival-time lines
constexpr int PANELLINES = 13;

// The panel's rows, counted in row steps from the window's top as the key panel's are.
// The position lines keep theirs; the lines of the point and of its signature record
// move down by the rows the geographic lines take (geoPanelRows) when those are written.
constexpr int ROWXG = 15, ROWYG = 16;
constexpr int ROWLON = 17, ROWLAT = 18, ROWZG = 19;  // geographic data only
constexpr int ROWVALUE = 18, ROWARRIVAL = 19;
constexpr int ROWTAC = 21, ROWPHI = 22, ROWXAC = 23, ROWYAC = 24, ROWZAC = 25, ROWMACH = 26;

// What the panel keeps from one fill to the next (read by the point requests).
struct CursorState {
  int CURROW = 0, CURCOL = 0;
  bool CURIN = false;
  double CURLAT = 0.0, CURLON = 0.0;  // made only with geographic data
  float CURZG = 0.0f;                 // ditto
  int ICASE = 0;                      // signature record shown; R, P and L hand this very
                                      // variable to the point display, which may change it
  bool EMITON = false;                // the emission disc is on the screen
  std::array<float, 2> EMITXY{};      // where it is
};
CursorState& cursorState();

// The map pass clears the map area, and any disc with it.
void cursorMarkerCleared();

// The tables one fill reads.
struct CursorInputs {
  const FootTables* ft = nullptr;  // grids, working grid (plane 0), trajectory, origin
  const RowSpan* spans = nullptr;  // span of row r at [r - 1]
  const SigIdx* idx = nullptr;
  std::string_view metunit;        // " psf " ...
  bool geook = false;
  int rowstep = ROWSTEPPLAIN, georows = 0;
};
// The run's own tables.
CursorInputs cursorInputs();

struct PanelLine {
  int y = 0;
  std::string text;
};

// What the emission disc does in this fill: first remove the one at `from` (when
// `erase`), then draw one at `to` (when `draw`).
struct EmitAction {
  bool erase = false, draw = false;
  std::array<float, 2> from{}, to{};
};

struct PanelFill {
  std::array<PanelLine, PANELLINES> line;  // in the order they are written
  int nline = 0;
  int nbeforeMarker = 0;  // lines written before the disc; the value and arrival lines follow it
  EmitAction emit;
};

// One fill for the map position (gx, gy) in feet and the modifier word of the event
// (1 Ctrl, 2 Shift, 4/8/16 buttons held). Updates the state as the panel keeps it.
void buildCursorPanel(const CursorInputs& in, float gx, float gy, int mods, CursorState& st,
                      PanelFill& out);

// Ray-class name of the value line for the class byte of a ray word.
std::string_view className(int classByte);

// The panel for the last event of the map loop: written at x = PANELX, and the disc
// drawn or removed in exclusive-or mode. Run at the end of every map pass and on
// every mouse move.
void cursorPanel();

}  // namespace trx
