#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>

#include "contour/cntrace.h"
#include "contourcheck.h"
#include "democase.h"
#include "platform/runtime/channels.h"
#include "platform/runtime/fixedcol.h"

using namespace contourcheck;

namespace {

constexpr float kMiss = 1.0e35f;

struct Contours : ::testing::Test {
  void TearDown() override { rt::closeAll(); }
};

// Checks that every point of the level's lines lies on a crossed edge at the level
// (or, at the end of an open line, on a cell diagonal), that consecutive points share
// a cell, and that every crossed edge of the grid is written exactly once. A closed
// line's repeated last point is not counted again.
void checkLevel(const Grid& g, float L, const std::vector<Line>& lines) {
  const float shift = shiftOf(g);
  std::map<Edge, int> seen;
  for (const Line& l : lines) {
    ASSERT_EQ(l.level, std::stof(fixedcol::fmtF(L, 10, 3)));
    const std::size_t n = l.closed() ? l.pts.size() - 1 : l.pts.size();
    for (std::size_t k = 0; k < n; ++k) {
      auto e = edgeOf(g, L, l.pts[k], shift);
      if (!e) {
        // Only the ends of an open line may lie off the edges (on a cell's diagonal).
        EXPECT_TRUE(!l.closed() && (k == 0 || k + 1 == n))
            << "point " << k << " (" << l.pts[k].x << ", " << l.pts[k].y << ") off every edge";
        continue;
      }
      ++seen[*e];
    }
    for (std::size_t k = 1; k < l.pts.size(); ++k)
      EXPECT_TRUE(shareCell(g, l.pts[k - 1], l.pts[k]))
          << "points " << k - 1 << " and " << k << " are not in one cell";
  }
  const auto want = crossedEdges(g, L);
  for (const Edge& e : want) {
    auto it = seen.find(e);
    const int count = it == seen.end() ? 0 : it->second;
    EXPECT_EQ(count, 1) << "edge (" << e.i << ", " << e.j << (e.vertical ? ") up" : ") right");
  }
  EXPECT_EQ(seen.size(), want.size());
}

std::size_t crossedCount(const Grid& g, float L) { return crossedEdges(g, L).size(); }

bool onBorder(const Grid& g, Pt p) {
  const double c = colOf(g, p.x), r = rowOf(g, p.y);
  return std::fabs(c - 1) < 1e-3 || std::fabs(c - g.nx) < 1e-3 || std::fabs(r - 1) < 1e-3 ||
         std::fabs(r - g.ny) < 1e-3;
}

TEST_F(Contours, SinglePeakGivesOneClosedLine) {
  const Grid g = Grid::of(9, 10, [](int c, int r) { return 10.0 - std::hypot(c - 5.0, r - 5.5); });
  const float L = 7.3f;
  auto lines = trace(g, {L});
  ASSERT_EQ(lines.size(), 1u);
  const Line& l = lines[0];
  EXPECT_TRUE(l.closed());
  EXPECT_EQ(l.pts.size(), crossedCount(g, L) + 1);
  EXPECT_EQ(l.id, 7);
  checkLevel(g, L, lines);
}

// An arc whose ends meet the border is one open line, whether the scan (columns from
// the left, rows from the bottom) meets it in its middle or at one of its ends.
TEST_F(Contours, ArcToTheBorderIsOneOpenLine) {
  struct Case {
    const char* name;
    double cx, cy, radius;
  };
  const Case cases[] = {
      {"opens right: met in its middle", 15.0, 5.5, 9.0},
      {"opens left: met at an end", -3.0, 5.5, 9.0},
      {"opens up", 6.5, 13.0, 9.0},
      {"opens down", 6.5, -2.0, 9.0},
      {"corner to corner", 0.0, 0.0, 8.0},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    const Grid g = Grid::of(12, 10, [&](int c, int r) { return std::hypot(c - cs.cx, r - cs.cy); });
    const float L = static_cast<float>(cs.radius);
    auto lines = trace(g, {L});
    ASSERT_EQ(lines.size(), 1u);
    const Line& l = lines[0];
    EXPECT_FALSE(l.closed());
    EXPECT_EQ(l.pts.size(), crossedCount(g, L));
    EXPECT_TRUE(onBorder(g, l.pts.front()));
    EXPECT_TRUE(onBorder(g, l.pts.back()));
    checkLevel(g, L, lines);
  }
}

// Two peaks (or pits) meeting diagonally in one saddle cell. Whichever way the saddle
// is resolved, no crossing is written twice and every crossed edge once.
TEST_F(Contours, SaddleCellNeverWritesACrossingTwice) {
  struct Case {
    float p1, p2, low;
  };
  const Case cases[] = {{1.0f, 1.0f, 0.0f}, {1.0f, 0.6f, 0.0f}, {0.6f, 1.0f, 0.0f},
                        {0.0f, 0.0f, 1.0f}, {0.2f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.45f}};
  for (const Case& cs : cases) {
    for (int mirror = 0; mirror < 2; ++mirror) {
      SCOPED_TRACE(testing::Message() << cs.p1 << " " << cs.p2 << " " << cs.low << " mirror " << mirror);
      Grid g(5, 5, cs.low);
      const int c1 = mirror ? 4 : 2, c2 = mirror ? 2 : 4;
      g.at(c1, 2) = cs.p1;
      g.at(3, 3) = cs.p2;  // shares the saddle cell with the first
      g.at(c2, 4) = cs.p1;
      const float L = 0.5f;
      auto lines = trace(g, {L});
      std::size_t points = 0, closed = 0;
      for (const Line& l : lines) {
        points += l.pts.size();
        closed += l.closed();
        std::set<std::pair<float, float>> own;
        for (std::size_t k = 0; k + (l.closed() ? 1 : 0) < l.pts.size(); ++k)
          EXPECT_TRUE(own.insert({l.pts[k].x, l.pts[k].y}).second) << "a crossing written twice";
      }
      EXPECT_EQ(points, crossedCount(g, L) + closed);
      checkLevel(g, L, lines);

      // The visited-edge flags hold exactly the crossed edges: no flag was added twice.
      const auto& w = trx::cntWork();
      std::set<Edge> flagged;
      for (int j = 1; j <= g.ny; ++j)
        for (int i = 1; i <= g.nx; ++i) {
          const int digit = (w.EDGEFLAG[(j - 1) / 10][i - 1] >> (2 * ((j - 1) % 10))) & 3;
          if (digit & 1) flagged.insert({i, j, false});
          if (digit & 2) flagged.insert({i, j, true});
        }
      const auto want = crossedEdges(g, L);
      EXPECT_EQ(flagged, std::set<Edge>(want.begin(), want.end()));
    }
  }
}

// One saddle cell, the whole grid, traced at 0.5 (frame 0..5, so its edges cross at
// t * 5). The scan starts on its bottom edge, entering with corners a = (1, 1),
// b = (2, 1), c = (2, 2), d = (1, 2): r1 = (L - a) / (d - L) = 1 and
// r2 = (L - b) / (c - L). The first line leaves by b-c (right) when r2 < r1 and by
// d-a (left) otherwise; the second line, met at the top edge, takes the edge left over.
TEST_F(Contours, SaddleLeftByTheRatioOfItsCorners) {
  struct Case {
    const char* name;
    float c, d;  // values of corners (2, 2) and (1, 2); (1, 1) = 1, (2, 1) = 0
    std::vector<std::vector<Pt>> lines;
  };
  const Case cases[] = {
      {"r2 = 0.6 < r1 = 1: right", 1.0f, 0.2f,
       {{{5.0f, 2.5f}, {2.5f, 0.0f}}, {{1.875f, 5.0f}, {0.0f, 3.125f}}}},
      {"r2 = 5/3 > r1 = 1: left", 0.8f, 0.0f,
       {{{0.0f, 2.5f}, {2.5f, 0.0f}}, {{3.125f, 5.0f}, {5.0f, 3.125f}}}},
      {"r2 = r1 = 1: left", 1.0f, 0.0f,
       {{{0.0f, 2.5f}, {2.5f, 0.0f}}, {{2.5f, 5.0f}, {5.0f, 2.5f}}}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    Grid g(2, 2);
    g.at(1, 1) = 1.0f;
    g.at(2, 1) = 0.0f;
    g.at(2, 2) = cs.c;
    g.at(1, 2) = cs.d;
    auto lines = trace(g, {0.5f});
    ASSERT_EQ(lines.size(), cs.lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k].pts, cs.lines[k]);
  }
}

// A peak on one node: the closed line starts at the crossing where the scan met it
// (the bottom edge of cell (1, 2)), follows its first direction (out by the cell's
// right edge) and repeats its first point at the end.
TEST_F(Contours, ClosedLineStartsAtItsStartingCrossing) {
  Grid g(3, 3, 0.0f);
  g.at(2, 2) = 1.0f;
  auto lines = trace(g, {0.5f});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].pts, (std::vector<Pt>{{1.25f, 2.5f}, {2.5f, 3.75f}, {3.75f, 2.5f},
                                           {2.5f, 1.25f}, {1.25f, 2.5f}}));
  EXPECT_EQ(lines[0].records[0], "     0.500    7    5");
}

