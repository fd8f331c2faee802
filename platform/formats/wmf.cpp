// The placeable Windows metafile: a 22-byte placeable header that says how large the
// picture is, the metafile header, then one record per drawing call. Every record is
// a 32-bit size in 16-bit words, a 16-bit function number and its parameters, all
// little-endian. Records are collected in memory and the file is written at the end,
// because the metafile header must hold the file's size, its largest record and the
// number of object slots the picture needs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/formats/clip.h"
#include "platform/formats/cp1252.h"
#include "platform/formats/page.h"
#include "platform/runtime/newfile.h"

namespace kit {

namespace {

// Record function numbers.
enum : uint16_t {
  kEof = 0x0000,
  kSaveDc = 0x001E,
  kSetBkMode = 0x0102,
  kSetMapMode = 0x0103,
  kSetRop2 = 0x0104,
  kSetPolyFillMode = 0x0106,
  kSelectObject = 0x012D,
  kSetTextAlign = 0x012E,
  kRestoreDc = 0x0127,
  kDeleteObject = 0x01F0,
  kSetTextColor = 0x0209,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kCreatePen = 0x02FA,
  kCreateFont = 0x02FB,
  kCreateBrush = 0x02FC,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kIntersectClipRect = 0x0416,
  kEllipse = 0x0418,
  kRectangle = 0x041B,
  kTextOut = 0x0521,
};

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr uint16_t kTransparent = 1;
constexpr uint16_t kAnisotropic = 8;
constexpr uint16_t kR2CopyPen = 13;
constexpr uint16_t kR2XorPen = 7;
constexpr uint16_t kAlternate = 1;
constexpr uint16_t kPenNull = 5;
constexpr uint16_t kBrushSolid = 0;
constexpr uint16_t kBrushNull = 1;
// Text alignment bits.
constexpr uint16_t kTaLeft = 0, kTaRight = 2, kTaCenter = 6;
constexpr uint16_t kTaTop = 0, kTaBottom = 8, kTaBaseline = 24;

// The point count of a polyline or polygon record is a signed 16-bit number.
constexpr size_t kMaxPoints = 32767;
// Coordinates are signed 16-bit numbers.
constexpr float kCoordMin = -32768.0f, kCoordMax = 32767.0f;
// Twips: fine enough for print, and a page of up to 22 inches still fits 16 bits.
constexpr int kPreferredUnitsPerInch = 1440;

int16_t coord(float v) {
  if (!(v == v)) return 0;  // not a number: nowhere better to put it
  return static_cast<int16_t>(std::lround(std::clamp(v, kCoordMin, kCoordMax)));
}

// The clip rectangle in page units.
struct ClipRect : ClipBox {
  bool contains(PointF p) const { return p.x >= l && p.x <= r && p.y >= t && p.y <= b; }
};

bool finite(PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

PointF along(PointF a, PointF b, double t) {
  return {float(a.x + (double(b.x) - a.x) * t), float(a.y + (double(b.y) - a.y) * t)};
}

// The pieces of a polyline inside the rectangle, each handed on as a line of its own.
template <class F>
void clipPolyline(std::span<const PointF> pts, const ClipRect& r, F&& piece) {
  std::vector<PointF> run;
  auto flush = [&] {
    if (!run.empty()) piece(std::span<const PointF>(run));
    run.clear();
  };
  if (pts.size() == 1) {
    if (finite(pts[0]) && r.contains(pts[0])) piece(pts);
    return;
  }
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const PointF a = pts[i], b = pts[i + 1];
    const std::optional<SegmentPart> part =
        finite(a) && finite(b) ? clipSegment(a.x, a.y, b.x, b.y, r) : std::nullopt;
    if (!part) {
      flush();
      continue;
    }
    // A segment that comes in from outside starts a new piece.
    if (part->cutStart()) flush();
    if (run.empty()) run.push_back(part->cutStart() ? along(a, b, part->t0) : a);
    run.push_back(part->cutEnd() ? along(a, b, part->t1) : b);
    if (part->cutEnd()) flush();
  }
  flush();
}

// A filled polygon cut to the rectangle (Sutherland-Hodgman): the filled area is the
// same inside it; the cut runs along the rectangle's edges.
std::vector<PointF> clipPolygon(std::span<const PointF> pts, const ClipRect& r) {
  std::vector<PointF> poly;
  for (const PointF& p : pts)
    if (finite(p)) poly.push_back(p);
  // Each edge of the rectangle: whether a point is on its inner side, and where a
  // segment crosses it.
  for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
    auto inside = [&](PointF p) {
      switch (edge) {
        case 0: return p.x >= r.l;
        case 1: return p.x <= r.r;
        case 2: return p.y >= r.t;
        default: return p.y <= r.b;
      }
    };
    auto cross = [&](PointF a, PointF b) {
      const double t = edge == 0 ? (r.l - a.x) / (double(b.x) - a.x)
                       : edge == 1 ? (r.r - a.x) / (double(b.x) - a.x)
                       : edge == 2 ? (r.t - a.y) / (double(b.y) - a.y)
                                   : (r.b - a.y) / (double(b.y) - a.y);
      PointF p = along(a, b, t);
      // Exactly on the edge, whatever the rounding of the step along the segment.
      if (edge == 0) p.x = float(r.l);
      if (edge == 1) p.x = float(r.r);
      if (edge == 2) p.y = float(r.t);
      if (edge == 3) p.y = float(r.b);
      return p;
    };
    std::vector<PointF> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const PointF a = poly[i], b = poly[(i + 1) % poly.size()];
      const bool ina = inside(a), inb = inside(b);
      if (ina && inb) {
        out.push_back(b);
      } else if (ina) {
        out.push_back(cross(a, b));
      } else if (inb) {
        out.push_back(cross(a, b));
        out.push_back(b);
      }
    }
    poly = std::move(out);
  }
  return poly;
}

