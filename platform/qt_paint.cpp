/*
 * Draws the kit's shapes and text onto a Qt paint target through one QPainter that PainterDevice
 * begins on the first drawing call and ends when the target changes. The pen's colour, width and
 * dash and the exclusive-or mode are kept in the device and pushed into the painter when it begins
 * and whenever they change while it is active, so state set before drawing is not lost. Sizes are
 * reported in logical pixels. Each drawing call asks painter() first and does nothing when there
 * is no target or the painter cannot begin.
 */
#include "platform/qt_paint.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace kit {

// The explicit length keeps any null bytes inside the text.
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
  // Reached only for a Dash value outside the listed ones.
  return Qt::SolidLine;
}

QPolygonF qpolygon(std::span<const PointF> pts) {
  QPolygonF poly;
  poly.reserve(qsizetype(pts.size()));
  for (const PointF& p : pts) poly.append(QPointF(p.x, p.y));
  return poly;
}

}  // namespace

// Ends painting on the old target first, since a QPainter stays bound to the device it began on.
void PainterDevice::setTarget(QPaintDevice* target) {
  end();
  target_ = target;
}

bool PainterDevice::end() {
  if (!painter_.isActive()) return true;
  return painter_.end();
}

SizePx PainterDevice::size() const {
  if (!target_) return {0, 0};
  const qreal dpr = target_->devicePixelRatioF();
  // Divides by the device pixel ratio: a 1600 × 1200 target at ratio 2 reports 800 × 600.
  return {int(std::lround(target_->width() / dpr)), int(std::lround(target_->height() / dpr))};
}

QPainter* PainterDevice::painter() {
  if (!target_) return nullptr;
  if (!painter_.isActive()) {
    if (!painter_.begin(target_)) return nullptr;
    applyState();
  }
  return &painter_;
}

void PainterDevice::applyState() {
  // Shapes are drawn without smoothing: a shape drawn twice in exclusive-or mode
  // must hit exactly the same pixels to leave the picture as it was.
  painter_.setRenderHint(QPainter::Antialiasing, false);
  // Widths below 1 are drawn 1 pixel wide; flat caps and mitre joins keep line ends at the given
  // points.
  QPen pen(qcolour(pen_.colour), std::max(1.0f, pen_.width), penStyle(pen_.dash), Qt::FlatCap,
           Qt::MiterJoin);
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
  painter_.setCompositionMode(xor_ ? QPainter::RasterOp_SourceXorDestination
                                   : QPainter::CompositionMode_SourceOver);
}

void PainterDevice::clearRect(float x1, float y1, float x2, float y2, Rgb colour) {
  QPainter* p = painter();
  if (!p) return;
  p->save();
  // Source mode writes the colour as it is, ignoring exclusive-or; save and restore put the
  // painter's mode back afterwards.
  p->setCompositionMode(QPainter::CompositionMode_Source);
  p->fillRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), qcolour(colour));
  p->restore();
}

void PainterDevice::setPen(const Pen& pen) {
  pen_ = pen;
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
    p->drawPoint(QPointF(pts[0].x, pts[0].y));
    return;
  }
  p->drawPolyline(qpolygon(pts));
}

void PainterDevice::polygon(std::span<const PointF> pts, bool filled) {
  QPainter* p = painter();
  if (!p || pts.empty()) return;
  // The fill takes the pen colour; the brush goes back to none so later outlines stay unfilled.
  if (filled) p->setBrush(qcolour(pen_.colour));
  p->drawPolygon(qpolygon(pts));
  if (filled) p->setBrush(Qt::NoBrush);
}

void PainterDevice::ellipse(float cx, float cy, float rx, float ry, bool filled) {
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
  font.setPixelSize(std::max(1, int(std::lround(st.height))));
  if (st.width > 0) {
    const qreal natural = QFontMetricsF(font, target_).averageCharWidth();
    // Stretch is a percentage of the font's natural width: a wanted width of 6 against a natural
    // average of 8 gives 75, held within 1 to 4000.
    if (natural > 0) font.setStretch(std::clamp(int(std::lround(100.0 * st.width / natural)), 1, 4000));
  }
  const QString s = toQString(text);
  const QFontMetricsF fm(font, target_);
  qreal dx = 0, dy = 0;
  const qreal advance = fm.horizontalAdvance(s);
  // Offsets are taken in the text's own frame before rotation, so a rotated label turns about its
  // anchor point.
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
  // Qt turns positive angles clockwise on its y-down surface, so the angle is negated to turn the
  // other way.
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
  // SourceOver here, so the box and text are drawn plainly even while the device is in
  // exclusive-or mode.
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
