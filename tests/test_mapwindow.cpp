// The map window on the recording host: the key panel, the scale bar and legend
// labels, and the map pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mapview/mapstate.h"
#include "mapview/mapwindow.h"
#include "mapview/metricsetup.h"
#include "platform/kit.h"
#include "platform/recording_host.h"
#include "results/foottables.h"

namespace {

struct ScaleCase {
  float N;
  int n, M;
  const char* label;
};

class ScaleBarCases : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleBarCases, RoundLengthAndLabel) {
  const ScaleCase& c = GetParam();
  const trx::ScaleBar bar = trx::scaleBarFor(c.N);
  EXPECT_TRUE(bar.drawn);
  EXPECT_EQ(bar.n, c.n);
  EXPECT_EQ(bar.M, c.M);
  EXPECT_EQ(bar.label, c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Budgets, ScaleBarCases,
    ::testing::Values(ScaleCase{5.0f, 0, 5, "5 nm"}, ScaleCase{1.0f, 0, 1, "1 nm"},
                      ScaleCase{0.3f, -1, 2, ".2 nm"}, ScaleCase{15.0f, 1, 1, "10 nm"},
                      ScaleCase{27.0f, 1, 2, "20 nm"}, ScaleCase{123.0f, 2, 1, "100 nm"},
                      ScaleCase{0.025f, -2, 2, ".02 nm"}, ScaleCase{0.07f, -2, 5, ".05 nm"}));

TEST(ScaleBar, ViewOfAHundredThousandFeetShowsTwoNauticalMiles) {
  const float W = 100000.0f;
  const float D = 0.2f * W, N = D / 6076.15f;
  EXPECT_NEAR(N, 3.2915f, 1e-4f);
  const trx::ScaleBar bar = trx::scaleBarFor(N);
  EXPECT_EQ(bar.label, "2 nm");
  EXPECT_NEAR(D * bar.P * static_cast<float>(bar.M) / N, 12152.3f, 0.05f);
}

TEST(ScaleBar, EmptyOrBrokenViewHasNoBar) {
  for (float N : {0.0f, -3.0f, std::nanf(""), INFINITY}) EXPECT_FALSE(trx::scaleBarFor(N).drawn) << N;
}

TEST(ScaleBar, HugeAndTinyBudgetsKeepTheLabelInItsFifteenCharacters) {
  for (float N : {1.0e30f, 1.0e-30f}) {
    const trx::ScaleBar bar = trx::scaleBarFor(N);
    EXPECT_TRUE(bar.drawn);
    EXPECT_LE(bar.label.size(), 15u) << bar.label;
  }
}

struct LegendCase {
  float level;
  double valmax;
  float first;
  const char* label;
};

class LegendLabels : public ::testing::TestWithParam<LegendCase> {};

TEST_P(LegendLabels, DecimalsFollowTheRange) {
  const LegendCase& c = GetParam();
  const std::string label = trx::legendLabel(c.level, c.valmax, c.first, " psf ");
  EXPECT_EQ(label, c.label);
  EXPECT_EQ(label.size(), 11u);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, LegendLabels,
    ::testing::Values(LegendCase{1.0f, 2.5, 1.0f, "   1.0 psf "},
                      LegendCase{0.25f, 0.5, 0.25f, "  0.25 psf "},
                      LegendCase{0.5f, 0.5, 0.25f, "  0.50 psf "},
                      LegendCase{0.01f, 0.05, 0.01f, " 0.010 psf "},
                      // the first level alone below 1 gives two decimals
                      LegendCase{2.0f, 3.0, 0.5f, "  2.00 psf "},
                      // below 0.1 three decimals whatever the first level
                      LegendCase{0.08f, 0.09, 5.0f, " 0.080 psf "}));

TEST(ClassFill, ColoursOfTheRayClasses) {
  EXPECT_EQ(trx::classFillColour(7 * 256 + 16), 95);
  EXPECT_EQ(trx::classFillColour(0), 240);
  EXPECT_EQ(trx::classFillColour(256 + 1), 159);
  EXPECT_EQ(trx::classFillColour(17), 159);
  EXPECT_EQ(trx::classFillColour(2), 31);
  EXPECT_EQ(trx::classFillColour(3), 63);
  EXPECT_EQ(trx::classFillColour(19), 63);
  for (int cls : {4, 15, 18, 20, 255}) EXPECT_EQ(trx::classFillColour(cls), -1) << cls;
}

class MapWindow : public ::testing::Test {
 protected:
  kit::RecordingHost* host = nullptr;
  void SetUp() override {
    trx::resetFootTables();
    trx::mapState() = trx::MapState{};
    auto h = std::make_unique<kit::RecordingHost>();
    host = h.get();
    kit::setHost(std::move(h));
    kit::WStartUp();
    kit::WindowOpen(71, 1000, 750, "map");
    host->clearLog();
  }
  void TearDown() override { kit::setHost(nullptr); }
  std::vector<std::string> windowTexts() const {
    std::vector<std::string> out;
    for (const auto& l : host->log())
      if (l.rfind("WindowTextAt ", 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(MapWindow, KeyPanelTextsPositionsAndOrder) {
  for (int step : {330, 300}) {
    SCOPED_TRACE(step);
    host->clearLog();
    trx::mapState().ROWSTEP = step;
    trx::keyPanel();
    auto at = [&](int row, const char* text) {
      return "WindowTextAt 7700 " + std::to_string(row * step) + " \"" + text + "\"";
    };
    const std::vector<std::string> expected = {
        at(1, "PgUp: zoom out x2"),  at(2, "PgDn: zoom in x2"),  at(3, "Home: zoom original"),
        at(4, "Click L: zm window"), at(5, "Click R: pan data"), at(6, "F2: chg pan select"),
        at(11, "F8: traj on/off"),   at(12, "F9: conts on/off"), at(13, "F11: pemps on/off"),
        at(14, "F12: Change metric"), at(7, "F4: change levels"), at(8, "F5: change title"),
        at(9, "F6: Graphic Output"), at(10, "F7: ASCII Output"),
        "WindowTextAt 7700 " + std::to_string(9500 - step / 2) + " \"Q or q Back to menu\"",
        "WindowTextAt 7700 " + std::to_string(9500 + step / 2) + " \"F1 for help        \""};
    EXPECT_EQ(windowTexts(), expected);
  }
}

}  // namespace
