// Presentation graphs, worked out once over the kit's own drawing routines so that a
// graph prints and goes into a metafile like everything else. Every position is
// turned into the program's current units before it is drawn: the graph never
// changes the area, units, colour or alignment that the program set, except inside
// IPgSaveAreaMode("p") ... ("g") where the program asks for it.
//
// Sizes, in fractions of the plotting area: major ticks 0.02 of its height (x axes)
// or width (y axes) long, minor ticks half that; numbers stand off the frame by half
// a major tick.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/formats/clip.h"
#include "platform/kit/kit.h"
#include "platform/kit/kit_internal.h"

namespace kit {

namespace {

using internal::Frame;

constexpr float kTick = 0.02f;

struct Axis {
  bool log = false;
  float lo = 0, hi = 1;        // the range in graph units
  std::vector<float> given;    // tick values given
  bool automatic = true;       // ticks of the graph's own choosing
  // The axis's own coordinate: the value, or its decimal logarithm.
  bool valid(float v) const { return std::isfinite(v) && (!log || v > 0); }
  double t(double v) const { return log ? std::log10(v) : v; }
  double t0() const { return t(lo); }
  double t1() const { return t(hi); }
  // 0 at lo, 1 at hi.
  double frac(double v) const {
    const double span = t1() - t0();
    return span != 0 ? (t(v) - t0()) / span : 0.0;
  }
  bool usable() const { return valid(lo) && valid(hi) && lo != hi; }
};

struct Set {
  int marker = 0;
  int colour = ColourBlack;
};

struct Graph {
  Frame plot{0.1f, 0.1f, 0.9f, 0.9f};  // fractions of the graphics area
  Axis x, y;
  float titleOffset = 0.5f;
  int points = 0;
  std::vector<Set> sets;
  int nextSet = 0;
  // While in mode "p": the area and units the program had, to return to.
  bool inPlot = false;
  Frame savedArea, savedUnits;
};

Graph& G() {
  static Graph g;
  return g;
}

// The graphics area and units the graph is placed in (those of before "p").
Frame outerArea() { return G().inPlot ? G().savedArea : internal::area(); }
Frame outerUnits() { return G().inPlot ? G().savedUnits : internal::units(); }

// The plotting area in fractions of the client area.
Frame plotInClient() {
  const Frame a = outerArea();
  const Frame& p = G().plot;
  const float w = a.x2 - a.x1, h = a.y2 - a.y1;
  return {a.x1 + p.x1 * w, a.y1 + p.y1 * h, a.x1 + p.x2 * w, a.y1 + p.y2 * h};
}

// Fractions of the plotting area (0..1 both ways) to the program's units.
// A range of units wider than single precision holds is taken in double precision.
double spanOf(float lo, float hi) {
  const float span = hi - lo;
  return std::isfinite(span) ? span : double(hi) - double(lo);
}

struct Place {
  Frame area, units, plot;
  float ux(double fx) const {
    const double cx = plot.x1 + fx * (plot.x2 - plot.x1);
    return float(units.x1 + (cx - area.x1) / (area.x2 - area.x1) * spanOf(units.x1, units.x2));
  }
  float uy(double fy) const {
    const double cy = plot.y1 + fy * (plot.y2 - plot.y1);
    return float(units.y1 + (cy - area.y1) / (area.y2 - area.y1) * spanOf(units.y1, units.y2));
  }
  // A length along x or y in plotting-area fractions, in the program's units.
  float dx(double f) const { return ux(f) - ux(0); }
  float dy(double f) const { return uy(f) - uy(0); }
};

Place place() {
  Place p{outerArea(), outerUnits(), plotInClient()};
  if (p.area.x2 == p.area.x1) p.area.x2 = p.area.x1 + 1;
  if (p.area.y2 == p.area.y1) p.area.y2 = p.area.y1 + 1;
  return p;
}

bool lower(const std::string& s, char c) {
  return std::any_of(s.begin(), s.end(), [c](char ch) { return std::tolower(uint8_t(ch)) == c; });
}

bool scaleIsLog(const std::string& type, bool& ok) {
  std::string t;
  for (char ch : type)
    if (ch != ' ') t += char(std::tolower(uint8_t(ch)));
  ok = t == "lin" || t == "log";
  return t == "log";
}

// A tick: its value and whether it is a major one (numbered).
struct Tick {
  double v;
  bool major;
};

std::vector<Tick> ticksOf(const Axis& a) {
  std::vector<Tick> ticks;
  if (!a.usable()) return ticks;
  const double lo = std::min(a.lo, a.hi), hi = std::max(a.lo, a.hi);
  const double eps = (a.log ? std::log10(hi) - std::log10(lo) : hi - lo) * 1e-5;
  auto inside = [&](double v) {
    const double t = a.t(v);
    return a.valid(float(v)) && t >= a.t(lo) - eps && t <= a.t(hi) + eps;
  };
  if (!a.automatic) {
    for (float v : a.given)
      if (inside(v)) ticks.push_back({v, true});
    return ticks;
  }
  if (a.log) {
    // Decades and their 2 to 9 marks; a range within one decade still gets its marks.
    const int d0 = int(std::floor(std::log10(lo) + 1e-9));
    const int d1 = int(std::ceil(std::log10(hi) - 1e-9));
    for (int d = d0; d <= d1 && d - d0 < 400; ++d) {
      const double base = std::pow(10.0, d);
      for (int m = 1; m <= 9; ++m)
        if (inside(m * base)) ticks.push_back({m * base, m == 1});
    }
    return ticks;
  }
  // Steps of 1, 2 or 5 times a power of ten, about five to the axis.
  const double raw = (hi - lo) / 5.0;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  const double r = raw / p;
  const double step = (r < 1.5 ? 1 : r < 3.5 ? 2 : r < 7.5 ? 5 : 10) * p;
  const double first = std::ceil(lo / step - 1e-6);
  for (int k = 0; k < 1000; ++k) {
    const double v = (first + k) * step;
    if (v > hi + eps) break;
    ticks.push_back({std::fabs(v) < step * 1e-6 ? 0.0 : v, true});
  }
  return ticks;
}

// The number of a tick: as few decimals as the axis's ticks need together (at most
// six); on a logarithmic axis each number on its own, with an exponent outside
// 1e-4 .. 1e6. A linear axis whose ticks reach 1e6 writes them all with an exponent,
// with as few digits as they need together: their fixed forms, up to 39 digits long
// in single precision, would run off the window.
std::string numberOf(double v, const std::vector<Tick>& all, bool log) {
  char buf[64];
  double largest = 0;
  if (!log)
    for (const Tick& t : all)
      if (t.major) largest = std::max(largest, std::fabs(t.v));
  if (!log && largest >= 1e6) {
    if (v == 0) return "0";
    int d = 0;
    for (; d < 6; ++d) {
      bool exact = true;
      for (const Tick& t : all) {
        if (!t.major) continue;
        std::snprintf(buf, sizeof buf, "%.*E", d, t.v);
        if (std::fabs(std::strtod(buf, nullptr) - t.v) > 1e-6 * std::fabs(t.v)) exact = false;
      }
      if (exact) break;
    }
    std::snprintf(buf, sizeof buf, "%.*E", d, v);
    return buf;
  }
  if (log) {
    const double a = std::fabs(v);
    if (a != 0 && (a < 1e-4 || a >= 1e6)) {
      std::snprintf(buf, sizeof buf, "%.0E", v);
      return buf;
    }
    int d = 0;
    while (d < 6 && std::fabs(v * std::pow(10.0, d) - std::round(v * std::pow(10.0, d))) > 1e-6 * std::pow(10.0, d))
      ++d;
    std::snprintf(buf, sizeof buf, "%.*f", d, v);
    return buf;
  }
  int d = 0;
  for (; d < 6; ++d) {
    const double scale = std::pow(10.0, d);
    bool whole = true;
    for (const Tick& t : all)
      if (t.major && std::fabs(t.v * scale - std::round(t.v * scale)) > 1e-4) whole = false;
    if (whole) break;
  }
  std::snprintf(buf, sizeof buf, "%.*f", d, v == 0 ? 0.0 : v);
  return buf;
}

// The character height in plotting-area fractions of height.
double charHeightInPlot() {
  const Frame& p = G().plot;
  const double ph = p.y2 - p.y1;
  return ph > 0 ? internal::textHeightFactor() * internal::kBaseCharHeight / ph : 0.0;
}

enum class Side { Bottom, Top, Left, Right };

void axis(Side side, const std::string& letters) {
  if (!kitWindowReady()) return;
  const Graph& g = G();
  const bool horizontal = side == Side::Bottom || side == Side::Top;
  const Axis& a = horizontal ? g.x : g.y;
  if (!a.usable()) {
    setKitError(ErrBadUnits);
    return;
  }
  const Place p = place();
  const bool out = lower(letters, 'o');
  const bool in = lower(letters, 'i') || !out;
  const bool numbers = lower(letters, 'n');
  // Where the side lies across the axis, and which way is outward (+1 or -1).
  const double at = (side == Side::Bottom || side == Side::Left) ? 0.0 : 1.0;
  const double outward = at == 0.0 ? -1.0 : 1.0;
  const std::vector<Tick> ticks = ticksOf(a);
  for (const Tick& t : ticks) {
    const double f = a.frac(t.v);
    const double len = t.major ? kTick : kTick / 2;
    const double from = at + (out ? outward * len : 0.0);
    const double to = at - (in ? outward * len : 0.0);
    if (horizontal) {
      IGrMovePen(p.ux(f), p.uy(from));
      IGrDrawTo(p.ux(f), p.uy(to));
    } else {
      IGrMovePen(p.ux(from), p.uy(f));
      IGrDrawTo(p.ux(to), p.uy(f));
    }
  }
  if (!numbers) return;
  const double gap = (out ? kTick : 0.0) + kTick / 2;
  for (const Tick& t : ticks) {
    if (!t.major) continue;
    const std::string text = numberOf(t.v, ticks, a.log);
    const double f = a.frac(t.v);
    switch (side) {
      case Side::Bottom:
        internal::textAt(p.ux(f), p.uy(-gap), text, HAlign::Centre, VAlign::Top, 0);
        break;
      case Side::Top:
        internal::textAt(p.ux(f), p.uy(1 + gap), text, HAlign::Centre, VAlign::Bottom, 0);
        break;
      case Side::Left:
        internal::textAt(p.ux(-gap), p.uy(f), text, HAlign::Right, VAlign::Middle, 0);
        break;
      case Side::Right:
        internal::textAt(p.ux(1 + gap), p.uy(f), text, HAlign::Left, VAlign::Middle, 0);
        break;
    }
  }
}

double along(const std::string& placing) {
  for (char ch : placing) {
    const char c = char(std::tolower(uint8_t(ch)));
    if (c == 'l') return 0.0;
    if (c == 'r') return 1.0;
    if (c == 'c') return 0.5;
  }
  return 0.5;
}

HAlign alignOf(double f) { return f == 0.0 ? HAlign::Left : f == 1.0 ? HAlign::Right : HAlign::Centre; }

void setAxisTicks(Axis& a, const float* values, int n) {
  a.given.clear();
  if (n < 0 || !values) {
    a.automatic = true;
    if (n != -1) setKitError(ErrBadArgument);
    return;
  }
  a.automatic = false;
  a.given.assign(values, values + n);
}

void setRange(Axis& a, float lo, float hi) {
  a.lo = lo;
  a.hi = hi;
  if (!a.usable()) setKitError(ErrBadUnits);
}

// The part of the segment inside the unit square, in fractions. `cutStart` and
// `cutEnd` tell whether an end was moved onto the square's edge; an end inside stays
// exactly as it was.
bool clip(double& x0, double& y0, double& x1, double& y1, bool& cutStart, bool& cutEnd) {
  static constexpr ClipBox kUnitSquare{0, 0, 1, 1};
  const std::optional<SegmentPart> part = clipSegment(x0, y0, x1, y1, kUnitSquare);
  if (!part) return false;
  cutStart = part->cutStart();
  cutEnd = part->cutEnd();
  const double sx = x0, sy = y0, dx = x1 - x0, dy = y1 - y0;
  if (cutStart) {
    x0 = sx + part->t0 * dx;
    y0 = sy + part->t0 * dy;
  }
  if (cutEnd) {
    x1 = sx + part->t1 * dx;
    y1 = sy + part->t1 * dy;
  }
  return true;
}

}  // namespace

void internal::resetGraphs() { G() = Graph{}; }

void IPgPlotArea(float x1, float y1, float x2, float y2) {
  if (!internal::isFractionArea(x1, y1, x2, y2)) {
    setKitError(ErrBadArea);
    return;
  }
  G().plot = {x1, y1, x2, y2};
}

void IPgScaleType(const std::string& xType, const std::string& yType) {
  bool okX, okY;
  const bool lx = scaleIsLog(xType, okX), ly = scaleIsLog(yType, okY);
  if (!okX || !okY) {
    setKitError(ErrBadArgument);
    return;
  }
  G().x.log = lx;
  G().y.log = ly;
}

void IPgArea(float xmin, float ymin, float xmax, float ymax) {
  setRange(G().x, xmin, xmax);
  setRange(G().y, ymin, ymax);
}

void IPgXLimits(float xmin, float xmax) { setRange(G().x, xmin, xmax); }
void IPgYLimits(float ymin, float ymax) { setRange(G().y, ymin, ymax); }
void IPgXTickValues(const float* values, int n) { setAxisTicks(G().x, values, n); }
void IPgYTickValues(const float* values, int n) { setAxisTicks(G().y, values, n); }
void IPgYTitleOffset(float offset) {
  if (!std::isfinite(offset)) {
    setKitError(ErrBadArgument);
    return;
  }
  G().titleOffset = offset;
}

void IPgFrame() {
  if (!kitWindowReady()) return;
  const Place p = place();
  const float xs[] = {p.ux(0), p.ux(1), p.ux(1), p.ux(0), p.ux(0)};
  const float ys[] = {p.uy(0), p.uy(0), p.uy(1), p.uy(1), p.uy(0)};
  IGrDrawPolyline(xs, ys, 5);
}

void IPgAxisXBottom(const std::string& letters) { axis(Side::Bottom, letters); }
void IPgAxisXTop(const std::string& letters) { axis(Side::Top, letters); }
void IPgAxisYLeft(const std::string& letters) { axis(Side::Left, letters); }
void IPgAxisYRight(const std::string& letters) { axis(Side::Right, letters); }

void IPgXAxisTitle(const std::string& title, const std::string& placing) {
  if (!kitWindowReady()) return;
  const Place p = place();
  const double f = along(placing);
  // Below the numbers: the tick, its gap and one line of numbers, then half a line.
  const double y = -(kTick * 1.5 + charHeightInPlot() * 1.5);
  internal::textAt(p.ux(f), p.uy(y), title, alignOf(f), VAlign::Top, 0);
}

void IPgYAxisTitle(const std::string& title, const std::string& placing) {
  if (!kitWindowReady()) return;
  const Place p = place();
  const double f = along(placing);
  // The space between the frame and the graphics area's left edge, in plot fractions.
  const Frame& pl = G().plot;
  const double space = pl.x2 > pl.x1 ? pl.x1 / (pl.x2 - pl.x1) : 0.0;
  const double x = -G().titleOffset * space;
  // Reading upwards: along the text is up the axis, so "l" starts at the bottom.
  internal::textAt(p.ux(x), p.uy(f), title, alignOf(f), VAlign::Middle, 90);
}

void IPgNewGraph2D(int sets, int points, const std::string&, const std::string&, const std::string&) {
  Graph& g = G();
  if (sets < 0 || points < 0) {
    setKitError(ErrBadArgument);
    sets = std::max(sets, 0);
    points = std::max(points, 0);
  }
  g.sets.assign(std::size_t(sets), Set{});
  g.points = points;
  g.nextSet = 0;
}

void IPgDataStyle(int set, int marker, int /*join*/, int /*fill*/, int colour, int /*markerColour*/) {
  Graph& g = G();
  if (set < 1 || set > int(g.sets.size()) || colour < 0 || colour > 255) {
    setKitError(set < 1 || set > int(g.sets.size()) ? ErrBadArgument : ErrBadColour);
    return;
  }
  g.sets[std::size_t(set - 1)] = Set{marker, colour};
}

void IPgPlotXY(const float* x, const float* y) {
  if (!kitWindowReady()) return;
  Graph& g = G();
  if (g.nextSet >= int(g.sets.size()) || !x || !y) {
    setKitError(ErrBadArgument);
    return;
  }
  const Set set = g.sets[std::size_t(g.nextSet++)];
  if (!g.x.usable() || !g.y.usable()) {
    setKitError(ErrBadUnits);
    return;
  }
  const Place p = place();
  // Inside the plotting area (IPgSaveAreaMode "p") the current units are the graph's
  // own, spread over the plotting area: a point must be drawn in those, not in the
  // program's units, or the curve lands beside the frame.
  auto ux = [&](double fx) {
    return g.inPlot ? float(g.x.t0() + fx * (g.x.t1() - g.x.t0())) : p.ux(fx);
  };
  auto uy = [&](double fy) {
    return g.inPlot ? float(g.y.t0() + fy * (g.y.t1() - g.y.t0())) : p.uy(fy);
  };
  const SavedDrawing before;  // the set's colour is its own
  IGrColourN(set.colour);
  std::vector<float> rx, ry;  // the run of the line drawn so far
  auto flush = [&] {
    if (rx.size() >= 2) IGrDrawPolyline(rx.data(), ry.data(), int(rx.size()));
    rx.clear();
    ry.clear();
  };
  bool prevOk = false;
  double px = 0, py = 0;
  for (int i = 0; i < g.points; ++i) {
    const bool ok = g.x.valid(x[i]) && g.y.valid(y[i]);
    const double fx = ok ? g.x.frac(x[i]) : 0, fy = ok ? g.y.frac(y[i]) : 0;
    if (ok && prevOk) {
      double x0 = px, y0 = py, x1 = fx, y1 = fy;
      bool cutStart = false, cutEnd = false;
      if (clip(x0, y0, x1, y1, cutStart, cutEnd)) {
        // A cut start means the line comes in from outside: a new run.
        if (cutStart) flush();
        if (rx.empty()) {
          rx.push_back(ux(x0));
          ry.push_back(uy(y0));
        }
        rx.push_back(ux(x1));
        ry.push_back(uy(y1));
        if (cutEnd) flush();  // it leaves the frame here
      } else {
        flush();
      }
    } else {
      flush();
    }
    if (ok && set.marker != 0 && fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1)
      IGrMarkerSymbol(ux(fx), uy(fy), set.marker);
    prevOk = ok;
    px = fx;
    py = fy;
  }
  flush();
}

void IPgSaveAreaMode(const std::string& mode) {
  Graph& g = G();
  const char m = mode.empty() ? ' ' : char(std::tolower(uint8_t(mode[0])));
  if (m == 'p') {
    if (g.inPlot) return;
    if (!g.x.usable() || !g.y.usable()) {
      setKitError(ErrBadUnits);
      return;
    }
    const Frame pc = plotInClient();
    g.savedArea = internal::area();
    g.savedUnits = internal::units();
    g.inPlot = true;
    IGrArea(pc.x1, pc.y1, pc.x2, pc.y2);
    IGrUnits(float(g.x.t0()), float(g.y.t0()), float(g.x.t1()), float(g.y.t1()));
  } else if (m == 'g') {
    if (!g.inPlot) return;
    g.inPlot = false;
    IGrArea(g.savedArea.x1, g.savedArea.y1, g.savedArea.x2, g.savedArea.y2);
    IGrUnits(g.savedUnits.x1, g.savedUnits.y1, g.savedUnits.x2, g.savedUnits.y2);
  } else {
    setKitError(ErrBadArgument);
  }
}

void IPgFromGraphicsUnits(float gx, float gy, float& x, float& y) {
  const Graph& g = G();
  const Place p = place();
  const double fx = (double(gx) - p.ux(0)) / (double(p.ux(1)) - p.ux(0));
  const double fy = (double(gy) - p.uy(0)) / (double(p.uy(1)) - p.uy(0));
  auto back = [](const Axis& a, double f) {
    const double t = a.t0() + f * (a.t1() - a.t0());
    return float(a.log ? std::pow(10.0, t) : t);
  };
  x = back(g.x, fx);
  y = back(g.y, fy);
}

}  // namespace kit
