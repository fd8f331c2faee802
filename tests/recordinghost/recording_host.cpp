/*
 * Stands in for the kit's host in tests: each call it gets is written as one line into the shared
 * log vector, and nothing is drawn or shown. RecordingDevice logs the drawing primitives, and logs
 * pen, xor and window-text style lines only when they change. Events, typed dialog fields,
 * message-box, file and options answers come from queues the test fills beforehand, and each call
 * takes the front entry. Once the event queue is empty, nextEvent returns a close request marked
 * exhausted. The printer page wraps a second RecordingDevice over the same log, prefixed "Page ",
 * and can be set up to fail on open or finish.
 */
#include "tests/recordinghost/recording_host.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kit {

namespace {

// -0.0f compares equal to 0.0f, so both print as "0" and never as "-0". Otherwise the shortest
// fixed form that reads back to the same float is used, so 2.5f gives "2.5" and 100.0f gives
// "100". A conversion error gives "?".
std::string num(float v) {
  if (v == 0.0f) return "0";  // also -0
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (res.ec != std::errc{}) return "?";
  return std::string(buf, res.ptr);
}

// Lower-case "#rrggbb": {255, 0, 0} gives "#ff0000". Seven characters plus the terminator fill buf
// exactly.
std::string hex(Rgb c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

// The count comes first, then x,y pairs separated by spaces. For example, (10, 10) and (250, 150)
// give "2 10,10 250,150".
std::string points(std::span<const PointF> pts) {
  std::string s = std::to_string(pts.size());
  for (const PointF& p : pts) {
    s += ' ';
    s += num(p.x);
    s += ',';
    s += num(p.y);
  }
  return s;
}

// "?" only for a value outside the enum's named cases.
const char* halignName(HAlign a) {
  switch (a) {
    case HAlign::Left: return "l";
    case HAlign::Centre: return "c";
    case HAlign::Right: return "r";
  }
  return "?";
}

const char* valignName(VAlign a) {
  switch (a) {
    case VAlign::Baseline: return "baseline";
    case VAlign::Bottom: return "bottom";
    case VAlign::Middle: return "middle";
    case VAlign::Top: return "top";
  }
  return "?";
}

}  // namespace

// Wraps the text in double quotes and escapes backslash, quote, CR, LF and tab. Any other control
// byte, or DEL, becomes \xNN, so "a" followed by byte 1 gives "a\x01". Bytes from 0x80 up pass
// through unchanged, which keeps UTF-8 text readable in the log.
std::string logQuote(const std::string& text) {
  std::string s = "\"";
  for (const char ch : text) {
    const auto u = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\\': s += "\\\\"; break;
      case '"': s += "\\\""; break;
      case '\r': s += "\\r"; break;
      case '\n': s += "\\n"; break;
      case '\t': s += "\\t"; break;
      default:
        if (u < 0x20 || u == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", u);
          s += buf;
        } else {
          s += ch;
        }
    }
  }
  return s + "\"";
}

// ---- RecordingDevice -------------------------------------------------------------

void RecordingDevice::clearRect(float x1, float y1, float x2, float y2, Rgb colour) {
  // Every clear is logged; unlike the pen, repeats are not folded.
  log_.push_back(prefix_ + "Clear " + num(x1) + " " + num(y1) + " " + num(x2) + " " + num(y2) + " " +
                 hex(colour));
}

void RecordingDevice::setPen(const Pen& pen) {
  // The first pen is always logged because pen_ starts empty. Setting a pen equal to the current
  // one adds no line, so the log shows only changes. The dash style is written as its integer
  // value.
  if (pen_ && *pen_ == pen) return;
  pen_ = pen;
  log_.push_back(prefix_ + "Pen " + hex(pen.colour) + " " + num(pen.width) + " " +
                 std::to_string(static_cast<int>(pen.dash)));
}

void RecordingDevice::setXor(bool on) {
  // Only a change from the recorded state is logged.
  if (on == xor_) return;
  xor_ = on;
  log_.push_back(prefix_ + (on ? "Xor on" : "Xor off"));
}

void RecordingDevice::polyline(std::span<const PointF> pts) {
  log_.push_back(prefix_ + "Polyline " + points(pts));
}

void RecordingDevice::polygon(std::span<const PointF> pts, bool filled) {
  log_.push_back(prefix_ + std::string("Polygon ") + (filled ? "filled " : "outline ") + points(pts));
}

void RecordingDevice::ellipse(float cx, float cy, float rx, float ry, bool filled) {
  log_.push_back(prefix_ + "Ellipse " + num(cx) + " " + num(cy) + " " + num(rx) + " " + num(ry) + " " +
                 (filled ? "filled" : "outline"));
}

