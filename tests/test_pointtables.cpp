/*
 * Tests the point display's text outputs: the signature and spectrum tables, the four-record
 * ground file, the file names offered for each mode, and the writers that put these records on
 * disk. The record builders are checked first, as exact strings. The file tests then compare each
 * written file with the same builder's records joined by newlines. They also check that the
 * channel is closed afterwards, and that a file which cannot be opened or written ends the run
 * with a failure status.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/channels.h"
#include "pointboom/pointlabels.h"
#include "pointboom/pointtables.h"
#include "testutil.h"

namespace {

using trx::PbSig;
using trx::PbSpec;
using trx::PointDisplayState;

std::array<std::string, trx::PBLABELS> sampleLines() {
  std::string l4 = trx::rayLine(270.0f, 30.0f) + "  Strong Turbulence";
  l4.resize(75, ' ');
  return {trx::labelLine1(123.456f, 12.5f, {10.5f, -20.25f, 50.0f}, 1.6f),
          trx::labelLine2(1.2f, -0.8f, 123.4567f, 12340.0f, -6780.0f),
          trx::labelLine3({1.0f, 100.0f, 80.0f, 90.0f, 95.0f}), l4,
          trx::labelLine5(-117.8, 34.9, 2300.0f)};
}

const char* const L1 = "Tac =  123.456 sec, Phi =  12.50 deg, Xac =   10.50  -20.25   50.00 kft, M= 1.60";
const char* const L2 = "Pmax, Pmin =  1.20, -0.80 psf, Tg =  123.457 sec, Xg, Yg =   12.34,   -6.78 kft";
const char* const L3A = "Lpk = 127.6 dB, Lflt = 100.0 dB, CSEL =  90.0 dB, ASEL =  80.0 dB";
const char* const L4 = "Ray coming from 270.0 degrees, elevation  30.0 degrees  Strong Turbulence";

// Three samples starting at -44 ms. The pressure 1.2345678 needs all seven decimals of the P
// column, and lo and hi supply the Pbot and Ptop bounds.
std::unique_ptr<PbSig> smallSignature() {
  auto s = std::make_unique<PbSig>();
  s->PBNPTS = 3;
  const float t[] = {-44.0f, 0.0f, 1.5f}, p[] = {0.0f, 1.2345678f, -0.5f};
  const float lo[] = {0.0f, 1.0f, -0.75f}, hi[] = {0.0f, 1.5f, -0.25f};
  for (int i = 0; i < 3; ++i) {
    const auto k = static_cast<std::size_t>(i);
    s->PBT[k] = t[i];
    s->PBP[k] = p[i];
    s->PBLOW[k] = lo[i];
    s->PBHIGH[k] = hi[i];
  }
  return s;
}

TEST(PointTables, SignatureTableRecordByRecord) {
  auto s = smallSignature();
  // Turbulence is off and type 1 reads Carpet. The case name's trailing blanks do not reach record
  // 4.
  const auto recs = trx::signatureTableRecords(sampleLines(), *s, false, 1, "demo.qwk   ");
  const std::vector<std::string> expected = {
      L1,
      L2,
      L3A,
      "Loud =  95.0 PLdB   NPTS =    3     Carpet          Case = demo.qwk",
      L4,
      "",
      "    Time, msec        P, psf  ",
      "",
      "        -44.000      0.0000000",
      "          0.000      1.2345678",
      "          1.500     -0.5000000",
  };
  EXPECT_EQ(recs, expected);
}

TEST(PointTables, SignatureTableWithTurbulenceBounds) {
  auto s = smallSignature();
  // Turbulence on adds the Pbot and Ptop columns to the header and to each row. Type 4 reads
  // Combined, and the count stays 11: five labels, blank, header, blank and three rows.
  const auto recs = trx::signatureTableRecords(sampleLines(), *s, true, 4, "mirt");
  ASSERT_EQ(recs.size(), 11u);
  EXPECT_EQ(recs[3], "Loud =  95.0 PLdB   NPTS =    3     Combined        Case = mirt");
  EXPECT_EQ(recs[6], "    Time, msec        P, psf         Pbot           Ptop");
  EXPECT_EQ(recs[8], "        -44.000      0.0000000      0.0000000      0.0000000");
  EXPECT_EQ(recs[10], "          1.500     -0.5000000     -0.7500000     -0.2500000");
}

TEST(PointTables, NumbersTooWideForTheTableShowAsterisks) {
  auto s = smallSignature();
  s->PBT[0] = 1.0e12f;
  s->PBP[0] = -1.0e7f;
  const auto recs = trx::signatureTableRecords(sampleLines(), *s, false, 8, "mirt");
  // Neither value fits its 15-column field, so the time and the pressure each print as 15
  // asterisks.
  EXPECT_EQ(recs[8], std::string(30, '*'));
  // A type outside 1 to 7 shows twelve blanks.
  EXPECT_EQ(recs[3], "Loud =  95.0 PLdB   NPTS =    3                     Case = mirt");
}

TEST(PointTables, SpectrumTableRecordByRecord) {
  auto sp = std::make_unique<PbSpec>();
  sp->PBNSPEC = 2;
  sp->PBFREQ[0] = 0.0f;
  sp->PBFREQ[1] = 31.25f;
  sp->PBESD[0] = 1.5e-3f;
  sp->PBESD[1] = 2.0e-5f;
  sp->PBRSS[0] = 0.0f;
  sp->PBRSS[1] = 0.123f;
  // Type 2 reads Max Focus. Frequency 31.25 shows as 31.3, and each density is printed with seven
  // digits after the point and an exponent.
  const auto recs = trx::spectrumTableRecords(sampleLines(), *sp, 2, "demo.qwk");
  // The byte 0xFD is one character, so the header is 50 bytes long and that byte sits at index 24.
  const std::string header = std::string(" Freq, Hz      Spec, psf") + '\xFD' + "/Hz    Res. Sh. Spec, psf";
  const std::vector<std::string> expected = {
      L1,
      L2,
      L3A,
      "Loud =  95.0 PLdB  NSPEC =     2     Max Focus       Case = demo.qwk",
      "",
      header,
      "",
      "     0.0       0.1500000E-02       0.0000000E+00",
      "    31.3       0.2000000E-04       0.1230000E+00",
  };
  EXPECT_EQ(recs, expected);
  EXPECT_EQ(header.size(), 50u);
  EXPECT_EQ(static_cast<unsigned char>(recs[5][24]), 0xFD);
}

TEST(PointTables, GroundFileRecords) {
  // Ground x and y are rounded to whole feet with a trailing point (-56.6 gives -57.). Latitudes
  // and longitudes get six decimals.
  const auto recs = trx::groundFileRecords(1234.4f, -56.6f, 2300.0f, 34.912345, -117.8,
                                           {10500.0f, -20250.0f, 50000.0f}, 35.0, -118.25);
  const std::vector<std::string> expected = {
      "xg =    1234.;yg =    -57.;zg =   2300.    ;",
      "glat =  34.912345;glon = -117.800000;",
      "xa =   10500.;ya = -20250.;za =  50000.    ;",
      "alat =  35.000000;alon = -118.250000;",
  };
  EXPECT_EQ(recs, expected);
  // ";yg = " through A5 loses its last blank; ";" stands right-aligned in five columns.
  EXPECT_EQ(recs[0].substr(13, 5), ";yg =");
  EXPECT_EQ(recs[0].substr(39), "    ;");
  EXPECT_EQ(recs[0].size(), 44u);
  EXPECT_EQ(recs[2].size(), 44u);
}

TEST(PointTables, SuggestedNamesByMode) {
  PointDisplayState st;
  // A default state is in signature mode. Both spectrum modes, "spec " and "specr", are five
  // characters long and get the spc names.
  EXPECT_EQ(trx::suggestedTableName(st), "sig.txt");
  EXPECT_EQ(trx::suggestedMetafileName(st), "sig.wmf");
  for (const char* m : {"spec ", "specr"}) {
    st.PBMODE = m;
    EXPECT_EQ(trx::suggestedTableName(st), "spc.txt");
    EXPECT_EQ(trx::suggestedMetafileName(st), "spc.wmf");
  }
}

using PointTableFiles = testutil::InTempDir;

// Ends every record with a newline, the form in which the written files are compared.
std::string joined(const std::vector<std::string>& recs) {
  std::string s;
  for (const auto& r : recs) s += r + "\n";
  return s;
}

TEST_F(PointTableFiles, TheTableOfTheModeReplacesTheFile) {
  auto s = smallSignature();
  auto sp = std::make_unique<PbSpec>();
  sp->PBNSPEC = 1;
  sp->PBFREQ[0] = 0.0f;
  sp->PBESD[0] = 1.0f;
  sp->PBRSS[0] = 0.0f;
  const auto lines = sampleLines();
  PointDisplayState st;
  // The file starts longer than any table, so an exact match below shows the writer truncates it
  // rather than writing over its start.
  std::ofstream("t.txt") << std::string(5000, 'x') << "\n";  // an earlier, longer file
  trx::writePointTable("t.txt", st, lines, *s, *sp, 1, "mirt");
  EXPECT_EQ(testutil::slurp("t.txt"), joined(trx::signatureTableRecords(lines, *s, false, 1, "mirt")));
  st.PBTURB = true;
  trx::writePointTable("t.txt", st, lines, *s, *sp, 1, "mirt");
  EXPECT_EQ(testutil::slurp("t.txt"), joined(trx::signatureTableRecords(lines, *s, true, 1, "mirt")));
  // Mode "specr" writes both spectra.
  st.PBMODE = "specr";
  trx::writePointTable("t.txt", st, lines, *s, *sp, 1, "mirt");
  EXPECT_EQ(testutil::slurp("t.txt"), joined(trx::spectrumTableRecords(lines, *sp, 1, "mirt")));
  EXPECT_FALSE(rt::isOpen(trx::CH_PTTABLE));
}

TEST_F(PointTableFiles, KeyGWritesTheGroundFileAnewEveryTime) {
  // Only the second call's values may remain in ac2grnd.txt.
  trx::writeGroundFile(1.0f, 2.0f, 3.0f, 4.0, 5.0, {6.0f, 7.0f, 8.0f}, 9.0, 10.0);
  trx::writeGroundFile(1234.4f, -56.6f, 2300.0f, 34.912345, -117.8, {10500.0f, -20250.0f, 50000.0f},
                       35.0, -118.25);
  EXPECT_EQ(testutil::slurp("ac2grnd.txt"),
            joined(trx::groundFileRecords(1234.4f, -56.6f, 2300.0f, 34.912345, -117.8,
                                          {10500.0f, -20250.0f, 50000.0f}, 35.0, -118.25)));
  EXPECT_FALSE(rt::isOpen(trx::CH_AC2GRND));
}

TEST_F(PointTableFiles, AFileThatCannotBeWrittenEndsTheRun) {
  // A missing directory fails at open. On /dev/full the open succeeds, and about 2 MB of records
  // make the write fail; this part runs only where that device exists.
  EXPECT_EQ(testutil::endStatus([] { trx::writeRecords(trx::CH_PTTABLE, "no/such/dir/t.txt", {"a"}); }),
            static_cast<int>(rt::Failure::OpenFailed));
  if (std::filesystem::exists("/dev/full")) {
    const std::vector<std::string> many(20000, std::string(100, 'x'));
    EXPECT_EQ(testutil::endStatus([&] { trx::writeRecords(trx::CH_AC2GRND, "/dev/full", many); }),
              static_cast<int>(rt::Failure::WriteFailed));
  }
}

}  // namespace
