// largest_info: what the scripts on the largest case need to know about it, as
// NAME=value lines for the shell: the sizes of the program's large static tables,
// and ground points of the case (x, y in feet; longitude and latitude) with the
// view the map opens on, so that a script can aim the mouse at a footprint point.
// The case is built in-process exactly as mkdemo --large writes it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>

#include "benchcase.h"
#include "contour/cntrace.h"
#include "mapview/metricsetup.h"
#include "mapview/sigindex.h"
#include "pointboom/boomsat.h"
#include "results/coords.h"
#include "results/foottables.h"
#include "results/rayclass.h"

namespace {

struct Box {
  float x1 = 1e30f, y1 = 1e30f, x2 = -1e30f, y2 = -1e30f;
  void widen(float x, float y) {
    x1 = std::min(x1, x), x2 = std::max(x2, x);
    y1 = std::min(y1, y), y2 = std::max(y2, y);
  }
};

}  // namespace

int main() {
  const std::size_t foot = sizeof(trx::FootTables), sig = sizeof(trx::SigIdx),
                    map = sizeof(trx::MapTables), cnt = sizeof(trx::CntWork), boom = sizeof(trx::BoomWork);
  std::printf("FOOTTABLES_BYTES=%zu\nSIGIDX_BYTES=%zu\nMAPTABLES_BYTES=%zu\nCNTWORK_BYTES=%zu\nBOOMWORK_BYTES=%zu\n",
              foot, sig, map, cnt, boom);
  std::printf("STATIC_TABLES_BYTES=%zu\n", foot + sig + map + cnt + boom);

  float fx = 0, fy = 0;
  const democase::Case demo = benchcase::largestFootprint(fx, fy);
  const auto& d = demo.data;
  auto& T = trx::footTables();
  T.GEOORIG.LON0 = d.origin->first, T.GEOORIG.LAT0 = d.origin->second;
  auto at = [&](int c, int r) {
    const std::size_t i = static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(d.cols) +
                          static_cast<std::size_t>(c - 1);
    return std::array<float, 2>{d.x[i], d.y[i]};
  };

  // The view the map opens on: trajectory, footprint and pre-trajectory, 5% wider on
  // each side, made square about its centre.
  Box b;
  for (int r = 1; r <= d.rows; ++r) {
    b.widen(d.trajX[static_cast<std::size_t>(r - 1)], d.trajY[static_cast<std::size_t>(r - 1)]);
    for (int c = 1; c <= d.cols; ++c) b.widen(at(c, r)[0], at(c, r)[1]);
  }
  for (const auto& p : d.pretraj) b.widen(p[0], p[1]);
  const float dx = 0.05f * (b.x2 - b.x1), dy = 0.05f * (b.y2 - b.y1);
  b.x1 -= dx, b.x2 += dx, b.y1 -= dy, b.y2 += dy;
  const float w = b.x2 - b.x1, h = b.y2 - b.y1;
  if (h > w) {
    const float c = (b.x1 + b.x2) / 2.0f;
    b.x1 = c - h / 2.0f, b.x2 = c + h / 2.0f;
  } else {
    const float c = (b.y1 + b.y2) / 2.0f;
    b.y1 = c - w / 2.0f, b.y2 = c + w / 2.0f;
  }
  std::printf("HOME_X1=%.1f\nHOME_Y1=%.1f\nHOME_X2=%.1f\nHOME_Y2=%.1f\n", b.x1, b.y1, b.x2, b.y2);

  // A point in the fold, where several booms reach the ground.
  std::printf("FOLD_X=%.0f\nFOLD_Y=%.0f\n", fx, fy);
  // A carpet point between two rows with signatures, and its longitude and latitude.
  const int step = demo.sigRowStep;
  const int row = 1 + step * ((d.rows / 4) / step), col = (d.cols + 1) / 2 + 40;
  const auto p0 = at(col, row), p1 = at(col + 1, row + 1);
  const float cx = 0.5f * (p0[0] + p1[0]), cy = 0.5f * (p0[1] + p1[1]);
  const double xyz[3] = {cx, cy, 0.0};
  double alt = 0, lat = 0, lon = 0;
  trx::XY2LL(T.GEOORIG, xyz, alt, lat, lon);
  std::printf("CARPET_X=%.0f\nCARPET_Y=%.0f\nCARPET_LON=%.6f\nCARPET_LAT=%.6f\n", cx, cy, lon, lat);
  // A point beyond the swath: no boom reaches it.
  std::printf("NOBOOM_X=%.0f\nNOBOOM_Y=%.0f\n", cx, b.y2 - 0.02f * (b.y2 - b.y1));
  // The footprint point nearest the view's centre on a row with signatures, where key R
  // finds a stored signature.
  const float mx = 0.5f * (b.x1 + b.x2), my = 0.5f * (b.y1 + b.y2);
  int bestR = 1, bestC = 1;
  float best = 1e30f;
  for (int r = 1; r <= d.rows; r += step)
    for (int c = 1; c <= d.cols; ++c) {
      const auto p = at(c, r);
      if (trx::rayRecord(d.ray[static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(d.cols) +
                               static_cast<std::size_t>(c - 1)]) == 0)
        continue;  // no signature record on this ray
      const float e = (p[0] - mx) * (p[0] - mx) + (p[1] - my) * (p[1] - my);
      if (e < best) best = e, bestR = r, bestC = c;
    }
  std::printf("RAY_ROW=%d\nRAY_COL=%d\nRAY_X=%.1f\nRAY_Y=%.1f\n", bestR, bestC, at(bestC, bestR)[0],
              at(bestC, bestR)[1]);
  return 0;
}
