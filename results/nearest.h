// The footprint grid point (or row segment) nearest to a map position in feet,
// searched over each row's span of columns. The spans come from the map viewer's
// table for the metric shown: any table whose element r - 1 has `first` and `last`
// (the first and last column to search in row r) will do, so that the map hands its
// own table over as it stands on every mouse move.
#pragma once
#include <algorithm>

#include "platform/kit/kit.h"
#include "results/foottables.h"
#include "trxfoot.h"

namespace trx {

// The best squared distance a search starts from: 1.0e16 square feet, the
// single-precision value widened. A point farther than 1.0e8 feet is never found.
constexpr float NEARSTART = 1.0e16f;

namespace nearest_detail {
// The span of row r kept inside the grid's row, so that no search reads past it.
template <typename Spans>
inline void rowSpan(const Spans& SPAN, int r, int& first, int& last) {
  first = std::max(SPAN[r - 1].first, 1);
  last = std::min(SPAN[r - 1].last, MAXRAYS);
}
}  // namespace nearest_detail

// The nearest grid point over rows 1..NSPAN: IROW, ICOL (0, 0 when none is nearer
// than the start distance, or NSPAN < 1). A strictly smaller distance is needed to
// replace the best, so equally near points go to the lowest row, then column.
// INSIDE is always true.
template <typename Spans>
void FINDCELL(const FootGrid& XG, const FootGrid& YG, const Spans& SPAN, int NSPAN, float PX,
              float PY, int& IROW, int& ICOL, bool& INSIDE) {
  INSIDE = true;
  IROW = 0;
  ICOL = 0;
  if (NSPAN < 1) return;
  const int nrows = std::min(NSPAN, MAXSTEPS);
  // Every best is a widened single, so comparing the singles is the same as
  // comparing them widened to double.
  float best = NEARSTART;
  for (int r = 1; r <= nrows; ++r) {
    int first, last;
    nearest_detail::rowSpan(SPAN, r, first, last);
    const float* xs = XG.row(r);
    const float* ys = YG.row(r);
    for (int c = first; c <= last; ++c) {
      const float dx = xs[c - 1] - PX, dy = ys[c - 1] - PY;
      const float d = dx * dx + dy * dy;
      if (d < best) {
        best = d;
        IROW = r;
        ICOL = c;
      }
    }
  }
}

// The nearest segment between neighbouring points (c, r) and (c + 1, r) of a row;
// segments whose ends share their x or their y value are passed over.
template <typename Spans>
void NEARSEG(const FootGrid& XG, const FootGrid& YG, const Spans& SPAN, int NSPAN, float PX,
             float PY, int& IROW, int& ICOL) {
  IROW = 0;
  ICOL = 0;
  const int nrows = std::min(NSPAN, MAXSTEPS);
  float best = NEARSTART;
  for (int r = 1; r <= nrows; ++r) {
    int first, last;
    nearest_detail::rowSpan(SPAN, r, first, last);
    for (int c = first; c <= last - 1; ++c) {
      const float x1 = XG(c, r), y1 = YG(c, r), x2 = XG(c + 1, r), y2 = YG(c + 1, r);
      if (x1 == x2 || y1 == y2) continue;
      const float d = kit::IDistanceToSegment(PX, PY, x1, y1, x2, y2);
      if (d * d < best) {
        best = d * d;
        IROW = r;
        ICOL = c;
      }
    }
  }
}

}  // namespace trx
