#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "casewriter.h"
#include "democase.h"
#include "platform/runtime/channels.h"
#include "pointboom/boomsat.h"
#include "pointboom/pointaxes.h"
#include "pointboom/pointdata.h"
#include "pointboom/sigfiles.h"
#include "results/foottables.h"
#include "results/rayclass.h"
#include "storedsigs.h"
#include "testutil.h"
#include "trxfoot.h"

namespace fs = std::filesystem;
using democase::Case;
using democase::Params;

namespace {

// The default case is built once: most tests only look at it.
const Case& defaultCase() {
  static const Case c = democase::makeDemoCase(Params{});
  return c;
}

std::size_t at(const Case& c, int row, int col) {  // 1-based row and column
  return static_cast<std::size_t>(row - 1) * c.data.cols + (col - 1);
}
int cls(const Case& c, int row, int col) { return trx::rayClassByte(c.data.ray[at(c, row, col)]); }
int rec(const Case& c, int row, int col) { return trx::rayRecord(c.data.ray[at(c, row, col)]); }
int centreCol(const Case& c) { return (c.data.cols + 1) / 2; }

using testutil::slurp;

struct TempDir : testutil::InTempDir {
  std::string file(const std::string& n) { return (dir / n).string(); }
};

// Record numbers in grid order must run 1, 2, 3, ... with no gap or repeat, so
// that every ray word points at the record written for that very ray.
void expectRecordsInGridOrder(const Case& c) {
  int32_t expected = 1;
  for (std::size_t i = 0; i < c.data.ray.size(); ++i) {
    int32_t r = trx::rayRecord(c.data.ray[i]);
    if (r == 0) continue;
    ASSERT_EQ(r, expected) << "ray word " << i;
    ++expected;
  }
  EXPECT_EQ(static_cast<std::size_t>(expected - 1), c.ind.size());
}

// The time axis of the point display's first pass over these samples (seconds), with
// sample 45 as time zero; every sample drawn that is not quiet must lie on it.
void expectWaveOnTheFirstTimeAxis(const float* T, const float* P, int npts, int ng, const std::string& what) {
  auto sig = std::make_unique<trx::PbSig>();
  sig->PBNPTS = npts;
  sig->PBNG = ng;
  for (int i = 0; i < npts; ++i) {
    sig->PBT[static_cast<std::size_t>(i)] = (T[i] - T[44]) * 1000.0f;
    sig->PBP[static_cast<std::size_t>(i)] = P[i];
  }
  const trx::TimeAxis ax = trx::timeAxis(*sig, trx::PointDisplayState{});
  ASSERT_TRUE(ax.hasSpan) << what;
  for (int i = 0; i < ng; ++i) {
    const float t = sig->PBT[static_cast<std::size_t>(i)];
    if (P[i] != 0.0f) {
      ASSERT_GE(t, ax.x0) << what << ": sample " << i + 1 << " of " << P[i] << " psf before the axis";
      ASSERT_LE(t, ax.x1) << what << ": sample " << i + 1 << " of " << P[i] << " psf after the axis";
    }
  }
}

}  // namespace

struct DemoSizes : ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(DemoSizes, GridsTablesAndRecordsAgree) {
  Params p;
  p.rows = GetParam().first;
  p.rays = GetParam().second;
  const Case c = democase::makeDemoCase(p);
  const auto& d = c.data;
  const std::size_t n = static_cast<std::size_t>(p.rows) * p.rays;
  EXPECT_EQ(d.rows, p.rows);
  EXPECT_EQ(d.cols, p.rays);
  for (auto* g : {&d.x, &d.y, &d.z, &d.t, &d.phi, &d.maxp, &d.csel, &d.pl, &d.asel, &d.lfla})
    EXPECT_EQ(g->size(), n);
  EXPECT_EQ(d.ray.size(), n);
  EXPECT_EQ(d.lat.size(), n);
  EXPECT_EQ(d.lon.size(), n);
  for (auto* g : {&d.trajX, &d.trajY, &d.trajZ, &d.trajT}) EXPECT_EQ(g->size(), static_cast<std::size_t>(p.rows));
  ASSERT_EQ(d.pretraj.size(), static_cast<std::size_t>(democase::PRETRAJ_STEPS));
  EXPECT_LT(d.pretraj.back()[3], d.trajT.front());  // flown before row 1
  EXPECT_LT(d.pretraj.back()[0], d.trajX.front());
  ASSERT_TRUE(d.origin.has_value());
  EXPECT_TRUE(d.originAsDouble);
  EXPECT_EQ(d.origin->first, democase::ORIGIN_LON);
  EXPECT_EQ(d.origin->second, democase::ORIGIN_LAT);

