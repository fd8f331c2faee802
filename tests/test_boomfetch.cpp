/*
 * Tests the point boom's request, its drawn-sample count, its plot preparation and its sound file
 * lookup. The PointRequest fixture collects index, signature and ensemble records in a temporary
 * directory, then writes them and opens them on their channels through the stored-signature
 * helpers. A test then calls retrievePoint in one of two ways: with a record number, which reads a
 * stored signature, or with 0 or a negative number and a footprint cell, which computes a boom at
 * (x, y). Script mode reads from a text file opened on the script channel. Before each test the
 * fixture empties the footprint, clears the arguments and fills the block with 7.0, so tests can
 * see which samples retrievePoint clears.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "casewriter.h"
#include "platform/runtime/channels.h"
#include "platform/runtime/runtime.h"
#include "pointboom/boomfetch.h"
#include "pointboom/pointkeys.h"
#include "pointboom/pointlabels.h"
#include "pointboom/sigfiles.h"
#include "results/foottables.h"
#include "storedsigs.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;
using casewriter::EnsRecord;
using casewriter::IndRecord;
using casewriter::SigRecord;
using trx::PbSig;
using trx::PointData;
using trx::PointDisplayState;
using trx::PointRetrieval;

// The three vectors grow together, one entry per record, and a record's number is its 1-based
// position in them.
struct PointRequest : testutil::InTempDir {
  std::vector<IndRecord> ind;
  std::vector<SigRecord> sig;
  std::vector<EnsRecord> ens;
  std::unique_ptr<PbSig> block = std::make_unique<PbSig>();
  PointData pd;
  PointDisplayState st;

  void SetUp() override {
    InTempDir::SetUp();
    // With zero dimensions the footprint has no cells; only tests that call oneFootprintCell have
    // one.
    trx::footTables().FOOTXY.dim = {};
    rt::setArguments(std::vector<std::string>{});
    // What an earlier request left everywhere.
    block->PBT.fill(7.0f);
    block->PBP.fill(7.0f);
  }
  void TearDown() override {
    // Clearing the arguments here keeps one test's arguments from reaching the next test.
    rt::setArguments(std::vector<std::string>{});
    InTempDir::TearDown();
  }
  // Returns the new record's number: the first call returns 1, the second 2. The ensemble values
  // scale with k, so record 2 gets d2 = 0.4.
  int addRecord(int k, const SigRecord& s) {
    ind.push_back(testutil::distinctRecord(k));
    sig.push_back(s);
    ens.push_back({0.1f * k, 0.2f * k, -0.3f * k});
    return static_cast<int>(ind.size());
  }
  // The files are written once, under the base name "c", so every addRecord must come before this
  // call.
  void openFiles() { testutil::openSignatureFiles("c", ind, sig, ens); }
  // The file is written in binary so its line ends stay "\n", then it is opened as text input on
  // the script channel.
  void script(const std::string& text) {
    std::ofstream("s.scr", std::ios::binary) << text;
    rt::openInput(trx::CH_SCRIPT, "s.scr", rt::Access::Text);
  }
};

TEST_F(PointRequest, AStoredSignatureByItsRecordNumber) {
  addRecord(1, casewriter::nWave(0.0f, 0.1f, 1.0f));
  const int r2 = addRecord(2, casewriter::nWave(0.5f, 0.2f, 2.0f));
  openFiles();
  // Record number 2 is the second entry of each vector, so it is compared with ind[1], sig[1] and
  // ens[1].
  int icase = r2;
  float x = -1, y = -2, z = 1234.0f;
  bool script = false;
  ASSERT_EQ(trx::retrievePoint(icase, x, y, z, script, "RUN1", false, st, pd, *block),
            PointRetrieval::Boom);
  EXPECT_EQ(icase, r2);
  const IndRecord& r = ind[1];
  EXPECT_EQ(x, r.gx);
  EXPECT_EQ(y, r.gy);
  EXPECT_EQ(z, 1234.0f);  // a stored signature leaves the elevation
  EXPECT_EQ(pd.PBTAC, r.tac);
  EXPECT_EQ(pd.PBMACH, r.mach);
  EXPECT_EQ(pd.PBAC[2], r.acz);
  EXPECT_EQ(pd.PBPHI, r.phi);
  EXPECT_EQ(pd.PBTYPE, r.type);
  EXPECT_EQ(pd.PBTG, r.gt);
  EXPECT_EQ(pd.PBLEV[0], r.psf);
  EXPECT_EQ(pd.PBLEV[1], r.lflat);
  EXPECT_EQ(pd.PBLEV[4], r.pl);
  // ens[1].d2 is 0.2 * 2 = 0.4.
  EXPECT_EQ(pd.PBDCOS[1], ens[1].d2);
  EXPECT_EQ(block->PBNPTS, 200);
  EXPECT_EQ(block->PBNG, 200);
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(block->PBT[static_cast<std::size_t>(i)], sig[1].t[static_cast<std::size_t>(i)]);
    ASSERT_EQ(block->PBP[static_cast<std::size_t>(i)], sig[1].p[static_cast<std::size_t>(i)]);
  }
  // The first 2048 samples are cleared, the rest keeps what was there.
  EXPECT_EQ(block->PBT[200], 0.0f);
  EXPECT_EQ(block->PBP[2047], 0.0f);
  EXPECT_EQ(block->PBT[2048], 7.0f);
  EXPECT_EQ(block->PBP[2175], 7.0f);
}

TEST_F(PointRequest, ARecordBeyondTheFilesEndsTheRun) {
  addRecord(1, casewriter::nWave(0.0f, 0.1f, 1.0f));
  openFiles();
  // Only one record exists, so record 2 lies past the end of each file. The run ends with
  // RecordBeyondEnd instead of returning, and endStatus catches that status.
  int icase = 2;
  float x = 0, y = 0, z = 0;
  bool script = false;
  EXPECT_EQ(testutil::endStatus([&] {
              trx::retrievePoint(icase, x, y, z, script, "RUN1", false, st, pd, *block);
            }),
            static_cast<int>(rt::Failure::RecordBeyondEnd));
}

TEST_F(PointRequest, AComputedBoom) {
  const int r1 = addRecord(1, casewriter::nWave(0.0f, 0.1f, 1.0f));
  testutil::oneFootprintCell(r1);
  openFiles();
  // icase 0 asks for a computed boom. The point (500, 400) lies inside the cell from (0,0) to
  // (1000,1000), and all four corners of that cell refer to record r1.
  int icase = 0;
  float x = 500, y = 400, z = -5;
  bool script = false;
  // These nonzero values let the test show that the request resets the per-request state.
  st.PBYFAC = 8;
  st.PBCOUNT = 3;
  ASSERT_EQ(trx::retrievePoint(icase, x, y, z, script, "RUN1", false, st, pd, *block),
            PointRetrieval::Boom);
  EXPECT_EQ(icase, 0);
  EXPECT_EQ(x, 500.0f);
  EXPECT_EQ(y, 400.0f);
  EXPECT_FLOAT_EQ(z, 2500.0f);  // the boom's ground elevation
  EXPECT_EQ(pd.PBMACH, 0.0f);   // so line 1 never shows a Mach number
  EXPECT_FLOAT_EQ(pd.PBLEV[0], ind[0].psf);
  // The five levels are copied from entries 3 to 7 of PBIREC.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(pd.PBLEV[static_cast<std::size_t>(k)], pd.PBIREC[static_cast<std::size_t>(3 + k)]);
  // All four corners share one record, so the interpolated lflat equals that record's value to
  // within 1e-3.
  EXPECT_NEAR(pd.PBLEV[1], ind[0].lflat, 1e-3);
  EXPECT_EQ(block->PBNPTS, 200);
  EXPECT_EQ(block->PBNG, 200);
  EXPECT_EQ(st.PBYFAC, 1.0f);  // the per-request state starts again
  EXPECT_EQ(st.PBCOUNT, 0);
  // The boom file's name is the run name followed by x and y, each written as eight digits.
  EXPECT_FALSE(fs::exists("RUN1_00000500_00000400.bms"));  // no boom file outside a script
}

TEST_F(PointRequest, AComputedBoomInScriptModeWritesItsBoomFile) {
  const int r1 = addRecord(1, casewriter::nWave(0.0f, 0.1f, 1.0f));
  testutil::oneFootprintCell(r1);
  openFiles();
  script("27\n");
  int icase = 0;
  float x = 500, y = 400, z = 0;
  bool on = true;
  // With a script open and the flag set, a computed boom writes its boom file, and script mode
  // stays on.
  ASSERT_EQ(trx::retrievePoint(icase, x, y, z, on, "RUN1", false, st, pd, *block), PointRetrieval::Boom);
  EXPECT_TRUE(fs::exists("RUN1_00000500_00000400.bms"));
  EXPECT_TRUE(on);
}

TEST_F(PointRequest, APointWithoutABoomDropsThreeScriptLines) {
  const int r1 = addRecord(1, casewriter::nWave(0.0f, 0.1f, 1.0f));
  testutil::oneFootprintCell(r1);
  openFiles();
  script("10\n20\n30\n263\n");
  int icase = 0;
  float x = 5000, y = 5000, z = 77;  // outside the one cell
  bool on = true;
  ASSERT_EQ(trx::retrievePoint(icase, x, y, z, on, "RUN1", false, st, pd, *block), PointRetrieval::NoBoom);
  // -2 marks a point without a boom; z keeps the 77 it came with.
  EXPECT_EQ(icase, -2);
  EXPECT_EQ(z, 77.0f);
  EXPECT_TRUE(on);
  int k = 0;
  ASSERT_TRUE(trx::readPointScriptKey(on, k));  // declared with the keys
  EXPECT_EQ(k, kit::KeyPageDown);
  EXPECT_FALSE(fs::exists("RUN1_00005000_00005000.bms"));
}

TEST_F(PointRequest, AScriptEndingWithinTheDroppedLinesEndsScriptMode) {
  // No records are added and the cell refers to record 0. The script ends within the three dropped
  // lines, which turns script mode off and closes the channel.
  testutil::oneFootprintCell(0);
  openFiles();
  script("10\n20\n");
  int icase = -1;
  float x = 5000, y = 5000, z = 0;
  bool on = true;
  ASSERT_EQ(trx::retrievePoint(icase, x, y, z, on, "RUN1", false, st, pd, *block), PointRetrieval::NoBoom);
  EXPECT_EQ(icase, -2);
  EXPECT_FALSE(on);
  EXPECT_FALSE(rt::isOpen(trx::CH_SCRIPT));
}

TEST_F(PointRequest, GeographicDataSwitchesToCoordinateModeTwoForTheRun) {
  addRecord(1, casewriter::nWave(0.0f, 0.1f, 1.0f));
  openFiles();
  int icase = 1;
  float x = 0, y = 0, z = 0;
  bool script = false;
  trx::retrievePoint(icase, x, y, z, script, "RUN1", false, st, pd, *block);
  EXPECT_EQ(st.PBCOORD, trx::PBCOORD_FEET);
  // Passing true for geographic data switches the mode to PBCOORD_GEO, and the next call with
  // false leaves it there.
  trx::retrievePoint(icase, x, y, z, script, "RUN1", true, st, pd, *block);
  EXPECT_EQ(st.PBCOORD, trx::PBCOORD_GEO);
  trx::retrievePoint(icase, x, y, z, script, "RUN1", false, st, pd, *block);
  EXPECT_EQ(st.PBCOORD, trx::PBCOORD_GEO);  // never set back
}

TEST(PointDrawnSamples, TheSamplesDrawnOfAComputedSignature) {
  struct Case {
    int npts;
    int lastPositive;    // last sample with a time above 0
    int nonzeroBeyond;   // a sample after 200 with overpressure, 0: none
    int png;
  };
  // Each case sets npts samples. Times are 0.01 * i up to lastPositive and -1 after it, pressures
  // are 1.0 for the first 200 samples, and there is one -0.5 at nonzeroBeyond. For
  // {400,300,250,300} the overpressure at 250 falls within the positive times, so 300 are drawn.
  // For {400,300,350,200} it falls beyond them, so 200 are drawn.
  const Case cases[] = {
      {200, 200, 0, 200},
      {400, 400, 0, 200},    // the second boom's samples all 0: not drawn
      {400, 400, 300, 400},
      {400, 150, 300, 200},  // times above 0 end before sample 200
      {400, 0, 0, 200},      // no time above 0
      {400, 300, 250, 300},
      {400, 300, 350, 200},  // the overpressure lies beyond the last positive time
      {2176, 2176, 2176, 2176},
  };
  for (const auto& c : cases) {
    auto s = std::make_unique<PbSig>();
    s->PBNPTS = c.npts;
    for (int i = 1; i <= c.npts; ++i) s->PBT[static_cast<std::size_t>(i - 1)] = i <= c.lastPositive ? 0.01f * i : -1.0f;
    for (int i = 1; i <= 200; ++i) s->PBP[static_cast<std::size_t>(i - 1)] = 1.0f;
    if (c.nonzeroBeyond) s->PBP[static_cast<std::size_t>(c.nonzeroBeyond - 1)] = -0.5f;
    EXPECT_EQ(trx::drawnSamples(*s), c.png) << c.npts << " " << c.lastPositive << " " << c.nonzeroBeyond;
  }
}

TEST(PointPrepare, TimesInMillisecondsFromSample45AndTheLabels) {
  auto s = std::make_unique<PbSig>();
  s->PBNPTS = 250;
  // Times are 177 + 0.001 * i, so after preparation sample 1 becomes (177.000 - 177.044) * 1000,
  // about -44 ms.
  for (int i = 0; i < 250; ++i) {
    s->PBT[static_cast<std::size_t>(i)] = 177.0f + 0.001f * static_cast<float>(i);
    s->PBP[static_cast<std::size_t>(i)] = std::sin(0.05f * static_cast<float>(i)) * 1.5f - 0.25f;
  }
  // These two values lie outside the sine's range of -1.75 to 1.25, so they must come out as pmax
  // and pmin.
  s->PBP[17] = 2.5f;
  s->PBP[230] = -3.0f;
  s->PBT[250] = 999.0f;  // beyond PBNPTS: untouched
  PointData pd;
  pd.PBTAC = 123.456f;
  pd.PBPHI = 12.5f;
  // The aircraft position is in feet, so 10500 appears as 10.5 kft.
  pd.PBAC = {10500.0f, -20250.0f, 50000.0f};
  pd.PBMACH = 1.6f;
  pd.PBTG = 180.0f;
  pd.PBLEV = {1.0f, 100.0f, 80.0f, 90.0f, 95.0f};
  // The test expects these direction cosines to give a ray coming from 270 degrees at an elevation
  // of 30 degrees.
  pd.PBDCOS = {0.866025f, 0.0f, -0.5f};
  const float t1 = s->PBT[0], t45 = s->PBT[44], t250 = s->PBT[249];
  const trx::PointPrep pp = trx::preparePoint(pd, *s, 12340.0f, -6780.0f, 2300.0f, trx::PBCOORD_GEO, -117.8, 34.9);
  EXPECT_EQ(s->PBT[44], 0.0f);
  EXPECT_EQ(s->PBT[0], (t1 - t45) * 1000.0f);
  EXPECT_NEAR(s->PBT[0], -44.0f, 0.01f);
  EXPECT_EQ(s->PBT[249], (t250 - t45) * 1000.0f);
  EXPECT_EQ(s->PBT[250], 999.0f);
  EXPECT_EQ(pp.pmax, 2.5f);
  EXPECT_EQ(pp.pmin, -3.0f);
  EXPECT_FLOAT_EQ(pp.acKft[0], 10.5f);
  EXPECT_EQ(pp.rayAzimuth, 270.0f);
  EXPECT_NEAR(pp.rayElevation, 30.0f, 1e-3);
  EXPECT_EQ(pp.PBRAY, "Ray coming from 270.0 degrees, elevation  30.0 degrees");
  EXPECT_EQ(pp.PBLINES[0], trx::labelLine1(123.456f, 12.5f, pp.acKft, 1.6f));
  EXPECT_EQ(pp.PBLINES[1], trx::labelLine2(2.5f, -3.0f, 180.0f, 12340.0f, -6780.0f));
  EXPECT_EQ(pp.PBLINES[2], trx::labelLine3(pd.PBLEV));
  EXPECT_EQ(pp.PBLINES[3], std::string(75, ' '));
  EXPECT_EQ(pp.PBLINES[4], trx::labelLine5(-117.8, 34.9, 2300.0f));
  // Coordinate mode 1: no line 5.
  auto s2 = std::make_unique<PbSig>();
  s2->PBNPTS = 200;
  const trx::PointPrep pp1 = trx::preparePoint(pd, *s2, 0, 0, 0, trx::PBCOORD_FEET, -117.8, 34.9);
  EXPECT_EQ(pp1.PBLINES[4], std::string(80, ' '));
}

TEST(PointPrepare, AnEmptySignatureKeepsTheSearchStarts) {
  auto s = std::make_unique<PbSig>();
  s->PBNPTS = 0;
  const trx::PointPrep pp = trx::preparePoint(PointData{}, *s, 0, 0, 0, trx::PBCOORD_FEET, 0, 0);
  // With no samples, the maximum and minimum keep their search starts of -100 and 100.
  EXPECT_EQ(pp.pmax, -100.0f);
  EXPECT_EQ(pp.pmin, 100.0f);
}

TEST_F(PointRequest, SoundFilesAreFoundInTheWorkingDirectory) {
  using resources::Sound;
  // The test expects these two files to be the ones for CounterUp and NoBoom. The other three
  // sounds have no file here, so they are not found.
  std::ofstream("bubble.wav") << "x";
  std::ofstream("whoosh.wav") << "x";
  const trx::SoundFiles f = trx::testSoundFiles();
  EXPECT_TRUE(f.has(Sound::CounterUp));
  EXPECT_TRUE(f.has(Sound::NoBoom));
  EXPECT_FALSE(f.has(Sound::BoomShort));
  EXPECT_FALSE(f.has(Sound::BoomDouble));
  EXPECT_FALSE(f.has(Sound::CounterDown));
}

// Each sound is looked for under its own name only: with one file there, that sound
// alone is found.
TEST_F(PointRequest, EachSoundIsFoundByItsOwnFileAlone) {
  for (const resources::SoundRow& only : resources::kSounds) {
    SCOPED_TRACE(only.file);
    // Every sound file is removed before the single file is written, so each round starts with
    // none present.
    for (const resources::SoundRow& s : resources::kSounds) std::filesystem::remove(s.file);
    std::ofstream(only.file) << "x";
    const trx::SoundFiles f = trx::testSoundFiles();
    for (const resources::SoundRow& s : resources::kSounds) EXPECT_EQ(f.has(s.id), s.id == only.id) << s.file;
  }
}

}  // namespace