void RecordingDevice::text(float x, float y, const std::string& text, const TextStyle& st) {
  // Fields in order: position, height, width, horizontal and vertical alignment, angle, then the
  // quoted text.
  log_.push_back(prefix_ + "Text " + num(x) + " " + num(y) + " " + num(st.height) + " " + num(st.width) +
                 " " + halignName(st.halign) + " " + valignName(st.valign) + " " + num(st.angle) +
                 " " + logQuote(text));
}

void RecordingDevice::windowText(float x, float y, const std::string& text, Rgb fg, Rgb bg,
                                 int pixelHeight) {
  std::string style = "WindowTextStyle " + hex(fg) + " " + hex(bg) + " " + std::to_string(pixelHeight);
  // The style line appears only when foreground, background or pixel height differ from the last
  // one logged. A run of texts in one style therefore gives one style line followed by the text
  // lines.
  if (!textStyle_ || *textStyle_ != style) {
    log_.push_back(prefix_ + style);
    textStyle_ = style;
  }
  log_.push_back(prefix_ + "WindowTextAt " + num(x) + " " + num(y) + " " + logQuote(text));
}

// ---- RecordingHost ------------------------------------------------------------------

RecordingHost::RecordingHost(SizePx client, SizePx screen) : device_(log_, client), screen_(screen) {}

void RecordingHost::pushKey(int code) { pushEvent(KeyPressed, 0, code, 0); }

void RecordingHost::pushMouseDown(int button, float x, float y, int mods) {
  RawEvent ev;
  ev.type = MouseButDown;
  ev.value1 = button;
  ev.value2 = mods;
  ev.hasPosition = true;
  ev.x = x;
  ev.y = y;
  pushEvent(ev);
}

void RecordingHost::pushMouseMove(float x, float y, int mods) {
  RawEvent ev;
  ev.type = MouseMove;
  // A move carries no button, so value1 is -1.
  ev.value1 = -1;
  ev.value2 = mods;
  ev.hasPosition = true;
  ev.x = x;
  ev.y = y;
  pushEvent(ev);
}

void RecordingHost::pushResize(int w, int h) {
  RawEvent ev;
  ev.type = Resize;
  ev.width = w;
  ev.height = h;
  pushEvent(ev);
}

// Such an event has no position of its own; nextEvent gives it the last mouse position seen, if
// any.
void RecordingHost::pushEvent(int type, int win, int value1, int value2) {
  RawEvent ev;
  ev.type = type;
  ev.win = win;
  ev.value1 = value1;
  ev.value2 = value2;
  pushEvent(ev);
}

// Literal events keep their record exactly as given. nextEvent neither fills in the mouse position
// for them nor resizes the device on them.
void RecordingHost::pushEvent(int type, const EventRecord& record) {
  RawEvent ev;
  ev.type = type;
  ev.literal = true;
  ev.record = record;
  ev.win = record.win();
  ev.value1 = record.value1();
  ev.value2 = record.value2();
  pushEvent(ev);
}

void RecordingHost::pushEvent(const RawEvent& ev) { events_.push_back({ev, std::nullopt}); }

// Typing waits in the same queue as events. It reaches the dialog only when nextEvent gets to it,
// so it comes after the events pushed before it.
void RecordingHost::pushDialogField(int control, const std::string& text) {
  events_.push_back({RawEvent{}, Typing{control, text}});
}

void RecordingHost::pushBoxAnswer(int exitWord) { boxAnswers_.push_back(exitWord); }
void RecordingHost::pushFileAnswer(const std::string& name) { fileAnswers_.push_back(name); }
// An empty entry makes the next file dialog report a cancel.
void RecordingHost::pushFileCancel() { fileAnswers_.push_back(std::nullopt); }

void RecordingHost::startUp() { log_.push_back("StartUp"); }

void RecordingHost::shutDown() {
  log_.push_back("ShutDown");
  open_ = false;
}

void RecordingHost::openMainWindow(int width, int height, const std::string& title) {
  log_.push_back("WindowOpen " + std::to_string(width) + " " + std::to_string(height) + " " +
                 logQuote(title));
  title_ = title;
  open_ = true;
}

bool RecordingHost::openChild(int handle, int flags, const std::string& title) {
  log_.push_back("WindowOpenChild " + std::to_string(handle) + " " + std::to_string(flags) + " " +
                 logQuote(title));
  // The request is logged even when children are refused. A successful open empties any text the
  // handle held before.
  if (refuseChildren_) return false;
  children_[handle].clear();
  return true;
}

void RecordingHost::closeChild(int handle) {
  log_.push_back("WindowCloseChild " + std::to_string(handle));
  children_.erase(handle);
}

void RecordingHost::raiseChild(int handle) { log_.push_back("WindowMakeCurrent " + std::to_string(handle)); }