// A ramp rising to the right, traced at 2.5: the line runs up between columns 2 and 3.
// Missing nodes at the top end it on a cell's diagonal or on the last crossed edge.
TEST_F(Contours, MissingCornersEndTheLine) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> missing;
    std::size_t points;
    Pt first;
  };
  const Case cases[] = {
      {"corner c missing: diagonal d-b", {{3, 5}}, 5, {1.875f, 4.375f}},
      {"corner d missing: diagonal a-c", {{2, 5}}, 5, {1.875f, 4.375f}},
      {"two corners missing: last crossed edge", {{2, 5}, {3, 5}}, 4, {1.875f, 3.75f}},
      {"no corner missing: the border", {}, 5, {1.875f, 5.0f}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    Grid g = Grid::of(5, 5, [](int c, int) { return double(c); });
    for (auto [i, j] : cs.missing) g.at(i, j) = kMiss;
    auto lines = trace(g, {2.5f});
    ASSERT_EQ(lines.size(), 1u);
    const Line& l = lines[0];
    ASSERT_EQ(l.pts.size(), cs.points);
    // The scan meets the line at the bottom, so the upper end, reached first, leads.
    EXPECT_EQ(l.pts.front(), cs.first);
    EXPECT_EQ(l.pts.back(), (Pt{1.875f, 0.0f}));
    checkLevel(g, 2.5f, lines);
  }
}

