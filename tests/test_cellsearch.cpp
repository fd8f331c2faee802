#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <memory>
#include <random>
#include <vector>

#include "pointboom/cellsearch.h"

namespace {

using trx::FootGrid;
using trx::HitList;

// A footprint of `rows` x `cols` grid points given row by row.
struct Footprint {
  // Only the first rows and columns are ever set or read; the rest is left as it comes.
  std::unique_ptr<FootGrid> X = std::make_unique_for_overwrite<FootGrid>();
  std::unique_ptr<FootGrid> Y = std::make_unique_for_overwrite<FootGrid>();
  int rows = 0, cols = 0;

  Footprint(int r, int c) : rows(r), cols(c) {}
  void set(int c, int r, float x, float y) {
    (*X)(c, r) = x;
    (*Y)(c, r) = y;
  }
  // A regular grid: column c at x = dx (c - 1), row r at y = dy (r - 1).
  static Footprint regular(int rows, int cols, float dx = 1000, float dy = 1000) {
    Footprint f(rows, cols);
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= cols; ++c) f.set(c, r, dx * (c - 1), dy * (r - 1));
    return f;
  }
  HitList hits(float x, float y) const {
    HitList h;
    trx::GRIDHITS(*X, *Y, rows, cols, x, y, h);
    return h;
  }
};

// The point the cell map gives for a hit, in double precision.
void mapped(const Footprint& f, const HitList& h, int k, double& x, double& y) {
  const int m = h.HITCELL[k][0], l = h.HITCELL[k][1];
  const double U = h.HITU[k], V = h.HITV[k];
  auto at = [&](const FootGrid& g, int c, int r) { return double(g(c, r)); };
  for (int pass = 0; pass < 2; ++pass) {
    const FootGrid& g = pass == 0 ? *f.X : *f.Y;
    const double v = at(g, m, l) * (1 - V) * (1 - U) + at(g, m + 1, l) * V * (1 - U) +
                     at(g, m, l + 1) * (1 - V) * U + at(g, m + 1, l + 1) * V * U;
    (pass == 0 ? x : y) = v;
  }
}

TEST(CellSearch, OneRowOrOneColumnHasNoCell) {
  auto one = Footprint::regular(1, 5);
  EXPECT_EQ(one.hits(500, 0).NHIT, 0);
  auto col = Footprint::regular(5, 1);
  EXPECT_EQ(col.hits(0, 500).NHIT, 0);
  auto none = Footprint::regular(0, 0);
  EXPECT_EQ(none.hits(0, 0).NHIT, 0);
}

TEST(CellSearch, PointWellInsideACellGivesFourHitsAndKeepsThePointsOwn) {
  auto f = Footprint::regular(4, 4);
  HitList h = f.hits(1400.0f, 2300.0f);  // cell (2, 3), V 0.4, U 0.3
  ASSERT_EQ(h.NHIT, 4);
  const float expV[4] = {0.4f, 0.401f, 0.4f, 0.401f};
  const float expU[4] = {0.3f, 0.3f, 0.301f, 0.301f};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(h.HITCELL[k][0], 2);
    EXPECT_EQ(h.HITCELL[k][1], 3);
    EXPECT_NEAR(h.HITV[k], expV[k], 1e-6) << "probe " << k;
    EXPECT_NEAR(h.HITU[k], expU[k], 1e-6) << "probe " << k;
  }
  trx::UNIQHITS(h);
  ASSERT_EQ(h.NHIT, 1);
  EXPECT_NEAR(h.HITV[0], 0.4f, 1e-6);
  EXPECT_NEAR(h.HITU[0], 0.3f, 1e-6);
}

