/*
 * Carries out the kit's drawing primitives with one QPainter that painter() begins lazily on the
 * current target, and that applyState resets to the stored pen, exclusive-or mode and clip
 * whenever it begins or those change. setTarget and end bracket the painter's life: a target that
 * changes size must be set again, and end must run before the target is read. Small circles on
 * 32-bit images skip the painter and are written straight into the image's pixels from stamps
 * cached per quarter-pixel radius. Those writes keep to whole-pixel clip bounds that setClip holds
 * in step with the painter's clip.
 */
#include "platform/qthost/qt_paint.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace kit {

// Converts by byte count, so no terminator is needed and embedded NULs are kept.
QString toQString(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

namespace {

QColor qcolour(Rgb c) { return QColor(c.r, c.g, c.b); }

Qt::PenStyle penStyle(Dash d) {
  switch (d) {
    case Dash::Solid: return Qt::SolidLine;
    case Dash::Dashed: return Qt::DashLine;
    case Dash::Dotted: return Qt::DotLine;
    case Dash::DashDot: return Qt::DashDotLine;
    case Dash::DashDotDot: return Qt::DashDotDotLine;
  }
  // Reached only for a value outside the named cases; such a value draws solid.
  return Qt::SolidLine;
}

QPolygonF qpolygon(std::span<const PointF> pts) {
  QPolygonF poly;
  poly.reserve(qsizetype(pts.size()));
  for (const PointF& p : pts) poly.append(QPointF(p.x, p.y));
  return poly;
}

}  // namespace

void PainterDevice::setTarget(QPaintDevice* target) {
  end();
  target_ = target;
  size_ = {0, 0};
  if (target_) {
    // Logical pixels: a 2000x1000 image at ratio 2 gives 1000x500.
    const qreal dpr = target_->devicePixelRatioF();
    size_ = {int(std::lround(target_->width() / dpr)), int(std::lround(target_->height() / dpr))};
  }
  // A new target drops the clip, and the pixel bounds cover the whole target again.
  clip_.reset();
  clipX1_ = clipY1_ = 0;
  clipX2_ = size_.width - 1;
  clipY2_ = size_.height - 1;
}

bool PainterDevice::end() {
  // A painter that was never begun has nothing pending and counts as success.
  if (!painter_.isActive()) return true;
  return painter_.end();
}

SizePx PainterDevice::size() const { return size_; }

QPainter* PainterDevice::painter() {
  if (!target_) return nullptr;
  if (!painter_.isActive()) {
    // When begin fails, every primitive gets nullptr and draws nothing.
    if (!painter_.begin(target_)) return nullptr;
    applyState();
  }
  return &painter_;
}

void PainterDevice::applyState() {
  // Shapes are drawn without smoothing: a shape drawn twice in exclusive-or mode
  // must hit exactly the same pixels to leave the picture as it was.
  painter_.setRenderHint(QPainter::Antialiasing, false);
  // Smoothed glyph edges blend partly covered pixels, which exclusive-or cannot undo.
  painter_.setRenderHint(QPainter::TextAntialiasing, !xor_);
  // A pen width below 1, zero included, is drawn one pixel wide.
  QPen pen(qcolour(pen_.colour), std::max(1.0f, pen_.width), penStyle(pen_.dash), Qt::FlatCap,
           Qt::MiterJoin);
  painter_.setPen(pen);
  // Fills set their brush only for their own call and clear it afterwards, so outlines stay
  // hollow.
  painter_.setBrush(Qt::NoBrush);
  painter_.setCompositionMode(xor_ ? QPainter::RasterOp_SourceXorDestination
                                   : QPainter::CompositionMode_SourceOver);
  if (clip_)
    painter_.setClipRect(*clip_);
  else
    painter_.setClipping(false);
}

void PainterDevice::setClip(float x1, float y1, float x2, float y2) {
  const QRectF r = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
  // A rectangle covering the whole target turns clipping off instead of clipping.
  const bool whole = r.left() <= 0 && r.top() <= 0 && r.right() >= size_.width && r.bottom() >= size_.height;
  if (whole) {
    clip_.reset();
  } else {
    clip_ = r;
  }
  // Pixels whose centres lie inside the rectangle, as the painter's clip takes them.
  clipX1_ = whole ? 0 : int(std::ceil(r.left() - 0.5));
  clipY1_ = whole ? 0 : int(std::ceil(r.top() - 0.5));
  clipX2_ = whole ? size_.width - 1 : int(std::ceil(r.right() - 0.5)) - 1;
  clipY2_ = whole ? size_.height - 1 : int(std::ceil(r.bottom() - 0.5)) - 1;
  // Without an active painter, applyState sets the clip when painting next begins.
  if (painter_.isActive()) {
    if (clip_)
      painter_.setClipRect(*clip_);
    else
      painter_.setClipping(false);
  }
}

void PainterDevice::clearRect(float x1, float y1, float x2, float y2, Rgb colour) {
  QPainter* p = painter();
  if (!p) return;
  p->save();
  // Clearing ignores the clip, and Source mode replaces pixels outright, exclusive-or included;
  // save and restore return the painter to its state.
  p->setClipping(false);
  p->setCompositionMode(QPainter::CompositionMode_Source);
  p->fillRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), qcolour(colour));
  p->restore();
}