TEST_F(Contours, LevelsAtOrBeyondTheExtremesWriteNothing) {
  Grid g = Grid::of(6, 5, [](int c, int r) { return c + 0.5 * r; });  // 1.5 .. 8.5
  g.at(6, 5) = kMiss;                                                 // largest valid 8.0
  for (float L : {1.5f, 8.0f, 1.0f, 9.0f, 8.5f}) {
    SCOPED_TRACE(L);
    EXPECT_TRUE(trace(g, {L}).empty());
  }
  EXPECT_FALSE(trace(g, {1.5001f}).empty());
  EXPECT_FALSE(trace(g, {7.999f}).empty());
}

TEST_F(Contours, GridsThatGiveNoLine) {
  const float L = 0.5f;
  const Grid equal(6, 6, 0.5f);
  EXPECT_TRUE(trace(equal, {L}).empty());
  const Grid missing(6, 6, kMiss);
  EXPECT_TRUE(trace(missing, {L}).empty());
  Grid one(6, 6, kMiss);
  one.at(3, 3) = 1.0f;
  EXPECT_TRUE(trace(one, {L}).empty());
  const Grid nan(6, 6, std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(trace(nan, {L}).empty());

  // No level, or fewer than two columns or rows: nothing, and no record at all.
  const Grid ramp = Grid::of(6, 6, [](int c, int) { return double(c); });
  EXPECT_TRUE(trace(ramp, {}).empty());
  const Grid column = Grid::of(1, 6, [](int, int r) { return double(r); });
  EXPECT_TRUE(trace(column, {2.5f}).empty());
  const Grid row = Grid::of(6, 1, [](int c, int) { return double(c); });
  EXPECT_TRUE(trace(row, {2.5f}).empty());
}

// Values that are not numbers are missing, like values above 9.0e34.
TEST_F(Contours, NotANumberIsMissing) {
  Grid g = Grid::of(5, 5, [](int c, int) { return double(c); });
  g.at(3, 5) = std::numeric_limits<float>::quiet_NaN();
  auto lines = trace(g, {2.5f});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].pts.front(), (Pt{1.875f, 4.375f}));
  g.at(3, 5) = -std::numeric_limits<float>::infinity();
  lines = trace(g, {2.5f});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].pts.front(), (Pt{1.875f, 4.375f}));
}

