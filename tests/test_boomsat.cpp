#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "casewriter.h"
#include "platform/runtime/channels.h"
#include "platform/runtime/runtime.h"
#include "pointboom/boomsat.h"
#include "pointboom/sigfiles.h"
#include "results/foottables.h"
#include "results/rayclass.h"
#include "storedsigs.h"
#include "testutil.h"

namespace fs = std::filesystem;
using casewriter::EnsRecord;
using casewriter::IndRecord;
using casewriter::SigRecord;
using trx::MAXCOMBPTS;
using trx::SIGPTS;

namespace {

using testutil::endStatus;

// Everything BOOMSAT hands back. The signature arrays sit inside a larger buffer
// whose tail must stay untouched.
struct Result {
  float Z = -1, TG = -1, TAC = -1, PHI = -1;
  int NPTS = -1, ITYPE = -1;
  std::array<float, MAXCOMBPTS + 16> Tbuf{}, Pbuf{};
  std::array<float, 3> ENS{-1, -1, -1}, AC{-1, -1, -1};
  std::array<float, 8> LEV{-1, -2, -3, -4, -5, -6, -7, -8};
  float T(int k) const { return Tbuf[static_cast<std::size_t>(k - 1)]; }  // 1-based
  float P(int k) const { return Pbuf[static_cast<std::size_t>(k - 1)]; }
};

// In a working directory of its own: the boom file goes there.
struct BoomCase : testutil::InTempDir {
  std::vector<IndRecord> ind;
  std::vector<SigRecord> sig;
  std::vector<EnsRecord> ens;

  void SetUp() override {
    InTempDir::SetUp();
    trx::footTables().FOOTXY.dim = {};
  }

  // A stored signature; returns its record number.
  int addRecord(const IndRecord& r, const SigRecord& s, EnsRecord e) {
    ind.push_back(r);
    sig.push_back(s);
    ens.push_back(e);
    return static_cast<int>(ind.size());
  }
  int addRecord(int k, const SigRecord& s) {
    return addRecord(testutil::distinctRecord(k), s, {0.1f * k, 0.2f * k, -0.3f * k});
  }

  void dims(int rows, int cols) { trx::footTables().FOOTXY.dim = {rows, cols}; }
  void gridPoint(int c, int r, float x, float y, float t, float z, int rec, int cls = 1) {
    auto& xy = trx::footTables().FOOTXY;
    xy.XGRID(c, r) = x;
    xy.YGRID(c, r) = y;
    xy.TGRID(c, r) = t;
    xy.ZGRID(c, r) = z;
    xy.RAYGRID(c, r) = trx::rayWord(rec, cls);
  }

  void openFiles() { testutil::openSignatureFiles("c", ind, sig, ens); }

  Result run(float x, float y, bool script = false, const std::string& name = "RUN1") {
    Result r;
    r.Tbuf.fill(-999.0f);
    r.Pbuf.fill(-999.0f);
    trx::BOOMSAT(x, y, r.Z, r.TG, std::span<float, MAXCOMBPTS>(r.Tbuf.data(), MAXCOMBPTS),
                 std::span<float, MAXCOMBPTS>(r.Pbuf.data(), MAXCOMBPTS), r.NPTS, r.ENS, r.TAC,
                 r.PHI, r.ITYPE, r.LEV, r.AC, script, name);
    for (std::size_t k = MAXCOMBPTS; k < r.Tbuf.size(); ++k) {
      EXPECT_EQ(r.Tbuf[k], -999.0f) << "written past the signature arrays";
      EXPECT_EQ(r.Pbuf[k], -999.0f) << "written past the signature arrays";
    }
    return r;
  }

  // One cell, corners (0,0), (1000,0), (0,1000), (1000,1000); corner k (corner
  // order) has record recs[k] (0: none) of class cls[k].
  void oneCell(const std::array<int, 4>& recs, const std::array<int, 4>& cls = {1, 1, 1, 1}) {
    dims(2, 2);
    const float ts[4] = {10.0f, 11.0f, 12.0f, 14.0f};
    const float zs[4] = {100.0f, 200.0f, 300.0f, 500.0f};
    for (int k = 0; k < 4; ++k)
      gridPoint(1 + (k & 1), 1 + (k >> 1), 1000.0f * (k & 1), 1000.0f * (k >> 1), ts[k], zs[k],
                recs[static_cast<std::size_t>(k)], cls[static_cast<std::size_t>(k)]);
  }

  // One row of cells (two grid rows, y = 0 and 1000) whose columns lie at xs: where
  // the columns turn back, several cells contain the same point. Column c has record
  // recs[c-1] (0: none) at both rows and arrival time ts[c-1].
  void strip(const std::vector<float>& xs, const std::vector<float>& ts, const std::vector<int>& recs) {
    const int cols = static_cast<int>(xs.size());
    dims(2, cols);
    for (int c = 1; c <= cols; ++c)
      for (int r = 1; r <= 2; ++r)
        gridPoint(c, r, xs[static_cast<std::size_t>(c - 1)], 1000.0f * (r - 1),
                  ts[static_cast<std::size_t>(c - 1)], 50.0f * c, recs[static_cast<std::size_t>(c - 1)]);
  }