void PainterDevice::setPen(const Pen& pen) {
  pen_ = pen;
  // Without an active painter the pen is only stored; applyState uses it at the next begin.
  if (painter_.isActive()) applyState();
}

void PainterDevice::setXor(bool on) {
  xor_ = on;
  if (painter_.isActive()) applyState();
}

void PainterDevice::polyline(std::span<const PointF> pts) {
  QPainter* p = painter();
  if (!p || pts.empty()) return;
  if (pts.size() == 1) {
    // A single point cannot form a polyline, so it is drawn as a point.
    p->drawPoint(QPointF(pts[0].x, pts[0].y));
    return;
  }
  p->drawPolyline(qpolygon(pts));
}

void PainterDevice::polygon(std::span<const PointF> pts, bool filled) {
  QPainter* p = painter();
  if (!p || pts.empty()) return;
  // A filled polygon uses the pen colour for both fill and outline.
  if (filled) p->setBrush(qcolour(pen_.colour));
  p->drawPolygon(qpolygon(pts));
  if (filled) p->setBrush(Qt::NoBrush);
}

bool PainterDevice::stampCircle(float cx, float cy, float r, bool filled) {
  constexpr float kMaxStampRadius = 64;
  // A NaN radius also fails this test.
  if (!(r > 0 && r <= kMaxStampRadius)) return false;
  // The ring is one pixel wide, so only thin solid outlines can be stamped.
  if (!filled && (pen_.width > 1.0f || pen_.dash != Dash::Solid)) return false;
  if (!target_ || target_->devType() != QInternal::Image) return false;
  QImage* img = static_cast<QImage*>(target_);
  // At ratio 1, logical coordinates are pixel indices.
  if (img->devicePixelRatio() != 1.0) return false;
  const QImage::Format f = img->format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
      f != QImage::Format_ARGB32_Premultiplied)
    return false;
  // Non-finite centres draw nothing, but the call still counts as handled so the painter is not
  // tried.
  if (!std::isfinite(cx) || !std::isfinite(cy)) return true;
  // The painter holds the image detached; its bits are then ours to write.
  if (!painter()) return false;

  // Example: r = 2.6 gives key 10 and rr = 3.0, and radius floor(2.9999) = 2. Row dy = 0 then has
  // half-width 2, since 9 < 9 fails.
  const int key = int(r * 4 + 0.5f);
  auto it = stamps_.find(key);
  if (it == stamps_.end()) {
    Stamp st;
    const float rr = float(key) / 4.0f + 0.5f;
    st.radius = int(std::floor(rr - 1e-4f));
    // The strict test keeps out pixels lying exactly at distance rr.
    auto inside = [rr](int dx, int dy) { return float(dx * dx + dy * dy) < rr * rr; };
    for (int dy = -st.radius; dy <= st.radius; ++dy) {
      int hw = -1;
      while (inside(hw + 1, dy)) ++hw;
      st.halfWidth.push_back(hw);
      for (int dx = -hw; dx <= hw; ++dx)
        if (!inside(dx - 1, dy) || !inside(dx + 1, dy) || !inside(dx, dy - 1) || !inside(dx, dy + 1))
          st.ring.emplace_back(dx, dy);
    }
    it = stamps_.emplace(key, std::move(st)).first;
  }
  const Stamp& st = it->second;
  // A centre beyond the image by more than the radius shows nothing, and may lie
  // farther out than an integer holds.
  const float reach = float(st.radius) + 1.0f;
  // This check also keeps the rounding below within int range.
  if (!(cx > -reach && cy > -reach && cx < float(img->width()) + reach && cy < float(img->height()) + reach))
    return true;
  // Rounds the centre to the nearest pixel: 10.5 becomes 11 and 10.4 becomes 10.
  const int x0 = int(std::floor(cx + 0.5f)), y0 = int(std::floor(cy + 0.5f));
  // Only pixels inside the clip rectangle (the whole image when there is none).
  const int left = std::max(0, clipX1_), top = std::max(0, clipY1_);
  const int right = std::min(img->width() - 1, clipX2_), bottom = std::min(img->height() - 1, clipY2_);
  if (x0 + st.radius < left || x0 - st.radius > right || y0 + st.radius < top || y0 - st.radius > bottom)
    return true;
  const QRgb colour = qRgb(pen_.colour.r, pen_.colour.g, pen_.colour.b);
  // The flip leaves alpha alone, and put forces the result opaque.
  const QRgb flip = colour & 0x00ffffffu;
  uchar* bits = img->bits();
  const qsizetype stride = img->bytesPerLine();
  auto put = [&](int x, int y) {
    QRgb* px = reinterpret_cast<QRgb*>(bits + stride * y) + x;
    *px = xor_ ? ((*px ^ flip) | 0xff000000u) : colour;
  };
  if (filled) {
    for (int i = 0; i < int(st.halfWidth.size()); ++i) {
      const int y = y0 - st.radius + i;
      if (y < top || y > bottom) continue;
      const int xa = std::max(left, x0 - st.halfWidth[std::size_t(i)]);
      const int xb = std::min(right, x0 + st.halfWidth[std::size_t(i)]);
      for (int x = xa; x <= xb; ++x) put(x, y);
    }
  } else {
    for (const auto& [dx, dy] : st.ring) {
      const int x = x0 + dx, y = y0 + dy;
      if (x >= left && x <= right && y >= top && y <= bottom) put(x, y);
    }
  }
  return true;
}

