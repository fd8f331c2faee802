// What the kit's routine groups share with one another: the area, units, palette and
// error number kept by kit.cpp, and the drawing state kept by kit_draw.cpp. Only the
// kit's own files include this.
#pragma once
#include <string>

#include "platform/formats/device.h"
#include "platform/kit/kithost.h"

namespace kit::internal {

// The base character: this fraction of the current area's height tall and of its
// width wide; IGrTextSize scales the two.
constexpr float kBaseCharHeight = 1.0f / 40.0f;
constexpr float kBaseCharWidth = 1.0f / 80.0f;

struct Frame {
  float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
};

Frame area();   // fractions of the client area, y upwards
Frame units();  // user units inside the area
// Whether x1, y1 to x2, y2 can be an area in fractions of what holds it: finite, inside
// 0 to 1 and not empty.
bool isFractionArea(float x1, float y1, float x2, float y2);
Rgb paletteRgb(int number);  // number 0..255
// The host when the kit has started (else nullptr, with kit error ErrNotStarted).
Host* startedHost();
// 0 the main window, else the current child window's handle.
int currentWindow();

// The drawing state of kit_draw.cpp that the presentation graphs need: the character
// height factor of IGrTextSize, and text at a point of the current units with any
// alignment and angle.
float textHeightFactor();
void textAt(float x, float y, const std::string& text, HAlign halign, VAlign valign, float angle);

// Back to no graph: default plotting area, linear axes 0..1, automatic ticks.
void resetGraphs();

// Back to the drawing state of a fresh start; an open output is dropped unwritten.
void resetDrawing();

}  // namespace kit::internal