// Valid values may reach from the bottom of the single-precision range to 9.0e34: their
// spread overflows single precision, yet every crossed edge is written once, at a
// finite point of the frame, for levels among the ordinary values and near the bottom.
TEST_F(Contours, ValuesAcrossTheWholeRangeStillGiveLines) {
  const float lowest = -std::numeric_limits<float>::max();
  struct Case {
    float low, high, level;
  };
  const Case cases[] = {
      {lowest, 9.0e34f, 4.5f},
      {-3.4e38f, 20.0f, 7.5f},
      {lowest, 9.0e34f, -3.0e38f},
      {lowest, 20.0f, -3.4028e38f},  // within the shift of the bottom
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.low << " .. " << k.high << " at " << k.level);
    Grid g = Grid::of(7, 6, [](int c, int r) { return c + r; });
    g.at(3, 4) = k.low;
    g.at(6, 2) = k.high;
    const auto lines = trace(g, {k.level});
    ASSERT_FALSE(lines.empty());
    for (const Line& l : lines)
      for (const Pt& p : l.pts) {
        ASSERT_TRUE(p.x >= 0.0f && p.x <= 5.0f && p.y >= 0.0f && p.y <= 5.0f) << p.x << ", " << p.y;
      }
    if (std::fabs(k.level) < 1.0e6f) {
      checkLevel(g, k.level, lines);
    } else {
      std::size_t points = 0;
      for (const Line& l : lines) points += l.closed() ? l.pts.size() - 1 : l.pts.size();
      EXPECT_EQ(points, crossedCount(g, k.level));
    }
  }
}

// A node equal to the level counts as above it; a node just below stays below, moved
// off the level, so no crossing lies on a node.
TEST_F(Contours, ValueEqualToTheLevelCountsAsAbove) {
  Grid g = Grid::of(5, 4, [](int c, int) { return double(c); });  // columns at x 0, 1.25, 2.5, ...
  auto lines = trace(g, {3.0f});
  ASSERT_EQ(lines.size(), 1u);
  for (Pt p : lines[0].pts) {
    EXPECT_GT(p.x, 2.4f);  // between columns 2 and 3, close to 3
    EXPECT_LT(p.x, 2.5f);
  }
  checkLevel(g, 3.0f, lines);

  for (int r = 1; r <= 4; ++r) g.at(3, r) = 3.0f - 1e-4f;  // within the shift of the level
  lines = trace(g, {3.0f});
  ASSERT_EQ(lines.size(), 1u);
  for (Pt p : lines[0].pts) {
    EXPECT_GT(p.x, 2.5f);  // between columns 3 and 4, close to 3
    EXPECT_LT(p.x, 2.6f);
  }
}