class MetafileDevice final : public PageDevice {
 public:
  MetafileDevice(std::unique_ptr<rt::NewFile> file, std::string path, const PageSetup& page)
      : file_(std::move(file)), path_(std::move(path)) {
    const float widthPt = std::max(1.0f, page.widthPt);
    const float heightPt = std::max(1.0f, page.heightPt);
    // A larger page takes coarser units, so that the whole page keeps within 16 bits.
    const float longest = std::max(widthPt, heightPt);
    unitsPerInch_ = std::clamp(int(std::floor(kCoordMax * 72.0f / longest)), 1, kPreferredUnitsPerInch);
    const float scale = float(unitsPerInch_) / 72.0f;
    size_ = {std::max(1, int(std::lround(widthPt * scale))), std::max(1, int(std::lround(heightPt * scale)))};

    record(kSetMapMode, {kAnisotropic});
    record(kSetWindowOrg, {0, 0});  // y before x, as in every point-like record pair
    record(kSetWindowExt, {uint16_t(size_.height), uint16_t(size_.width)});
    record(kSetBkMode, {kTransparent});
    record(kSetPolyFillMode, {kAlternate});
    record(kSetRop2, {kR2CopyPen});
    // Everything drawn from here on has a pen, a brush and a font selected.
    selectPen(pen_);
    selectBrush(false, kBlack);
  }

  // A metafile dropped unfinished leaves the file that was there as it was.
  ~MetafileDevice() override = default;

  SizePx size() const override { return size_; }

  void clearRect(float x1, float y1, float x2, float y2, Rgb colour) override {
    // A clear is not held to the clip rectangle: one that reaches beyond it is drawn
    // with the clip lifted.
    const bool lift = clip_ && !(clip_->contains({std::min(x1, x2), std::min(y1, y2)}) &&
                                 clip_->contains({std::max(x1, x2), std::max(y1, y2)}));
    if (lift) liftClip();
    fill(x1, y1, x2, y2, colour);
    if (lift) applyClip();
  }