TEST(CellSearch, PointOnASharedEdgeIsKeptInTheCellFoundFirst) {
  auto f = Footprint::regular(3, 3);
  HitList h = f.hits(1000.0f, 500.0f);  // edge between cells (1,1) and (2,1)
  // Cell (1,1): the point and the probe one foot up; cell (2,1): all four probes.
  ASSERT_EQ(h.NHIT, 6);
  EXPECT_EQ(h.HITCELL[0][0], 1);
  EXPECT_EQ(h.HITCELL[1][0], 1);
  for (int k = 2; k < 6; ++k) EXPECT_EQ(h.HITCELL[k][0], 2);
  EXPECT_EQ(h.HITV[0], 1.0f);
  EXPECT_EQ(h.HITV[2], 0.0f);
  trx::UNIQHITS(h);
  ASSERT_EQ(h.NHIT, 1);
  EXPECT_EQ(h.HITCELL[0][0], 1);
  EXPECT_EQ(h.HITCELL[0][1], 1);
  EXPECT_EQ(h.HITV[0], 1.0f);
  EXPECT_EQ(h.HITU[0], 0.5f);
}

TEST(CellSearch, PointOnACornerIsKeptInTheLowestRowThenColumn) {
  auto f = Footprint::regular(3, 3);
  HitList h = f.hits(1000.0f, 1000.0f);  // the corner of four cells
  // (1,1) one probe, (2,1) two, (1,2) two, (2,2) four.
  ASSERT_EQ(h.NHIT, 9);
  const int cells[9][2] = {{1, 1}, {2, 1}, {2, 1}, {1, 2}, {1, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}};
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(h.HITCELL[k][0], cells[k][0]) << k;
    EXPECT_EQ(h.HITCELL[k][1], cells[k][1]) << k;
  }
  trx::UNIQHITS(h);
  ASSERT_EQ(h.NHIT, 1);
  EXPECT_EQ(h.HITCELL[0][0], 1);
  EXPECT_EQ(h.HITCELL[0][1], 1);
  EXPECT_EQ(h.HITU[0], 1.0f);
  EXPECT_EQ(h.HITV[0], 1.0f);
}

TEST(CellSearch, ShiftedProbeInTheNeighbourCellIsMergedWhicheverProbeFoundIt) {
  auto f = Footprint::regular(3, 3);
  // Half a foot left of the edge x = 1000: probes at x + 1 fall into cell (2,1).
  HitList h = f.hits(999.5f, 500.0f);
  ASSERT_EQ(h.NHIT, 4);
  // The point and the probe above it in cell (1,1); the probes shifted right in (2,1).
  EXPECT_EQ(h.HITCELL[1][0], 1);
  EXPECT_EQ(h.HITCELL[2][0], 2);
  EXPECT_EQ(h.HITCELL[3][0], 2);
  trx::UNIQHITS(h);
  ASSERT_EQ(h.NHIT, 1);
  EXPECT_EQ(h.HITCELL[0][0], 1);
  EXPECT_NEAR(h.HITV[0], 0.9995f, 1e-6);
}

TEST(CellSearch, FoldedFootprintKeepsEverySheetInSearchOrder) {
  // Rows go out and come back: y = 0, 1000, 0, 1000; x slightly skewed per row.
  Footprint f(4, 2);
  const float ys[4] = {0, 1000, 0, 1000};
  for (int r = 1; r <= 4; ++r) {
    f.set(1, r, 10.0f * r, ys[r - 1]);
    f.set(2, r, 1000.0f + 10.0f * r, ys[r - 1]);
  }
  HitList h = f.hits(500.0f, 400.0f);
  ASSERT_EQ(h.NHIT, 12);
  trx::UNIQHITS(h);
  ASSERT_EQ(h.NHIT, 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(h.HITCELL[k][0], 1);
    EXPECT_EQ(h.HITCELL[k][1], k + 1);
    double x, y;
    mapped(f, h, k, x, y);
    EXPECT_NEAR(x, 500.0, 1e-3);
    EXPECT_NEAR(y, 400.0, 1e-3);
  }
  // The sheet running back has the point at 0.6 of its rows, the others at 0.4.
  EXPECT_NEAR(h.HITU[0], 0.4f, 1e-5);
  EXPECT_NEAR(h.HITU[1], 0.6f, 1e-5);
  EXPECT_NEAR(h.HITU[2], 0.4f, 1e-5);
}

