// The kit over a Host: start-up, the main window, events, window text, boxes,
// dialogs, graphics area and units, palette and error numbers. Everything that turns
// the program's units into pixels is here, once, so that every device and host only
// ever sees pixels and RGB colours.
#include "platform/kit/kit.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iostream>
#include <set>

#include "platform/kit/kit_internal.h"
#include "platform/kit/kithost.h"
#include "platform/kit/kitpriv.h"
#include "platform/runtime/fixedcol.h"
#include "platform/runtime/runtime.h"

namespace kit {

// ---- event record ------------------------------------------------------------

float EventRecord::gx() const {
  float v;
  std::memcpy(&v, &w[9], sizeof v);
  return v;
}
float EventRecord::gy() const {
  float v;
  std::memcpy(&v, &w[10], sizeof v);
  return v;
}
void EventRecord::setGxy(float x, float y) {
  std::memcpy(&w[9], &x, sizeof x);
  std::memcpy(&w[10], &y, sizeof y);
}

namespace {

// ---- palettes ----------------------------------------------------------------

// The graphics palette: eight runs of 32 colours. Each run fades from a start
// colour to its pure colour at the run's last number (31 red, 63 yellow, 95 green,
// 127 cyan, 159 blue, 191 magenta, 223 black); the last run holds greys.
struct Palette {
  std::array<Rgb, 256> colour{};

  Palette() { reset(); }