  // Shapes are cut to the rectangle twice over: a clip record holds whatever a player
  // draws to it (text and circles included), and lines and polygons are cut here
  // before they are written, so that what lies outside never reaches the file and the
  // points kept stay within the 16-bit coordinates however far the map is zoomed.
  void setClip(float x1, float y1, float x2, float y2) override {
    const ClipRect r{{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}};
    const bool whole = r.l <= 0 && r.t <= 0 && r.r >= size_.width && r.b >= size_.height;
    if (whole) {
      if (!clip_) return;
      clip_.reset();
      liftClip();
      return;
    }
    if (clip_ && clip_->l == r.l && clip_->t == r.t && clip_->r == r.r && clip_->b == r.b) return;
    clip_ = r;
    liftClip();
    applyClip();
  }

  void setPen(const Pen& pen) override {
    if (pen == pen_ && penSelected_) return;
    selectPen(pen);
  }

  void setXor(bool on) override {
    if (on == xor_) return;
    xor_ = on;
    record(kSetRop2, {on ? kR2XorPen : kR2CopyPen});
  }

  void polyline(std::span<const PointF> pts) override {
    if (!clip_) {
      lines(pts);
      return;
    }
    clipPolyline(pts, *clip_, [this](std::span<const PointF> piece) { lines(piece); });
  }

  void polygon(std::span<const PointF> pts, bool filled) override {
    if (!clip_ || std::all_of(pts.begin(), pts.end(), [this](PointF p) { return clip_->contains(p); })) {
      shape(pts, filled);
      return;
    }
    if (filled) {
      // The area inside the rectangle without an outline (the cut edges are none of
      // the polygon's), then the polygon's own outline as far as it is inside.
      const std::vector<PointF> inside = clipPolygon(pts, *clip_);
      if (inside.size() >= 3) {
        const Pen keep = pen_;
        selectNullPen();
        shape(inside, true);
        selectPen(keep);
      }
    }
    std::vector<PointF> closed(pts.begin(), pts.end());
    if (!closed.empty()) closed.push_back(pts.front());
    polyline(closed);
  }

  void ellipse(float cx, float cy, float rx, float ry, bool filled) override {
    // Wholly outside the clip: not written at all. Otherwise the clip record cuts it.
    if (clip_ && (cx + std::abs(rx) < clip_->l || cx - std::abs(rx) > clip_->r || cy + std::abs(ry) < clip_->t ||
                  cy - std::abs(ry) > clip_->b))
      return;
    selectBrush(filled, pen_.colour);
    record(kEllipse, {uint16_t(coord(cy + ry)), uint16_t(coord(cx + rx)), uint16_t(coord(cy - ry)),
                      uint16_t(coord(cx - rx))});
  }

  void text(float x, float y, const std::string& text, const TextStyle& st) override {
    // Metafile text is in the Windows code page that the font's ANSI character set
    // names.
    const std::string s = cp1252::fromUtf8(text);
    if (s.empty()) return;
    selectFont(st);
    if (!textColourSet_ || textColour_ != pen_.colour) {
      record(kSetTextColor, colorRef(pen_.colour));
      textColour_ = pen_.colour;
      textColourSet_ = true;
    }
    uint16_t align = st.halign == HAlign::Centre ? kTaCenter : st.halign == HAlign::Right ? kTaRight : kTaLeft;
    switch (st.valign) {
      case VAlign::Baseline: align |= kTaBaseline; break;
      case VAlign::Bottom: align |= kTaBottom; break;
      case VAlign::Top: align |= kTaTop; break;
      case VAlign::Middle: {
        // No middle alignment in a metafile: the baseline, moved down (along the
        // text's own up direction) by a third of the height, which centres capitals.
        align |= kTaBaseline;
        const double a = st.angle * 3.14159265358979 / 180.0;
        const double shift = st.height / 3.0;
        x += float(shift * std::sin(a));
        y += float(shift * std::cos(a));
        break;
      }
    }
    if (!alignSet_ || align_ != align) {
      record(kSetTextAlign, {align});
      align_ = align;
      alignSet_ = true;
    }
    const size_t len = std::min<size_t>(s.size(), 32767);
    std::vector<uint16_t> p;
    p.push_back(uint16_t(len));
    appendBytes(p, s.data(), len);
    p.push_back(uint16_t(coord(y)));
    p.push_back(uint16_t(coord(x)));
    record(kTextOut, p);
  }

  // Window text belongs to the screen only.
  void windowText(float, float, const std::string&, Rgb, Rgb, int) override {}