TEST(CellSearch, GeneralQuadrilateralsMapBackToThePoint) {
  struct Quad {
    float x11, y11, x21, y21, x12, y12, x22, y22;
    float px, py;
  };
  // Cells whose opposite sides are not parallel, so the quadratic has K2 != 0.
  const Quad quads[] = {
      {0, 0, 1000, 0, 0, 1000, 1500, 1200, 700, 600},
      {0, 0, 1000, 100, -200, 900, 1300, 1500, 100, 800},
      {5000, 5000, 5800, 5300, 4900, 6000, 6200, 6600, 5500, 5600},
      {0, 0, 2000, 0, 900, 500, 1100, 500, 1000, 250},  // trapezoid narrowing fast
      {-3e5f, 2e5f, -2.99e5f, 2.0005e5f, -3.0002e5f, 2.01e5f, -2.988e5f, 2.012e5f, -2.995e5f,
       2.005e5f},
  };
  for (const Quad& q : quads) {
    Footprint f(2, 2);
    f.set(1, 1, q.x11, q.y11);
    f.set(2, 1, q.x21, q.y21);
    f.set(1, 2, q.x12, q.y12);
    f.set(2, 2, q.x22, q.y22);
    HitList h = f.hits(q.px, q.py);
    ASSERT_GE(h.NHIT, 1) << q.px << "," << q.py;
    double x, y;
    mapped(f, h, 0, x, y);
    // The first hit is the probe at the point itself; U and V are kept in single precision.
    const double scale = std::abs(q.x22 - q.x11) + std::abs(q.y22 - q.y11);
    EXPECT_NEAR(x, q.px, 1e-6 * scale + 1e-3);
    EXPECT_NEAR(y, q.py, 1e-6 * scale + 1e-3);
    // And a point far outside the cell is not in it.
    EXPECT_EQ(f.hits(q.px + 1e5f, q.py).NHIT, 0);
  }
}

TEST(CellSearch, ColumnsThatCoincideLeaveNoCell) {
  Footprint f(3, 2);
  for (int r = 1; r <= 3; ++r) {
    f.set(1, r, 0.0f, 1000.0f * (r - 1));
    f.set(2, r, 0.0f, 1000.0f * (r - 1));
  }
  EXPECT_EQ(f.hits(0.0f, 500.0f).NHIT, 0);
  EXPECT_EQ(f.hits(0.0f, 0.0f).NHIT, 0);
}

TEST(CellSearch, RowsThatCoincideHitAtTheCentreWhereverThePointLies) {
  Footprint f(2, 2);
  for (int r = 1; r <= 2; ++r) {
    f.set(1, r, 0.0f, 0.0f);
    f.set(2, r, 1000.0f, 0.0f);
  }
  for (auto [x, y] : {std::pair{500.0f, 0.0f}, std::pair{-7.0e4f, 3.0e5f}}) {
    HitList h = f.hits(x, y);
    ASSERT_EQ(h.NHIT, 4);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(h.HITU[k], 0.5f);
      EXPECT_EQ(h.HITV[k], 0.5f);
    }
    trx::UNIQHITS(h);
    EXPECT_EQ(h.NHIT, 1);
  }
}

TEST(CellSearch, MoreHitsThanTheListHoldsKeepsTheFirstInSearchOrder) {
  // Two coincident rows of 20 columns: every one of the 19 cells hits at all four probes.
  Footprint f(2, 20);
  for (int c = 1; c <= 20; ++c) {
    f.set(c, 1, 100.0f * c, 0.0f);
    f.set(c, 2, 100.0f * c, 0.0f);
  }
  HitList h = f.hits(0.0f, 0.0f);
  ASSERT_EQ(h.NHIT, trx::MAXHITS);
  for (int k = 0; k < trx::MAXHITS; ++k) EXPECT_EQ(h.HITCELL[k][0], k / 4 + 1);
  trx::UNIQHITS(h);
  EXPECT_EQ(h.NHIT, 7);  // cells 1..7, one apart
}

TEST(CellSearch, CountsBeyondTheTablesAreCut) {
  // A column count above the table's width must not read past the rows.
  auto f = Footprint::regular(3, trx::MAXRAYS);
  f.cols = trx::MAXRAYS + 50;
  HitList h = f.hits(500.0f, 500.0f);
  trx::UNIQHITS(h);
  ASSERT_EQ(h.NHIT, 1);
  EXPECT_EQ(h.HITCELL[0][0], 1);
}