  void reset() {
    struct Anchor {
      int n;
      Rgb c;
    };
    static constexpr Anchor anchors[] = {
        {0, {255, 255, 255}},   {31, {255, 0, 0}},                               // white to red
        {32, {131, 0, 0}},      {63, {255, 255, 0}},                             // dark red to yellow
        {64, {131, 131, 0}},    {95, {0, 255, 0}},                               // olive to green
        {96, {0, 131, 0}},      {127, {0, 255, 255}},                            // dark green to cyan
        {128, {0, 131, 131}},   {159, {0, 0, 255}},                              // teal to blue
        {160, {0, 0, 131}},     {191, {255, 0, 255}},                            // navy to magenta
        {192, {255, 255, 255}}, {223, {0, 0, 0}},                                // white to black
        {224, {16, 16, 16}},    {233, {88, 88, 88}}, {240, {191, 191, 191}}, {255, {240, 240, 240}},
    };
    for (std::size_t i = 0; i + 1 < std::size(anchors); ++i) {
      const Anchor& a = anchors[i];
      const Anchor& b = anchors[i + 1];
      for (int n = a.n; n <= b.n; ++n) {
        const float t = float(n - a.n) / float(b.n - a.n);
        auto mix = [t](uint8_t p, uint8_t q) {
          return uint8_t(std::lround(float(p) + (float(q) - float(p)) * t));
        };
        colour[n] = {mix(a.c.r, b.c.r), mix(a.c.g, b.c.g), mix(a.c.b, b.c.b)};
      }
    }
  }
};

// The sixteen text colours of window text.
constexpr std::array<Rgb, 16> kTextColours = {{
    {0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},
    {128, 0, 0},     {128, 0, 128},   {128, 128, 0},   {192, 192, 192},
    {128, 128, 128}, {0, 0, 255},     {0, 255, 0},     {0, 255, 255},
    {255, 0, 0},     {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
}};

constexpr int packRgb(Rgb c) { return c.r + 256 * c.g + 65536 * c.b; }

// ---- the host used when the program installed none ---------------------------

class NullDevice final : public Device {
 public:
  explicit NullDevice(SizePx s) : size_(s) {}
  SizePx size() const override { return size_; }
  void clearRect(float, float, float, float, Rgb) override {}
  void setPen(const Pen&) override {}
  void setXor(bool) override {}
  void polyline(std::span<const PointF>) override {}
  void polygon(std::span<const PointF>, bool) override {}
  void ellipse(float, float, float, float, bool) override {}
  void text(float, float, const std::string&, const TextStyle&) override {}
  void windowText(float, float, const std::string&, Rgb, Rgb, int) override {}
  SizePx size_;
};

// Nobody to answer and nothing to show: boxes go to standard error, file dialogs
// are cancelled and the wait for an event is a close request of the main window.
class HeadlessHost final : public Host {
 public:
  void startUp() override {}
  void shutDown() override { open_ = false; }
  bool interactive() const override { return false; }
  SizePx screenSize() const override { return {1024, 768}; }
  void openMainWindow(int w, int h, const std::string&) override {
    device_.size_ = {w, h};
    open_ = true;
  }
  bool mainWindowOpen() const override { return open_; }
  SizePx clientSize() const override { return device_.size_; }
  Device& screen() override { return device_; }
  void present() override {}
  void setEventMask(EventMask) override {}
  RawEvent nextEvent(EventMask) override {
    RawEvent ev;
    ev.type = CloseRequest;
    ev.value1 = -1;
    ev.exhausted = true;
    return ev;
  }
  int messageBox(int, int, int, const std::string& text, const std::string& caption) override {
    writeBox(std::cerr, caption, text);
    return 1;
  }
  bool fileDialog(const FileDialogRequest&, std::string&) override { return false; }

 private:
  NullDevice device_{{0, 0}};
  bool open_ = false;
};

// ---- the kit's state -----------------------------------------------------------

struct Rect {
  float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
};

// Mouse moves and button releases are off until the program enables them.
constexpr EventMask kDefaultEvents = ~EventMask{0} & ~eventBit(0) & ~eventBit(5) & ~eventBit(MouseMove);
constexpr int kMaxEventType = 31;

struct Kit {
  std::unique_ptr<Host> host;
  bool started = false;
  bool hostStarted = false;  // the host has been started: its boxes and dialogs work
  int currentWindow = 0;
  // A child came before the main window (opened or made current) since the main window
  // was last made current: making it current again brings it back with the keyboard.
  bool childBeforeMain = false;
  std::set<int> children;  // handles of the open child windows
  EventMask events = kDefaultEvents;
  int textFg = TextBlack, textBg = TextWhite;
  Rect area;                    // fractions of the client area, y upwards
  Rect units;                   // user units inside the area
  Palette palette;
  int error = ErrNone;
  int exitWord = 0;

  // What a start-up begins with (the host stays).
  void resetSession() {
    currentWindow = 0;
    childBeforeMain = false;
    children.clear();
    events = kDefaultEvents;
    textFg = TextBlack;
    textBg = TextWhite;
    area = Rect{};
    units = Rect{};
    palette.reset();
    exitWord = 0;
    internal::resetDrawing();
    internal::resetGraphs();
  }
};

// Never destroyed: the host may own the application object of the window system,
// which must outlive every static of the program.
Kit& K() {
  static Kit* k = new Kit;
  return *k;
}

bool needStarted() {
  if (K().started) return true;
  setKitError(ErrNotStarted);
  return false;
}

bool needWindow() {
  if (!needStarted()) return false;
  if (K().host->mainWindowOpen()) return true;
  setKitError(ErrNoWindow);
  return false;
}

// Client pixels to user units of the current area (y up in user units).
void pixelsToUser(float px, float py, float& ux, float& uy) {
  const SizePx c = K().host->clientSize();
  const Rect& a = K().area;
  const Rect& u = K().units;
  const float fx = c.width > 0 ? px / float(c.width) : 0.0f;
  const float fy = c.height > 0 ? 1.0f - py / float(c.height) : 0.0f;
  // A range wider than single precision holds is scaled in double precision.
  auto toUser = [](float f, float a1, float a2, float u1, float u2) {
    const float span = u2 - u1;
    if (std::isfinite(span)) return u1 + (f - a1) / (a2 - a1) * span;
    return float(u1 + (double(f) - a1) / (double(a2) - a1) * (double(u2) - u1));
  };
  ux = toUser(fx, a.x1, a.x2, u.x1, u.x2);
  uy = toUser(fy, a.y1, a.y2, u.y1, u.y2);
}

// Window text is sized from the client area: small enough that rows 300 units apart
// (the closest the program writes them) never overlap, and that the longest line
// of the cursor panel (22 characters) fits in the panel beside the map (7700 to 9999).
int windowTextPixels(SizePx c) {
  const float byHeight = 0.025f * float(c.height);
  const float byWidth = 0.017f * float(c.width);
  return std::max(6, int(std::lround(std::min(byHeight, byWidth))));
}

RawEvent closeRequest() {
  RawEvent ev;
  ev.type = CloseRequest;
  ev.win = 0;
  ev.value1 = -1;
  return ev;
}

void deliver(const RawEvent& ev, int& type, EventRecord& rec) {
  type = ev.type;
  if (ev.literal) {
    rec = ev.record;
    return;
  }
  rec = EventRecord{};
  rec.word(1) = ev.win;
  rec.word(2) = ev.value1;
  rec.word(3) = ev.value2;
  if (ev.hasPosition) {
    rec.word(4) = int32_t(std::lround(ev.x));
    rec.word(5) = int32_t(std::lround(ev.y));
    float ux, uy;
    pixelsToUser(ev.x, ev.y, ux, uy);
    rec.setGxy(ux, uy);
  }
  if (ev.type == Resize) {
    rec.word(6) = ev.width;
    rec.word(7) = ev.height;
  }
}

}  // namespace

// ---- host ----------------------------------------------------------------------

namespace {
// The runtime's stop boxes are the kit's message boxes, and the kit ends before the
// process does; the runtime stands below the kit and so is handed both.
void handToRuntime() {
  rt::setFailureBox([](const std::string& text, const std::string& caption) {
    WMessageBox(ButtonsOk, IconStop, 1, text, caption);
  });
  rt::setShutdown([] { WShutDown(); });
}
}  // namespace

void setHost(std::unique_ptr<Host> host) {
  handToRuntime();
  Kit& k = K();
  // An output page may belong to the old host: drop it while that host still lives.
  internal::resetDrawing();
  if (k.host && k.started) k.host->shutDown();
  k.host = std::move(host);
  k.started = false;
  k.hostStarted = false;
  k.error = ErrNone;
  k.resetSession();
  detail::resetDialogs();
}

Host* host() { return K().host.get(); }

std::vector<FileFilter> splitFilter(const std::string& filterText) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < filterText.size()) {
    const auto bar = filterText.find('|', start);
    if (bar == std::string::npos) {
      parts.push_back(filterText.substr(start));
      break;
    }
    parts.push_back(filterText.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<FileFilter> filters;
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    const std::string pattern = i + 1 < parts.size() ? parts[i + 1] : std::string("*");
    if (fixedcol::trimRight(parts[i]).empty() && fixedcol::trimRight(pattern).empty()) continue;
    filters.push_back({parts[i], pattern});
  }
  return filters;
}

// ---- start-up and shut-down ------------------------------------------------------

void WStartUp(const std::string& /*device*/) {
  Kit& k = K();
  if (k.started) return;
  handToRuntime();
  if (!k.host) k.host = std::make_unique<HeadlessHost>();
  k.resetSession();
  detail::resetDialogs();
  k.host->startUp();
  k.host->setEventMask(k.events);
  k.started = true;
  k.hostStarted = true;
}

void WShutDown() {
  Kit& k = K();
  if (!k.started) return;
  detail::resetDialogs();
  k.host->shutDown();
  k.started = false;
  k.children.clear();
  k.currentWindow = 0;
}

bool started() { return K().started; }

void IOsArgument(int n, std::string& text) {
  text.clear();
  if (n < 0) {
    setKitError(ErrBadArgument);
    return;
  }
  if (n > 0) {
    text = rt::argument(n);
    return;
  }
  std::array<char, 4096> buf{};
  const ssize_t len = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (len > 0) text.assign(buf.data(), std::size_t(len));
}

void IUpperCase(std::string& text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
}

int WScreenInfo(int item) {
  if (!needStarted()) return 0;
  const SizePx s = K().host->screenSize();
  if (item == ScreenWidth) return s.width;
  if (item == ScreenHeight) return s.height;
  setKitError(ErrBadArgument);
  return 0;
}

// ---- windows ---------------------------------------------------------------------

void WindowOpen(int /*flags*/, int width, int height, const std::string& title) {
  if (!needStarted()) return;
  Kit& k = K();
  if (k.host->mainWindowOpen()) return;
  const SizePx screen = k.host->screenSize();
  if (width <= 0) width = std::max(1, screen.width * 3 / 4);
  if (height <= 0) height = std::max(1, screen.height * 3 / 4);
  k.host->openMainWindow(width, height, title);
  k.currentWindow = 0;
}

void WindowMakeCurrent(int win) {
  if (!needStarted()) return;
  Kit& k = K();
  if (win != 0 && !k.children.contains(win)) {
    setKitError(ErrBadWindow);
    return;
  }
  k.currentWindow = win;
  if (win != 0) {
    k.host->raiseChild(win);
    k.childBeforeMain = true;
  } else if (k.childBeforeMain) {
    // Only after a child: the map makes itself current on each of its own events, and
    // a window the user has clicked meanwhile must not lose the keyboard to a mouse move.
    k.host->raiseMain();
    k.childBeforeMain = false;
  }
}

void WindowOpenChild(int& handle, int flags, const std::string& title) {
  handle = -1;
  if (!needWindow()) return;
  Kit& k = K();
  int h = 1;
  while (k.children.contains(h)) ++h;
  if (!k.host->openChild(h, flags, title)) {
    setKitError(ErrBadWindow);
    return;
  }
  k.children.insert(h);
  k.currentWindow = h;
  k.childBeforeMain = true;
  handle = h;
}

void WindowCloseChild(int handle) {
  if (!needStarted()) return;
  Kit& k = K();
  if (!k.children.contains(handle)) {
    setKitError(ErrBadWindow);
    return;
  }
  k.host->closeChild(handle);
  k.children.erase(handle);
  if (k.currentWindow == handle) k.currentWindow = 0;
}

namespace internal {

Host* startedHost() { return needStarted() ? K().host.get() : nullptr; }
int currentWindow() { return K().currentWindow; }

}  // namespace internal

// ---- events ------------------------------------------------------------------------

void WEventEnable(int type, int on) {
  if (type < 1 || type > kMaxEventType) {
    setKitError(ErrBadEventType);
    return;
  }
  Kit& k = K();
  if (on != 0)
    k.events |= eventBit(type);
  else
    k.events &= ~eventBit(type);
  if (k.started) k.host->setEventMask(k.events);
}

bool WEventIsEnabled(int type) {
  if (type < 1 || type > kMaxEventType) {
    setKitError(ErrBadEventType);
    return false;
  }
  return (K().events & eventBit(type)) != 0;
}

void WEventWait(int& type, EventRecord& rec) {
  // A dialog's own answer needs no window.
  RawEvent fromDialog;
  if (detail::takeDialogEvent(K().events, fromDialog)) {
    deliver(fromDialog, type, rec);
    return;
  }
  // Without a window nothing can ever arrive: hand back a close request of the
  // main window so that a waiting loop ends instead of hanging.
  if (!needWindow()) {
    deliver(closeRequest(), type, rec);
    return;
  }
  Kit& k = K();
  k.host->present();
  for (;;) {
    const RawEvent ev = k.host->nextEvent(k.events);
    // The host filters too; this keeps a type the program has switched off out
    // whatever the host does.
    if (!ev.exhausted && (k.events & eventBit(ev.type)) == 0) continue;
    deliver(ev, type, rec);
    return;
  }
}

// ---- window text ---------------------------------------------------------------

void WindowTextColours(int fg, int bg) {
  constexpr int n = int(kTextColours.size());
  if (fg < 0 || fg >= n || bg < 0 || bg >= n) {
    setKitError(ErrBadColour);
    return;
  }
  K().textFg = fg;
  K().textBg = bg;
}

void WindowTextAt(int x, int y, const std::string& text) {
  if (!needWindow()) return;
  Kit& k = K();
  const SizePx c = k.host->clientSize();
  const float px = float(x) * float(c.width) / 10000.0f;
  const float py = float(y) * float(c.height) / 10000.0f;
  k.host->screen().windowText(px, py, text, kTextColours[std::size_t(k.textFg)],
                              kTextColours[std::size_t(k.textBg)], windowTextPixels(c));
}

// ---- boxes and dialogs -------------------------------------------------------------

void WMessageBox(int buttons, int icon, int defbutton, const std::string& text,
                 const std::string& caption) {
  Kit& k = K();
  // Before the kit has ever started (or with no host) nothing can show a box:
  // the text goes to standard error so that a stop still says why.
  if (!k.host || !k.hostStarted) {
    writeBox(std::cerr, caption, text);
    k.exitWord = ExitConfirmed;
    return;
  }
  if (k.started && k.host->mainWindowOpen()) k.host->present();
  k.exitWord = k.host->messageBox(buttons, icon, defbutton, text, caption);
}

void WSelectFile(const std::string& filter, int flags, std::string& name,
                 const std::string& title) {
  Kit& k = K();
  if (!k.host || !k.hostStarted) {
    k.exitWord = ExitCancelled;
    return;
  }
  FileDialogRequest req;
  req.filterText = filter;
  req.filters = splitFilter(filter);
  req.flags = flags;
  req.title = title;
  req.name = fixedcol::trimRight(name);
  if (k.started && k.host->mainWindowOpen()) k.host->present();
  std::string chosen;
  if (k.host->fileDialog(req, chosen)) {
    name = chosen;
    k.exitWord = ExitConfirmed;
  } else {
    k.exitWord = ExitCancelled;
  }
}

int WDialogInfo(int code) {
  if (code == InfoExitWord) return K().exitWord;
  setKitError(ErrBadArgument);
  return 0;
}

// ---- errors --------------------------------------------------------------------------

int WErrorNumber(int code) {
  if (code != LatestError) return 0;
  const int number = K().error;
  K().error = ErrNone;
  return number;
}

void WErrorText(int number, std::string& text) {
  switch (number) {
    case ErrNone: text = "No error"; return;
    case ErrNotStarted: text = "Kit routine called before start-up"; return;
    case ErrNoWindow: text = "No window is open"; return;
    case ErrBadWindow: text = "Invalid window number"; return;
    case ErrBadArea: text = "Graphics area outside the window or empty"; return;
    case ErrBadUnits: text = "Empty or inverted graphics units range"; return;
    case ErrBadColour: text = "Colour number out of range"; return;
    case ErrBadEventType: text = "Invalid event type"; return;
    case ErrBadArgument: text = "Invalid item or argument number"; return;
    case ErrZeroRadius: text = "Circle of zero radius"; return;
    case ErrNoDialog: text = "No such dialog, or no dialog loaded"; return;
    case ErrBadField: text = "The dialog has no such field"; return;
    case ErrZeroRectangle: text = "Rectangle of zero size"; return;
    case ErrFileOpen: text = "File cannot be read"; return;
    default: text = "Unknown error"; return;
  }
}

// ---- graphics area and units -----------------------------------------------------

void IGrArea(float x1, float y1, float x2, float y2) {
  if (!internal::isFractionArea(x1, y1, x2, y2)) {
    setKitError(ErrBadArea);
    return;
  }
  K().area = Rect{x1, y1, x2, y2};
}

void IGrUnits(float x1, float y1, float x2, float y2) {
  Rect& u = K().units;
  auto axis = [](float lo, float hi, float& outLo, float& outHi) {
    // Any finite range will do: the map to pixels is worked out in double precision,
    // where even a range from the lowest to the highest single-precision number fits.
    if (std::isfinite(lo) && std::isfinite(hi) && hi > lo) {
      outLo = lo;
      outHi = hi;
      return true;
    }
    outLo = 0.0f;
    outHi = 1.0f;
    return false;
  };
  const bool okX = axis(x1, x2, u.x1, u.x2);
  const bool okY = axis(y1, y2, u.y1, u.y2);
  if (!okX || !okY) setKitError(ErrBadUnits);
}

// ---- palette -------------------------------------------------------------------------

int IRGBPack(int red, int green, int blue) {
  auto byte = [](int v) { return std::clamp(v, 0, 255); };
  return byte(red) + 256 * byte(green) + 65536 * byte(blue);
}

void IGrPaletteColour(int number, int rgb) {
  if (number < 0 || number > 255 || rgb < 0 || rgb > 0xFFFFFF) {
    setKitError(ErrBadColour);
    return;
  }
  K().palette.colour[std::size_t(number)] =
      Rgb{uint8_t(rgb & 0xFF), uint8_t((rgb >> 8) & 0xFF), uint8_t((rgb >> 16) & 0xFF)};
}

int paletteColour(int number) {
  if (number < 0 || number > 255) return -1;
  return packRgb(K().palette.colour[std::size_t(number)]);
}

void setDialogExitWord(int word) { K().exitWord = word; }
void setKitError(int number) { K().error = number; }
bool kitWindowReady() { return needWindow(); }

// ---- what the other routine groups of the kit read ---------------------------------

namespace internal {

Frame area() {
  const Rect& a = K().area;
  return {a.x1, a.y1, a.x2, a.y2};
}

Frame units() {
  const Rect& u = K().units;
  return {u.x1, u.y1, u.x2, u.y2};
}

bool isFractionArea(float x1, float y1, float x2, float y2) {
  return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2) && x1 >= 0.0f &&
         y1 >= 0.0f && x2 <= 1.0f && y2 <= 1.0f && x1 < x2 && y1 < y2;
}

Rgb paletteRgb(int number) { return K().palette.colour[std::size_t(std::clamp(number, 0, 255))]; }

}  // namespace internal

}  // namespace kit