  bool finish(std::string& error) override {
    if (!file_) {
      error = path_ + ": the metafile has already been written";
      return false;
    }
    // The state saved under the clip is given back first: no object it holds is deleted
    // while it is saved. Then every object made is deleted again before the end.
    clip_.reset();
    liftClip();
    for (int slot = 0; slot < int(slots_.size()); ++slot)
      if (slots_[size_t(slot)]) deleteObject(slot);
    record(kEof, {});

    std::vector<uint16_t> out;
    // Placeable header: key, handle, bounding box, units per inch, reserved, checksum.
    const uint16_t placeable[10] = {uint16_t(kPlaceableKey & 0xFFFF), uint16_t(kPlaceableKey >> 16), 0, 0, 0,
                                    uint16_t(size_.width), uint16_t(size_.height), uint16_t(unitsPerInch_), 0, 0};
    uint16_t checksum = 0;
    for (uint16_t w : placeable) checksum ^= w;
    out.insert(out.end(), placeable, placeable + 10);
    out.push_back(checksum);
    // Metafile header: in memory, 9 words, version 3.0, then sizes in words.
    const uint32_t fileWords = uint32_t(9 + body_.size());
    const uint16_t header[9] = {1,
                                9,
                                0x0300,
                                uint16_t(fileWords & 0xFFFF),
                                uint16_t(fileWords >> 16),
                                uint16_t(slots_.size()),
                                uint16_t(maxRecord_ & 0xFFFF),
                                uint16_t(maxRecord_ >> 16),
                                0};
    out.insert(out.end(), header, header + 9);
    out.insert(out.end(), body_.begin(), body_.end());

    std::vector<unsigned char> bytes;
    bytes.reserve(out.size() * 2);
    for (uint16_t w : out) {
      bytes.push_back(static_cast<unsigned char>(w & 0xFF));
      bytes.push_back(static_cast<unsigned char>(w >> 8));
    }
    const std::unique_ptr<rt::NewFile> file = std::move(file_);
    if (!file->write(bytes.data(), bytes.size()) || !file->complete()) {
      error = file->writeMessage(path_);
      return false;
    }
    return true;
  }

 private:
  void fill(float x1, float y1, float x2, float y2, Rgb colour) {
    // Filled over with the colour whatever the pen and the mode; GDI leaves out the
    // right and bottom edge of a rectangle drawn without a pen, hence the extra unit.
    const Pen old = pen_;
    const bool wasXor = xor_;
    if (wasXor) record(kSetRop2, {kR2CopyPen});
    selectNullPen();
    selectBrush(true, colour);
    const int16_t l = coord(std::min(x1, x2)), r = coord(std::max(x1, x2) + 1);
    const int16_t t = coord(std::min(y1, y2)), b = coord(std::max(y1, y2) + 1);
    record(kRectangle, {uint16_t(b), uint16_t(r), uint16_t(t), uint16_t(l)});
    selectPen(old);
    if (wasXor) record(kSetRop2, {kR2XorPen});
  }

  void lines(std::span<const PointF> pts) {
    if (pts.empty()) return;
    if (pts.size() == 1) {
      // A dot: a segment of one unit, as a pen of width one would leave it.
      const PointF p = pts[0];
      const PointF two[2] = {p, {p.x + 1, p.y}};
      points(kPolyline, two);
      return;
    }
    // Long lines go in pieces that share their end points, so that the line is unbroken.
    for (size_t start = 0; start + 1 < pts.size(); start += kMaxPoints - 1) {
      const size_t n = std::min(kMaxPoints, pts.size() - start);
      points(kPolyline, pts.subspan(start, n));
    }
  }

  void shape(std::span<const PointF> pts, bool filled) {
    if (pts.empty()) return;
    if (pts.size() <= kMaxPoints) {
      selectBrush(filled, pen_.colour);
      points(kPolygon, pts);
      return;
    }
    if (!filled) {
      // An outline too long for one record: the same line, closed, in pieces.
      std::vector<PointF> closed(pts.begin(), pts.end());
      closed.push_back(pts.front());
      lines(closed);
      return;
    }
    // A filled area beyond the record's limit: every k-th corner keeps its shape
    // within the limit; the kit draws nothing near that large.
    std::vector<PointF> fewer;
    const size_t step = (pts.size() + kMaxPoints - 1) / kMaxPoints;
    for (size_t i = 0; i < pts.size(); i += step) fewer.push_back(pts[i]);
    selectBrush(true, pen_.colour);
    points(kPolygon, fewer);
  }

