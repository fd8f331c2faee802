/*
 * Tests for the map set-up steps and their helpers validValue and frameToFeet. Each test fills the
 * global footTables either directly with makeCase or through the demonstration reader. It then
 * runs metricSetupFirst, metricSetupLevelStep or metricSetupContourStep and checks what lands in
 * mapState and mapTables. For a level step the caller first sets IMETRIC and copies that metric's
 * plane into METGRID[0]; the step itself does neither. expectedStore traces the same contours
 * again on the auxiliary channel so that the stored polylines can be compared point for point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "contour/cntrace.h"
#include "contourcheck.h"
#include "mapview/mapstate.h"
#include "mapview/metricsetup.h"
#include "platform/runtime/channels.h"
#include "platform/runtime/runtime.h"
#include "programtest.h"
#include "readdemo.h"
#include "results/foottables.h"

namespace {

using trx::footTables;
using trx::mapState;
using trx::mapTables;

// Used as a poison value: a NaN read anywhere would show up in a result, so it marks cells that
// must stay invalid or must never be read.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The default levels of a metric plane, as the result-file reader makes them.
void defaultLevels(int k, int rows, int cols) {
  // Only positive values count, so zero, which marks an invalid cell, never lowers the smallest
  // value.
  auto& ft = footTables();
  float largest = 0.0f, smallest = 100000.0f;
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) {
      const float v = ft.METGRID[k](c, r);
      if (v > 0) smallest = std::min(smallest, v), largest = std::max(largest, v);
    }
  // With no positive value the levels run 100000, 80000, 60000, 40000, 20000, 0.
  if (largest == 0.0f) {
    for (int j = 1; j <= 6; ++j) ft.LEVELS(j, k) = 100000.0f - 20000.0f * (j - 1);
    return;
  }
  // Works in tenths, truncated toward zero. For example, largest 2.0 and smallest 0.5 give imax 20
  // and imin 5.
  const int imax = static_cast<int>(largest * 10.0f), imin = static_cast<int>(smallest * 10.0f);
  // Integer division, so the lowest level can sit above the smallest value. With 20 and 3 the step
  // is 17/5 = 3, and the lowest level is 0.5, not 0.3.
  const int step = (imax - imin) / 5;
  // Level j is imax minus (6 - j) steps, so level 6 is the largest value. With 20, 5 and step 3
  // the levels are 0.5, 0.8, 1.1, 1.4, 1.7 and 2.0.
  for (int j = 1; j <= 6; ++j) ft.LEVELS(j, k) = static_cast<float>(imax - (6 - j) * step) * 0.1f;
}

// A footprint case straight into the tables: rows along the track, rays across it,
// overpressure a bell across the carpet falling to 0 (invalid) at its edges, the
// other metrics derived from it.
void makeCase(int rows, int cols) {
  auto& ft = footTables();
  ft.TRAJPTS.NTRAJ = rows;
  ft.TRAJPTS.dim = {rows, cols};
  ft.FOOTXY.dim = {rows, cols};
  // For 21 columns the middle is column 11 and the bell's width is 7. The max() keeps the width at
  // least 1 for very narrow grids.
  const double mid = (cols + 1) / 2.0, width = std::max(cols / 3.0, 1.0);
  for (int r = 1; r <= rows; ++r) {
    ft.TRAJPTS.XTRAJ[r - 1] = 500.0f * (r - 1);
    ft.TRAJPTS.YTRAJ[r - 1] = 50.0f;
    for (int c = 1; c <= cols; ++c) {
      // Each row moves 500 ft along x, with a slight skew across the rays.
      ft.FOOTXY.XGRID(c, r) = static_cast<float>(500.0 * (r - 1) + 30.0 * (c - mid));
      // Rays spread 800 ft apart from the middle column, and the row term bends the carpet
      // slightly.
      ft.FOOTXY.YGRID(c, r) = static_cast<float>(800.0 * (c - mid) + 0.02 * r * r);
      const double d = (c - mid) / width;
      // Subtracting 0.2 pushes the bell's tails below zero, so the edge columns clip to 0 and
      // count as invalid. The sine makes the height vary along the track.
      double p = 2.0 * std::exp(-d * d) * (1.0 + 0.3 * std::sin(r / 7.0)) - 0.2;
      if (p < 0.0) p = 0.0;
      ft.METGRID[1](c, r) = static_cast<float>(p);
      // Every other plane is 0 exactly where overpressure is 0, so all planes share the same
      // invalid cells.
      ft.METGRID[2](c, r) = static_cast<float>(p > 0 ? 70.0 + 10.0 * p : 0.0);
      // The logarithm is taken only for p > 0, which avoids log10(0).
      ft.METGRID[3](c, r) = p > 0 ? static_cast<float>(20.0 * std::log10(p) + 127.6) : 0.0f;
      ft.METGRID[4](c, r) = static_cast<float>(p > 0 ? 80.0 + 9.0 * p : 0.0);
      ft.METGRID[5](c, r) = static_cast<float>(p > 0 ? 60.0 + 11.0 * p : 0.0);
      ft.METGRID[6](c, r) = static_cast<float>(p > 0 ? 90.0 + 8.0 * p : 0.0);
      // Plane 0 is the working grid that the set-up reads; here it starts as a copy of the
      // overpressure plane.
      ft.METGRID[0](c, r) = ft.METGRID[1](c, r);
    }
  }
  for (int k = 1; k <= 6; ++k) defaultLevels(k, rows, cols);
}

// The demonstration case, read through the result-file reader as the program reads it.
void loadDemoCase() {
  // Clearing first means nothing from an earlier test survives under the demo data.
  trx::resetFootTables();
  testutil::readDemoCase();
}

struct Setup : testutil::ProgramTest {};

TEST_F(Setup, ExtentsBoxesTrackAndLabelDefaults) {
  makeCase(40, 21);
  auto& ft = footTables();
  ft.PRETAB.NPRET = 3;
  for (int s = 1; s <= 3; ++s) {
    ft.PRETAB.at(1, s) = -9000.0f + 1000.0f * s;
    ft.PRETAB.at(2, s) = 12000.0f - 100.0f * s;
  }
  // In this case the pre-trajectory points are (-8000, 11900), (-7000, 11800) and (-6000, 11700).
  // They lie outside the footprint, so they set xmin and ymax.
  trx::metricSetupFirst();

  // Extents over the trajectory, every ground point and the pre-trajectory.
  float xmin = 1e10f, ymin = 1e10f, xmax = -1e10f, ymax = -1e10f;
  auto widen = [&](float x, float y) {
    xmin = std::min(xmin, x), xmax = std::max(xmax, x), ymin = std::min(ymin, y), ymax = std::max(ymax, y);
  };
  for (int r = 1; r <= 40; ++r) {
    widen(ft.TRAJPTS.XTRAJ[r - 1], ft.TRAJPTS.YTRAJ[r - 1]);
    for (int c = 1; c <= 21; ++c) widen(ft.FOOTXY.XGRID(c, r), ft.FOOTXY.YGRID(c, r));
  }
  for (int s = 1; s <= 3; ++s) widen(ft.PRETAB.at(1, s), ft.PRETAB.at(2, s));
  EXPECT_EQ(xmin, -8000.0f);
  EXPECT_EQ(ymax, 11900.0f);
  // The box is padded by 5% of the span on each side.
  const float dx = 0.05f * (xmax - xmin), dy = 0.05f * (ymax - ymin);
  const std::array<float, 4> box = {xmin - dx, ymin - dy, xmax + dx, ymax + dy};
  const auto& ms = mapState();
  // After the first set-up the home box and the view are the same padded box.
  EXPECT_EQ(ms.HOMEBOX, box);
  EXPECT_EQ(ms.VIEWBOX, box);

  // The pre-trajectory followed by the first trajectory point.
  const auto& mt = mapTables();
  // The first trajectory point is added after the three pre-trajectory points, so NPRET grows from
  // 3 to 4.
  EXPECT_EQ(ft.PRETAB.NPRET, 4);
  EXPECT_EQ(mt.TRACK2X[0], -8000.0f);
  EXPECT_EQ(mt.TRACK2Y[2], 11700.0f);
  EXPECT_EQ(mt.TRACK2X[3], ft.TRAJPTS.XTRAJ[0]);
  EXPECT_EQ(mt.TRACK2Y[3], ft.TRAJPTS.YTRAJ[0]);

  // With no settings file the three label positions get these fixed defaults.
  EXPECT_EQ(ms.LABELPOS[0][0], 0.78f);
  EXPECT_EQ(ms.LABELPOS[0][1], -0.94f);
  EXPECT_EQ(ms.LABELPOS[1][0], 0.76f);
  EXPECT_EQ(ms.LABELPOS[1][1], 0.0f);
  EXPECT_EQ(ms.LABELPOS[2][0], 0.03f);
  EXPECT_EQ(ms.LABELPOS[2][1], -0.04f);
  EXPECT_FALSE(rt::isOpen(trx::CH_AUX));  // the scratch file is gone
}

TEST_F(Setup, SettingsFileKeepsLabelsAndLevels) {
  makeCase(30, 15);
  auto& ms = mapState();
  // AUXOK stands for a settings file having been read, so labels, NLEV and CURLEV set beforehand
  // must survive.
  ms.AUXOK = true;
  ms.LABELPOS[1][0] = 0.5f;
  ms.NLEV = 2;
  ms.CURLEV = {0.9f, 1.2f, 7.0f, 8.0f, 9.0f, 10.0f};
  trx::metricSetupFirst();
  EXPECT_EQ(ms.LABELPOS[1][0], 0.5f);
  // The default 0.78 is not written when a settings file is present.
  EXPECT_EQ(ms.LABELPOS[0][0], 0.0f);
  EXPECT_EQ(ms.NLEV, 2);
  EXPECT_EQ(ms.CURLEV[0], 0.9f);
  const auto& cl = mapTables().CNTLINES;
  ASSERT_GT(cl.NCLINE, 0);
  // Only the first NLEV levels are traced. Levels 7 to 10 lie above the bell's peak and would
  // produce nothing anyway.
  for (int i = 0; i < cl.NCLINE; ++i) EXPECT_TRUE(cl.CLLEVEL[i] == 1 || cl.CLLEVEL[i] == 2);

  // Without a settings file: the metric's six default levels, whatever NLEV was.
  ms.AUXOK = false;
  ms.NLEV = 2;
  trx::metricSetupFirst();
  // Without a settings file NLEV is forced back to 6.
  EXPECT_EQ(ms.NLEV, 6);
  for (int j = 1; j <= 6; ++j) EXPECT_EQ(ms.CURLEV[j - 1], footTables().LEVELS(j, 1));
}

TEST_F(Setup, Track2Lengths) {
  struct Case {
    int npret, want;
  };
  // An empty pre-trajectory stays empty, with no trajectory point added. Any other count gains
  // exactly one point, up to 8000 + 1.
  for (Case cs : {Case{0, 0}, Case{1, 2}, Case{8000, 8001}}) {
    SCOPED_TRACE(cs.npret);
    // Resetting per case keeps an earlier case's 8000 points from leaking into a later one.
    trx::resetFootTables();
    makeCase(5, 5);
    auto& ft = footTables();
    ft.PRETAB.NPRET = cs.npret;
    // Setting x to the point's number makes TRACK2X[npret - 1] equal npret when the copy is in
    // order.
    for (int s = 1; s <= cs.npret; ++s) ft.PRETAB.at(1, s) = float(s);
    trx::metricSetupFirst();
    EXPECT_EQ(ft.PRETAB.NPRET, cs.want);
    if (cs.npret > 0) {
      EXPECT_EQ(mapTables().TRACK2X[cs.npret - 1], float(cs.npret));
      EXPECT_EQ(mapTables().TRACK2X[cs.npret], ft.TRAJPTS.XTRAJ[0]);
    }
  }
}

TEST_F(Setup, ValidValueBounds) {
  // The valid range is inclusive at both ends: 0.01 ≤ v ≤ 1.0e30.
  const float lo = 0.01f, hi = 1.0e30f;
  EXPECT_TRUE(trx::validValue(lo));
  EXPECT_TRUE(trx::validValue(hi));
  EXPECT_TRUE(trx::validValue(1.0f));
  // Steps to the float just below 0.01 and, two lines on, just above 1.0e30.
  EXPECT_FALSE(trx::validValue(std::nextafter(lo, 0.0f)));
  EXPECT_FALSE(trx::validValue(std::nextafter(hi, 2.0e30f)));
  EXPECT_FALSE(trx::validValue(0.0f));
  EXPECT_FALSE(trx::validValue(-1.0f));
  EXPECT_FALSE(trx::validValue(kNaN));
  EXPECT_FALSE(trx::validValue(std::numeric_limits<float>::infinity()));
  // The mask value itself has to fall outside the valid range, so masked cells never read back as
  // data.
  EXPECT_FALSE(trx::validValue(trx::MASKVALUE));
}

TEST_F(Setup, RowSpansAndValueRange) {
  makeCase(20, 11);
  // Changes go into the working grid only; plane 1 keeps the bell.
  auto& g = footTables().METGRID[0];
  for (int c = 1; c <= 11; ++c) g(c, 4) = 0.0f;  // a row without a valid value
  for (int c = 1; c <= 11; ++c) g(c, 5) = 0.0f;
  g(3, 5) = 0.01f;                                // the smallest valid value
  g(5, 5) = kNaN;
  g(7, 5) = 1.0e30f;                              // the largest
  g(8, 5) = std::nextafter(1.0e30f, 2.0e30f);     // just beyond it
  trx::metricSetupFirst();
  const auto& mt = mapTables();
  // A row with no valid value gets the span from column 2 to column cols - 1, here 2 to 10.
  EXPECT_EQ(mt.ROWSPAN[3].first, 2);
  EXPECT_EQ(mt.ROWSPAN[3].last, 10);
  // The span runs from the first to the last valid cell. The invalid NaN at column 5 lies between
  // them and does not split it.
  EXPECT_EQ(mt.ROWSPAN[4].first, 3);
  EXPECT_EQ(mt.ROWSPAN[4].last, 7);
  // Range values are compared as the double of the float, so the float-to-double widening must be
  // the only conversion.
  EXPECT_EQ(mt.VALMIN, static_cast<double>(0.01f));
  EXPECT_EQ(mt.VALMAX, static_cast<double>(1.0e30f));

  // Other rows: the bell is 0 at the carpet's edges.
  for (int r : {1, 2, 10, 20}) {
    // The first valid column is kept once and the last is overwritten each time, matching the span
    // rule.
    int first = 0, last = 0;
    for (int c = 1; c <= 11; ++c)
      if (trx::validValue(g(c, r))) first = first ? first : c, last = c;
    EXPECT_EQ(mt.ROWSPAN[r - 1].first, first);
    EXPECT_EQ(mt.ROWSPAN[r - 1].last, last);
  }
}

TEST_F(Setup, EmptyGrid) {
  loadDemoCase();
  const int rows = footTables().TRAJPTS.NTRAJ, cols = footTables().TRAJPTS.dim.NCOLS;
  auto& g = footTables().METGRID[0];
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) g(c, r) = 0.0f;
  trx::metricSetupFirst();
  const auto& mt = mapTables();
  // With no valid cell the minimum and maximum keep their start values of 100000 and 0.
  EXPECT_EQ(mt.VALMIN, 100000.0);
  EXPECT_EQ(mt.VALMAX, 0.0);
  for (int r = 1; r <= rows; ++r) {
    // Every row falls back to the span from 2 to cols - 1.
    EXPECT_EQ(mt.ROWSPAN[r - 1].first, 2);
    EXPECT_EQ(mt.ROWSPAN[r - 1].last, cols - 1);
  }
  EXPECT_EQ(mt.CNTLINES.NCLINE, 0);
}

TEST_F(Setup, MaskingWithOptionX) {
  for (bool mask : {false, true}) {
    SCOPED_TRACE(mask);
    trx::resetFootTables();
    makeCase(15, 13);
    auto& ft = footTables();
    // These two invalid cells are placed only in the working grid, where plane 1 still holds a
    // valid bell value. They show that masking tests the working grid and does not copy invalid
    // cells from plane 1.
    ft.METGRID[0](6, 6) = kNaN;
    ft.METGRID[0](7, 6) = 2.0e30f;
    mapState().MASKOUT = mask;
    trx::metricSetupFirst();
    // Without masking the working grid is left as it was. With masking every invalid cell becomes
    // MASKVALUE and valid cells are untouched.
    for (int r = 1; r <= 15; ++r)
      for (int c = 1; c <= 13; ++c) {
        const float v1 = ft.METGRID[1](c, r), v0 = ft.METGRID[0](c, r);
        if (c == 6 && r == 6) {
          // The NaN is checked with isnan, because NaN never compares equal to itself.
          if (mask) EXPECT_EQ(v0, trx::MASKVALUE);
          else EXPECT_TRUE(std::isnan(v0));
        } else if (c == 7 && r == 6) {
          EXPECT_EQ(v0, mask ? trx::MASKVALUE : 2.0e30f);
        } else if (trx::validValue(v1)) {
          EXPECT_EQ(v0, v1);
        } else {
          EXPECT_EQ(v1, 0.0f);  // the metric plane stays as it was
          EXPECT_EQ(v0, mask ? trx::MASKVALUE : 0.0f);
        }
      }
  }
}

TEST_F(Setup, UnitAndNameOfEachMetric) {
  // Units are five characters wide, padded with spaces.
  const char* units[] = {" psf ", " dBC ", " dB  ", " PLdB", " dBA ", " dBE "};
  const char* names[] = {"Max Overpressure", "C Weighted SEL", "Peak Level",
                         "Loudness",         "A Weighted SEL", "Flat SEL"};
  makeCase(10, 7);
  trx::metricSetupFirst();
  for (int m = 1; m <= 6; ++m) {
    mapState().IMETRIC = m;
    // No plane is copied into METGRID[0] here, so only the unit and name that follow IMETRIC are
    // checked.
    trx::metricSetupLevelStep();
    EXPECT_EQ(mapTables().METUNIT, units[m - 1]);
    std::string name = names[m - 1];
    // Names are padded with spaces to 20 characters.
    name.resize(20, ' ');
    EXPECT_EQ(mapTables().METNAME, name);
  }
}

TEST_F(Setup, FramePointToFeet) {
  // The sizes include 1- and 2-cell edges and large grids; the NaN borders written below are set
  // only where a next column or row exists.
  for (int nc : {2, 3, 21, 364, 365}) {
    for (int nr : {2, 7, 8000}) {
      SCOPED_TRACE(testing::Message() << nc << " x " << nr);
      trx::resetFootTables();
      auto& f = footTables().FOOTXY;
      for (int r = 1; r <= nr; ++r)
        for (int c = 1; c <= nc; ++c) {
          // Both coordinates change along both axes, so a swapped index gives a wrong value.
          f.XGRID(c, r) = 1000.0f * c + 0.37f * r;
          f.YGRID(c, r) = -3.1f * c + 250.0f * r;
        }
      // Whatever lies beyond the grid in use must not be read.
      if (nc < trx::MAXRAYS)
        for (int r = 1; r <= nr; ++r) f.XGRID(nc + 1, r) = f.YGRID(nc + 1, r) = kNaN;
      // At the grid's far edge the interpolation weight of the next point is 0, but 0 × NaN is
      // still NaN. Reading past the last row or column would therefore show up in the result.
      if (nr < trx::MAXSTEPS)
        for (int c = 1; c <= trx::MAXRAYS; ++c) f.XGRID(c, nr + 1) = f.YGRID(c, nr + 1) = kNaN;
      // The float, then double, then float steps fix the scale's rounding. Corner results are
      // compared exactly, so the scale given to frameToFeet must be exactly this one.
      const float fc = static_cast<float>(static_cast<double>(static_cast<float>(nc - 1)) / trx::CNTFRAME);
      const float fr = static_cast<float>(static_cast<double>(static_cast<float>(nr - 1)) / trx::CNTFRAME);
      float x, y;
      // The frame's far corner maps to grid point (nc, nr) itself.
      trx::frameToFeet(trx::CNTFRAME, trx::CNTFRAME, fc, fr, nc, nr, x, y);
      EXPECT_EQ(x, f.XGRID(nc, nr));
      EXPECT_EQ(y, f.YGRID(nc, nr));
      // With v = 0 the row offset is 0, so x is column nc of row 1.
      trx::frameToFeet(trx::CNTFRAME, 0.0f, fc, fr, nc, nr, x, y);
      EXPECT_EQ(x, f.XGRID(nc, 1));
      trx::frameToFeet(0.0f, trx::CNTFRAME, fc, fr, nc, nr, x, y);
      EXPECT_EQ(y, f.YGRID(1, nr));
      // Inside: plain bilinear interpolation.
      const float u = 2.3f, v = 4.1f;
      // These are interior frame coordinates, away from every edge.
      trx::frameToFeet(u, v, fc, fr, nc, nr, x, y);
      const double p = u * fc, q = v * fr;
      // i and j are 0-based cell indices, hence the +1 and +2 below. For example, p = 3.4 gives i
      // = 3 and a = 0.4, blending columns 4 and 5 with weights 0.6 and 0.4.
      const int i = int(p), j = int(q);
      const double a = p - i, b = q - j;
      auto bil = [&](const trx::FootGrid& g) {
        return (1 - a) * ((1 - b) * g(i + 1, j + 1) + b * g(i + 1, j + 2)) +
               a * ((1 - b) * g(i + 2, j + 1) + b * g(i + 2, j + 2));
      };
      // A relative tolerance of 1e-3 allows for float against double arithmetic.
      EXPECT_NEAR(x, bil(f.XGRID), 1e-3 * std::fabs(bil(f.XGRID)));
      // y can come close to zero, where a relative bound shrinks to nothing, so a small absolute
      // term is added.
      EXPECT_NEAR(y, bil(f.YGRID), 1e-3 * std::fabs(bil(f.YGRID)) + 1e-2);
    }
  }
  // One column: every point maps onto column 1.
  trx::resetFootTables();
  // With one column the column scale is 0, and column 2 is NaN so that any read of it would show.
  auto& f = footTables().FOOTXY;
  for (int r = 1; r <= 4; ++r) f.XGRID(1, r) = 10.0f * r, f.XGRID(2, r) = kNaN;
  float x, y;
  trx::frameToFeet(3.0f, trx::CNTFRAME, 0.0f, 0.6f, 1, 4, x, y);
  // The expected x is column 1 of row 4, the last row.
  EXPECT_EQ(x, 40.0f);
}

// What the store must hold: the tracer's lines level by level, each handed over in
// pieces of at most CNTREADPTS points that continue each other, mapped to feet.
struct Stored {
  // The level number k, counted from 1 in the order of CURLEV.
  int level;
  std::vector<float> x, y;
};
// The expected pieces are built in the same level order as the store.
std::vector<Stored> expectedStore() {
  auto& ft = footTables();
  const auto& ms = mapState();
  const int nc = ft.TRAJPTS.dim.NCOLS, nr = ft.TRAJPTS.NTRAJ;
  const float fc = static_cast<float>(static_cast<double>(static_cast<float>(nc - 1)) / trx::CNTFRAME);
  const float fr = static_cast<float>(static_cast<double>(static_cast<float>(nr - 1)) / trx::CNTFRAME);
  std::vector<Stored> out;
  for (int k = 1; k <= ms.NLEV; ++k) {
    // A fresh scratch channel per level means readBack sees only that level's lines.
    rt::openScratch(trx::CH_AUX);
    // One level per call: the level pointer, the count 1 and the level number k. The grid is
    // traced in frame units from 0 to CNTFRAME on both axes.
    trx::CNTRACE(ft.METGRID[0].data(), trx::MAXRAYS, trx::MAXSTEPS, nc, nr, 0, 0, trx::CNTFRAME, trx::CNTFRAME,
                 &ms.CURLEV[k - 1], 1, k, trx::CH_AUX);
    for (const auto& l : contourcheck::readBack(trx::CH_AUX)) {
      std::size_t at = 0;
      for (;;) {
        // Pieces overlap by one point because each starts where the last one ended. If CNTREADPTS
        // were 4, a 9-point line would give points 0–3, 3–6 and 6–8.
        const std::size_t end = std::min(l.pts.size(), at + trx::CNTREADPTS);
        Stored s{k, {}, {}};
        for (std::size_t m = at; m < end; ++m) {
          float x, y;
          trx::frameToFeet(l.pts[m].x, l.pts[m].y, fc, fr, nc, nr, x, y);
          s.x.push_back(x);
          s.y.push_back(y);
        }
        out.push_back(std::move(s));
        if (end == l.pts.size()) break;
        // Stepping back one point repeats the previous piece's last point as the next piece's
        // first.
        at = end - 1;
      }
    }
    // Closing the channel leaves it shut, matching what the set-up itself must do.
    rt::closeChannel(trx::CH_AUX);
  }
  return out;
}

void expectStoreIs(const std::vector<Stored>& want) {
  const auto& cl = mapTables().CNTLINES;
  // CLSTART holds 1-based offsets. Line i occupies CLSTART[i] to CLSTART[i + 1] - 1, so one more
  // entry than NCLINE is read.
  ASSERT_EQ(cl.NCLINE, int(want.size()));
  EXPECT_EQ(cl.CLSTART[0], 1);
  for (int i = 0; i < cl.NCLINE; ++i) {
    const Stored& s = want[i];
    EXPECT_EQ(cl.CLLEVEL[i], s.level);
    ASSERT_EQ(cl.CLSTART[i + 1] - cl.CLSTART[i], int(s.x.size()));
    for (std::size_t m = 0; m < s.x.size(); ++m) {
      // Coordinates are compared exactly, so the store must map points through frameToFeet with
      // the same scales.
      ASSERT_EQ(cl.CLX[cl.CLSTART[i] - 1 + m], s.x[m]);
      ASSERT_EQ(cl.CLY[cl.CLSTART[i] - 1 + m], s.y[m]);
    }
  }
  // Nothing may have been dropped while the store had room.
  EXPECT_EQ(cl.CLDROPPED, 0);
}

TEST_F(Setup, ContourPolylinesInFeet) {
  makeCase(300, 41);
  trx::metricSetupFirst();
  const auto want = expectedStore();
  EXPECT_GT(want.size(), 6u);
  expectStoreIs(want);
  EXPECT_FALSE(rt::isOpen(trx::CH_AUX));

  // The store's points lie within the footprint's extents.
  const auto& cl = mapTables().CNTLINES;
  const auto& box = mapState().HOMEBOX;
  // CLSTART[NCLINE] - 1 is the total number of stored points.
  for (int k = 0; k < cl.CLSTART[cl.NCLINE] - 1; ++k) {
    ASSERT_GE(cl.CLX[k], box[0]);
    ASSERT_LE(cl.CLX[k], box[2]);
    ASSERT_GE(cl.CLY[k], box[1]);
    ASSERT_LE(cl.CLY[k], box[3]);
  }
}

// Contours along a long track are far longer than the reader's arrays: the store
// holds every point, in pieces that continue each other.
TEST_F(Setup, LongContoursAreStoredWhole) {
  // 3000 rows along the track give contours longer than one CNTREADPTS piece.
  makeCase(3000, 41);
  trx::metricSetupFirst();
  const auto want = expectedStore();
  std::size_t longest = 0;
  // Counts joins, where a piece of the same level starts at the previous piece's last point, as
  // the splitting in expectedStore produces.
  for (std::size_t k = 1; k < want.size(); ++k) {
    if (want[k].level == want[k - 1].level && want[k].x.front() == want[k - 1].x.back() &&
        want[k].y.front() == want[k - 1].y.back())
      ++longest;
  }
  EXPECT_GT(longest, 0u);  // some line did come in pieces
  expectStoreIs(want);
}

// F12: the next metric's grid, levels, range and contours; the view, the label
// positions and TRACK2 stay as they were.
TEST_F(Setup, LevelStepKeepsViewAndLabels) {
  makeCase(60, 31);
  auto& ft = footTables();
  ft.PRETAB.NPRET = 2;
  ft.PRETAB.at(1, 1) = -3000.0f;
  ft.PRETAB.at(1, 2) = -1500.0f;
  trx::metricSetupFirst();
  auto& ms = mapState();
  // Stands for a user zoom that the level step must not reset.
  ms.VIEWBOX = {1.0f, 2.0f, 300.0f, 400.0f};  // zoomed
  ms.LABELPOS[2][0] = 0.4f;                   // dragged
  const auto home = ms.HOMEBOX;
  const float t2 = mapTables().TRACK2X[2];

  ms.IMETRIC = 2;
  // Copying the plane is the caller's job; the level step reads only the working grid.
  ft.METGRID[0] = ft.METGRID[2];
  trx::metricSetupLevelStep();
  EXPECT_EQ(ms.VIEWBOX, (std::array<float, 4>{1.0f, 2.0f, 300.0f, 400.0f}));
  EXPECT_EQ(ms.HOMEBOX, home);
  EXPECT_EQ(ms.LABELPOS[2][0], 0.4f);
  // 3 is the two pre-trajectory points plus the one added by the first set-up. A level step must
  // not add another.
  EXPECT_EQ(ft.PRETAB.NPRET, 3);
  EXPECT_EQ(mapTables().TRACK2X[2], t2);
  EXPECT_EQ(mapTables().METUNIT, " dBC ");
  for (int j = 1; j <= 6; ++j) EXPECT_EQ(ms.CURLEV[j - 1], ft.LEVELS(j, 2));
  EXPECT_EQ(ms.NLEV, 6);
  // Every valid value of plane 2 is 70 + 10p with p > 0, so the minimum lies above 70.
  EXPECT_GT(mapTables().VALMIN, 70.0);
  expectStoreIs(expectedStore());

  // With a settings file, a level count lowered by F4 stays across F12.
  ms.AUXOK = true;
  // With a settings file the lowered count stays at 3, but all six CURLEV entries still take
  // metric 4's levels.
  ms.NLEV = 3;
  ms.IMETRIC = 4;
  ft.METGRID[0] = ft.METGRID[4];
  trx::metricSetupLevelStep();
  EXPECT_EQ(ms.NLEV, 3);
  for (int j = 1; j <= 6; ++j) EXPECT_EQ(ms.CURLEV[j - 1], ft.LEVELS(j, 4));
  expectStoreIs(expectedStore());
}

// F4: only the contours change.
TEST_F(Setup, ContourStep) {
  makeCase(60, 31);
  trx::metricSetupFirst();
  auto& ms = mapState();
  ms.NLEV = 2;
  ms.CURLEV[0] = 0.5f;
  ms.CURLEV[1] = 1.0f;
  // Only the contours are rebuilt, from the current NLEV and CURLEV.
  trx::metricSetupContourStep();
  expectStoreIs(expectedStore());
  for (int i = 0; i < mapTables().CNTLINES.NCLINE; ++i) EXPECT_LE(mapTables().CNTLINES.CLLEVEL[i], 2);

  // With no levels, no line is stored and the scratch channel is still left closed.
  ms.NLEV = 0;
  trx::metricSetupContourStep();
  EXPECT_EQ(mapTables().CNTLINES.NCLINE, 0);
  EXPECT_FALSE(rt::isOpen(trx::CH_AUX));
}

// More points than the store holds: it fills to the last place and no further, and
// the points left out are counted and reported.
TEST_F(Setup, FullStoreKeepsWhatFits) {
  // Feet equal grid numbers here, so x of any stored point is a column number from 1 to cols.
  auto& ft = footTables();
  const int rows = 8000, cols = 365;
  ft.TRAJPTS.NTRAJ = rows;
  ft.TRAJPTS.dim = {rows, cols};
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) {
      ft.FOOTXY.XGRID(c, r) = float(c);
      ft.FOOTXY.YGRID(c, r) = float(r);
    }
  // A corridor snaking up the whole grid: its contour has some 1.4 million points.
  auto& g = ft.METGRID[0];
  // Rows 2, 6, …, 7998 get a corridor, 2000 in all. seg alternates which end the 3-cell link to
  // the next corridor uses, so the corridors join into one snake.
  int seg = 0;
  // Row 1, row 8000 and columns 1 and 365 stay 0, so the contour closes inside the grid.
  for (int r = 2; r + 1 <= rows; r += 4, ++seg) {
    for (int c = 2; c <= cols - 1; ++c) g(c, r) = 1.0f;
    if (r + 4 <= rows - 1)
      for (int k = 1; k <= 3; ++k) g(seg % 2 == 0 ? cols - 1 : 2, r + k) = 1.0f;
  }
  auto& ms = mapState();
  // With a settings file, the one level of 0.5 set here is kept instead of the defaults.
  ms.AUXOK = true;
  ms.NLEV = 1;
  ms.CURLEV[0] = 0.5f;
  std::ostringstream out;
  // Captures standard output so the dropped-points report can be checked.
  rt::setStdOut(&out);
  trx::metricSetupFirst();

  const auto& cl = mapTables().CNTLINES;
  // Exactly CNTCAP points are stored: the next free offset is CNTCAP + 1.
  EXPECT_EQ(cl.CLSTART[cl.NCLINE], trx::CNTCAP + 1);
  EXPECT_GT(cl.CLDROPPED, 500000);
  // Each stored line keeps at least two points, even when the store fills.
  for (int i = 0; i < cl.NCLINE; ++i) EXPECT_GE(cl.CLSTART[i + 1] - cl.CLSTART[i], 2);
  EXPECT_NE(out.str().find("contour points"), std::string::npos);
  // The last point stored is a true point of the contour, in the grid's frame of feet.
  EXPECT_GE(cl.CLX[trx::CNTCAP - 1], 1.0f);
  EXPECT_LE(cl.CLX[trx::CNTCAP - 1], float(cols));
  EXPECT_FALSE(rt::isOpen(trx::CH_AUX));
}

// The first set-up on the demonstration case, one row made all invalid.
TEST_F(Setup, DemoCaseFirstSetup) {
  loadDemoCase();
  auto& ft = footTables();
  const int rows = ft.TRAJPTS.NTRAJ, cols = ft.TRAJPTS.dim.NCOLS;
  ASSERT_EQ(rows, 300);
  ASSERT_EQ(cols, 41);
  const int npret = ft.PRETAB.NPRET;
  ASSERT_GT(npret, 0);
  // 0.005 is nonzero but below 0.01, so row 17 has no valid value at all.
  for (int c = 1; c <= cols; ++c) ft.METGRID[0](c, 17) = 0.005f;
  trx::metricSetupFirst();

  const auto& ms = mapState();
  const auto& mt = mapTables();
  EXPECT_EQ(ms.NLEV, 6);
  for (int j = 1; j <= 6; ++j) EXPECT_EQ(ms.CURLEV[j - 1], ft.LEVELS(j, 1));
  EXPECT_EQ(mt.METUNIT, " psf ");
  EXPECT_EQ(ft.PRETAB.NPRET, npret + 1);

  // Same start values as the set-up uses, so an empty grid would give 100000 and 0.
  double vmin = 100000.0, vmax = 0.0;
  for (int r = 1; r <= rows; ++r) {
    int first = 0, last = 0;
    for (int c = 1; c <= cols; ++c) {
      const float v = ft.METGRID[0](c, r);
      // The same inclusive bounds as validValue, written out inline.
      if (!(v >= 0.01f && v <= 1.0e30f)) continue;
      first = first ? first : c;
      last = c;
      vmin = std::min(vmin, double(v));
      vmax = std::max(vmax, double(v));
    }
    if (r == 17) {
      EXPECT_EQ(first, 0);
      // A row with no valid value gets the fallback span from 2 to cols - 1.
      EXPECT_EQ(mt.ROWSPAN[r - 1].first, 2);
      EXPECT_EQ(mt.ROWSPAN[r - 1].last, cols - 1);
    } else {
      ASSERT_GT(first, 0);
      EXPECT_EQ(mt.ROWSPAN[r - 1].first, first);
      EXPECT_EQ(mt.ROWSPAN[r - 1].last, last);
    }
  }
  EXPECT_EQ(mt.VALMIN, vmin);
  EXPECT_EQ(mt.VALMAX, vmax);

  const auto want = expectedStore();
  EXPECT_GT(want.size(), 6u);
  expectStoreIs(want);
  const auto& cl = mt.CNTLINES;
  const auto& box = ms.HOMEBOX;
  for (int k = 0; k < cl.CLSTART[cl.NCLINE] - 1; ++k) {
    ASSERT_GE(cl.CLX[k], box[0]);
    ASSERT_LE(cl.CLX[k], box[2]);
    ASSERT_GE(cl.CLY[k], box[1]);
    ASSERT_LE(cl.CLY[k], box[3]);
  }
}

// Option x on the demonstration case, then F12 round all six metrics: each metric is
// masked afresh in the working grid only, and the view, the home box, the label
// positions and TRACK2 stay as the first set-up (and the user) left them.
TEST_F(Setup, DemoCaseMaskingAndLevelSteps) {
  loadDemoCase();
  auto& ft = footTables();
  const int rows = ft.TRAJPTS.NTRAJ, cols = ft.TRAJPTS.dim.NCOLS;
  auto& ms = mapState();
  ms.MASKOUT = true;
  // Index 0 is unused; planes[k] keeps an untouched copy of metric k's whole plane.
  std::vector<float> planes[7];
  for (int k = 1; k <= 6; ++k) planes[k].assign(ft.METGRID[k].data(), ft.METGRID[k].data() + trx::MAXSTEPS * trx::MAXRAYS);
  trx::metricSetupFirst();
  ms.VIEWBOX = {-1000.0f, -2000.0f, 5000.0f, 7000.0f};
  ms.LABELPOS[0][1] = -0.5f;
  const auto home = ms.HOMEBOX;
  const int npret = ft.PRETAB.NPRET;
  const float t2x = mapTables().TRACK2X[npret - 1], t2y = mapTables().TRACK2Y[npret - 1];

  int masked = 0;
  // The first pass on metric 1 uses the first set-up's result. The final 1 runs a real level step
  // back to metric 1, which the masked count allows.
  for (int m : {1, 2, 3, 4, 5, 6, 1}) {
    SCOPED_TRACE(m);
    if (m != 1 || masked > 0) {
      ms.IMETRIC = m;
      ft.METGRID[0] = ft.METGRID[m];
      trx::metricSetupLevelStep();
    }
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= cols; ++c) {
        const float v = ft.METGRID[m](c, r);
        // The copy is indexed ray-fastest, with MAXRAYS values per row, matching the planes'
        // storage order.
        ASSERT_EQ(v, planes[m][std::size_t(r - 1) * trx::MAXRAYS + (c - 1)]);  // untouched
        if (trx::validValue(v)) {
          ASSERT_EQ(ft.METGRID[0](c, r), v);
        } else {
          // Masking writes MASKVALUE into the working grid, while the plane itself stays as it was
          // read.
          ASSERT_EQ(ft.METGRID[0](c, r), trx::MASKVALUE);
          ++masked;
        }
      }
    EXPECT_EQ(ms.VIEWBOX, (std::array<float, 4>{-1000.0f, -2000.0f, 5000.0f, 7000.0f}));
    EXPECT_EQ(ms.HOMEBOX, home);
    EXPECT_EQ(ms.LABELPOS[0][1], -0.5f);
    // The label's default x stays 0.78 while its dragged y is kept.
    EXPECT_EQ(ms.LABELPOS[0][0], 0.78f);
    EXPECT_EQ(ft.PRETAB.NPRET, npret);
    EXPECT_EQ(mapTables().TRACK2X[npret - 1], t2x);
    EXPECT_EQ(mapTables().TRACK2Y[npret - 1], t2y);
    // The unit must follow the metric each time.
    EXPECT_EQ(mapTables().METUNIT, std::string(trx::metric(m).unit));
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(ms.CURLEV[j - 1], ft.LEVELS(j, m));
    expectStoreIs(expectedStore());
  }
  EXPECT_GT(masked, 0);  // the demo's rays beyond the cut-off carry no boom
}

}  // namespace
