#include "pointboom/cellsearch.h"

#include <algorithm>
#include <cmath>

namespace trx {

namespace {

// A root or fraction counts as inside the cell with a small tolerance at both ends.
inline bool inRange(double v) { return v >= -1e-7 && v <= 1.0000001; }

// True when the quotient num / den, rounded, is certainly out of range; decided
// without dividing, which keeps the scan of a large footprint fast. Rounding is
// monotone and 2 and -1 are exact, so |num| > 2 |den| gives |quotient| >= 2 and
// opposite signs with |num| >= |den| give a quotient <= -1. Otherwise (also for values
// that are not numbers) the caller divides: the result is the same either way.
inline bool surelyOutside(double num, double den) {
  const double an = std::fabs(num), ad = std::fabs(den);
  if (an > 2.0 * ad) return true;
  return num != 0.0 && std::signbit(num) != std::signbit(den) && an >= ad;
}

// The quotient num / den into q; true when it is in range.
inline bool fractionInRange(double num, double den, double& q) {
  if (surelyOutside(num, den)) return false;
  q = num / den;
  return inRange(q);
}

// The row fraction U of column fraction V, from the y equation of the cell map or,
// when its divisor vanishes, from the x equation; true when V has a U and it is in
// range.
inline bool rowFractionInRange(double v, double qx, double qy, double ax, double ay, double bx,
                               double by, double cx, double cy, double& u) {
  double den = by + cy * v;
  if (den != 0.0) return fractionInRange(qy - ay * v, den, u);
  den = bx + cx * v;
  if (den != 0.0) return fractionInRange(qx - ax * v, den, u);
  return false;
}

}  // namespace

void GRIDHITS(const FootGrid& XGRID, const FootGrid& YGRID, int NROWS, int NCOLS, float XPT,
              float YPT, HitList& hits) {
  hits.NHIT = 0;
  // Never look beyond the tables, whatever the counts say.
  const int nrows = std::min(NROWS, MAXSTEPS);
  const int ncols = std::min(NCOLS, MAXRAYS);
  if (nrows - 1 <= 0 || ncols - 1 <= 0) return;

  const double px[4] = {double(XPT), double(XPT) + 1.0, double(XPT), double(XPT) + 1.0};
  const double py[4] = {double(YPT), double(YPT), double(YPT) + 1.0, double(YPT) + 1.0};

  for (int l = 1; l <= nrows - 1; ++l) {
    const float* x1 = XGRID.row(l);
    const float* y1 = YGRID.row(l);
    const float* x2 = XGRID.row(l + 1);
    const float* y2 = YGRID.row(l + 1);
    for (int m = 1; m <= ncols - 1; ++m) {
      const double x11 = x1[m - 1], x21 = x1[m], x12 = x2[m - 1], x22 = x2[m];
      const double y11 = y1[m - 1], y21 = y1[m], y12 = y2[m - 1], y22 = y2[m];
      // Columns that coincide pairwise leave no cell.
      if (x11 == x21 && y11 == y21 && x12 == x22 && y12 == y22) continue;

      const double ax = x21 - x11, ay = y21 - y11;
      const double bx = x12 - x11, by = y12 - y11;
      const double cx = x22 - x21 - x12 + x11, cy = y22 - y21 - y12 + y11;
      const double k2 = ay * cx - ax * cy;

      for (int p = 0; p < 4; ++p) {
        const double qx = px[p] - x11, qy = py[p] - y11;
        const double k1 = qx * cy - ax * by + ay * bx - qy * cx;
        const double k0 = by * qx - bx * qy;
        double v = 0, u = 0;
        bool hit = false;
        if (k2 != 0.0) {
          const double d = k1 * k1 - 4.0 * k2 * k0;
          if (d < -1e-7 * (k1 * k1)) continue;
          const double r = std::sqrt(std::max(d, 0.0));
          // V1 = (r - K1) / (2 K2), V2 = -(K1 + r) / (2 K2).
          double v1 = 0, v2 = 0, u1 = 0, u2 = 0;
          const bool ok1 = fractionInRange(r - k1, 2.0 * k2, v1) &&
                           rowFractionInRange(v1, qx, qy, ax, ay, bx, by, cx, cy, u1);
          const bool ok2 = fractionInRange(-(k1 + r), 2.0 * k2, v2) &&
                           rowFractionInRange(v2, qx, qy, ax, ay, bx, by, cx, cy, u2);
          if (ok1 && ok2) {
            v = (v1 + v2) / 2.0;
            u = (u1 + u2) / 2.0;
            hit = true;
          } else if (ok1) {
            v = v1, u = u1, hit = true;
          } else if (ok2) {
            v = v2, u = u2, hit = true;
          }
        } else if (k1 != 0.0) {
          hit = fractionInRange(-k0, k1, v) &&
                rowFractionInRange(v, qx, qy, ax, ay, bx, by, cx, cy, u);
        } else {
          // Both rows coincide point for point: the cell has no extent across its rows.
          v = 0.5, u = 0.5, hit = true;
        }
        if (!hit) continue;
        const int k = hits.NHIT++;
        hits.HITCELL[k][0] = m;
        hits.HITCELL[k][1] = l;
        hits.HITU[k] = static_cast<float>(u);
        hits.HITV[k] = static_cast<float>(v);
        // The list is full: the hits that would follow could not be kept.
        if (hits.NHIT == MAXHITS) return;
      }
    }
  }
}

void UNIQHITS(HitList& hits) {
  // Working lists: cell, fractions and grid position (row l + U, column m + V).
  int cell[MAXHITS][2];
  float uu[MAXHITS], vv[MAXHITS], rowpos[MAXHITS], colpos[MAXHITS];
  int nkept = 0;
  const int n = std::min(hits.NHIT, MAXHITS);
  for (int k = 0; k < n; ++k) {
    const float rp = static_cast<float>(hits.HITCELL[k][1]) + hits.HITU[k];
    const float cp = static_cast<float>(hits.HITCELL[k][0]) + hits.HITV[k];
    bool dup = false;
    for (int i = 0; i < nkept && !dup; ++i) {
      const float dr = rp - rowpos[i], dc = cp - colpos[i];
      dup = std::sqrt(dr * dr + dc * dc) < 0.3f;
    }
    if (dup) continue;
    cell[nkept][0] = hits.HITCELL[k][0];
    cell[nkept][1] = hits.HITCELL[k][1];
    uu[nkept] = hits.HITU[k];
    vv[nkept] = hits.HITV[k];
    rowpos[nkept] = rp;
    colpos[nkept] = cp;
    ++nkept;
  }
  for (int k = 0; k < nkept; ++k) {
    hits.HITCELL[k][0] = cell[k][0];
    hits.HITCELL[k][1] = cell[k][1];
    hits.HITU[k] = uu[k];
    hits.HITV[k] = vv[k];
  }
  hits.NHIT = nkept;
}

}  // namespace trx
