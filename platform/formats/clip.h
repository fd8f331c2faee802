// Straight lines cut to an upright rectangle: the graphs cut their curves to the
// plotting area, the metafile its lines to the clip rectangle, both before drawing, so
// that nothing outside is drawn and the points kept stay near the rectangle.
#pragma once
#include <optional>

namespace kit {

// An upright rectangle, l <= r and t <= b; its edges belong to it.
struct ClipBox {
  double l = 0, t = 0, r = 0, b = 0;
};

// The part of a segment inside a box, as parameters along the segment: 0 is its
// start, 1 its end, 0 <= t0 <= t1 <= 1.
struct SegmentPart {
  double t0 = 0, t1 = 1;
  // Whether that end lies outside and the part starts or ends on the box's edge.
  bool cutStart() const { return t0 > 0; }
  bool cutEnd() const { return t1 < 1; }
};

// The part of the segment from (x0, y0) to (x1, y1) inside the box (Liang-Barsky);
// none when no part of it is. A segment that touches the box at an edge or a corner has
// that part inside; a segment of no length, its point inside or on an edge, is inside
// whole (t0 0, t1 1).
std::optional<SegmentPart> clipSegment(double x0, double y0, double x1, double y1, const ClipBox& box);

}  // namespace kit
