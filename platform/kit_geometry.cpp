// Plane geometry of the kit that needs no host: nothing here draws.
#include <algorithm>
#include <cmath>

#include "platform/kit.h"

namespace kit {

float IDistanceToSegment(float px, float py, float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1, dy = y2 - y1;
  const float len2 = dx * dx + dy * dy;
  float t = 0.0f;
  // A segment of zero length is its one end point.
  if (len2 > 0.0f) t = std::clamp(((px - x1) * dx + (py - y1) * dy) / len2, 0.0f, 1.0f);
  const float ex = px - (x1 + t * dx), ey = py - (y1 + t * dy);
  return std::hypot(ex, ey);
}

}  // namespace kit