  static std::vector<uint16_t> colorRef(Rgb c) {
    return {uint16_t(c.r | (c.g << 8)), uint16_t(c.b)};
  }

  static void appendBytes(std::vector<uint16_t>& p, const char* data, size_t n) {
    for (size_t i = 0; i < n; i += 2) {
      const auto lo = static_cast<unsigned char>(data[i]);
      const auto hi = i + 1 < n ? static_cast<unsigned char>(data[i + 1]) : 0;
      p.push_back(uint16_t(lo | (hi << 8)));
    }
  }

  void record(uint16_t function, const std::vector<uint16_t>& params) {
    const uint32_t words = uint32_t(3 + params.size());
    body_.push_back(uint16_t(words & 0xFFFF));
    body_.push_back(uint16_t(words >> 16));
    body_.push_back(function);
    body_.insert(body_.end(), params.begin(), params.end());
    maxRecord_ = std::max(maxRecord_, words);
  }

  void points(uint16_t function, std::span<const PointF> pts) {
    std::vector<uint16_t> p;
    p.reserve(1 + 2 * pts.size());
    p.push_back(uint16_t(pts.size()));
    for (const PointF& q : pts) {
      p.push_back(uint16_t(coord(q.x)));
      p.push_back(uint16_t(coord(q.y)));
    }
    record(function, p);
  }

  // Objects take the lowest free slot, as a player assigns them.
  int newObject(uint16_t function, const std::vector<uint16_t>& params) {
    record(function, params);
    auto free = std::find(slots_.begin(), slots_.end(), false);
    if (free == slots_.end()) {
      slots_.push_back(true);
      return int(slots_.size()) - 1;
    }
    *free = true;
    return int(free - slots_.begin());
  }

  void deleteObject(int slot) {
    record(kDeleteObject, {uint16_t(slot)});
    slots_[size_t(slot)] = false;
  }

  // Makes the object current and deletes the one it replaces, unless the state saved
  // under the clip holds it: that one goes when the clip is lifted.
  void replace(int& current, int made) {
    record(kSelectObject, {uint16_t(made)});
    if (current >= 0 && std::find(pinned_.begin(), pinned_.end(), current) == pinned_.end())
      deleteObject(current);
    current = made;
  }

  // The clip: the state as it stands is saved, then narrowed to the rectangle. GDI
  // excludes a clip rectangle's right and bottom edges, as the kit's rectangle does.
  void applyClip() {
    if (!clip_ || clipSaved_) return;
    pinned_.clear();
    for (int slot : {penSlot_, brushSlot_, fontSlot_})
      if (slot >= 0) pinned_.push_back(slot);
    record(kSaveDc, {});
    record(kIntersectClipRect, {uint16_t(coord(float(clip_->b))), uint16_t(coord(float(clip_->r))),
                                uint16_t(coord(float(clip_->t))), uint16_t(coord(float(clip_->l)))});
    clipSaved_ = true;
  }

  // Back to the state saved before the clip, then the current objects, drawing mode
  // and text settings again; the objects only the saved state held are deleted now.
  void liftClip() {
    if (!clipSaved_) return;
    record(kRestoreDc, {uint16_t(int16_t(-1))});
    clipSaved_ = false;
    for (int slot : {penSlot_, brushSlot_, fontSlot_})
      if (slot >= 0) record(kSelectObject, {uint16_t(slot)});
    record(kSetRop2, {xor_ ? kR2XorPen : kR2CopyPen});
    textColourSet_ = false;
    alignSet_ = false;
    for (int slot : pinned_)
      if (slot != penSlot_ && slot != brushSlot_ && slot != fontSlot_) deleteObject(slot);
    pinned_.clear();
  }