TEST_F(Contours, LevelsOfOneCallFollowEachOtherWithOneId) {
  const Grid g = Grid::of(9, 10, [](int c, int r) { return 10.0 - std::hypot(c - 5.0, r - 5.5); });
  const std::vector<float> levels = {8.0f, 5.5f, 30.0f, 7.0f};
  auto lines = trace(g, levels, 4);
  std::vector<float> order;
  for (const Line& l : lines) {
    EXPECT_EQ(l.id, 4);
    if (order.empty() || order.back() != l.level) order.push_back(l.level);
  }
  EXPECT_EQ(order, (std::vector<float>{8.0f, 5.5f, 7.0f}));
  for (float L : {8.0f, 5.5f, 7.0f}) {
    std::vector<Line> of;
    for (const Line& l : lines)
      if (l.level == L) of.push_back(l);
    checkLevel(g, L, of);
  }
}

TEST_F(Contours, RecordsInFixedColumns) {
  const Grid g = Grid::of(5, 5, [](int c, int) { return double(c); });
  auto lines = trace(g, {2.5f});
  ASSERT_EQ(lines.size(), 1u);
  const auto& rec = lines[0].records;
  ASSERT_EQ(rec.size(), 6u);
  EXPECT_EQ(rec[0], "     2.500    7    5");
  EXPECT_EQ(rec[1], "   1.87500   5.00000");
  EXPECT_EQ(rec[5], "   1.87500   0.00000");
  EXPECT_EQ(rec[0], fixedcol::format("(F10.3,2I5)", {2.5f, 7, 5}).at(0));
  EXPECT_EQ(rec[3], fixedcol::format("(2F10.5)", {lines[0].pts[2].x, lines[0].pts[2].y}).at(0));
}

// The records are written without the format parser; they must be the formatter's text.
TEST_F(Contours, RecordTextIsTheFormattersText) {
  std::vector<float> values = {0.0f, -0.0f, 5.0f, 1.0f / 64, 3.0f / 64, 0.015625f * 7, 2.5f,
                               0.000005f, 0.0000049f, 4.999995f, 9999.99999f, 99999.0f, 1e6f,
                               -0.5f, -0.000001f, 123.4567f, 0.0625f, 0.0005f, 100000.0f,
                               std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity()};
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> frame(0.0f, 5.0f), wide(-200.0f, 20000.0f);
  for (int k = 0; k < 20000; ++k) values.push_back(frame(rng));
  for (int k = 0; k < 2000; ++k) values.push_back(wide(rng));
  for (int k = 0; k <= 320; ++k) values.push_back(static_cast<float>(k) * (5.0f / 320));  // ties
  std::string rec;
  for (std::size_t k = 0; k + 1 < values.size(); ++k) {
    const float x = values[k], y = values[k + 1];
    trx::cntPointRecord(rec, x, y);
    ASSERT_EQ(rec, fixedcol::format("(2F10.5)", {x, y}).at(0)) << x << " " << y;
  }
  const int ids[] = {0, 1, 6, 99999, 100000, -1, -9999, -10000};
  for (std::size_t k = 0; k < values.size(); k += 37) {
    const int id = ids[k % 8], n = ids[(k / 8) % 8];
    trx::cntHeaderRecord(rec, values[k], id, n);
    ASSERT_EQ(rec, fixedcol::format("(F10.3,2I5)", {values[k], id, n}).at(0)) << values[k];
  }
}