void PainterDevice::ellipse(float cx, float cy, float rx, float ry, bool filled) {
  // Unequal radii, and circles the stamp refuses, go through the painter.
  if (rx == ry && stampCircle(cx, cy, rx, filled)) return;
  QPainter* p = painter();
  if (!p) return;
  if (filled) p->setBrush(qcolour(pen_.colour));
  p->drawEllipse(QPointF(cx, cy), qreal(rx), qreal(ry));
  if (filled) p->setBrush(Qt::NoBrush);
}

void PainterDevice::text(float x, float y, const std::string& text, const TextStyle& st) {
  QPainter* p = painter();
  if (!p) return;
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  // The pixel size is rounded and never falls below 1.
  font.setPixelSize(std::max(1, int(std::lround(st.height))));
  if (st.width > 0) {
    const qreal natural = QFontMetricsF(font, target_).averageCharWidth();
    // The stretch is a percentage of the natural average width, e.g. a width of 6 over a natural 8
    // gives 75.
    if (natural > 0) font.setStretch(std::clamp(int(std::lround(100.0 * st.width / natural)), 1, 4000));
  }
  const QString s = toQString(text);
  const QFontMetricsF fm(font, target_);
  qreal dx = 0, dy = 0;
  const qreal advance = fm.horizontalAdvance(s);
  // The offsets move the string relative to the baseline point. Top shifts it down by the ascent,
  // so the glyph tops sit at y.
  if (st.halign == HAlign::Centre) dx = -advance / 2;
  if (st.halign == HAlign::Right) dx = -advance;
  switch (st.valign) {
    case VAlign::Baseline: break;
    case VAlign::Bottom: dy = -fm.descent(); break;
    case VAlign::Middle: dy = (fm.ascent() - fm.descent()) / 2; break;
    case VAlign::Top: dy = fm.ascent(); break;
  }
  p->save();
  p->setFont(font);
  p->translate(x, y);
  // QPainter rotates clockwise on a y-down device, so negating the angle turns positive degrees
  // counterclockwise.
  if (st.angle != 0) p->rotate(-st.angle);
  p->drawText(QPointF(dx, dy), s);
  p->restore();
}

void PainterDevice::windowText(float x, float y, const std::string& text, Rgb fg, Rgb bg,
                               int pixelHeight) {
  QPainter* p = painter();
  if (!p) return;
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPixelSize(std::max(1, pixelHeight));
  const QString s = toQString(text);
  const QFontMetricsF fm(font, target_);
  p->save();
  // Window text ignores the clip and exclusive-or, and always paints over.
  p->setClipping(false);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Opaque: the box under the whole string, trailing blanks included, takes the
  // background colour so that a shorter text overwrites what stood there before.
  p->fillRect(QRectF(x, y - fm.ascent(), fm.horizontalAdvance(s), fm.ascent() + fm.descent()),
              qcolour(bg));
  p->setFont(font);
  p->setPen(qcolour(fg));
  p->drawText(QPointF(x, y), s);
  p->restore();
}

}  // namespace kit