  const IndRecord& indOf(int rec) const { return ind[static_cast<std::size_t>(rec - 1)]; }
  const SigRecord& sigOf(int rec) const { return sig[static_cast<std::size_t>(rec - 1)]; }
  const EnsRecord& ensOf(int rec) const { return ens[static_cast<std::size_t>(rec - 1)]; }
};

float energy(float L) { return std::pow(10.0f, L / 10.0f); }

TEST_F(BoomCase, NoCellContainsThePoint) {
  oneCell({addRecord(1, casewriter::nWave(0, 0.1f, 1)), 0, 0, 0});
  openFiles();
  Result r = run(5000.0f, 5000.0f, /*script=*/true);
  EXPECT_EQ(r.NPTS, 0);
  // Nothing else is changed, and no boom file is written.
  EXPECT_EQ(r.Z, -1);
  EXPECT_EQ(r.ITYPE, -1);
  EXPECT_EQ(r.LEV[3], -4);
  EXPECT_EQ(r.T(1), -999.0f);
  for (auto& e : fs::directory_iterator(dir)) EXPECT_NE(e.path().extension(), ".bms");
}

TEST_F(BoomCase, APointOnACornerGivesThatCornersData) {
  std::array<int, 4> recs;
  for (int k = 0; k < 4; ++k)
    recs[static_cast<std::size_t>(k)] = addRecord(k + 1, casewriter::nWave(0.01f * k, 0.1f + 0.02f * k, 1.0f + k));
  oneCell(recs);
  openFiles();
  const float px[4] = {0, 1000, 0, 1000}, py[4] = {0, 0, 1000, 1000};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE("corner " + std::to_string(k + 1));
    const int rec = recs[static_cast<std::size_t>(k)];
    Result r = run(px[k], py[k]);
    const auto& xy = trx::footTables().FOOTXY;
    const int c = 1 + (k & 1), w = 1 + (k >> 1);
    ASSERT_EQ(r.NPTS, SIGPTS);
    EXPECT_EQ(r.TG, xy.TGRID(c, w));
    EXPECT_EQ(r.Z, xy.ZGRID(c, w));
    EXPECT_EQ(r.TAC, indOf(rec).tac);
    EXPECT_EQ(r.PHI, indOf(rec).phi);
    EXPECT_EQ(r.AC[0], indOf(rec).acx);
    EXPECT_EQ(r.AC[1], indOf(rec).acy);
    EXPECT_EQ(r.AC[2], indOf(rec).acz);
    EXPECT_EQ(r.ENS[0], ensOf(rec).d1);
    EXPECT_EQ(r.ENS[2], ensOf(rec).d3);
    for (int i = 0; i < SIGPTS; ++i) {
      ASSERT_EQ(r.T(i + 1), sigOf(rec).t[static_cast<std::size_t>(i)]) << i;
      ASSERT_EQ(r.P(i + 1), sigOf(rec).p[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(r.ITYPE, 1);
    EXPECT_EQ(r.LEV[3], indOf(rec).psf);
    EXPECT_NEAR(r.LEV[4], indOf(rec).lflat, 1e-4);
    EXPECT_NEAR(r.LEV[5], indOf(rec).lasel, 1e-4);
    EXPECT_NEAR(r.LEV[6], indOf(rec).lcsel, 1e-4);
    EXPECT_NEAR(r.LEV[7], indOf(rec).pl, 1e-4);
    // Words 1-3: ground x, y and time of the last record read, that of corner 4.
    EXPECT_EQ(r.LEV[0], indOf(recs[3]).gx);
    EXPECT_EQ(r.LEV[1], indOf(recs[3]).gy);
    EXPECT_EQ(r.LEV[2], indOf(recs[3]).gt);
    // The index record's boom type is not the result.
    EXPECT_NE(indOf(recs[3]).type, 1);
  }
}

TEST_F(BoomCase, APointOnAnEdgeBlendsItsTwoCornersAndLevelsAsEnergies) {
  const int r1 = addRecord(1, casewriter::nWave(0.0f, 0.1f, 1.0f));
  IndRecord loud = testutil::distinctRecord(2);
  loud.lflat = indOf(r1).lflat + 10.0f;  // 10 dB apart
  const int r2 = addRecord(loud, casewriter::nWave(0.002f, 0.12f, 2.0f), {0.5f, 0.5f, 0.7f});
  const int r3 = addRecord(3, casewriter::nWave(0, 0.2f, 3.0f));
  const int r4 = addRecord(4, casewriter::nWave(0, 0.3f, 4.0f));
  oneCell({r1, r2, r3, r4});
  openFiles();
  Result r = run(500.0f, 0.0f);  // V = 0.5, U = 0
  ASSERT_EQ(r.NPTS, SIGPTS);
  auto mix = [](float a, float b) { return 0.5f * a + 0.5f * b; };
  EXPECT_FLOAT_EQ(r.TG, mix(10.0f, 11.0f));
  EXPECT_FLOAT_EQ(r.Z, mix(100.0f, 200.0f));
  EXPECT_FLOAT_EQ(r.TAC, mix(indOf(r1).tac, indOf(r2).tac));
  EXPECT_FLOAT_EQ(r.PHI, mix(indOf(r1).phi, indOf(r2).phi));
  EXPECT_FLOAT_EQ(r.ENS[0], mix(ensOf(r1).d1, ensOf(r2).d1));
  EXPECT_FLOAT_EQ(r.AC[1], mix(indOf(r1).acy, indOf(r2).acy));
  for (int i = 0; i < SIGPTS; i += 7) {
    const auto x = static_cast<std::size_t>(i);
    EXPECT_FLOAT_EQ(r.T(i + 1), mix(sigOf(r1).t[x], sigOf(r2).t[x])) << i;
    EXPECT_FLOAT_EQ(r.P(i + 1), mix(sigOf(r1).p[x], sigOf(r2).p[x])) << i;
  }
  EXPECT_FLOAT_EQ(r.LEV[3], mix(indOf(r1).psf, indOf(r2).psf));
  const float expected = 10.0f * std::log10(mix(energy(indOf(r1).lflat), energy(loud.lflat)));
  EXPECT_NEAR(r.LEV[4], expected, 1e-4);
  // Not the mean of the levels in dB: that would be 5 dB up, not 7.4.
  EXPECT_GT(r.LEV[4] - indOf(r1).lflat, 7.0f);
}

TEST_F(BoomCase, TheBoomClassComesFromTheCornerClasses) {
  struct Row {
    std::array<int, 4> cls;
    int type;
  };
  const Row rows[] = {{{1, 1, 1, 1}, 1}, {{1, 1, 3, 1}, 3}, {{1, 2, 3, 1}, 2},
                      {{3, 3, 3, 2}, 2}, {{0, 5, 7, 9}, 1}};
  for (int k = 1; k <= 4; ++k) addRecord(k, casewriter::nWave(0, 0.1f, 1.0f));
  openFiles();
  for (const Row& row : rows) {
    oneCell({1, 2, 3, 4}, row.cls);
    Result r = run(300.0f, 600.0f);
    EXPECT_EQ(r.ITYPE, row.type) << row.cls[0] << row.cls[1] << row.cls[2] << row.cls[3];
    const auto& bw = trx::boomWork();
    EXPECT_EQ(bw.CFLAGS[0][0], row.cls[0] == 1 || row.cls[1] == 1 || row.cls[2] == 1 || row.cls[3] == 1);
  }
}

TEST_F(BoomCase, AMissingCornerFadesTheSignatureTowardIt) {
  const int r1 = addRecord(1, casewriter::nWave(0.0f, 0.1f, 2.0f));
  const int r3 = addRecord(3, casewriter::nWave(0.0f, 0.2f, 1.0f));
  const int r4 = addRecord(4, casewriter::nWave(0.0f, 0.3f, 1.0f));
  oneCell({r1, 0, r3, r4});
  openFiles();
  Result r = run(500.0f, 0.0f);  // halfway from corner 1 to the missing corner 2
  ASSERT_EQ(r.NPTS, SIGPTS);
  // Corner 2 takes its row neighbour's time axis, emission time and azimuth, and
  // keeps zero overpressure: the signature is corner 1's at half the pressure.
  for (int i = 0; i < SIGPTS; ++i) {
    const auto x = static_cast<std::size_t>(i);
    ASSERT_FLOAT_EQ(r.T(i + 1), sigOf(r1).t[x]);
    ASSERT_FLOAT_EQ(r.P(i + 1), 0.5f * sigOf(r1).p[x]);
  }
  EXPECT_FLOAT_EQ(r.PHI, indOf(r1).phi);
  EXPECT_FLOAT_EQ(r.TAC, indOf(r1).tac);
  EXPECT_FLOAT_EQ(r.ENS[1], ensOf(r1).d2);
  // Its maximum overpressure and energies stay at the no-data 0.01.
  EXPECT_FLOAT_EQ(r.LEV[3], 0.5f * indOf(r1).psf + 0.5f * 0.01f);
  EXPECT_NEAR(r.LEV[4], 10.0f * std::log10(0.5f * energy(indOf(r1).lflat) + 0.5f * 0.01f), 1e-4);
  const auto& bw = trx::boomWork();
  EXPECT_EQ(bw.CORNERTAC[0][1], indOf(r1).tac);
  EXPECT_EQ(bw.CORNERPHI[0][1], indOf(r1).phi);
}

TEST_F(BoomCase, AFilledCornerCountsAsHavingData) {
  const int r3 = addRecord(3, casewriter::nWave(0.0f, 0.1f, 1.0f));
  const int r4 = addRecord(4, casewriter::nWave(0.0f, 0.2f, 1.0f));
  oneCell({0, 0, r3, r4});
  openFiles();
  run(500.0f, 500.0f);
  const auto& bw = trx::boomWork();
  // Corner 1: row neighbour 2 has nothing, so its column neighbour 3. Corner 2: its
  // row neighbour 1, filled just before, rather than its column neighbour 4.
  EXPECT_EQ(bw.CORNERTAC[0][0], indOf(r3).tac);
  EXPECT_EQ(bw.CORNERTAC[0][1], indOf(r3).tac);
  EXPECT_EQ(bw.CORNERTAC[0][2], indOf(r3).tac);
  EXPECT_EQ(bw.CORNERTAC[0][3], indOf(r4).tac);
}

TEST_F(BoomCase, ACellWithoutAnyRecordKeepsTheNoDataValues) {
  for (int k = 1; k <= 4; ++k) addRecord(k, casewriter::nWave(0, 0.1f, 1.0f));
  oneCell({1, 2, 3, 4});
  openFiles();
  run(500.0f, 500.0f);  // a first point with data everywhere
  oneCell({0, 0, 0, 0});
  Result r = run(500.0f, 500.0f);
  ASSERT_EQ(r.NPTS, SIGPTS);
  EXPECT_EQ(r.ITYPE, 1);
  EXPECT_FLOAT_EQ(r.PHI, 9999.0f);
  EXPECT_FLOAT_EQ(r.TAC, 99999.0f);
  for (int i = 1; i <= SIGPTS; ++i) {
    ASSERT_EQ(r.T(i), 0.0f);
    ASSERT_EQ(r.P(i), 0.0f);
  }
  EXPECT_FLOAT_EQ(r.LEV[3], 0.01f);
  EXPECT_NEAR(r.LEV[4], -20.0f, 1e-4);
  // No record read: words 1-3 as they came in.
  EXPECT_EQ(r.LEV[0], -1);
  EXPECT_EQ(r.LEV[2], -3);
  // Nothing of the earlier point's corners leaks into the aircraft position or ray.
  for (float v : r.AC) EXPECT_EQ(v, 0.0f);
  for (float v : r.ENS) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(trx::boomWork().CORNERPHI[0][3], 9999.0f);
}

TEST_F(BoomCase, TwoBoomsApartInTimeAreAppended) {
  const int ra = addRecord(1, casewriter::nWave(0.0f, 0.1f, 1.0f));
  const int rb = addRecord(2, casewriter::nWave(0.0f, 0.15f, 0.5f));
  // Columns at x = 0, 1000, 0: cell 1 runs out, cell 2 back over it.
  strip({0, 1000, 0}, {10, 10, 30}, {ra, ra, rb});
  openFiles();
  Result r = run(500.0f, 500.0f);
  const auto& bw = trx::boomWork();
  ASSERT_EQ(bw.NBOOM, 2);
  ASSERT_EQ(r.NPTS, 2 * SIGPTS);
  EXPECT_EQ(r.ITYPE, 4);
  EXPECT_EQ(r.TG, 10.0f);
  const float delay = bw.TGB[1] - bw.TGB[0];
  EXPECT_FLOAT_EQ(delay, 10.0f);
  for (int k = 0; k < SIGPTS; ++k) {
    const auto x = static_cast<std::size_t>(k);
    ASSERT_FLOAT_EQ(r.T(k + 1), sigOf(ra).t[x]);
    ASSERT_FLOAT_EQ(r.P(k + 1), sigOf(ra).p[x]);
    ASSERT_EQ(r.T(SIGPTS + k + 1), bw.BSIGT[1][k] + delay);
    ASSERT_EQ(r.P(SIGPTS + k + 1), bw.BSIGP[1][k]);
    // The second boom is the mean of its two columns' signatures.
    ASSERT_NEAR(bw.BSIGT[1][k], 0.5f * (sigOf(ra).t[x] + sigOf(rb).t[x]), 1e-6);
  }
  // Levels: the larger maximum overpressure, the energies of both summed.
  EXPECT_FLOAT_EQ(r.LEV[3], std::max(bw.LEVB[0][0], bw.LEVB[1][0]));
  EXPECT_NEAR(r.LEV[7], 10.0f * std::log10(bw.LEVB[0][4] + bw.LEVB[1][4]), 1e-4);
}

// p(t) of a 200-point signature by linear interpolation (0 outside).
float sampleAt(const float* t, const float* p, float x) {
  if (x < t[0] || x > t[199]) return 0.0f;
  for (std::size_t i = 1; i < 200; ++i)
    if (x <= t[i]) return p[i - 1] + (p[i] - p[i - 1]) * (x - t[i - 1]) / (t[i] - t[i - 1]);
  return 0.0f;
}

TEST_F(BoomCase, TwoOverlappingBoomsAreAddedIn) {
  const int ra = addRecord(1, casewriter::nWave(0.0f, 0.1f, 1.0f));
  strip({0, 1000, 0}, {10, 10, 10.1f}, {ra, ra, ra});
  openFiles();
  Result r = run(500.0f, 500.0f);
  const auto& bw = trx::boomWork();
  ASSERT_EQ(bw.NBOOM, 2);
  const float delay = bw.TGB[1] - bw.TGB[0];
  ASSERT_NEAR(delay, 0.05f, 1e-5);
  const float* t1 = bw.BSIGT[0];
  const float* ts = bw.BSIGT[1];
  // The time axis is carried on at the block's mean spacing to the added boom's end.
  const float f = (t1[199] - t1[0]) / 199.0f;
  const int g = static_cast<int>((ts[199] + delay - t1[199]) / f);
  ASSERT_GT(g, 50);
  ASSERT_EQ(r.NPTS, SIGPTS + g);
  EXPECT_EQ(r.ITYPE, 4);
  for (int k = 1; k <= g; ++k) ASSERT_EQ(r.T(SIGPTS + k), t1[199] + static_cast<float>(k) * f);
  for (int k = 1; k <= r.NPTS; ++k) {
    const float t = r.T(k);
    const float own = k <= SIGPTS ? bw.BSIGP[0][k - 1] : 0.0f;
    const float added = t >= delay ? sampleAt(ts, bw.BSIGP[1], t - delay) : 0.0f;
    ASSERT_NEAR(r.P(k), own + added, 2e-4) << "point " << k << " at " << t;
  }
}

TEST_F(BoomCase, ACombinedPeakAboveTheLargestMaximumIsScaledDown) {
  auto runWithPsf = [&](float psf) {
    ind.clear(), sig.clear(), ens.clear();
    IndRecord rec = testutil::distinctRecord(1);
    rec.psf = psf;
    const int ra = addRecord(rec, casewriter::nWave(0.0f, 0.1f, 1.0f), {0, 0, 1});
    strip({0, 1000, 0}, {10, 10, 10.004f}, {ra, ra, ra});  // peaks 2 ms apart
    rt::closeAll();
    openFiles();
    return run(500.0f, 500.0f);
  };
  Result free = runWithPsf(10.0f);
  Result capped = runWithPsf(1.5f);
  ASSERT_EQ(free.NPTS, capped.NPTS);
  float peak = free.P(1);
  for (int k = 1; k <= free.NPTS; ++k) peak = std::max(peak, free.P(k));
  ASSERT_GT(peak, 1.5f);
  const float ratio = 1.5f / peak;
  for (int k = 1; k <= free.NPTS; ++k) ASSERT_EQ(capped.P(k), free.P(k) * ratio);
  EXPECT_EQ(capped.LEV[3], 1.5f);
  for (int w = 4; w < 8; ++w)  // 10 log10 of the ratio, an energy ratio
    EXPECT_NEAR(capped.LEV[static_cast<std::size_t>(w)],
                free.LEV[static_cast<std::size_t>(w)] + 10.0f * std::log10(ratio), 1e-4);
}

TEST_F(BoomCase, SeveralBoomsOfWhichOneHasData) {
  const int ra = addRecord(1, casewriter::nWave(0.0f, 0.1f, 1.0f));
  // Cells 1 (out) and 4 (back) contain x = 500; only cell 1 has records.
  strip({0, 1000, 3000, 1000, 0}, {10, 10, 10, 5, 5}, {ra, ra, 0, 0, 0});
  openFiles();
  Result r = run(500.0f, 500.0f);
  const auto& bw = trx::boomWork();
  ASSERT_EQ(bw.NBOOM, 2);
  EXPECT_EQ(bw.PHIB[1], 9999.0f);
  EXPECT_EQ(bw.TGB[1], 5.0f);  // the boom without data arrives first
  ASSERT_EQ(r.NPTS, SIGPTS);
  EXPECT_EQ(r.ITYPE, 1);
  EXPECT_EQ(r.TG, 10.0f);
  for (int k = 0; k < SIGPTS; ++k) ASSERT_FLOAT_EQ(r.P(k + 1), sigOf(ra).p[static_cast<std::size_t>(k)]);
  // The levels still take every boom: its no-data energies are added.
  EXPECT_FLOAT_EQ(bw.LEVB[1][1], 0.01f);
  EXPECT_NEAR(r.LEV[4], 10.0f * std::log10(energy(indOf(ra).lflat) + bw.LEVB[1][1]), 1e-4);
  EXPECT_FLOAT_EQ(r.LEV[3], indOf(ra).psf);
}

// Whether a boom has data is decided from its corners: at most points the four
// weights do not sum to 1 exactly in single precision, and four no-data azimuths
// then blend into a value near 9999 but not equal to it.
TEST_F(BoomCase, ABoomWithoutAnyCornerRecordHasNoDataWhateverItsBlendedAzimuth) {
  const int ra = addRecord(1, casewriter::nWave(0.0f, 0.1f, 1.0f));
  strip({0, 1000, 3000, 1000, 0}, {10, 10, 10, 5, 5}, {ra, ra, 0, 0, 0});
  openFiles();
  // A point whose weights do not blend 9999 back into 9999.
  bool found = false;
  Result r;
  for (int k = 1; k < 1000 && !found; ++k) {
    const float x = 1.0f + 0.997f * static_cast<float>(k), y = 1.0f + 0.731f * static_cast<float>(k);
    r = run(x, y);
    found = trx::boomWork().NBOOM == 2 && trx::boomWork().PHIB[1] != 9999.0f;
  }
  ASSERT_TRUE(found) << "no point shows the rounding";
  const auto& bw = trx::boomWork();
  EXPECT_NEAR(bw.PHIB[1], 9999.0f, 0.01f);
  EXPECT_TRUE(bw.HASDATA[0]);
  EXPECT_FALSE(bw.HASDATA[1]);
  // Boom 2 arrives first but has no data: boom 1 is chosen and shown alone.
  EXPECT_EQ(bw.CHOSEN, 1);
  EXPECT_EQ(r.NPTS, SIGPTS);
  EXPECT_EQ(r.ITYPE, 1);
  EXPECT_EQ(r.TG, 10.0f);
}

// A cell with one record in a single corner has data, even where that corner's weight
// is zero.
TEST_F(BoomCase, OneCornerRecordIsEnoughForData) {
  const int ra = addRecord(1, casewriter::nWave(0.0f, 0.1f, 1.0f));
  oneCell({0, 0, 0, ra});
  openFiles();
  Result r = run(0.0f, 0.0f);  // on corner 1: the record's corner weighs nothing
  ASSERT_EQ(r.NPTS, SIGPTS);
  EXPECT_TRUE(trx::boomWork().HASDATA[0]);
  EXPECT_EQ(r.PHI, indOf(ra).phi);  // the filled corner's azimuth
}

TEST_F(BoomCase, AChosenBoomThatIsNotTheEarliestIsCombinedOnceWithEveryOther) {
  const int ra = addRecord(1, casewriter::nWave(0.0f, 0.1f, 1.0f));
  const int rb = addRecord(2, casewriter::nWave(0.0f, 0.1f, 0.8f));
  // Booms: cell 1 (data, arrives at 10), cell 4 (no data, at 5), cell 5 (data from
  // column 6, at 8.5). The earliest boom with data is cell 5's, second in arrival.
  strip({0, 1000, 3000, 1000, 0, 1000}, {10, 10, 10, 5, 5, 12}, {ra, ra, 0, 0, 0, rb});
  openFiles();
  Result r = run(500.0f, 500.0f);
  const auto& bw = trx::boomWork();
  ASSERT_EQ(bw.NBOOM, 3);
  EXPECT_EQ(bw.CHOSEN, 3);
  EXPECT_EQ(bw.BOOMORDER[0], 2);
  EXPECT_EQ(bw.BOOMORDER[1], 3);
  EXPECT_EQ(bw.BOOMORDER[2], 1);
  EXPECT_EQ(r.ITYPE, 5);
  EXPECT_FLOAT_EQ(r.TG, 8.5f);
  // The chosen boom once (not added to itself), the earlier boom without data adds
  // nothing, the later boom is appended at its delay.
  ASSERT_EQ(r.NPTS, 2 * SIGPTS);
  for (int k = 0; k < SIGPTS; ++k) {
    ASSERT_EQ(r.T(k + 1), bw.BSIGT[2][k]);
    ASSERT_EQ(r.P(k + 1), bw.BSIGP[2][k]);
    ASSERT_EQ(r.T(SIGPTS + k + 1), bw.BSIGT[0][k] + (bw.TGB[0] - bw.TGB[2]));
    ASSERT_EQ(r.P(SIGPTS + k + 1), bw.BSIGP[0][k]);
  }
  // Cell 5's column 5 has no record: the boom is column 6's signature at half pressure.
  EXPECT_FLOAT_EQ(bw.BSIGP[2][10], 0.5f * sigOf(rb).p[10]);
}

TEST_F(BoomCase, TheCombinedSignatureNeverOutgrowsItsArrays) {
  SigRecord shortSig = casewriter::nWave(0.0f, 0.01f, 1.0f);
  SigRecord longSig = casewriter::nWave(0.0f, 1.0f, 1.0f);
  const int rs = addRecord(1, shortSig);
  const int rl = addRecord(2, longSig);
  // Booms: cell 1 short (chosen), cell 2 half long at no delay (added in, its
  // extension filling the arrays), cell 3 long, 10 s later (no room left).
  strip({0, 1000, 0, 1000}, {10, 10, 10, 30}, {rs, rs, rl, rl});
  openFiles();
  Result r = run(500.0f, 500.0f);
  const auto& bw = trx::boomWork();
  ASSERT_EQ(bw.NBOOM, 3);
  EXPECT_EQ(bw.CHOSEN, 1);
  EXPECT_EQ(r.ITYPE, 5);
  EXPECT_EQ(r.NPTS, MAXCOMBPTS);
  // The arrays end on the carried time axis: the appended boom found no room.
  EXPECT_LT(r.T(MAXCOMBPTS), 5.0f);
}

TEST_F(BoomCase, OnlyTheFirstFiveBoomsTakePart) {
  const int ra = addRecord(1, casewriter::nWave(0.0f, 0.1f, 1.0f));
  // Six sheets over the point, arriving 5 s apart.
  strip({0, 1000, 0, 1000, 0, 1000, 0}, {10, 10, 20, 20, 30, 30, 40}, {ra, ra, ra, ra, ra, ra, ra});
  openFiles();
  Result r = run(500.0f, 500.0f);
  const auto& bw = trx::boomWork();
  ASSERT_EQ(bw.NBOOM, 5);
  EXPECT_EQ(r.ITYPE, 7);
  ASSERT_EQ(r.NPTS, 5 * SIGPTS);  // each later boom starts after the end: appended
  EXPECT_FLOAT_EQ(r.T(4 * SIGPTS + 1), bw.BSIGT[4][0] + 20.0f);
  EXPECT_LT(r.T(r.NPTS), 21.0f);  // not the sixth boom at 25 s
}

TEST_F(BoomCase, RecordsAreReadByNumberFromEachFile) {
  IndRecord a = testutil::distinctRecord(1), b = testutil::distinctRecord(2);
  b.type = 6;
  SigRecord sa = casewriter::nWave(0.0f, 0.1f, 1.0f), sb = casewriter::nWave(1.0f, 0.2f, -2.0f);
  sb.word401 = 401;
  sb.tail = {1, 2, 3, 4, 5};
  addRecord(a, sa, {1, 2, 3});
  addRecord(b, sb, {4, 5, 6});
  openFiles();
  trx::SigIndexRecord ir;
  trx::SignatureRecord sr;
  trx::RayDirRecord er;
  trx::readIndexRecord(2, ir);
  EXPECT_EQ(ir.tac, b.tac);
  EXPECT_EQ(ir.mach, b.mach);
  EXPECT_EQ(ir.ac[0], b.acx);
  EXPECT_EQ(ir.ac[2], b.acz);
  EXPECT_EQ(ir.phi, b.phi);
  EXPECT_EQ(ir.type, 6);
  EXPECT_EQ(ir.gx, b.gx);
  EXPECT_EQ(ir.gy, b.gy);
  EXPECT_EQ(ir.tg, b.gt);
  const float lev[5] = {b.psf, b.lflat, b.lasel, b.lcsel, b.pl};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(ir.lev[k], lev[k]);
  trx::readSignatureRecord(2, sr);
  for (std::size_t k = 0; k < 200; ++k) {
    ASSERT_EQ(sr.t[k], sb.t[k]);
    ASSERT_EQ(sr.p[k], sb.p[k]);
  }
  EXPECT_EQ(sr.word401, 401);
  EXPECT_EQ(sr.tail[4], 5);
  trx::readRayDirRecord(1, er);
  EXPECT_EQ(er.d[0], 1.0f);
  EXPECT_EQ(er.d[2], 3.0f);
  // A record past the end of any of the three is an input failure.
  const int beyond = static_cast<int>(rt::Failure::RecordBeyondEnd);
  EXPECT_EQ(endStatus([&] { trx::readRayDirRecord(3, er); }), beyond);
  openFiles();
  EXPECT_EQ(endStatus([&] { trx::readSignatureRecord(3, sr); }), beyond);
  openFiles();
  EXPECT_EQ(endStatus([&] { trx::readIndexRecord(0, ir); }), beyond);
}

TEST_F(BoomCase, ARecordMissingFromTheSignatureFileEndsTheRun) {
  const int r1 = addRecord(1, casewriter::nWave(0, 0.1f, 1.0f));
  oneCell({r1, r1, r1, 2});  // record 2 does not exist
  openFiles();
  const int status = endStatus([&] { run(500.0f, 500.0f); });
  EXPECT_EQ(status, static_cast<int>(rt::Failure::RecordBeyondEnd));
}

TEST(BoomFileName, SignsAndIntegerPartsOfThePoint) {
  struct Row {
    std::string cas;
    float x, y;
    std::string name;
  };
  const Row rows[] = {
      // Sign and seven digits for each coordinate.
      {"RUN1", -1234.7f, 56789.2f, "RUN1_-0001234_00056789.bms"},
      {"RUN1   ", 0.0f, 0.0f, "RUN1_00000000_00000000.bms"},
      {"DEMO CASE", -0.9f, 9999999.0f, "DEMO_00000000_09999999.bms"},  // -0.9 has integer part 0
      {"A", 1.0e7f, -2.5e7f, "A_0*******_-*******.bms"},
  };
  for (const Row& r : rows) EXPECT_EQ(trx::boomFileName(r.cas, r.x, r.y), r.name);
}

std::string fmt(const char* f, double a) {
  char b[64];
  std::snprintf(b, sizeof b, f, a);
  return b;
}
std::string f10_0(float v) {  // F10.0: the whole number and its decimal point
  const std::string s = fmt("%.0f", v) + ".";
  return std::string(10 - s.size(), ' ') + s;
}
std::string logical(bool b) { return b ? " T" : " F"; }

TEST_F(BoomCase, TheBoomFileHoldsEachBoomsOwnSignature) {
  const int ra = addRecord(1, casewriter::nWave(0.0f, 0.1f, 1.0f));
  const int rb = addRecord(2, casewriter::nWave(0.0f, 0.15f, 0.5f));
  // The second boom arrives first here, and column 3 is of the focus class.
  strip({0, 1000, 0}, {10, 10, 2}, {ra, ra, rb});
  auto& xy = trx::footTables().FOOTXY;
  xy.RAYGRID(3, 1) = trx::rayWord(rb, trx::RAY_FOCUS);
  xy.RAYGRID(3, 2) = trx::rayWord(rb, trx::RAY_FOCUS);
  openFiles();
  Result r = run(500.0f, 500.0f, /*script=*/true, "RUN1 ");
  const auto& bw = trx::boomWork();
  ASSERT_EQ(bw.NBOOM, 2);
  ASSERT_EQ(bw.BOOMORDER[0], 2);
  EXPECT_EQ(r.ITYPE, 4);

  std::vector<std::string> expect;
  expect.push_back("2 booms at x =" + f10_0(500.0f) + ", y =" + f10_0(500.0f));
  for (int b = 1; b <= 2; ++b) {
    const int i = bw.BOOMORDER[b - 1] - 1;
    if (b > 1) expect.push_back(" ");
    float pmax = bw.BSIGP[i][0], pmin = bw.BSIGP[i][0];
    for (float p : bw.BSIGP[i]) pmax = std::max(pmax, p), pmin = std::min(pmin, p);
    expect.push_back("#" + std::to_string(b) + "  Tgrnd =" + fmt("%10.4f", bw.TGB[i]) +
                     "  Pmax =" + fmt("%6.2f", pmax) + "  Pmin=" + fmt("%6.2f", pmin));
    std::string tac = "    Tac:", phi = "    Phi:";
    for (int c = 0; c < 4; ++c) {
      tac += fmt("%12.2f", bw.CORNERTAC[i][c]);
      phi += fmt("%12.2f", bw.CORNERPHI[i][c]);
    }
    expect.push_back(tac);
    expect.push_back(phi);
    expect.push_back("Carpet, MaxFoc, PostFoc:" + logical(bw.CFLAGS[i][0]) + logical(bw.CFLAGS[i][1]) +
                     logical(bw.CFLAGS[i][2]));
    for (int k = 0; k < SIGPTS; ++k)
      expect.push_back(fmt("%15.4f", bw.BSIGT[i][k]) + fmt("%15.4f", bw.BSIGP[i][k]));
  }
  std::ifstream in(dir / "RUN1_00000500_00000500.bms");
  ASSERT_TRUE(in.good());
  std::vector<std::string> got;
  for (std::string line; std::getline(in, line);) got.push_back(line);
  ASSERT_EQ(got.size(), expect.size());
  for (std::size_t k = 0; k < got.size(); ++k) ASSERT_EQ(got[k], expect[k]) << "line " << k + 1;
  // Spot checks of what the expected records hold.
  EXPECT_EQ(got[0], "2 booms at x =      500., y =      500.");
  EXPECT_EQ(got[4], "Carpet, MaxFoc, PostFoc: T T F");  // the earlier boom: columns 2 and 3
  EXPECT_EQ(got[2], "    Tac:" + fmt("%12.2f", indOf(ra).tac) + fmt("%12.2f", indOf(rb).tac) +
                        fmt("%12.2f", indOf(ra).tac) + fmt("%12.2f", indOf(rb).tac));
  // The file holds each boom's own signature, not the combination.
  EXPECT_EQ(got[5], fmt("%15.4f", bw.BSIGT[1][0]) + fmt("%15.4f", bw.BSIGP[1][0]));
  EXPECT_FALSE(rt::isOpen(trx::CH_BOOMFILE));
}

TEST_F(BoomCase, TheBoomFileShowsCornersLeftWithoutData) {
  oneCell({0, 0, 0, 0});
  openFiles();
  Result r = run(-250.0f, -0.0f, true, "CASE");
  EXPECT_EQ(r.NPTS, 0);  // outside the cell
  run(250.0f, 250.0f, true, "CASE");
  std::ifstream in(dir / "CASE_00000250_00000250.bms");
  std::string l1, l2, l3, l4;
  std::getline(in, l1), std::getline(in, l2), std::getline(in, l3), std::getline(in, l4);
  EXPECT_EQ(l1, "1 booms at x =      250., y =      250.");
  EXPECT_EQ(l3, "    Tac:    99999.00    99999.00    99999.00    99999.00");
  EXPECT_EQ(l4, "    Phi:     9999.00     9999.00     9999.00     9999.00");
}

// SIGADD on its own.
struct Combined {
  std::array<float, MAXCOMBPTS + 16> T{}, P{};
  int n = 0;
  Combined() {
    T.fill(-999.0f);
    P.fill(-999.0f);
  }
  std::span<float, MAXCOMBPTS> t() { return std::span<float, MAXCOMBPTS>(T.data(), MAXCOMBPTS); }
  std::span<float, MAXCOMBPTS> p() { return std::span<float, MAXCOMBPTS>(P.data(), MAXCOMBPTS); }
  bool guardIntact() const {
    for (std::size_t k = MAXCOMBPTS; k < T.size(); ++k)
      if (T[k] != -999.0f || P[k] != -999.0f) return false;
    return true;
  }
};

TEST(SigAdd, ExtendsTheAxisAndAddsWhereTheSignaturesOverlap) {
  Combined c;
  for (int k = 0; k < 200; ++k) c.T[static_cast<std::size_t>(k)] = float(k), c.P[static_cast<std::size_t>(k)] = 1.0f;
  c.n = 200;
  std::array<float, 200> ts, ps;
  for (int k = 0; k < 200; ++k) ts[static_cast<std::size_t>(k)] = float(k), ps[static_cast<std::size_t>(k)] = float(k);
  trx::SIGADD(c.t(), c.p(), c.n, ts, ps, 150.5f);
  // 199 + 150.5 - 199 over the end, at spacing 1: 150 points.
  ASSERT_EQ(c.n, 350);
  for (int k = 201; k <= 350; ++k) EXPECT_EQ(c.T[static_cast<std::size_t>(k - 1)], float(k - 1));
  for (int k = 1; k <= 151; ++k) EXPECT_EQ(c.P[static_cast<std::size_t>(k - 1)], 1.0f) << k;
  // From the first point at or after the delay, the added ramp's value t - delay.
  for (int k = 152; k <= 350; ++k) {
    const float own = k <= 200 ? 1.0f : 0.0f;
    EXPECT_FLOAT_EQ(c.P[static_cast<std::size_t>(k - 1)], own + (float(k - 1) - 150.5f)) << k;
  }
  EXPECT_TRUE(c.guardIntact());
}

TEST(SigAdd, OnlyTheLastBlockIsTouched) {
  Combined c;
  for (int k = 0; k < 400; ++k) c.T[static_cast<std::size_t>(k)] = float(k), c.P[static_cast<std::size_t>(k)] = 2.0f;
  c.n = 400;
  std::array<float, 200> ts, ps;
  for (int k = 0; k < 200; ++k) ts[static_cast<std::size_t>(k)] = float(k), ps[static_cast<std::size_t>(k)] = 1.0f;
  trx::SIGADD(c.t(), c.p(), c.n, ts, ps, -50.0f);  // covers times -50..149 only
  EXPECT_EQ(c.n, 400);
  for (int k = 0; k < 400; ++k) ASSERT_EQ(c.P[static_cast<std::size_t>(k)], 2.0f) << k;
}

TEST(SigAdd, UnevenSpacingExtendsTheEstimatedSegment) {
  Combined c;
  for (int k = 0; k < 200; ++k) c.T[static_cast<std::size_t>(k)] = float(k), c.P[static_cast<std::size_t>(k)] = 0.0f;
  c.n = 200;
  // Spacing 1 over the first 100 samples, 3 over the rest; pressure = sample number.
  std::array<float, 200> ts, ps;
  for (int k = 0; k < 200; ++k) {
    ts[static_cast<std::size_t>(k)] = k < 100 ? float(k) : 99.0f + 3.0f * float(k - 99);
    ps[static_cast<std::size_t>(k)] = float(k + 1);
  }
  trx::SIGADD(c.t(), c.p(), c.n, ts, ps, 0.0f);
  // At t = 150 the mean spacing 399/199 points at sample 75 (j = 75): the segment
  // 75-76 is extended to x = 150, giving 151 rather than the 117 of the true segment.
  EXPECT_NEAR(c.P[150], 151.0f, 1e-3);
  // Extended by 399 - 199 at spacing 1.
  EXPECT_EQ(c.n, 400);
}

TEST(SigAdd, TheAxisStopsAtTheArraysRoom) {
  Combined c;
  for (int k = 0; k < 2100; ++k) c.T[static_cast<std::size_t>(k)] = 0.001f * float(k), c.P[static_cast<std::size_t>(k)] = 0.0f;
  c.n = 2100;
  std::array<float, 200> ts, ps;
  for (int k = 0; k < 200; ++k) ts[static_cast<std::size_t>(k)] = 0.1f * float(k), ps[static_cast<std::size_t>(k)] = 1.0f;
  trx::SIGADD(c.t(), c.p(), c.n, ts, ps, 2.0f);
  EXPECT_EQ(c.n, MAXCOMBPTS);
  EXPECT_TRUE(c.guardIntact());
  EXPECT_FLOAT_EQ(c.P[MAXCOMBPTS - 1], 1.0f);  // the added signature reaches the last point
}

TEST(SigAdd, ASignatureWithoutTimeSpanAddsNoNonsense) {
  // A boom without data has all times and overpressures 0; a combined sample exactly at
  // its delay must stay a number.
  Combined c;
  for (int k = 0; k < 200; ++k) c.T[static_cast<std::size_t>(k)] = float(k) - 100.0f, c.P[static_cast<std::size_t>(k)] = 1.0f;
  c.n = 200;
  std::array<float, 200> zero{};
  trx::SIGADD(c.t(), c.p(), c.n, zero, zero, -20.0f);
  EXPECT_EQ(c.n, 200);
  for (int k = 0; k < 200; ++k) ASSERT_EQ(c.P[static_cast<std::size_t>(k)], 1.0f) << k;
}

}  // namespace