// Footprint-like grids: a few humps on a slope, with holes of missing values in some.
Grid footprint(int nx, int ny, unsigned seed, bool holes) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  struct Hump {
    double c, r, h, s;
  };
  std::vector<Hump> humps;
  for (int k = 0; k < 6; ++k)
    humps.push_back({u(rng) * nx, u(rng) * ny, 0.5 + u(rng) * 2.0, 2.0 + u(rng) * (nx + ny) / 6.0});
  Grid g = Grid::of(nx, ny, [&](int c, int r) {
    double v = 0.3 * c / nx;
    for (const Hump& h : humps) {
      const double d2 = ((c - h.c) * (c - h.c) + (r - h.r) * (r - h.r)) / (h.s * h.s);
      v += h.h * std::exp(-d2);
    }
    return v;
  });
  if (holes) {
    for (int k = 0; k < 3; ++k) {
      const int ci = 1 + int(u(rng) * nx), ri = 1 + int(u(rng) * ny), rad = 1 + int(u(rng) * 4);
      for (int r = ri - rad; r <= ri + rad; ++r)
        for (int c = ci - rad; c <= ci + rad; ++c)
          if (c >= 1 && c <= nx && r >= 1 && r <= ny) g.at(c, r) = kMiss;
    }
    g.at(1, 1) = kMiss;
    g.at(nx, ny / 2) = kMiss;
  }
  return g;
}

// Five levels evenly between the grid's valid extremes: each gives lines that pass
// the property check.
void checkFiveLevels(const Grid& g) {
  float mx = -1e35f, mn = 1e35f;
  for (float v : g.v)
    if (valid(v)) mx = std::max(mx, v), mn = std::min(mn, v);
  for (int k = 1; k <= 5; ++k) {
    const float L = mn + (mx - mn) * k / 6.0f;
    SCOPED_TRACE(L);
    auto lines = trace(g, {L});
    EXPECT_FALSE(lines.empty());
    checkLevel(g, L, lines);
    if (testing::Test::HasFailure()) return;
  }
}

TEST_F(Contours, GeneratedFootprintsPropertyCheck) {
  struct Case {
    int nx, ny;
    unsigned seed;
    bool holes;
  };
  const Case cases[] = {{7, 5, 1, false},   {37, 61, 2, false}, {37, 61, 3, true},
                        {120, 90, 4, true}, {49, 52, 5, false}, {365, 800, 6, false},
                        {365, 800, 7, true}, {50, 8000, 8, true}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(testing::Message() << cs.nx << " x " << cs.ny << " seed " << cs.seed);
    const Grid g = footprint(cs.nx, cs.ny, cs.seed, cs.holes);
    checkFiveLevels(g);
    if (testing::Test::HasFailure()) return;
  }
}

// The demonstration case's metrics, as they stand and masked as option x masks them
// (values outside 0.01 .. 1e30 missing), which ends lines at the carpet's edges.
TEST_F(Contours, DemoCasePropertyCheck) {
  for (auto [rows, rays] : {std::pair{300, 41}, std::pair{1500, 121}}) {
    democase::Params p;
    p.rows = rows;
    p.rays = rays;
    p.keepSignatures = false;
    const auto c = democase::makeDemoCase(p);
    for (const std::vector<float>* plane : {&c.data.maxp, &c.data.csel, &c.data.pl}) {
      for (bool mask : {false, true}) {
        SCOPED_TRACE(testing::Message() << rows << " x " << rays << (mask ? " masked" : ""));
        Grid g(c.data.cols, c.data.rows);
        g.v = *plane;
        if (mask)
          for (float& v : g.v)
            if (!(v >= 0.01f && v <= 1.0e30f)) v = 1.0e38f;
        checkFiveLevels(g);
        if (testing::Test::HasFailure()) return;
      }
    }
  }
}

// A corridor of high values snaking up the grid, one node wide: the contour around it
// is far longer than the tracer's line buffer.
Grid serpentine(int nx, int ny, bool openEnds) {
  Grid g(nx, ny, 0.0f);
  int seg = 0;
  for (int r = 2; r + 1 <= ny; r += 4, ++seg) {
    for (int c = 2; c <= nx - 1; ++c) g.at(c, r) = 1.0f;
    if (r + 4 <= ny - 1) {
      const int c = seg % 2 == 0 ? nx - 1 : 2;
      for (int k = 1; k <= 3; ++k) g.at(c, r + k) = 1.0f;
    }
  }
  if (openEnds) {
    g.at(nx, 2) = 1.0f;  // the corridor leaves the grid at its first row...
    for (int r = ny - 1; r >= 1; --r) {
      bool any = false;
      for (int c = 2; c < nx; ++c) any = any || g.at(c, r) > 0.5f;
      if (any) {  // ... and at its last
        g.at(1, r) = 1.0f;
        g.at(nx, r) = 1.0f;
        break;
      }
    }
  }
  return g;
}