// The search written out plainly, every probe solved in full, to check the scan's
// shortcuts against: the hits must agree bit for bit.
HitList plainSearch(const Footprint& f, float XPT, float YPT) {
  HitList h;
  auto inRange = [](double v) { return v >= -1e-7 && v <= 1.0000001; };
  for (int l = 1; l <= f.rows - 1; ++l)
    for (int m = 1; m <= f.cols - 1; ++m) {
      const FootGrid &X = *f.X, &Y = *f.Y;
      const double x11 = X(m, l), x21 = X(m + 1, l), x12 = X(m, l + 1), x22 = X(m + 1, l + 1);
      const double y11 = Y(m, l), y21 = Y(m + 1, l), y12 = Y(m, l + 1), y22 = Y(m + 1, l + 1);
      if (x11 == x21 && y11 == y21 && x12 == x22 && y12 == y22) continue;
      const double ax = x21 - x11, ay = y21 - y11, bx = x12 - x11, by = y12 - y11;
      const double cx = x22 - x21 - x12 + x11, cy = y22 - y21 - y12 + y11;
      const double K2 = ay * cx - ax * cy;
      for (int p = 0; p < 4; ++p) {
        const double qx = double(XPT) + (p & 1) - x11, qy = double(YPT) + (p >> 1) - y11;
        const double K1 = qx * cy - ax * by + ay * bx - qy * cx, K0 = by * qx - bx * qy;
        auto U = [&](double V, double& u) {
          if (by + cy * V != 0.0) return u = (qy - ay * V) / (by + cy * V), true;
          if (bx + cx * V != 0.0) return u = (qx - ax * V) / (bx + cx * V), true;
          return false;
        };
        double v = 0, u = 0;
        bool hit = false;
        if (K2 != 0.0) {
          const double D = K1 * K1 - 4.0 * K2 * K0;
          if (D < -1e-7 * (K1 * K1)) continue;
          const double r = std::sqrt(std::max(D, 0.0));
          const double V1 = (r - K1) / (2.0 * K2), V2 = -(K1 + r) / (2.0 * K2);
          double U1 = 0, U2 = 0;
          const bool ok1 = inRange(V1) && U(V1, U1) && inRange(U1);
          const bool ok2 = inRange(V2) && U(V2, U2) && inRange(U2);
          if (ok1 && ok2) v = (V1 + V2) / 2.0, u = (U1 + U2) / 2.0, hit = true;
          else if (ok1) v = V1, u = U1, hit = true;
          else if (ok2) v = V2, u = U2, hit = true;
        } else if (K1 != 0.0) {
          v = -K0 / K1;
          hit = U(v, u) && inRange(v) && inRange(u);
        } else {
          v = u = 0.5, hit = true;
        }
        if (!hit || h.NHIT == trx::MAXHITS) continue;
        h.HITCELL[h.NHIT][0] = m, h.HITCELL[h.NHIT][1] = l;
        h.HITU[h.NHIT] = float(u), h.HITV[h.NHIT] = float(v);
        ++h.NHIT;
      }
    }
  return h;
}

