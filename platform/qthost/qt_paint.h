// The device primitives carried out with a QPainter on any Qt paint device: the
// window's backing image now, a printer page later.
#pragma once
#include <QPainter>
#include <QString>
#include <string>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/formats/device.h"

namespace kit {

QString toQString(const std::string& text);

class PainterDevice : public Device {
 public:
  explicit PainterDevice(QPaintDevice* target = nullptr) { setTarget(target); }
  ~PainterDevice() override { end(); }
  PainterDevice(const PainterDevice&) = delete;
  PainterDevice& operator=(const PainterDevice&) = delete;

  // Ends painting on the old target; the pen and mode carry over. The target's size
  // is read here: a target that changes size is set again.
  void setTarget(QPaintDevice* target);
  // Starts painting now rather than at the first primitive (a printer opens its job
  // here); false when the target refuses.
  bool begin() { return painter() != nullptr; }
  // Finishes pending painting: needed before the target is shown, resized or read.
  // False when the target reported a failure (a printer or file that took nothing).
  bool end();

  SizePx size() const override;
  void clearRect(float x1, float y1, float x2, float y2, Rgb colour) override;
  void setPen(const Pen& pen) override;
  void setXor(bool on) override;
  void polyline(std::span<const PointF> points) override;
  void polygon(std::span<const PointF> points, bool filled) override;
  void ellipse(float cx, float cy, float rx, float ry, bool filled) override;
  void text(float x, float y, const std::string& text, const TextStyle& style) override;
  void windowText(float x, float y, const std::string& text, Rgb fg, Rgb bg,
                  int pixelHeight) override;
  void setClip(float x1, float y1, float x2, float y2) override;

 private:
  // The painter, begun on the target with the current pen and mode (nullptr without a target).
  QPainter* painter();
  void applyState();
  // Small round circles on a plain image are set pixel by pixel: a map's class fill
  // draws millions of them. False when the shape needs the painter.
  bool stampCircle(float cx, float cy, float r, bool filled);

  QPaintDevice* target_ = nullptr;
  SizePx size_;  // of the target, in logical pixels: asked for on every shape
  QPainter painter_;
  Pen pen_;
  bool xor_ = false;
  // The clip rectangle in pixels (none: the whole target), and the same as whole pixel
  // bounds for the circles set pixel by pixel.
  std::optional<QRectF> clip_;
  int clipX1_ = 0, clipY1_ = 0, clipX2_ = -1, clipY2_ = -1;
  // Per circle size (quarter pixels): the half-width of each row of the disc, from
  // the top row down, and the pixel offsets of its one-pixel outline.
  struct Stamp {
    int radius = 0;
    std::vector<int> halfWidth;
    std::vector<std::pair<int, int>> ring;
  };
  std::unordered_map<int, Stamp> stamps_;
};

}  // namespace kit
