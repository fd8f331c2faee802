// A drawing device: the few primitives that every output of the kit can carry out,
// in the device's own pixel coordinates (x to the right, y down, origin at the top
// left). The window's backing image, a printer page, a metafile and the test log
// are devices. Areas, user units, palette numbers, line types, text scale and the
// window-text grid are worked out once by the kit, which then hands each device
// plain pixels and RGB colours.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace kit {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};

struct PointF {
  float x = 0, y = 0;
};

struct SizePx {
  int width = 0, height = 0;
  friend bool operator==(const SizePx&, const SizePx&) = default;
};

// Line patterns a device can draw; every output format has these five.
enum class Dash : int { Solid = 0, Dashed = 1, Dotted = 2, DashDot = 3, DashDotDot = 4 };

struct Pen {
  Rgb colour = kBlack;
  float width = 1;  // pixels
  Dash dash = Dash::Solid;
  friend bool operator==(const Pen&, const Pen&) = default;
};

enum class HAlign : int { Left = 0, Centre = 1, Right = 2 };
enum class VAlign : int { Baseline = 0, Bottom = 1, Middle = 2, Top = 3 };

// Graphics text: drawn in the pen colour with a proportional font.
struct TextStyle {
  float height = 12;   // character height in pixels
  float width = 0;     // average character width in pixels; 0 = the font's own
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Baseline;
  float angle = 0;     // degrees, anticlockwise on the screen
};

class Device {
 public:
  virtual ~Device() = default;

  virtual SizePx size() const = 0;

  // Fills the rectangle with the colour, whatever the pen and drawing mode.
  virtual void clearRect(float x1, float y1, float x2, float y2, Rgb colour) = 0;

  virtual void setPen(const Pen& pen) = 0;
  // Exclusive-or drawing: a shape drawn twice leaves the picture as it was.
  virtual void setXor(bool on) = 0;

  virtual void polyline(std::span<const PointF> points) = 0;
  // A closed polygon: filled with the pen colour, or its outline only.
  virtual void polygon(std::span<const PointF> points, bool filled) = 0;
  // An ellipse about (cx, cy) with radii rx, ry: filled with the pen colour, or outlined.
  virtual void ellipse(float cx, float cy, float rx, float ry, bool filled) = 0;
  // Text at (x, y), placed by the style's alignment.
  virtual void text(float x, float y, const std::string& text, const TextStyle& style) = 0;

  // Shapes and graphics text are drawn only inside this rectangle (the current graphics
  // area); clears and window text are not limited by it. A device may ignore it.
  virtual void setClip(float x1, float y1, float x2, float y2) {
    (void)x1;
    (void)y1;
    (void)x2;
    (void)y2;
  }

  // Window text: a fixed-pitch font of the pixel height, (x, y) the start of the
  // baseline, drawn opaque over the background colour, the whole string with its
  // trailing blanks. Only the screen shows window text; other devices may ignore it.
  virtual void windowText(float x, float y, const std::string& text, Rgb fg, Rgb bg,
                          int pixelHeight) = 0;
};

}  // namespace kit