void RecordingHost::showDocument(int handle, const std::string& path, const rtf::Document& doc) {
  log_.push_back("WEditFile " + std::to_string(handle) + " " + logQuote(path));
  // Only the document's plain text is kept, for childText to return.
  children_[handle] = doc.plainText();
}

std::string RecordingHost::childText(int handle) const {
  const auto it = children_.find(handle);
  return it == children_.end() ? std::string() : it->second;
}

void RecordingHost::playSound(const std::string& path, const sound::WavFormat& /*format*/, bool wait) {
  log_.push_back("WPlaySound " + logQuote(path) + (wait ? " 1" : " 0"));
}

RawEvent RecordingHost::nextEvent(EventMask mask) {
  // Typing entries are applied and skipped, so a caller only ever gets events back.
  while (!events_.empty()) {
    const Queued q = events_.front();
    events_.pop_front();
    if (q.typing) {
      type(*q.typing);
      continue;
    }
    RawEvent ev = q.ev;
    if (!ev.literal) {
      // The position is remembered before the mask check. A masked-out move still sets the
      // position that later events without one will carry.
      if (ev.hasPosition) {
        mouseSeen_ = true;
        mouseX_ = ev.x;
        mouseY_ = ev.y;
      } else if (mouseSeen_) {
        ev.hasPosition = true;
        ev.x = mouseX_;
        ev.y = mouseY_;
      }
    }
    // Events outside the mask are dropped for good, not kept for a later call.
    if ((mask & eventBit(ev.type)) == 0) continue;
    // Only a non-literal resize to a positive size changes the device. A 0 x 0 resize is returned
    // but leaves the device as it was.
    if (ev.type == Resize && !ev.literal && ev.width > 0 && ev.height > 0)
      device_.resize({ev.width, ev.height});
    return ev;
  }
  // An empty queue gives a close request marked exhausted. Every later call logs and returns the
  // same again.
  log_.push_back("CloseRequest (no more events)");
  RawEvent ev;
  ev.type = CloseRequest;
  ev.value1 = -1;
  ev.exhausted = true;
  if (mouseSeen_) {
    ev.hasPosition = true;
    ev.x = mouseX_;
    ev.y = mouseY_;
  }
  return ev;
}

int RecordingHost::messageBox(int buttons, int icon, int defButton, const std::string& text,
                              const std::string& caption) {
  log_.push_back("WMessageBox " + std::to_string(buttons) + " " + std::to_string(icon) + " " +
                 std::to_string(defButton) + " " + logQuote(text) + " " + logQuote(caption));
  // With no answer pushed, every box is answered with 1.
  if (boxAnswers_.empty()) return 1;
  const int answer = boxAnswers_.front();
  boxAnswers_.pop_front();
  return answer;
}

bool RecordingHost::fileDialog(const FileDialogRequest& req, std::string& chosen) {
  // With no answer pushed, the dialog counts as cancelled, and chosen is left as it was.
  std::optional<std::string> answer;
  if (!fileAnswers_.empty()) {
    answer = fileAnswers_.front();
    fileAnswers_.pop_front();
  }
  std::string line = "WSelectFile " + std::to_string(req.flags) + " " + logQuote(req.filterText) +
                     " " + logQuote(req.title) + " " + logQuote(req.name) + " -> ";
  line += answer ? logQuote(*answer) : std::string("cancel");
  log_.push_back(line);
  if (!answer) return false;
  chosen = *answer;
  return true;
}

// ---- dialogs ------------------------------------------------------------------------------

void RecordingHost::dialogLoad(const DialogResource& res) {
  log_.push_back("WDialogLoad " + std::to_string(res.id) + " " + logQuote(std::string(res.caption)));
  // Loading discards every field and limit of the previous dialog. Each field starts with the
  // resource's text, and only controls with a positive maxBytes get a limit.
  dialogId_ = res.id;
  dialogShown_ = false;
  fields_.clear();
  limits_.clear();
  for (const DialogControl& c : res.controls) {
    fields_[c.id] = std::string(c.text);
    if (c.maxBytes > 0) limits_[c.id] = c.maxBytes;
  }
}

void RecordingHost::dialogShow(int x, int y, int focus) {
  log_.push_back("WDialogShow " + std::to_string(dialogId_) + " " + std::to_string(x) + " " +
                 std::to_string(y) + " " + std::to_string(focus));
  dialogShown_ = true;
}

void RecordingHost::dialogHide() {
  log_.push_back("WDialogHide " + std::to_string(dialogId_));
  dialogShown_ = false;
}

void RecordingHost::dialogPut(int id, const std::string& text) {
  log_.push_back("WDialogPut " + std::to_string(id) + " " + logQuote(text));
  fields_[id] = text;
}