// The closed serpentine opened to the left border at its first row. The scan meets
// the contour there, the first direction reaches the border at once, and the second
// runs the whole long way round.
Grid hookedSerpentine(int nx, int ny) {
  Grid g = serpentine(nx, ny, false);
  g.at(1, 3) = 1.0f;
  g.at(2, 3) = 1.0f;
  return g;
}

// The pieces of each line follow each other: a piece starts where one before it ended,
// or at the starting crossing of the line's first piece (the second direction of an
// open line); any other piece starts a new line.
void checkPieces(const Grid& g, float L, const std::vector<Line>& lines, std::size_t wantLines) {
  std::size_t starts = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    EXPECT_LE(lines[k].pts.size(), std::size_t(trx::CNTMAXLINE));
    const Pt first = lines[k].pts.front();
    bool joins = false;
    for (std::size_t m = 0; m < k; ++m)
      joins = joins || first == lines[m].pts.back() || first == lines[m].pts.front();
    starts += !joins;
  }
  EXPECT_GT(lines.size(), wantLines);  // some line came in pieces
  EXPECT_EQ(starts, wantLines);
  // Counting each joint once, the pieces cover every crossed edge exactly once.
  const float shift = shiftOf(g);
  std::map<Edge, int> seen;
  std::set<std::pair<float, float>> counted;
  for (const Line& l : lines)
    for (Pt p : l.pts) {
      if (!counted.insert({p.x, p.y}).second) continue;
      auto e = edgeOf(g, L, p, shift);
      ASSERT_TRUE(e.has_value());
      ++seen[*e];
    }
  const auto want = crossedEdges(g, L);
  EXPECT_EQ(seen.size(), want.size());
  for (const Edge& e : want) EXPECT_EQ(seen[e], 1);
}

Grid flipped(const Grid& g, bool rows, bool cols) {
  Grid f(g.nx, g.ny);
  for (int r = 1; r <= g.ny; ++r)
    for (int c = 1; c <= g.nx; ++c)
      f.at(c, r) = g.at(cols ? g.nx + 1 - c : c, rows ? g.ny + 1 - r : r);
  return f;
}

TEST_F(Contours, ClosedLineLongerThanTheBufferComesInJoinedPieces) {
  const Grid g = serpentine(365, 300, false);
  auto lines = trace(g, {0.5f});
  std::size_t n = 0;
  for (const Line& l : lines) n += l.pts.size();
  EXPECT_EQ(n - (lines.size() - 1), crossedCount(g, 0.5f) + 1);  // joints written twice
  EXPECT_EQ(lines.front().pts.front(), lines.back().pts.back());  // closed
  checkPieces(g, 0.5f, lines, 1);
}

// Long open lines, the buffer filling in the first direction (the scan meets them
// near an end) or in the second.
TEST_F(Contours, OpenLineLongerThanTheBufferComesInJoinedPieces) {
  for (int flip = 0; flip < 4; ++flip) {
    SCOPED_TRACE(flip);
    const Grid g = flipped(serpentine(365, 640, true), flip & 1, flip & 2);
    checkPieces(g, 0.5f, trace(g, {0.5f}), 3);
  }
  const Grid g = hookedSerpentine(365, 640);
  auto lines = trace(g, {0.5f});
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(onBorder(g, lines.front().pts.front()));
  for (std::size_t k = 1; k < lines.size(); ++k)
    EXPECT_EQ(lines[k].pts.front(), lines[k - 1].pts.back());
  checkPieces(g, 0.5f, lines, 1);
}

}  // namespace