  EXPECT_EQ(c.ens.size(), c.ind.size());
  EXPECT_EQ(c.sig.size(), c.ind.size());
  EXPECT_EQ(c.sigDuration.size(), c.ind.size());
  expectRecordsInGridOrder(c);
  for (std::size_t i = 0; i < n; ++i) {
    int k = trx::rayClassByte(d.ray[i]);
    ASSERT_GE(k, trx::RAY_NONE);
    ASSERT_LE(k, trx::RAY_POSTFOCUS);
    // Small cases give every ray inside the cut-off a signature.
    EXPECT_EQ(trx::rayRecord(d.ray[i]) == 0, k == trx::RAY_NONE) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DemoSizes,
                         ::testing::Values(std::pair{300, 41}, std::pair{40, 7}, std::pair{1, 1}, std::pair{2, 2},
                                           std::pair{12, 365}));

TEST(DemoCase, IndexRecordsDescribeTheirRay) {
  const Case& c = defaultCase();
  const auto& d = c.data;
  for (int r = 1; r <= d.rows; ++r) {
    for (int col = 1; col <= d.cols; ++col) {
      int k = rec(c, r, col);
      if (k == 0) continue;
      const std::size_t i = at(c, r, col);
      const auto& x = c.ind[static_cast<std::size_t>(k - 1)];
      ASSERT_EQ(x.type, cls(c, r, col));
      ASSERT_EQ(x.tac, d.trajT[static_cast<std::size_t>(r - 1)]);
      ASSERT_EQ(x.acx, d.trajX[static_cast<std::size_t>(r - 1)]);
      ASSERT_EQ(x.acy, d.trajY[static_cast<std::size_t>(r - 1)]);
      ASSERT_EQ(x.acz, d.trajZ[static_cast<std::size_t>(r - 1)]);
      ASSERT_EQ(x.phi, d.phi[i]);
      ASSERT_EQ(x.gx, d.x[i]);
      ASSERT_EQ(x.gy, d.y[i]);
      ASSERT_EQ(x.gt, d.t[i]);
      ASSERT_EQ(x.psf, d.maxp[i]);
      ASSERT_EQ(x.lflat, d.lfla[i]);
      ASSERT_EQ(x.lasel, d.asel[i]);
      ASSERT_EQ(x.lcsel, d.csel[i]);
      ASSERT_EQ(x.pl, d.pl[i]);
      ASSERT_NEAR(x.mach, democase::machAt(r, d.rows), 1e-6);
    }
  }
}

TEST(DemoCase, RaysAreStraightFromTheAircraftToTheGround) {
  const Case& c = defaultCase();
  for (std::size_t k = 0; k < c.ind.size(); ++k) {
    const auto& x = c.ind[k];
    const auto& e = c.ens[k];
    // A unit vector pointing down, leaving the aircraft on the Mach cone.
    ASSERT_NEAR(double(e.d1) * e.d1 + double(e.d2) * e.d2 + double(e.d3) * e.d3, 1.0, 1e-6);
    ASSERT_LT(e.d3, 0.0f);
    ASSERT_NEAR(e.d1, 1.0 / x.mach, 1e-6);
    // The ray runs at the speed of sound from emission to arrival ...
    double len = (double(x.gt) - x.tac) * democase::SOUND_SPEED;
    ASSERT_NEAR(x.acx + len * e.d1, x.gx, 2.0) << k;
    ASSERT_NEAR(x.acy + len * e.d2, x.gy, 2.0) << k;
    ASSERT_NEAR(x.acz + len * e.d3, democase::GROUND_Z0 + democase::GROUND_SLOPE_Y * x.gy, 2.0) << k;
    // ... and an azimuth to the right of the track lands on the right (-y).
    if (x.phi > 0) {
      ASSERT_LT(x.gy, 0.0f);
    } else if (x.phi < 0) {
      ASSERT_GT(x.gy, 0.0f);
    }
  }
}

TEST(DemoCase, GroundElevationFollowsTheTerrain) {
  const auto& d = defaultCase().data;
  for (std::size_t i = 0; i < d.x.size(); ++i)
    ASSERT_NEAR(d.z[i], democase::GROUND_Z0 + democase::GROUND_SLOPE_Y * d.y[i], 0.01) << i;
}

TEST(DemoCase, FootprintFoldsInTheBurst) {
  const Case& c = defaultCase();
  const auto& d = c.data;
  ASSERT_GT(c.foldFirstRow, 0);
  // The fold lies where the burst accelerates the aircraft.
  EXPECT_GE(c.foldFirstRow, democase::burstRow(d.rows) - 1);
  EXPECT_LE(c.foldLastRow, democase::burstRow(d.rows) + democase::BURST_STEPS);
  EXPECT_GE(c.foldLastRow - c.foldFirstRow, 3);

  // Later rays land behind earlier ones, under the track too.
  const int mid = centreCol(c);
  int backward = 0;
  for (int r = c.foldFirstRow; r < c.foldLastRow; ++r)
    backward += d.x[at(c, r + 1, mid)] < d.x[at(c, r, mid)];
  EXPECT_GE(backward, 3);

  for (int col = 1; col <= d.cols; ++col) {
    int focus = 0;
    bool folds = false, throughout = true;  // inside the cut-off over the whole fold
    for (int r = 1; r <= d.rows; ++r) {
      const int k = cls(c, r, col);
      if (k == trx::RAY_NONE) {
        if (r >= c.foldFirstRow && r <= c.foldLastRow) throughout = false;
        continue;
      }
      if (r < c.foldFirstRow || r > c.foldLastRow) {
        ASSERT_EQ(k, trx::RAY_CARPET) << r << " " << col;
      }
      focus += k == trx::RAY_FOCUS;
      if (r < d.rows && cls(c, r + 1, col) != trx::RAY_NONE && d.x[at(c, r + 1, col)] < d.x[at(c, r, col)]) {
        // Both ends of a backward step belong to the focus band.
        folds = true;
        ASSERT_NE(k, trx::RAY_CARPET) << r << " " << col;
        ASSERT_NE(cls(c, r + 1, col), trx::RAY_CARPET) << r << " " << col;
      }
    }
    // A column that folds turns back twice: two focus rows around the post-focus
    // ones. (Near the edge the cut-off widens during the burst and shows only the end.)
    if (folds && throughout) {
      EXPECT_EQ(focus, 2) << col;
    }
  }
}

TEST(DemoCase, FocusRaysTurnTheGroundPositionAround) {
  const Case& c = defaultCase();
  const auto& d = c.data;
  for (int col = 1; col <= d.cols; ++col) {
    for (int r = 2; r < d.rows; ++r) {
      const int k = cls(c, r, col);
      const float back = d.x[at(c, r, col)] - d.x[at(c, r - 1, col)];
      const float ahead = d.x[at(c, r + 1, col)] - d.x[at(c, r, col)];
      if (k == trx::RAY_FOCUS) {
        ASSERT_LT(back * ahead, 0.0f) << r << " " << col;
      }
      if (k == trx::RAY_POSTFOCUS) {
        ASSERT_LT(back, 0.0f) << r << " " << col;
        ASSERT_LT(ahead, 0.0f) << r << " " << col;
      }
    }
  }
}

TEST(DemoCase, OverpressureIsThatOfAPlausibleBoom) {
  const Case& c = defaultCase();
  const auto& d = c.data;
  const int mid = centreCol(c);
  ASSERT_EQ(d.phi[at(c, 1, mid)], 0.0f);
  for (int r = 1; r <= d.rows; ++r) {
    const float under = d.maxp[at(c, r, mid)];
    if (cls(c, r, mid) == trx::RAY_CARPET) {
      EXPECT_GE(under, 1.0f) << r;
      EXPECT_LE(under, 2.0f) << r;
    } else if (cls(c, r, mid) == trx::RAY_FOCUS) {
      EXPECT_GT(under, 2.0f) << r;
    }
    // Away from the fold, the boom weakens towards the sides.
    if (r < c.foldFirstRow - 1 || r > c.foldLastRow + 1) {
      for (int col = mid + 1; col <= d.cols; ++col) {
        if (cls(c, r, col) == trx::RAY_NONE) break;
        ASSERT_LT(d.maxp[at(c, r, col)], d.maxp[at(c, r, col - 1)]) << r << " " << col;
        ASSERT_EQ(d.maxp[at(c, r, col)], d.maxp[at(c, r, d.cols + 1 - col)]) << r << " " << col;
      }
    }
  }
  // Focus and post-focus rays are boosted above the carpet boom of the rows
  // before the fold and of the first row after it.
  const int before = c.foldFirstRow - 1, after = c.foldLastRow + 1;
  ASSERT_GE(before, 1);
  ASSERT_LE(after, d.rows);
  for (int r = c.foldFirstRow; r <= c.foldLastRow; ++r) {
    for (int col = 1; col <= d.cols; ++col) {
      const int k = cls(c, r, col);
      if (k == trx::RAY_NONE || k == trx::RAY_CARPET || cls(c, after, col) == trx::RAY_NONE) continue;
      EXPECT_GT(d.maxp[at(c, r, col)], 1.05f * d.maxp[at(c, after, col)]) << r << " " << col;
    }
  }
  // Each focus ray is well above the carpet boom of its row's neighbours.
  for (int r = 3; r <= d.rows; ++r) {
    for (int col = 1; col <= d.cols; ++col) {
      if (cls(c, r, col) == trx::RAY_FOCUS && cls(c, r - 2, col) == trx::RAY_CARPET) {
        EXPECT_GT(d.maxp[at(c, r, col)], 1.8f * d.maxp[at(c, r - 2, col)]) << r << " " << col;
      }
    }
  }
}

TEST(DemoCase, LevelsFollowThePeak) {
  const auto& d = defaultCase().data;
  for (std::size_t i = 0; i < d.maxp.size(); ++i) {
    if (trx::rayClassByte(d.ray[i]) == trx::RAY_NONE) continue;
    const float lp = 20.0f * std::log10(d.maxp[i]);
    ASSERT_NEAR(d.pl[i] - lp, 100.0f, 1e-3f) << i;
    // The exposure levels share the duration term, so their differences are fixed.
    ASSERT_NEAR(d.csel[i] - d.asel[i], 25.0f, 1e-3f) << i;
    ASSERT_NEAR(d.lfla[i] - d.asel[i], 34.0f, 1e-3f) << i;
    ASSERT_NEAR(d.asel[i] - lp, 72.0f, 3.0f) << i;
  }
}

TEST(DemoCase, FootprintHasAnEdge) {
  const Case& c = defaultCase();
  const auto& d = c.data;
  int none = 0;
  for (int r = 1; r <= d.rows; ++r) {
    // The valid rays of a row are one run about the track.
    int first = 0, last = 0;
    for (int col = 1; col <= d.cols; ++col) {
      if (cls(c, r, col) == trx::RAY_NONE) {
        ++none;
        const std::size_t i = at(c, r, col);
        ASSERT_EQ(d.ray[i], 0);
        for (float v : {d.maxp[i], d.csel[i], d.pl[i], d.asel[i], d.lfla[i]}) ASSERT_EQ(v, 0.0f);
        continue;
      }
      if (!first) first = col;
      ASSERT_TRUE(last == 0 || last == col - 1) << "row " << r << " has a hole at " << col;
      last = col;
    }
    ASSERT_EQ(first + last, d.cols + 1) << r;  // symmetric about the track
  }
  EXPECT_GT(none, 0);
  EXPECT_EQ(cls(c, 1, 1), trx::RAY_NONE);
  EXPECT_EQ(cls(c, 1, d.cols), trx::RAY_NONE);
  // The cut-off widens with the Mach number.
  EXPECT_EQ(cls(c, d.rows, 2), trx::RAY_CARPET);
}

TEST(DemoCase, LatitudeAndLongitudeMatchTheFlatEarthScaling) {
  const auto& d = defaultCase().data;
  for (std::size_t i = 0; i < d.x.size(); i += 7) {
    const double lat = d.y[i] / democase::FEET_PER_DEGREE + democase::ORIGIN_LAT;
    const double lon = d.x[i] / (std::cos(lat / democase::DEG_PER_RAD) * democase::FEET_PER_DEGREE) +
                       democase::ORIGIN_LON;
    // The grids are single precision, the lat/lon records double.
    ASSERT_NEAR(d.lat[i], lat, 1e-7) << i;
    ASSERT_NEAR(d.lon[i], lon, 1e-7) << i;
  }
  // About the origin: under the track at the middle of the flight.
  const double span = (d.lon.back() - d.lon.front());
  EXPECT_GT(span, 0.0);
  EXPECT_NEAR(d.lat[static_cast<std::size_t>(d.cols / 2)], democase::ORIGIN_LAT, 1e-9);
}

// Quiet before the front shock, which rises right after sample 45, and quiet after the
// tail shock; evenly spaced from the boom's own start at 0.
TEST(DemoCase, SignaturesAreQuietNWavesRunningFromTheirOwnStart) {
  const Case& c = defaultCase();
  constexpr std::size_t front = democase::SIG_QUIET_BEFORE;      // sample 45: the shock's foot
  constexpr std::size_t tail = 199 - democase::SIG_QUIET_AFTER;  // the tail shock's foot
  for (std::size_t k = 0; k < c.ind.size(); ++k) {
    const auto& s = c.sig[k];
    ASSERT_EQ(s.t[0], 0.0f);  // the arrival time is the index record's, not the signature's
    const float step = s.t[199] / 199.0f;
    for (std::size_t i = 1; i < 200; ++i) ASSERT_NEAR(s.t[i] - s.t[i - 1], step, 1e-3f * step) << k << " " << i;
    for (std::size_t i = 0; i <= front; ++i) ASSERT_EQ(s.p[i], 0.0f) << k << " " << i;
    for (std::size_t i = tail; i < 200; ++i) ASSERT_EQ(s.p[i], 0.0f) << k << " " << i;
    // Shocks one sample wide at both ends of the wave, which lasts the record's duration.
    ASSERT_NEAR(s.p[front + 1], c.ind[k].psf, 0.02f * c.ind[k].psf) << k;
    ASSERT_NEAR(s.p[tail - 1], -c.ind[k].psf, 0.02f * c.ind[k].psf) << k;
    ASSERT_NEAR(s.t[tail] - s.t[front], c.sigDuration[k], 0.02f * c.sigDuration[k]) << k;
    ASSERT_GT(c.sigDuration[k], 0.13f);
    ASSERT_LT(c.sigDuration[k], 0.32f);
    const float peak = *std::max_element(s.p.begin(), s.p.end());
    const float trough = *std::min_element(s.p.begin(), s.p.end());
    ASSERT_NEAR(peak, c.ind[k].psf, 0.02f * c.ind[k].psf) << k;
    ASSERT_NEAR(trough, -c.ind[k].psf, 0.02f * c.ind[k].psf) << k;
    const auto again = democase::signatureOf(c, k + 1);
    ASSERT_EQ(again.t, s.t);
    ASSERT_EQ(again.p, s.p);
  }
}

TEST(DemoCase, StoredSignaturesShowWholeInTheFirstPointDisplay) {
  const Case& c = defaultCase();
  for (std::size_t k = 0; k < c.ind.size(); ++k)
    ASSERT_NO_FATAL_FAILURE(expectWaveOnTheFirstTimeAxis(c.sig[k].t.data(), c.sig[k].p.data(), 200, 200,
                                                         "record " + std::to_string(k + 1)));
}

TEST(DemoCase, SameParametersSameCase) {
  Params p;
  p.rows = 60;
  p.rays = 13;
  const Case a = democase::makeDemoCase(p), b = democase::makeDemoCase(p);
  EXPECT_EQ(a.data.x, b.data.x);
  EXPECT_EQ(a.data.t, b.data.t);
  EXPECT_EQ(a.data.ray, b.data.ray);
  EXPECT_EQ(a.data.maxp, b.data.maxp);
  EXPECT_EQ(a.data.lon, b.data.lon);
  EXPECT_EQ(a.sigDuration, b.sigDuration);
}

TEST(DemoCase, SignaturesOfEveryKthRowAndOfTheFocusBand) {
  Params p;
  p.rows = 200;
  p.rays = 41;
  p.sigRowStep = 10;
  const Case c = democase::makeDemoCase(p);
  ASSERT_EQ(c.sigRowStep, 10);
  ASSERT_GT(c.foldFirstRow, 0);
  expectRecordsInGridOrder(c);
  for (int r = 1; r <= p.rows; ++r) {
    const bool expected = (r - 1) % 10 == 0 || (r >= c.foldFirstRow && r <= c.foldLastRow);
    for (int col = 1; col <= p.rays; ++col) {
      if (cls(c, r, col) == trx::RAY_NONE) continue;
      ASSERT_EQ(rec(c, r, col) != 0, expected) << r << " " << col;
    }
  }
  // Record 0 leaves the class: the map still sees carpet and focus rays.
  EXPECT_EQ(cls(c, 2, centreCol(c)), trx::RAY_CARPET);
}

TEST(DemoCase, SignatureRowStepKeepsTheIndexWithinItsBudget) {
  struct Row {
    int rows, rays, step;
  };
  for (const Row& t : {Row{800, 365, 1}, Row{801, 365, 2}, Row{2000, 146, 1}, Row{2001, 146, 2}}) {
    Params p;
    p.rows = t.rows;
    p.rays = t.rays;
    p.keepSignatures = false;
    const Case c = democase::makeDemoCase(p);
    EXPECT_EQ(c.sigRowStep, t.step) << t.rows << " x " << t.rays;
    EXPECT_TRUE(c.sig.empty());
    EXPECT_EQ(c.sigDuration.size(), c.ind.size());
  }
}

TEST(DemoCase, LargeCaseFitsTheViewer) {
  Params p = democase::largeParams();
  p.keepSignatures = false;
  const Case c = democase::makeDemoCase(p);
  EXPECT_EQ(c.data.rows, trx::MAXSTEPS);
  EXPECT_EQ(c.data.cols, trx::MAXRAYS);
  EXPECT_EQ(c.sigRowStep, 10);
  EXPECT_GT(c.ind.size(), 0u);
  EXPECT_LE(c.ind.size(), static_cast<std::size_t>(trx::MAXSIGREC));
  ASSERT_GT(c.foldFirstRow, 0);
  // The focus band has its signatures even between the regular rows.
  for (int r = c.foldFirstRow; r <= c.foldLastRow; ++r) EXPECT_GT(rec(c, r, centreCol(c)), 0) << r;
}

TEST(DemoCase, RejectsSizesTheViewerCannotHold) {
  for (auto [rows, rays, step] : {std::tuple{0, 41, 0}, std::tuple{8001, 41, 0}, std::tuple{300, 0, 0},
                                  std::tuple{300, 366, 0}, std::tuple{300, 41, -1}}) {
    Params p;
    p.rows = rows;
    p.rays = rays;
    p.sigRowStep = step;
    EXPECT_THROW(democase::makeDemoCase(p), std::invalid_argument) << rows << " " << rays << " " << step;
  }
}

using DemoFiles = TempDir;

TEST_F(DemoFiles, WritesTheFourFilesWithTheRecordsOfTheCase) {
  Params p;
  p.rows = 50;
  p.rays = 9;
  const Case c = democase::makeDemoCase(p);
  const auto paths = democase::saveDemoCase(c, dir.string(), "RUN1");
  ASSERT_EQ(paths, (std::vector<std::string>{file("RUN1.qwk"), file("RUN1.ind"), file("RUN1.sig"), file("RUN1.ens")}));
  // Byte for byte what the whole-file writers give.
  casewriter::saveCase(file("ref.qwk"), c.data);
  casewriter::saveInd(file("ref.ind"), c.ind);
  casewriter::saveSig(file("ref.sig"), c.sig);
  casewriter::saveEns(file("ref.ens"), c.ens);
  for (const char* ext : {".qwk", ".ind", ".sig", ".ens"})
    EXPECT_EQ(slurp(file(std::string("RUN1") + ext)), slurp(file(std::string("ref") + ext))) << ext;
  EXPECT_EQ(fs::file_size(file("RUN1.ind")), 60u * c.ind.size());
  EXPECT_EQ(fs::file_size(file("RUN1.sig")), 1624u * c.ind.size());
  EXPECT_EQ(fs::file_size(file("RUN1.ens")), 12u * c.ind.size());
}

TEST_F(DemoFiles, SignaturesBuiltWhileWritingAreTheSame) {
  Params p;
  p.rows = 30;
  p.rays = 7;
  const Case kept = democase::makeDemoCase(p);
  p.keepSignatures = false;
  const Case built = democase::makeDemoCase(p);
  democase::saveDemoCase(kept, dir.string(), "A");
  democase::saveDemoCase(built, dir.string(), "B");
  EXPECT_FALSE(slurp(file("A.sig")).empty());
  EXPECT_EQ(slurp(file("A.sig")), slurp(file("B.sig")));
  EXPECT_EQ(slurp(file("A.qwk")), slurp(file("B.qwk")));
}

TEST_F(DemoFiles, FailureNamesTheFile) {
  Params p;
  p.rows = 3;
  p.rays = 3;
  const Case c = democase::makeDemoCase(p);
  const std::string missing = file("no/such/dir");
  try {
    democase::saveDemoCase(c, missing, "X");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing + "/X.qwk"), std::string::npos) << e.what();
  }
}