  void selectPen(const Pen& pen) {
    const uint16_t width = uint16_t(std::clamp(int(std::lround(pen.width)), 1, 32767));
    std::vector<uint16_t> p = {uint16_t(static_cast<int>(pen.dash)), width, 0};
    const auto c = colorRef(pen.colour);
    p.insert(p.end(), c.begin(), c.end());
    replace(penSlot_, newObject(kCreatePen, p));
    pen_ = pen;
    penSelected_ = true;
  }

  void selectNullPen() {
    std::vector<uint16_t> p = {kPenNull, 0, 0, 0, 0};
    replace(penSlot_, newObject(kCreatePen, p));
    penSelected_ = false;
  }

  void selectBrush(bool solid, Rgb colour) {
    if (brushSlot_ >= 0 && brushSolid_ == solid && (!solid || brushColour_ == colour)) return;
    std::vector<uint16_t> p = {solid ? kBrushSolid : kBrushNull};
    const auto c = colorRef(solid ? colour : kBlack);
    p.insert(p.end(), c.begin(), c.end());
    p.push_back(0);  // hatch
    replace(brushSlot_, newObject(kCreateBrush, p));
    brushSolid_ = solid;
    brushColour_ = colour;
  }

  void selectFont(const TextStyle& st) {
    const int16_t height = int16_t(-std::clamp(int(std::lround(st.height)), 1, 32767));
    const int16_t width = int16_t(std::clamp(int(std::lround(st.width)), 0, 32767));
    // Escapement in tenths of a degree, anticlockwise as the kit's angle.
    double a = std::fmod(double(st.angle), 360.0);
    if (a < 0) a += 360.0;
    const int16_t escapement = int16_t(std::lround(a * 10.0) % 3600);
    if (fontSlot_ >= 0 && fontHeight_ == height && fontWidth_ == width && fontEscapement_ == escapement)
      return;
    std::vector<uint16_t> p = {uint16_t(height), uint16_t(width), uint16_t(escapement), uint16_t(escapement),
                               400};  // normal weight
    // Italic, underline, strike-out, character set (ANSI); output, clip precision,
    // quality, pitch and family (variable pitch, Swiss).
    const unsigned char flags[8] = {0, 0, 0, 0, 0, 0, 0, 0x22};
    appendBytes(p, reinterpret_cast<const char*>(flags), 8);
    static const char face[] = "Arial";  // with its terminating zero
    appendBytes(p, face, sizeof face);
    replace(fontSlot_, newObject(kCreateFont, p));
    fontHeight_ = height;
    fontWidth_ = width;
    fontEscapement_ = escapement;
  }

  std::unique_ptr<rt::NewFile> file_;  // the metafile's new file, until it is written
  std::string path_;
  int unitsPerInch_ = kPreferredUnitsPerInch;
  SizePx size_;
  std::vector<uint16_t> body_;  // records after the headers
  uint32_t maxRecord_ = 0;
  std::vector<bool> slots_;     // object slots in use

  Pen pen_;
  bool penSelected_ = false;  // pen_ is the selected pen (not the empty one of a clear)
  int penSlot_ = -1;
  int brushSlot_ = -1;
  bool brushSolid_ = false;
  Rgb brushColour_;
  int fontSlot_ = -1;
  int16_t fontHeight_ = 0, fontWidth_ = 0, fontEscapement_ = 0;
  bool xor_ = false;
  bool textColourSet_ = false;
  Rgb textColour_;
  bool alignSet_ = false;
  uint16_t align_ = 0;
  std::optional<ClipRect> clip_;  // none: the whole page
  bool clipSaved_ = false;        // the clip's saved state and clip record are written
  std::vector<int> pinned_;       // object slots the saved state holds
};

}  // namespace

std::unique_ptr<PageDevice> openMetafile(const std::string& path, const PageSetup& page, std::string& error) {
  // The new file is made now, so that a name that cannot be written is told before the
  // drawing; the earlier file stays whole until the metafile is complete.
  auto file = std::make_unique<rt::NewFile>();
  if (!file->open(path)) {
    error = file->openMessage(path);
    return nullptr;
  }
  return std::make_unique<MetafileDevice>(std::move(file), path, page);
}

}  // namespace kit
