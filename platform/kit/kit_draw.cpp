// The kit's drawing and hardcopy: user units of the current area turned into each
// device's pixels, the drawing state (colour, line width and type, fill, mode, pen
// position, character size and alignment), markers, and the fan-out of every primitive
// to the screen and, while hardcopy output is open, to the output's page.
//
// Decisions kept here, once for every device:
// - Character size: the base character is 1/40 of the current area's height tall and
//   1/80 of its width wide, in the device's own pixels; IGrTextSize scales the two.
//   So text keeps its place relative to the map on a page of any size.
// - Markers: half the character height across (times 0.8 for the larger shapes),
//   isotropic in pixels.
// - Line types 0..5 draw as dash patterns on every output: 0 solid, 1 dashed, 2 dotted,
//   3 dash-dot, 4 dash-dot-dot, 5 dashed again (the outputs know five patterns).
// - Page line width: the printer width of IGrLineWidths (points) times setting 9 in
//   tenths (10, the map's usual value, gives the printer width itself; 0 the same).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/hardcopy.h"
#include "platform/kit/kit.h"
#include "platform/kit/kit_internal.h"
#include "platform/kit/kithost.h"
#include "platform/runtime/fixedcol.h"
#include "platform/runtime/runtime.h"

namespace kit {

namespace {

// One device as the kit draws on it: the map from user units to its pixels, the
// pixel size of a point, and what the kit last told it (so a long run of shapes in
// one colour does not reset the device's pen each time).
struct Output {
  Device* dev = nullptr;
  // pixel = (user - u0) * s + o; in double so that whole user values at the area's
  // edges land on whole pixels.
  double ux0 = 0, sx = 1, ox = 0, uy0 = 0, sy = 1, oy = 0;
  float areaW = 0, areaH = 0;  // the area in pixels
  float pxPerPt = 1;
  bool page = false;
  PointF at(float ux, float uy) const {
    return {float((double(ux) - ux0) * sx + ox), float((double(uy) - uy0) * sy + oy)};
  }
};

struct SentState {
  const Device* dev = nullptr;
  std::optional<Pen> pen;
  std::optional<bool> xorOn;
  // The map worked out last for this device, and what it was worked out from: the
  // class fill asks for it millions of times in a row.
  std::optional<Output> out;
  internal::Frame area, units;
  SizePx size;
  float pageWidthPt = 0;
  std::optional<internal::Frame> clipArea;  // the area the device's clip was last set to
  SizePx clipSize;                          // and the device's size then
};

struct Hardcopy {
  int driver = DefaultDriver;
  PageSetup setup;
  std::unique_ptr<PageDevice> page;
  std::string name;  // of the open output
};

struct DrawState {
  int colour = ColourBlack;
  float screenWidth = 1, printerWidth = 1;
  int lineType = LineSolid;
  int fillStyle = FillHollow;
  bool xorMode = false;
  float penX = 0, penY = 0;
  float textW = 1, textH = 1;
  HAlign align = HAlign::Left;
  Hardcopy hc;
  SentState sentScreen, sentPage;
  std::vector<PointF> buf;  // reused for polylines
};

DrawState& D() {
  static DrawState* d = new DrawState;
  return *d;
}

Output makeOutput(Device& dev, SizePx size, bool page) {
  const internal::Frame a = internal::area();
  const internal::Frame u = internal::units();
  Output o;
  o.dev = &dev;
  o.page = page;
  const double w = size.width, h = size.height;
  const double areaW = (double(a.x2) - a.x1) * w, areaH = (double(a.y2) - a.y1) * h;
  o.areaW = float(areaW);
  o.areaH = float(areaH);
  // x: the area's left edge plus the user fraction of the area's width.
  o.ux0 = u.x1;
  o.sx = areaW / (double(u.x2) - u.x1);
  o.ox = a.x1 * w;
  // y upwards in user units, down in pixels: from the area's bottom edge.
  o.uy0 = u.y1;
  o.sy = -areaH / (double(u.y2) - u.y1);
  o.oy = (1.0 - a.y1) * h;
  if (page) {
    const PageSetup& s = D().hc.setup;
    o.pxPerPt = s.widthPt > 0 ? w / s.widthPt : 1.0f;
  }
  return o;
}

Dash dashOf(int lineType) {
  switch (lineType) {
    case 1: return Dash::Dashed;
    case 2: return Dash::Dotted;
    case 3: return Dash::DashDot;
    case 4: return Dash::DashDotDot;
    case 5: return Dash::Dashed;
    default: return Dash::Solid;
  }
}

bool sameFrame(const internal::Frame& a, const internal::Frame& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

void sync(const Output& o) {
  DrawState& d = D();
  SentState& sent = o.page ? d.sentPage : d.sentScreen;
  Pen pen;
  pen.colour = internal::paletteRgb(d.colour);
  pen.dash = dashOf(d.lineType);
  if (o.page) {
    const int t = d.hc.setup.lineThickness;
    pen.width = d.printerWidth * (t > 0 ? float(t) / 10.0f : 1.0f) * o.pxPerPt;
  } else {
    pen.width = d.screenWidth;
  }
  if (!sent.pen || !(*sent.pen == pen)) {
    o.dev->setPen(pen);
    sent.pen = pen;
  }
  if (!sent.xorOn || *sent.xorOn != d.xorMode) {
    o.dev->setXor(d.xorMode);
    sent.xorOn = d.xorMode;
  }
  // Nothing is drawn outside the current area: a zoomed map stays off the panels. The
  // area's right and bottom edges are lines of pixels of their own (the border is drawn
  // on them), so the clip takes in one pixel more there.
  const internal::Frame a = internal::area();
  const SizePx sz = o.dev->size();
  if (!sent.clipArea || !sameFrame(*sent.clipArea, a) || !(sz == sent.clipSize)) {
    o.dev->setClip(a.x1 * float(sz.width), (1.0f - a.y2) * float(sz.height), a.x2 * float(sz.width) + 1.0f,
                   (1.0f - a.y1) * float(sz.height) + 1.0f);
    sent.clipArea = a;
    sent.clipSize = sz;
  }
}

const Output& outputFor(Device& dev, SizePx size, bool page) {
  DrawState& d = D();
  SentState& sent = page ? d.sentPage : d.sentScreen;
  if (sent.dev != &dev) sent = SentState{&dev, std::nullopt, std::nullopt, std::nullopt, {}, {}, {}, 0, std::nullopt, {}};
  const internal::Frame a = internal::area(), u = internal::units();
  const float widthPt = page ? d.hc.setup.widthPt : 0;
  if (!sent.out || !sameFrame(a, sent.area) || !sameFrame(u, sent.units) || !(size == sent.size) ||
      widthPt != sent.pageWidthPt) {
    sent.out = makeOutput(dev, size, page);
    sent.area = a;
    sent.units = u;
    sent.size = size;
    sent.pageWidthPt = widthPt;
  }
  return *sent.out;
}

// Calls f for the screen and, while output is open, for the page, each with its own
// map from user units to pixels and with the pen and mode brought up to date.
template <class F>
void forEachOutput(F&& f) {
  if (!kitWindowReady()) return;
  Host& h = *host();
  {
    const Output& o = outputFor(h.screen(), h.clientSize(), false);
    sync(o);
    f(o);
  }
  if (PageDevice* page = D().hc.page.get()) {
    const Output& o = outputFor(*page, page->size(), true);
    sync(o);
    f(o);
  }
}

bool filled() { return D().fillStyle != FillHollow; }

TextStyle textStyle(const Output& o) {
  const DrawState& d = D();
  TextStyle st;
  st.height = d.textH * o.areaH * internal::kBaseCharHeight;
  st.width = d.textW * o.areaW * internal::kBaseCharWidth;
  st.halign = d.align;
  st.valign = VAlign::Baseline;
  return st;
}

// ---- markers ----------------------------------------------------------------------

enum class Shape {
  Circle, Square, TriangleUp, TriangleDown, Diamond, Pentagon, Hexagon, Star,
  TriangleLeft, TriangleRight, Plus, Cross, Asterisk, HBar, VBar,
};

struct Marker {
  Shape shape;
  bool fill;
  float scale;
  std::optional<Shape> overlay;  // a line shape drawn over the first
};

// Numbers 1..10 the outlined shapes, 11..20 the same filled, 21..30 line shapes and
// outlines crossed, 31..40 the shapes of 1..10 small and filled.
const Marker& markerOf(int symbol) {
  using S = Shape;
  static const Marker table[40] = {
      {S::Circle, false, 1, {}},        {S::Square, false, 1, {}},
      {S::TriangleUp, false, 1, {}},    {S::TriangleDown, false, 1, {}},
      {S::Diamond, false, 1, {}},       {S::Pentagon, false, 1, {}},
      {S::Hexagon, false, 1, {}},       {S::Star, false, 1, {}},
      {S::TriangleLeft, false, 1, {}},  {S::TriangleRight, false, 1, {}},
      {S::Circle, true, 1, {}},         {S::Square, true, 1, {}},
      {S::TriangleUp, true, 1, {}},     {S::TriangleDown, true, 1, {}},
      {S::Diamond, true, 1, {}},        {S::Pentagon, true, 1, {}},
      {S::Hexagon, true, 1, {}},        {S::Star, true, 1, {}},
      {S::TriangleLeft, true, 1, {}},   {S::TriangleRight, true, 1, {}},
      {S::Plus, false, 1, {}},          {S::Cross, false, 1, {}},
      {S::Asterisk, false, 1, {}},      {S::Circle, false, 1, S::Plus},
      {S::Circle, false, 1, S::Cross},  {S::Square, false, 1, S::Plus},
      {S::Square, false, 1, S::Cross},  {S::Diamond, false, 1, S::Plus},
      {S::HBar, false, 1, {}},          {S::VBar, false, 1, {}},
      {S::Circle, true, 0.5f, {}},      {S::Square, true, 0.5f, {}},
      {S::TriangleUp, true, 0.5f, {}},  {S::TriangleDown, true, 0.5f, {}},
      {S::Diamond, true, 0.5f, {}},     {S::Pentagon, true, 0.5f, {}},
      {S::Hexagon, true, 0.5f, {}},     {S::Star, true, 0.5f, {}},
      {S::TriangleLeft, true, 0.5f, {}}, {S::TriangleRight, true, 0.5f, {}},
  };
  if (symbol < 1 || symbol > 40) symbol = 1;
  return table[symbol - 1];
}

// A regular polygon of n corners of radius r about (cx, cy), the first at angle a0
// (degrees, anticlockwise on the screen).
std::vector<PointF> regular(float cx, float cy, float r, int n, float a0, float inner = 0) {
  std::vector<PointF> pts;
  const int corners = inner > 0 ? 2 * n : n;
  for (int i = 0; i < corners; ++i) {
    const float rad = (inner > 0 && i % 2 == 1) ? inner : r;
    const float a = (a0 + 360.0f * float(i) / float(corners)) * 3.14159265f / 180.0f;
    pts.push_back({cx + rad * std::cos(a), cy - rad * std::sin(a)});
  }
  return pts;
}

void drawShape(Device& dev, Shape s, float cx, float cy, float r, bool fill) {
  auto line = [&dev](PointF a, PointF b) {
    const PointF seg[] = {a, b};
    dev.polyline(seg);
  };
  switch (s) {
    case Shape::Circle: dev.ellipse(cx, cy, r, r, fill); return;
    case Shape::Square: {
      const float q = r * 0.8f;
      const PointF p[] = {{cx - q, cy - q}, {cx + q, cy - q}, {cx + q, cy + q}, {cx - q, cy + q}};
      dev.polygon(p, fill);
      return;
    }
    case Shape::TriangleUp: dev.polygon(regular(cx, cy, r, 3, 90), fill); return;
    case Shape::TriangleDown: dev.polygon(regular(cx, cy, r, 3, 270), fill); return;
    case Shape::TriangleLeft: dev.polygon(regular(cx, cy, r, 3, 180), fill); return;
    case Shape::TriangleRight: dev.polygon(regular(cx, cy, r, 3, 0), fill); return;
    case Shape::Diamond: dev.polygon(regular(cx, cy, r, 4, 90), fill); return;
    case Shape::Pentagon: dev.polygon(regular(cx, cy, r, 5, 90), fill); return;
    case Shape::Hexagon: dev.polygon(regular(cx, cy, r, 6, 0), fill); return;
    case Shape::Star: dev.polygon(regular(cx, cy, r, 5, 90, r * 0.4f), fill); return;
    case Shape::Plus:
      line({cx - r, cy}, {cx + r, cy});
      line({cx, cy - r}, {cx, cy + r});
      return;
    case Shape::Cross: {
      const float q = r * 0.7071f;
      line({cx - q, cy - q}, {cx + q, cy + q});
      line({cx - q, cy + q}, {cx + q, cy - q});
      return;
    }
    case Shape::Asterisk:
      drawShape(dev, Shape::Plus, cx, cy, r, false);
      drawShape(dev, Shape::Cross, cx, cy, r, false);
      return;
    case Shape::HBar: line({cx - r, cy}, {cx + r, cy}); return;
    case Shape::VBar: line({cx, cy - r}, {cx, cy + r}); return;
  }
}

std::string trimmedLower(const std::string& s) {
  std::string t;
  for (const char ch : s)
    if (ch != ' ') t += char(std::tolower(static_cast<unsigned char>(ch)));
  return t;
}

void closeOutput(bool write) {
  Hardcopy& hc = D().hc;
  if (!hc.page) return;
  std::unique_ptr<PageDevice> page = std::move(hc.page);
  const std::string name = hc.name;
  D().sentPage = SentState{};
  if (!write) return;
  std::string error;
  if (!page->finish(error)) {
    page.reset();
    rt::ioFailureFile(rt::Failure::WriteFailed, name, error);
  }
}

}  // namespace

namespace internal {

void resetDrawing() {
  DrawState& d = D();
  d.hc.page.reset();
  d.colour = ColourBlack;
  d.screenWidth = d.printerWidth = 1;
  d.lineType = LineSolid;
  d.fillStyle = FillHollow;
  d.xorMode = false;
  d.penX = d.penY = 0;
  d.textW = d.textH = 1;
  d.align = HAlign::Left;
  d.hc = Hardcopy{};
  d.sentScreen = SentState{};
  d.sentPage = SentState{};
}

}  // namespace internal

// ---- area --------------------------------------------------------------------------

void IGrClearArea() {
  if (!kitWindowReady()) return;
  auto clear = [](Device& dev, SizePx c) {
    const internal::Frame a = internal::area();
    dev.clearRect(a.x1 * float(c.width), (1.0f - a.y2) * float(c.height), a.x2 * float(c.width),
                  (1.0f - a.y1) * float(c.height), kWhite);
  };
  clear(host()->screen(), host()->clientSize());
  if (PageDevice* page = D().hc.page.get()) clear(*page, page->size());
}

void IGrAreaBorder() {
  const internal::Frame u = internal::units();
  forEachOutput([&](const Output& o) {
    const PointF p[] = {o.at(u.x1, u.y1), o.at(u.x2, u.y1), o.at(u.x2, u.y2), o.at(u.x1, u.y2)};
    o.dev->polygon(p, false);
  });
}

// ---- state -------------------------------------------------------------------------

void IGrColourN(int number) {
  if (number < 0 || number > 255) {
    setKitError(ErrBadColour);
    return;
  }
  D().colour = number;
}

void IGrColour(const std::string& name) {
  // The pure colours at the end of the palette's runs, and white at its start.
  struct Named {
    const char* name;
    int number;
  };
  static constexpr Named names[] = {
      {"white", ColourWhite}, {"red", ColourRed},   {"yellow", ColourYellow},   {"green", ColourGreen},
      {"cyan", ColourCyan},   {"blue", ColourBlue}, {"magenta", ColourMagenta}, {"black", ColourBlack}};
  const std::string n = trimmedLower(name);
  for (const Named& c : names)
    if (n == c.name) {
      D().colour = c.number;
      return;
    }
  setKitError(ErrBadColour);
}

void IGrLineWidths(float screen, float printer) {
  auto ok = [](float v) { return std::isfinite(v) && v > 0 ? v : 1.0f; };
  D().screenWidth = ok(screen);
  D().printerWidth = ok(printer);
}

void IGrLineStyle(int type) {
  if (type < 0 || type > 5) {
    setKitError(ErrBadArgument);
    return;
  }
  D().lineType = type;
}

void IGrFillStyle(int style, int /*density*/, int /*angle*/) {
  if (style < 0 || style > 4) {
    setKitError(ErrBadArgument);
    return;
  }
  D().fillStyle = style;
}

void IGrDrawMode(int mode) { D().xorMode = mode == DrawXor; }

void IGrTextSize(float widthFactor, float heightFactor) {
  if (!(std::isfinite(widthFactor) && widthFactor > 0 && std::isfinite(heightFactor) &&
        heightFactor > 0)) {
    setKitError(ErrBadArgument);
    return;
  }
  D().textW = widthFactor;
  D().textH = heightFactor;
}

void IGrTextAlign(const std::string& align) {
  const std::string a = trimmedLower(align);
  if (a == "l")
    D().align = HAlign::Left;
  else if (a == "c")
    D().align = HAlign::Centre;
  else if (a == "r")
    D().align = HAlign::Right;
  else
    setKitError(ErrBadArgument);
}

SavedDrawing::SavedDrawing() {
  const DrawState& d = D();
  colour_ = d.colour;
  lineType_ = d.lineType;
  fillStyle_ = d.fillStyle;
  align_ = int(d.align);
  screenWidth_ = d.screenWidth;
  printerWidth_ = d.printerWidth;
  textW_ = d.textW;
  textH_ = d.textH;
  xorMode_ = d.xorMode;
}

SavedDrawing::~SavedDrawing() {
  DrawState& d = D();
  d.colour = colour_;
  d.lineType = lineType_;
  d.fillStyle = fillStyle_;
  d.align = HAlign(align_);
  d.screenWidth = screenWidth_;
  d.printerWidth = printerWidth_;
  d.textW = textW_;
  d.textH = textH_;
  d.xorMode = xorMode_;
}

// ---- shapes ------------------------------------------------------------------------

void IGrMovePen(float x, float y) {
  D().penX = x;
  D().penY = y;
}

void IGrDrawTo(float x, float y) {
  const float x0 = D().penX, y0 = D().penY;
  forEachOutput([&](const Output& o) {
    const PointF seg[] = {o.at(x0, y0), o.at(x, y)};
    o.dev->polyline(seg);
  });
  IGrMovePen(x, y);
}

void IGrDrawPolyline(const float* x, const float* y, int n) {
  if (n <= 0 || !x || !y) return;
  std::vector<PointF>& buf = D().buf;
  forEachOutput([&](const Output& o) {
    buf.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) buf[std::size_t(i)] = o.at(x[i], y[i]);
    o.dev->polyline(buf);
  });
  IGrMovePen(x[n - 1], y[n - 1]);
}

void IGrDrawCircle(float x, float y, float radius) {
  if (radius == 0.0f || !std::isfinite(radius)) {
    setKitError(ErrZeroRadius);
    return;
  }
  const bool fill = filled();
  forEachOutput([&](const Output& o) {
    const PointF c = o.at(x, y);
    const float r = float(std::fabs(radius * o.sx));
    o.dev->ellipse(c.x, c.y, r, r, fill);
  });
}

void IGrRectangle(float x1, float y1, float x2, float y2) {
  if (x1 == x2 || y1 == y2) {
    setKitError(ErrZeroRectangle);
    return;
  }
  const bool fill = filled();
  forEachOutput([&](const Output& o) {
    const PointF p[] = {o.at(x1, y1), o.at(x2, y1), o.at(x2, y2), o.at(x1, y2)};
    o.dev->polygon(p, fill);
  });
}

void IGrMarkerSymbol(float x, float y, int symbol) {
  const Marker& m = markerOf(symbol);
  forEachOutput([&](const Output& o) {
    const PointF c = o.at(x, y);
    const float r = 0.5f * textStyle(o).height * m.scale;
    drawShape(*o.dev, m.shape, c.x, c.y, r, m.fill);
    if (m.overlay) drawShape(*o.dev, *m.overlay, c.x, c.y, r, false);
  });
}

void IGrTextAt(float x, float y, const std::string& text) {
  forEachOutput([&](const Output& o) {
    const PointF p = o.at(x, y);
    o.dev->text(p.x, p.y, text, textStyle(o));
  });
}

float IDistanceToSegment(float px, float py, float x1, float y1, float x2, float y2) {
  const double dx = double(x2) - x1, dy = double(y2) - y1;
  const double len2 = dx * dx + dy * dy;
  double t = 0;
  if (len2 > 0) t = std::clamp(((double(px) - x1) * dx + (double(py) - y1) * dy) / len2, 0.0, 1.0);
  const double cx = x1 + t * dx, cy = y1 + t * dy;
  return float(std::hypot(double(px) - cx, double(py) - cy));
}

// ---- hardcopy ----------------------------------------------------------------------

// A driver confirmed in the hardcopy options dialog counts as selected from then on.
static void adoptOptionsChoice() {
  if (const int chosen = takeHardcopyChoice()) IGrHardcopyDriver(SelectDriver, chosen);
}

void IGrHardcopyDriver(int option, int driver) {
  if (option != SelectDriver) {
    setKitError(ErrBadArgument);
    return;
  }
  (void)takeHardcopyChoice();  // this selection is the later one
  D().hc.driver = hardcopyDriver(driver).number;
}

void IGrHardcopySetting(int option, int value) {
  PageSetup& s = D().hc.setup;
  switch (option) {
    case SettingPageWidth:
    case SettingPageHeight:
      if (value <= 0) {
        setKitError(ErrBadArgument);
        return;
      }
      (option == SettingPageWidth ? s.widthPt : s.heightPt) = float(value);
      return;
    case SettingPageValue3: s.setting3 = value; return;
    case SettingPageValue4: s.setting4 = value; return;
    case SettingDriverValue: s.setting7 = value; return;
    case SettingLineThickness: s.lineThickness = std::max(0, value); return;
    default: setKitError(ErrBadArgument); return;
  }
}

void IGrHardcopyTitle(const std::string& title) { D().hc.setup.title = fixedcol::trimRight(title); }

void IGrHardcopyOutput(const std::string& name) {
  std::string n = fixedcol::trimRight(name);
  if (trimmedLower(n) == "s") {
    closeOutput(true);
    return;
  }
  if (!kitWindowReady()) return;
  adoptOptionsChoice();
  if (n.empty()) {
    setKitError(ErrBadArgument);
    return;
  }
  // A second start before the end: the first output is written as it stands.
  closeOutput(true);
  Hardcopy& hc = D().hc;
  std::string error;
  std::unique_ptr<PageDevice> page;
  switch (hardcopyDriver(hc.driver).writes) {
    case HardcopyWrites::Metafile: page = openMetafile(n, hc.setup, error); break;
    case HardcopyWrites::PrinterOrPdf: page = host()->openPrinter(n, hc.setup, error); break;
  }
  if (!page) rt::ioFailureFile(rt::Failure::OpenFailed, n, error);
  hc.page = std::move(page);
  hc.name = n;
  D().sentPage = SentState{};
}

int IGrQuery(int code) {
  if (code == QueryDriver) {
    adoptOptionsChoice();
    return D().hc.driver;
  }
  setKitError(ErrBadArgument);
  return 0;
}

}  // namespace kit

// ---- for the presentation graphs ------------------------------------------------------

namespace kit::internal {

float textHeightFactor() { return D().textH; }

void textAt(float x, float y, const std::string& text, HAlign halign, VAlign valign, float angle) {
  forEachOutput([&](const Output& o) {
    const PointF p = o.at(x, y);
    TextStyle st = textStyle(o);
    st.halign = halign;
    st.valign = valign;
    st.angle = angle;
    o.dev->text(p.x, p.y, text, st);
  });
}

}  // namespace kit::internal