// The booms the point display combines must stay within the peak check's bounds: the
// combined peak never above the point's maximum overpressure, the trough never
// deeper than the booms' troughs summed. Signatures with absolute times broke this
// (the combination shifts each boom by the arrival time again), giving hundreds of psf.
TEST_F(DemoFiles, CombinedSignaturesStayWithinThePeakBounds) {
  const Case& c = defaultCase();
  democase::saveDemoCase(c, dir.string(), "DEMO");
  auto& xy = trx::footTables().FOOTXY;
  const int rows = c.data.rows, cols = c.data.cols;
  xy.dim = {rows, cols};
  for (int r = 1; r <= rows; ++r)
    for (int col = 1; col <= cols; ++col) {
      const std::size_t i = at(c, r, col);
      xy.XGRID(col, r) = c.data.x[i];
      xy.YGRID(col, r) = c.data.y[i];
      xy.ZGRID(col, r) = c.data.z[i];
      xy.TGRID(col, r) = c.data.t[i];
      xy.RAYGRID(col, r) = c.data.ray[i];
    }
  testutil::openSignatureFiles("DEMO");

  ASSERT_GT(c.foldFirstRow, 0);
  std::vector<float> T(trx::MAXCOMBPTS), P(trx::MAXCOMBPTS);
  int combined = 0, withData = 0;
  // The centres of the cells in and around the fold, where several booms arrive.
  for (int r = std::max(1, c.foldFirstRow - 3); r <= std::min(rows - 1, c.foldLastRow + 3); ++r)
    for (int col = 1; col < cols; ++col) {
      float x = 0, y = 0;
      for (int k = 0; k < 4; ++k) {
        x += 0.25f * c.data.x[at(c, r + k / 2, col + k % 2)];
        y += 0.25f * c.data.y[at(c, r + k / 2, col + k % 2)];
      }
      float z = 0, tg = 0, tac = 0, phi = 0;
      int npts = 0, type = 0;
      std::array<float, 3> ens{}, ac{};
      std::array<float, 8> lev{};
      trx::BOOMSAT(x, y, z, tg, std::span<float, trx::MAXCOMBPTS>(T.data(), trx::MAXCOMBPTS),
                   std::span<float, trx::MAXCOMBPTS>(P.data(), trx::MAXCOMBPTS), npts, ens, tac,
                   phi, type, lev, ac, false, "DEMO");
      if (npts == 0 || type < 4) continue;
      ++combined;
      const int nboom = trx::boomWork().NBOOM;
      const float peak = lev[3];
      const auto [lo, hi] = std::minmax_element(P.begin(), P.begin() + npts);
      EXPECT_LE(*hi, peak * 1.0001f) << "row " << r << " column " << col;
      EXPECT_GE(*lo, -1.05f * static_cast<float>(nboom) * peak) << "row " << r << " column " << col;
      EXPECT_TRUE(std::is_sorted(T.begin(), T.begin() + npts)) << "row " << r << " column " << col;
      EXPECT_LT(T[0], 1.0f) << "times run from the chosen boom's start";
      // Every boom of it is quiet at both ends, and so is the combination, whose wave
      // the first display shows whole. The display draws 200 samples unless a later
      // boom puts sound beyond them. (Booms off the footprint's edge have no data and
      // no time span: the display shows none of them.)
      const auto& bw = trx::boomWork();
      if (std::none_of(bw.HASDATA, bw.HASDATA + nboom, [](bool d) { return d; })) continue;
      ++withData;
      EXPECT_EQ(P[0], 0.0f) << "row " << r << " column " << col;
      EXPECT_EQ(P[static_cast<std::size_t>(npts - 1)], 0.0f) << "row " << r << " column " << col;
      const bool beyond = std::any_of(P.begin() + 200, P.begin() + std::max(npts, 200), [](float p) { return p != 0.0f; });
      ASSERT_NO_FATAL_FAILURE(expectWaveOnTheFirstTimeAxis(T.data(), P.data(), npts,
                                                           beyond ? npts : std::min(npts, 200),
                                                           "row " + std::to_string(r) + " column " + std::to_string(col)));
    }
  EXPECT_GT(combined, 10) << "the fold gives too few combined points to show anything";
  EXPECT_GT(withData, 10) << "too few combined points with data to show anything";
}