TEST(CellSearch, AgreesBitForBitWithThePlainSearch) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<float> jitter(-450.0f, 450.0f), coord(-500.0f, 6500.0f);
  int hitsSeen = 0;
  for (int trial = 0; trial < 40; ++trial) {
    // A jittered 7 x 7 grid: twisted, folded and sliver cells among ordinary ones.
    Footprint f(7, 7);
    for (int r = 1; r <= 7; ++r)
      for (int c = 1; c <= 7; ++c)
        f.set(c, r, 1000.0f * (c - 1) + jitter(rng), 1000.0f * (r - 1) + jitter(rng));
    if (trial % 4 == 1)  // a row folded back over the one before
      for (int c = 1; c <= 7; ++c) f.set(c, 4, (*f.X)(c, 2), (*f.Y)(c, 2));
    if (trial % 4 == 2)  // coincident columns and rows
      for (int r = 1; r <= 7; ++r) f.set(3, r, (*f.X)(2, r), (*f.Y)(2, r));
    if (trial % 4 == 3)  // a regular block: parallelograms, K2 = 0
      for (int r = 1; r <= 7; ++r)
        for (int c = 1; c <= 7; ++c) f.set(c, r, 1000.0f * (c - 1) + 100.0f * r, 800.0f * (r - 1));
    for (int k = 0; k < 60; ++k) {
      // Points anywhere, on grid points and on edges.
      float x = coord(rng), y = coord(rng);
      if (k % 5 == 0) x = (*f.X)(1 + k % 7, 1 + (k / 7) % 7), y = (*f.Y)(1 + k % 7, 1 + (k / 7) % 7);
      if (k % 5 == 1) x = 0.5f * ((*f.X)(2, 3) + (*f.X)(3, 3)), y = 0.5f * ((*f.Y)(2, 3) + (*f.Y)(3, 3));
      const HitList a = f.hits(x, y), b = plainSearch(f, x, y);
      ASSERT_EQ(a.NHIT, b.NHIT) << trial << "/" << k;
      for (int i = 0; i < a.NHIT; ++i) {
        ASSERT_EQ(a.HITCELL[i][0], b.HITCELL[i][0]);
        ASSERT_EQ(a.HITCELL[i][1], b.HITCELL[i][1]);
        ASSERT_EQ(a.HITU[i], b.HITU[i]);
        ASSERT_EQ(a.HITV[i], b.HITV[i]);
      }
      hitsSeen += a.NHIT;
    }
  }
  EXPECT_GT(hitsSeen, 1000);
}

// UNIQHITS alone, on lists built by hand.
HitList listOf(std::initializer_list<std::array<float, 4>> hits) {
  HitList h;
  for (const auto& e : hits) {
    h.HITCELL[h.NHIT][0] = static_cast<int>(e[0]);
    h.HITCELL[h.NHIT][1] = static_cast<int>(e[1]);
    h.HITU[h.NHIT] = e[2];
    h.HITV[h.NHIT] = e[3];
    ++h.NHIT;
  }
  return h;
}

TEST(UniqHits, ComparesOnlyWithRetainedHitsAndAveragesNothing) {
  // Positions (row l+U, column m+V): 1.0/1.0, 1.25/1.0, 1.5/1.0, 1.0/1.31, 4.0/1.0.
  HitList h = listOf({{1, 1, 0.0f, 0.0f},
                      {1, 1, 0.25f, 0.0f},   // near the first: dropped
                      {1, 1, 0.5f, 0.0f},    // near only the dropped one: kept
                      {1, 1, 0.0f, 0.31f},   // 0.31 from the first: kept
                      {1, 3, 1.0f, 0.0f}});  // cell (1,3) at U 1: position 4.0/1.0
  trx::UNIQHITS(h);
  ASSERT_EQ(h.NHIT, 4);
  EXPECT_EQ(h.HITU[0], 0.0f);
  EXPECT_EQ(h.HITU[1], 0.5f);
  EXPECT_EQ(h.HITV[2], 0.31f);
  EXPECT_EQ(h.HITCELL[3][1], 3);
  EXPECT_EQ(h.HITU[3], 1.0f);
}

TEST(UniqHits, DistanceIsMeasuredAcrossCells) {
  // Cell (1,1) at V 1 and cell (2,1) at V 0 are one place; a diagonal of 0.2 x 0.2
  // (0.283) is still the same place, 0.25 x 0.25 (0.354) is not.
  HitList h = listOf({{1, 1, 0.5f, 1.0f}, {2, 1, 0.5f, 0.0f}, {2, 1, 0.7f, 0.2f}, {2, 1, 0.75f, 0.25f}});
  trx::UNIQHITS(h);
  ASSERT_EQ(h.NHIT, 2);
  EXPECT_EQ(h.HITCELL[0][0], 1);
  EXPECT_EQ(h.HITU[1], 0.75f);
}

}  // namespace