// Never empty: a control that was never set reads as "".
std::optional<std::string> RecordingHost::dialogGet(int id) {
  const std::string text = dialogField(id);
  log_.push_back("WDialogGet " + std::to_string(id) + " " + logQuote(text));
  return text;
}

std::string RecordingHost::dialogField(int control) const {
  const auto it = fields_.find(control);
  return it == fields_.end() ? std::string() : it->second;
}

void RecordingHost::type(const Typing& t) {
  std::string line = "DialogField " + std::to_string(t.control) + " " + logQuote(t.text);
  // Typing while no dialog is shown, or into an unknown control, is only logged; no field changes.
  if (!dialogShown_) {
    line += " (no dialog shown)";
  } else if (fields_.find(t.control) == fields_.end()) {
    line += " (no such control)";
  } else {
    // A field with a limit stops taking characters there, as it does for the user.
    const auto limit = limits_.find(t.control);
    // Where fitBytes keeps fewer bytes than the text holds, the field takes that prefix and the
    // log line notes the count kept.
    const std::size_t taken = limit == limits_.end() ? t.text.size() : fitBytes(t.text, limit->second);
    fields_[t.control] = t.text.substr(0, taken);
    if (taken < t.text.size()) line += " (" + std::to_string(taken) + " bytes taken)";
  }
  log_.push_back(line);
}

// ---- output -------------------------------------------------------------------------

namespace {

// The printer's page: the primitives logged as the screen's are, after "Page ".
class RecordingPage final : public ForwardingPage<> {
 public:
  // The page logs into the host's vector by reference, so the host must outlive the page.
  RecordingPage(std::vector<std::string>& log, SizePx size, std::string finishError)
      : ForwardingPage(&device_), log_(log), device_(log, size, "Page "), finishError_(std::move(finishError)) {}
  // Window text has no place on a page and is dropped without a log line.
  void windowText(float, float, const std::string&, Rgb, Rgb, int) override {}
  bool finish(std::string& error) override {
    // A second finish fails whatever happened the first time. A failed finish also counts as
    // finished, so it cannot be retried.
    if (finished_) {
      error = "the page has already been finished";
      return false;
    }
    finished_ = true;
    // A failure set up by the test is reported instead of logging "PageFinish".
    if (!finishError_.empty()) {
      error = finishError_;
      return false;
    }
    log_.push_back("PageFinish");
    return true;
  }

 private:
  std::vector<std::string>& log_;
  RecordingDevice device_;
  std::string finishError_;
  bool finished_ = false;
};

const char* formatName(ImageFormat f) {
  switch (f) {
    case ImageFormat::Pcx: return "pcx";
    case ImageFormat::Png: return "png";
    case ImageFormat::Bmp: return "bmp";
  }
  return "?";
}

}  // namespace

void RecordingHost::pushOptionsAnswer(bool confirmed) { optionsAnswers_.push_back(confirmed); }

void RecordingHost::failImages(ImageSave result, const std::string& error) {
  imageResult_ = result;
  imageError_ = error;
}

std::unique_ptr<PageDevice> RecordingHost::openPrinter(const std::string& name, const PageSetup& page,
                                                       std::string& error) {
  // The request, and its title when there is one, are logged before any refusal, so a refused job
  // still shows what was asked.
  log_.push_back("PageOpen " + logQuote(name) + " " + num(page.widthPt) + " " + num(page.heightPt));
  if (!page.title.empty()) log_.push_back("PageTitle " + logQuote(page.title));
  if (!printerError_.empty()) {
    error = printerError_;
    log_.push_back("PageRefused " + logQuote(error));
    return nullptr;
  }
  // Points are rounded to whole pixels, with at least 1 per side: 756.4 gives 756, and 0 gives 1.
  const SizePx size{std::max(1, int(std::lround(page.widthPt))), std::max(1, int(std::lround(page.heightPt)))};
  return std::make_unique<RecordingPage>(log_, size, finishError_);
}

bool RecordingHost::hardcopyOptions(int& driver) {
  bool confirmed = false;
  // With no answer pushed, the options dialog is cancelled and driver is left untouched.
  if (!optionsAnswers_.empty()) {
    confirmed = optionsAnswers_.front();
    optionsAnswers_.pop_front();
  }
  log_.push_back(confirmed ? "WHardcopyOptions -> 10" : "WHardcopyOptions -> cancel");
  if (confirmed) driver = DriverPrinter;
  return confirmed;
}

ImageSave RecordingHost::saveScreenImage(const std::string& path, ImageFormat format, std::string& error) {
  log_.push_back(std::string("SaveImage ") + formatName(format) + " " + logQuote(path));
  // Nothing is written to disk; only the call is logged. error is set only when a failure result
  // was configured.
  if (imageResult_ != ImageSave::Saved) error = imageError_;
  return imageResult_;
}

}  // namespace kit
