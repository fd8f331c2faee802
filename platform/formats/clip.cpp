#include "platform/formats/clip.h"

#include <algorithm>

namespace kit {

std::optional<SegmentPart> clipSegment(double x0, double y0, double x1, double y1, const ClipBox& box) {
  SegmentPart part;
  const double dx = x1 - x0, dy = y1 - y0;
  // Edge by edge: how fast the segment heads out across it, and how far inside it
  // the start is.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - box.l, box.r - x0, y0 - box.t, box.b - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return std::nullopt;  // parallel to this edge and outside it
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > part.t1) return std::nullopt;
      part.t0 = std::max(part.t0, t);
    } else {
      if (t < part.t0) return std::nullopt;
      part.t1 = std::min(part.t1, t);
    }
  }
  return part;
}

}  // namespace kit
