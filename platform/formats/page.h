// A page of hardcopy output as a device: every primitive drawn on it lands on the
// page, which is written out when it is finished. The metafile is one; the hosts'
// printers are others.
#pragma once
#include <memory>
#include <string>

#include "platform/formats/device.h"

namespace kit {

// The page as the program sets it up (IGrHardcopySetting); sizes in points (1/72 in).
struct PageSetup {
  float widthPt = 756;   // SettingPageWidth
  float heightPt = 540;  // SettingPageHeight
  int setting3 = 0;      // further page values (SettingPageValue3 and 4)
  int setting4 = 0;
  int setting7 = 0;      // SettingDriverValue
  int lineThickness = 0; // SettingLineThickness: 0 the driver's own
  // The job's title, so that a user can tell printed jobs apart: the print queue's
  // job name and the PDF's title. Empty: none. A metafile has no place for it.
  std::string title;
};

class PageDevice : public Device {
 public:
  // Ends the page and writes the file or hands the page to the printer. False when
  // that failed; `error` then says why.
  virtual bool finish(std::string& error) = 0;
};

// Nothing to do around a call handed on.
struct NothingAround {};

// A page device that hands every primitive on to another device as it is; a device
// that treats some of them otherwise overrides just those. An `Around` is made before
// each call is handed on and dropped after it returns or throws, for a device that
// must set something right after every call into the other one.
template <class Around = NothingAround>
class ForwardingPage : public PageDevice {
 public:
  SizePx size() const override {
    [[maybe_unused]] Around around;
    return to_->size();
  }
  void clearRect(float x1, float y1, float x2, float y2, Rgb colour) override {
    [[maybe_unused]] Around around;
    to_->clearRect(x1, y1, x2, y2, colour);
  }
  void setPen(const Pen& pen) override {
    [[maybe_unused]] Around around;
    to_->setPen(pen);
  }
  void setXor(bool on) override {
    [[maybe_unused]] Around around;
    to_->setXor(on);
  }
  void polyline(std::span<const PointF> points) override {
    [[maybe_unused]] Around around;
    to_->polyline(points);
  }
  void polygon(std::span<const PointF> points, bool filled) override {
    [[maybe_unused]] Around around;
    to_->polygon(points, filled);
  }
  void ellipse(float cx, float cy, float rx, float ry, bool filled) override {
    [[maybe_unused]] Around around;
    to_->ellipse(cx, cy, rx, ry, filled);
  }
  void text(float x, float y, const std::string& text, const TextStyle& style) override {
    [[maybe_unused]] Around around;
    to_->text(x, y, text, style);
  }
  void setClip(float x1, float y1, float x2, float y2) override {
    [[maybe_unused]] Around around;
    to_->setClip(x1, y1, x2, y2);
  }
  void windowText(float x, float y, const std::string& text, Rgb fg, Rgb bg, int pixelHeight) override {
    [[maybe_unused]] Around around;
    to_->windowText(x, y, text, fg, bg, pixelHeight);
  }

 protected:
  // `to` may be a member of the device itself, not yet made: it is only kept here.
  explicit ForwardingPage(Device* to) : to_(to) {}
  void forwardTo(Device& to) { to_ = &to; }

 private:
  Device* to_;
};

// A placeable Windows metafile written to `path` when finished. Nullptr, with the
// reason in `error`, when the file cannot be created.
std::unique_ptr<PageDevice> openMetafile(const std::string& path, const PageSetup& page,
                                         std::string& error);

}  // namespace kit
