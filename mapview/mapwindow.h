// The map window: its set-up after every metric set-up, the key panel beside the map,
// and the map pass that draws the map area (on the screen and, when printed or
// metafile output is pending, into that output too).
#pragma once
#include <string>
#include <string_view>

namespace trx {

// The key panel beside the map, in window-text units: its x (the cursor panel below it
// is written there too); the row of the right button's line, which F2 rewrites; and the
// height the two bottom lines stand half a row above and below ("Q or q Back to menu",
// which the rubber bands' prompt covers, and "F1 for help").
constexpr int PANELX = 7700;
constexpr int RIGHTBUTTONROW = 5;
constexpr int PANELBOTTOM = 9500;

// Opens the main window the first time (later calls leave it as it is), sets the
// palette's orange and the text colours, then writes the key panel and runs the pass.
void windowSetup();
// The sixteen key texts beside the map, ROWSTEP apart.
void keyPanel();
// One redraw of the map area, layer by layer; ends with the cursor panel.
void mapPass();

// Level colours of the legend and the contours, level 1 to 6.
int levelColour(int level);
// Fill colour of a ray word's class, or -1 when its class has no fill colour.
int classFillColour(int rayWord);

// The scale bar for a bar budget of N nautical miles: a round length M x 10^n nm
// (M 1, 2 or 5) no longer than N, and its label.
struct ScaleBar {
  bool drawn = false;  // N positive and finite
  int n = 0;           // power of ten
  int M = 1;           // mantissa
  float P = 1.0f;      // 10^n in single precision
  std::string label;   // "2 nm", "10 nm", ".2 nm", ...
};
ScaleBar scaleBarFor(float N);

// One legend line's label (11 characters): the level in F6.1, F6.2 or F6.3 by the
// metric's range, then the metric's five-character unit.
std::string legendLabel(float level, double valmax, float firstLevel, std::string_view unit);

}  // namespace trx
