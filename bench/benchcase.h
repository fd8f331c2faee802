// The largest demonstration case (8000 steps x 365 rays) for the benchmarks: its
// footprint grids in the tables, and a ground point in its fold, where several booms
// reach the ground.
#pragma once
#include <cstddef>

#include "democase.h"
#include "results/foottables.h"

namespace benchcase {

// Makes the case (without its signatures) and fills the coordinate and ray grids of the
// tables from it.
inline democase::Case largestFootprint() {
  democase::Params params = democase::largeParams();
  params.keepSignatures = false;
  democase::Case demo = democase::makeDemoCase(params);
  const auto& d = demo.data;
  auto& xy = trx::footTables().FOOTXY;
  xy.dim = {d.rows, d.cols};
  for (int r = 1; r <= d.rows; ++r)
    for (int c = 1; c <= d.cols; ++c) {
      const std::size_t i = static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(d.cols) +
                            static_cast<std::size_t>(c - 1);
      xy.XGRID(c, r) = d.x[i];
      xy.YGRID(c, r) = d.y[i];
      xy.ZGRID(c, r) = d.z[i];
      xy.TGRID(c, r) = d.t[i];
      xy.RAYGRID(c, r) = d.ray[i];
    }
  return demo;
}

// The same, and the ground point in the fold.
inline democase::Case largestFootprint(float& x, float& y) {
  democase::Case demo = largestFootprint();
  const auto& d = demo.data;
  const auto& xy = trx::footTables().FOOTXY;
  const int row = demo.foldFirstRow ? (demo.foldFirstRow + demo.foldLastRow) / 2 : d.rows / 2;
  const int col = (d.cols + 1) / 2 + 20;
  x = 0.5f * (xy.XGRID(col, row) + xy.XGRID(col + 1, row + 1));
  y = 0.5f * (xy.YGRID(col, row) + xy.YGRID(col + 1, row + 1));
  return demo;
}

}  // namespace benchcase
