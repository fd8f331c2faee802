#include <gtest/gtest.h>

#include <array>
#include <string>

#include "pointboom/boomfetch.h"
#include "pointboom/pointdata.h"
#include "pointboom/pointlabels.h"

namespace {

using trx::PointDisplayState;

// Elevation is 30 when the third cosine is -0.5, so elevation takes the opposite sign of that
// component.
TEST(PointLabels, RayDirectionFromTheDirectionCosines) {
  struct Case {
    std::array<float, 3> d;
    float az, el;
  };
  const Case cases[] = {
      {{0.0f, -1.0f, 0.0f}, 0.0f, 0.0f},      // -90 - (-90)
      {{1.0f, 0.0f, 0.0f}, 270.0f, 0.0f},     // -90 turns positive
      {{0.0f, 1.0f, 0.0f}, 180.0f, 0.0f},
      {{-1.0f, 0.0f, 0.0f}, 90.0f, 0.0f},     // -90 - 180 + 360
      {{0.0f, -0.866025f, -0.5f}, 0.0f, 30.0f},
  };
  for (const auto& c : cases) {
    // The outputs start at -1 so that a value left unset fails the check.
    float az = -1, el = -1;
    trx::rayDirection(c.d, az, el);
    EXPECT_NEAR(az, c.az, 1e-3) << c.d[0] << " " << c.d[1];
    EXPECT_NEAR(el, c.el, 1e-3) << c.d[2];
  }
}

TEST(PointLabels, RayLineHasBothValuesInPlace) {
  // 30.04 rounds to " 30.0" in its 5-character field. The two fields sit at columns 16 and 41 of a
  // 54-character line.
  const std::string s = trx::rayLine(270.0f, 30.04f);
  EXPECT_EQ(s, "Ray coming from 270.0 degrees, elevation  30.0 degrees");
  EXPECT_EQ(s.size(), 54u);
  EXPECT_EQ(s.substr(16, 5), "270.0");
  EXPECT_EQ(s.substr(41, 5), " 30.0");
  // Too wide for F5.1: asterisks.
  EXPECT_EQ(trx::rayLine(-123.4f, 5.0f).substr(16, 5), "*****");
}

// " M= x.xx" is appended only when Mach is at least 1; 0.99 and 0 leave it off. Every line is
// padded to 80 characters.
TEST(PointLabels, LineOneShowsTheMachNumberFromOne) {
  const std::array<float, 3> ac = {10.5f, -20.25f, 50.0f};
  struct Case {
    float mach;
    const char* text;
  };
  const Case cases[] = {
      {1.6f, "Tac =  123.456 sec, Phi =  12.50 deg, Xac =   10.50  -20.25   50.00 kft, M= 1.60"},
      {1.0f, "Tac =  123.456 sec, Phi =  12.50 deg, Xac =   10.50  -20.25   50.00 kft, M= 1.00"},
      {0.99f, "Tac =  123.456 sec, Phi =  12.50 deg, Xac =   10.50  -20.25   50.00 kft"},
      {0.0f, "Tac =  123.456 sec, Phi =  12.50 deg, Xac =   10.50  -20.25   50.00 kft"},
  };
  for (const auto& c : cases) {
    const std::string s = trx::labelLine1(123.456f, 12.5f, ac, c.mach);
    ASSERT_EQ(s.size(), 80u);
    EXPECT_EQ(s, std::string(c.text) + std::string(80 - std::string(c.text).size(), ' ')) << c.mach;
  }
}

TEST(PointLabels, NumbersTooWideForTheirFieldsShowAsterisks) {
  // Tac 1e7 overflows its 9-wide field at 5, Phi 12345.6 its 7-wide field at 25, and the X value
  // 1e6 its 8-wide field at 43. In line two, Pmax 1234 overflows the 6-wide field at 12.
  const std::string s = trx::labelLine1(1.0e7f, 12345.6f, {1.0e6f, 0, 0}, 0.0f);
  EXPECT_EQ(s.substr(5, 9), "*********");
  EXPECT_EQ(s.substr(25, 7), "*******");
  EXPECT_EQ(s.substr(43, 8), "********");
  const std::string l2 = trx::labelLine2(1234.0f, -1.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(l2.substr(12, 6), "******");
}

// Tg 123.4567 shows as 123.457. The ground coordinates are given in feet and shown in kft: 12340
// becomes 12.34. Every line is 79 characters.
TEST(PointLabels, LineTwoTakesThreeDecimalsUpToOneTenth) {
  struct Case {
    float pmax, pmin;
    const char* text;
  };
  const Case cases[] = {
      {1.2f, -0.8f, "Pmax, Pmin =  1.20, -0.80 psf, Tg =  123.457 sec, Xg, Yg =   12.34,   -6.78 kft"},
      // A is the larger magnitude: the trough decides here.
      {0.05f, -0.25f, "Pmax, Pmin =  0.05, -0.25 psf, Tg =  123.457 sec, Xg, Yg =   12.34,   -6.78 kft"},
      // Exactly 0.1 is not above 0.1.
      {0.1f, -0.05f, "Pmax, Pmin = 0.100,-0.050 psf, Tg =  123.457 sec, Xg, Yg =   12.34,   -6.78 kft"},
      // An empty signature: the search's starting values; -100.00 overflows F6.2.
      {-100.0f, 100.0f, "Pmax, Pmin =******,100.00 psf, Tg =  123.457 sec, Xg, Yg =   12.34,   -6.78 kft"},
  };
  for (const auto& c : cases) {
    const std::string s = trx::labelLine2(c.pmax, c.pmin, 123.4567f, 12340.0f, -6780.0f);
    ASSERT_EQ(s.size(), 79u) << c.text;
    EXPECT_EQ(s, c.text);
  }
}

TEST(PointLabels, LineThreeHasEachLevelBehindItsName) {
  // Levels in record order: psf, flat, A, C, loudness.
  const std::string s = trx::labelLine3({1.0f, 100.0f, 80.0f, 90.0f, 95.0f});
  // 1 psf gives Lpk 127.6 and 2 psf gives 133.6, a rise of 6.0 dB per doubling. The line puts CSEL
  // before ASEL, although the record holds A before C.
  EXPECT_EQ(s, "Lpk = 127.6 dB, Lflt = 100.0 dB, CSEL =  90.0 dB, ASEL =  80.0 dB, Loud =  95.0 PLdB");
  ASSERT_EQ(s.size(), 84u);
  EXPECT_EQ(s.substr(0, 65), "Lpk = 127.6 dB, Lflt = 100.0 dB, CSEL =  90.0 dB, ASEL =  80.0 dB");
  EXPECT_EQ(s.substr(67), "Loud =  95.0 PLdB");
  // No positive maximum overpressure: Lpk 0.0 rather than the logarithm of it.
  EXPECT_EQ(trx::labelLine3({0.0f, 1, 2, 3, 4}).substr(0, 11), "Lpk =   0.0");
  EXPECT_EQ(trx::labelLine3({-1.0f, 1, 2, 3, 4}).substr(0, 11), "Lpk =   0.0");
  EXPECT_EQ(trx::labelLine3({2.0f, 1, 2, 3, 4}).substr(0, 11), "Lpk = 133.6");
}

TEST(PointLabels, LineFiveGivesLongitudeLatitudeAndElevation) {
  // Longitude and latitude take six decimals and elevation one, followed by a trailing blank, for
  // 80 characters.
  const std::string s = trx::labelLine5(-117.8, 34.9, 2300.0f);
  EXPECT_EQ(s, "Longitude = -117.800000 deg,  Latitude =   34.900000 deg,  Zgrnd =  2300.0 feet ");
  EXPECT_EQ(s.size(), 80u);
}

TEST(PointLabels, LineFourAtStageL) {
  const std::string ray = trx::rayLine(10.0f, 20.0f);
  auto padded = [](std::string s) {
    s.resize(75, ' ');
    return s;
  };
  struct Case {
    const char* mode;
    bool turb;
    float turbf;
    int count;
    std::string expected;
    bool turbAfter;
  };
  const std::string kept = padded("an earlier line 4  Strong Turbulence");
  // The turbulence note appears only in time mode. Spectrum modes show the ray alone but keep
  // PBTURB as it was.
  const Case cases[] = {
      {trx::PBMODE_TIME, false, 1.0f, 0, padded(ray), false},
      {trx::PBMODE_TIME, true, 1.0f, 0, padded(ray + "  Strong Turbulence"), true},
      {trx::PBMODE_TIME, true, 0.5f, 0, padded(ray + "  Moderate Turbulence"), true},
      {trx::PBMODE_SPEC, true, 1.0f, 0, padded(ray), true},
      {trx::PBMODE_SPECR, true, 0.5f, 0, padded(ray), true},
      // The counter running: turbulence off, the line as it was.
      {trx::PBMODE_TIME, true, 1.0f, 3, kept, false},
  };
  for (const auto& c : cases) {
    PointDisplayState st;
    st.PBMODE = c.mode;
    st.PBTURB = c.turb;
    st.PBTURBF = c.turbf;
    st.PBCOUNT = c.count;
    std::string line4 = kept;
    trx::stageLine4(st, ray, line4);
    EXPECT_EQ(line4, c.expected) << c.mode << " " << c.turb << " " << c.count;
    EXPECT_EQ(line4.size(), 75u);
    EXPECT_EQ(st.PBTURB, c.turbAfter);
  }
  // The longest line 4 just fits.
  EXPECT_EQ((ray + "  Moderate Turbulence").size(), 75u);
}

TEST(PointLabels, BoomTypeNamesAreTwelveCharacters) {
  const char* names[] = {"Carpet", "Max Focus", "Post-focus", "Combined", "Multiple (3)",
                         "Multiple (4)", "More than 4"};
  // Types 1 to 7 name a boom type padded to 12 characters; any other number gives 12 blanks.
  for (int t = 1; t <= 7; ++t) {
    std::string n = names[t - 1];
    n.resize(12, ' ');
    EXPECT_EQ(trx::boomTypeLabel(t), n);
  }
  for (int t : {0, -1, 8, 1000}) EXPECT_EQ(trx::boomTypeLabel(t), std::string(12, ' ')) << t;
}

TEST(PointLabels, LinePositionsAndCharacterSizeByCoordinateMode) {
  const float mode1[] = {0.97f, 0.93f, 0.89f, 0.84f};
  const float mode2[] = {0.97f, 0.94f, 0.87f, 0.84f, 0.91f};
  for (int l = 1; l <= 4; ++l) EXPECT_EQ(trx::labelY(l, trx::PBCOORD_FEET), mode1[l - 1]) << l;
  EXPECT_LT(trx::labelY(5, trx::PBCOORD_FEET), 0.0f);
  for (int l = 1; l <= 5; ++l) EXPECT_EQ(trx::labelY(l, trx::PBCOORD_GEO), mode2[l - 1]) << l;
  EXPECT_EQ(trx::charSizeFactor(trx::PBCOORD_FEET), 1.0f);
  EXPECT_EQ(trx::charSizeFactor(trx::PBCOORD_GEO), 0.8f);
}

TEST(PointLabels, DisplayTextsHaveTheirLengths) {
  EXPECT_EQ(std::string(trx::PB_NOBOOM_TEXT).size(), 55u);
  EXPECT_EQ(std::string(trx::PB_HELP_TEXT).size(), 16u);
  EXPECT_EQ(std::string(trx::PB_ESC_TEXT).size(), 16u);
  const std::string esd = trx::PB_ESD_YTITLE;
  ASSERT_EQ(esd.size(), 36u);
  // Compared as unsigned char, so a byte above 127 matches whether plain char is signed or not.
  EXPECT_EQ(static_cast<unsigned char>(esd[28]), 0xB2);
}

}  // namespace
