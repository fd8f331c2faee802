// Nearest footprint point and row segment to a map position.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/kit/kit.h"
#include "results/foottables.h"
#include "results/nearest.h"

namespace {

using trx::FootGrid;

struct Span {
  int first, last;
};

// A small footprint: point (c, r) at x = 100 (c - 1), y = 100 (r - 1).
struct Grid {
  std::unique_ptr<FootGrid> x = std::make_unique<FootGrid>(), y = std::make_unique<FootGrid>();
  std::vector<Span> span;
  Grid(int rows, int cols) : span(static_cast<std::size_t>(rows), Span{1, cols}) {
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= cols; ++c) {
        (*x)(c, r) = 100.0f * static_cast<float>(c - 1);
        (*y)(c, r) = 100.0f * static_cast<float>(r - 1);
      }
  }
  struct Found {
    int row, col;
    bool inside;
  };
  Found find(float px, float py) const { return find(px, py, static_cast<int>(span.size())); }
  Found find(float px, float py, int nspan) const {
    Found f{-1, -1, false};
    trx::FINDCELL(*x, *y, span, nspan, px, py, f.row, f.col, f.inside);
    return f;
  }
};

TEST(FindCell, NearestPointOverTheSpans) {
  Grid g(4, 5);
  struct Case {
    float px, py;
    int row, col;
  };
  const Case cases[] = {
      {0, 0, 1, 1},          // on a grid point
      {400, 300, 4, 5},      // on the last one
      {210, 90, 2, 3},       // nearest, between points
      {1.0e6f, -1.0e6f, 1, 5},  // far outside still finds the nearest
      // Very far, yet within 1.0e8 feet; at that distance single precision cannot
      // tell rows 1 and 2 apart, and the first of equals wins.
      {-5.0e7f, 150, 1, 1},
      {50, 0, 1, 1},         // halfway between columns 1 and 2: the lower column
      {0, 50, 1, 1},         // halfway between rows 1 and 2: the lower row
      {150, 150, 2, 2},      // four points equally near: lowest row, then lowest column
  };
  for (const Case& c : cases) {
    const auto f = g.find(c.px, c.py);
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
    EXPECT_EQ(f.row, c.row);
    EXPECT_EQ(f.col, c.col);
    EXPECT_TRUE(f.inside);
  }
}

TEST(FindCell, NoRowsOrTooFarGiveNothing) {
  Grid g(3, 3);
  for (int nspan : {0, -4}) {
    const auto f = g.find(100, 100, nspan);
    EXPECT_EQ(f.row, 0);
    EXPECT_EQ(f.col, 0);
    EXPECT_TRUE(f.inside);
  }
  // Beyond 1.0e8 feet every squared distance is above the start value.
  const auto f = g.find(2.0e8f, 0);
  EXPECT_EQ(f.row, 0);
  EXPECT_EQ(f.col, 0);
  EXPECT_TRUE(f.inside);
}

TEST(FindCell, SearchesOnlyEachRowsSpan) {
  Grid g(3, 5);
  g.span[0] = {4, 2};  // empty: row 1 is skipped although the position is on it
  g.span[1] = {3, 5};  // row 2 from column 3 on
  auto f = g.find(200, 0);
  EXPECT_EQ(f.row, 2);
  EXPECT_EQ(f.col, 3);
  // The empty span changes nothing for the rows after it.
  f = g.find(100, 200);
  EXPECT_EQ(f.row, 3);
  EXPECT_EQ(f.col, 2);
  // Only the first NSPAN rows are searched.
  f = g.find(100, 200, 2);
  EXPECT_EQ(f.row, 2);
  EXPECT_EQ(f.col, 3);
}

TEST(FindCell, SpanPastTheRowIsKeptInsideIt) {
  // Column 366 of row 1 would be column 1 of row 2 in memory; a span that runs past
  // the row's end must not find it there.
  Grid g(2, 3);
  g.span[0] = {-3, trx::MAXRAYS + 40};
  g.span[1] = {2, 3};
  (*g.x)(1, 2) = 5000.0f;
  (*g.y)(1, 2) = 5000.0f;
  for (int c = 4; c <= trx::MAXRAYS; ++c) {
    (*g.x)(c, 1) = 1.0e7f;
    (*g.y)(c, 1) = 1.0e7f;
  }
  const auto f = g.find(5000, 5000, 1);
  EXPECT_EQ(f.row, 1);
  EXPECT_EQ(f.col, 3);
}

TEST(SegmentDistance, ToTheSegmentNotItsLine) {
  struct Case {
    float px, py, x1, y1, x2, y2, d;
  };
  const Case cases[] = {
      {5, 3, 0, 0, 10, 0, 3},      // above the middle
      {13, 4, 0, 0, 10, 0, 5},     // past the end: to the end point
      {-3, -4, 0, 0, 10, 0, 5},    // before the start
      {3, 4, 0, 0, 0, 0, 5},       // a segment of no length is a point
      {1, 1, 0, 0, 2, 2, 0},       // on the segment
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(kit::IDistanceToSegment(c.px, c.py, c.x1, c.y1, c.x2, c.y2), c.d);
}

TEST(NearSeg, NearestSegmentOfARow) {
  // Rows slanted so that no segment has equal x or equal y ends.
  Grid g(3, 4);
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c) (*g.y)(c, r) += 10.0f * static_cast<float>(c);
  int row = -1, col = -1;
  trx::NEARSEG(*g.x, *g.y, g.span, 3, 250.0f, 225.0f, row, col);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 3);
  // Only segments inside the span: the last column starts none.
  g.span[2] = {3, 3};
  trx::NEARSEG(*g.x, *g.y, g.span, 3, 250.0f, 225.0f, row, col);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 3);
  trx::NEARSEG(*g.x, *g.y, g.span, 0, 250.0f, 225.0f, row, col);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 0);
}

TEST(NearSeg, SegmentsWithEqualXOrYArePassedOver) {
  Grid g(2, 3);  // every segment of this grid runs along x: equal y at both ends
  int row = -1, col = -1;
  trx::NEARSEG(*g.x, *g.y, g.span, 2, 50.0f, 0.0f, row, col);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 0);
  (*g.y)(3, 2) = 150.0f;  // segment (2, 2)-(3, 2) now slants
  trx::NEARSEG(*g.x, *g.y, g.span, 2, 50.0f, 0.0f, row, col);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 2);
}

}  // namespace
