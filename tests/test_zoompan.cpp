// Zoom and pan through the map's event loop on the recording host: the keys that
// change the view, the rubber bands of the left and right buttons, F2's pan targets,
// and the cursor panel that follows the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "casewriter.h"
#include "mapview/boomview.h"
#include "mapview/cursorpanel.h"
#include "mapview/mapstate.h"
#include "mapview/overlay.h"
#include "mapview/zoompan.h"
#include "platform/kit/kit.h"
#include "programtest.h"
#include "results/foottables.h"
#include "tests/recordinghost/recording_host.h"
#include "testutil.h"

namespace {

using View = std::array<float, 4>;

const std::string ZOOMPROMPT = "WindowTextAt 7700 9335 \"ESC to cancel              \"";
const std::string PANPROMPT = "WindowTextAt 7700 9335 \"ESC to cancel                \"";
const std::string BACKLINE = "WindowTextAt 7700 9335 \"Q or q Back to menu\"";

// A case of six rows of five points, x 0 to 4000 and y 0 to 5000 feet.
class ZoomPan : public testutil::ProgramTest {
 public:
  using ProgramTest::host;  // the table rows feed it
  View start{};  // the view of the first map pass, before any event

  void SetUp() override {
    ProgramTest::SetUp();
    casewriter::saveCase("CASE.qwk", casewriter::simpleCase(6, 5));
    host->pushKey('q');
    ASSERT_EQ(run(), -1);
    start = trx::mapState().VIEWBOX;
    fresh();
  }
  // A new run: no state left from the last one (the settings file it wrote included,
  // so that label positions start where they started before).
  void fresh() {
    std::filesystem::remove("CASE.aux");
    ProgramTest::fresh();
  }
  // Mouse events at an exact map position in feet.
  void mouse(int type, int button, float x, float y, int mods = 0) {
    kit::EventRecord r;
    r.word(2) = type == kit::MouseMove ? -1 : button;
    r.word(3) = mods;
    r.setGxy(x, y);
    host->pushEvent(type, r);
  }
  void press(int button, float x, float y) { mouse(kit::MouseButDown, button, x, y); }
  void move(float x, float y, int mods = 0) { mouse(kit::MouseMove, 0, x, y, mods); }

  // Every map pass clears the map area; so does the end of the run, once.
  long passes() const { return count("Clear 0 0 7500 10000 #ffffff") - 1; }
  long keyPanels() const { return count("WindowTextAt 7700 330 \"PgUp: zoom out x2\""); }
  // Shapes drawn in exclusive-or mode and how often each was drawn.
  std::map<std::string, int> xorShapes() const {
    std::map<std::string, int> shapes;
    bool on = false;
    for (const std::string& line : host->log()) {
      if (line == "Xor on") on = true;
      if (line == "Xor off") on = false;
      if (on && (line.starts_with("Polygon") || line.starts_with("Polyline") || line.starts_with("Ellipse")))
        ++shapes[line];
    }
    return shapes;
  }
  // Every exclusive-or shape drawn an even number of times: nothing of it is left.
  ::testing::AssertionResult noBandLeft() const {
    for (const auto& [shape, n] : xorShapes())
      if (n % 2 != 0) return ::testing::AssertionFailure() << shape << " drawn " << n << " times";
    return ::testing::AssertionSuccess();
  }
  float cx() const { return (start[0] + start[2]) / 2.0f; }
  float cy() const { return (start[1] + start[3]) / 2.0f; }
};

TEST_F(ZoomPan, FirstViewIsSquareAndHoldsTheData) {
  EXPECT_FLOAT_EQ(start[2] - start[0], start[3] - start[1]);
  EXPECT_LT(start[0], 0.0f);
  EXPECT_GT(start[3], 5000.0f);
}

TEST_F(ZoomPan, PageUpDoublesTheViewAboutItsCentre) {
  host->pushKey(kit::KeyPageUp);
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  const View& v = trx::mapState().VIEWBOX;
  const float w = start[2] - start[0];
  EXPECT_FLOAT_EQ(v[2] - v[0], 2.0f * w);
  EXPECT_FLOAT_EQ(v[3] - v[1], 2.0f * w);
  EXPECT_FLOAT_EQ((v[0] + v[2]) / 2.0f, cx());
  EXPECT_FLOAT_EQ((v[1] + v[3]) / 2.0f, cy());
  EXPECT_EQ(passes(), 2);
  EXPECT_EQ(keyPanels(), 1);
}

TEST_F(ZoomPan, PageDownHalvesTheViewAboutItsCentre) {
  host->pushKey(kit::KeyPageDown);
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  const View& v = trx::mapState().VIEWBOX;
  EXPECT_FLOAT_EQ(v[2] - v[0], (start[2] - start[0]) / 2.0f);
  EXPECT_FLOAT_EQ((v[0] + v[2]) / 2.0f, cx());
  EXPECT_FLOAT_EQ((v[1] + v[3]) / 2.0f, cy());
  EXPECT_EQ(passes(), 2);
}

TEST_F(ZoomPan, ZoomOutAndInAgainRestoreTheView) {
  const std::vector<std::vector<int>> sequences = {
      {kit::KeyPageUp, kit::KeyPageDown},
      {kit::KeyPageDown, kit::KeyPageUp},
      {kit::KeyPageUp, kit::KeyPageUp, kit::KeyPageDown, kit::KeyPageDown},
      {kit::KeyPageDown, kit::KeyPageDown, kit::KeyPageDown, kit::KeyHome},
  };
  const float tolerance = 1.0e-6f * (start[2] - start[0]);
  for (const auto& keys : sequences) {
    SCOPED_TRACE(::testing::PrintToString(keys));
    fresh();
    for (int k : keys) host->pushKey(k);
    host->pushKey('q');
    ASSERT_EQ(run(), -1);
    const View& v = trx::mapState().VIEWBOX;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], start[i], tolerance) << i;
    EXPECT_EQ(passes(), 1 + static_cast<long>(keys.size()));
  }
}

TEST_F(ZoomPan, BoxDrawnEitherWayGivesTheSameView) {
  // Real mouse positions in client pixels, drawn from each corner to the other.
  struct Corner {
    float x, y;
  };
  const std::vector<std::pair<Corner, Corner>> ways = {
      {{1500, 2000}, {4500, 6000}},  // upper left to lower right
      {{4500, 6000}, {1500, 2000}},  // lower right to upper left
      {{1500, 6000}, {4500, 2000}},  // lower left to upper right
      {{4500, 2000}, {1500, 6000}},  // upper right to lower left
  };
  std::vector<View> views;
  for (const auto& [from, to] : ways) {
    fresh();
    host->pushMouseDown(kit::MouseLeft, from.x, from.y);
    host->pushMouseMove(3000, 4000);
    host->pushMouseMove(to.x, to.y);
    host->pushMouseDown(kit::MouseLeft, to.x, to.y);
    host->pushKey('q');
    ASSERT_EQ(run(), -1);
    views.push_back(trx::mapState().VIEWBOX);
    EXPECT_EQ(passes(), 2);
    EXPECT_EQ(keyPanels(), 1);
    EXPECT_TRUE(noBandLeft());
    EXPECT_EQ(count(ZOOMPROMPT), 1);
    EXPECT_EQ(count(BACKLINE), 2);  // the key panel's, then the one written back
  }
  for (std::size_t i = 1; i < views.size(); ++i) EXPECT_EQ(views[i], views[0]) << i;
  // The box spans 3000 x 4000 of the 7500 x 10000 pixels of the map area: 0.4 of the
  // old width, squared to its height, about the box's centre.
  const View& v = views[0];
  const float w = start[2] - start[0];
  EXPECT_NEAR(v[2] - v[0], 0.4f * w, 1.0e-4f * w);
  EXPECT_NEAR(v[3] - v[1], 0.4f * w, 1.0e-4f * w);
  EXPECT_NEAR((v[0] + v[2]) / 2.0f, start[0] + 0.4f * w, 1.0e-4f * w);
  EXPECT_NEAR((v[1] + v[3]) / 2.0f, start[3] - 0.4f * w, 1.0e-4f * w);
}

TEST_F(ZoomPan, BoxFromExactCornersBecomesTheView) {
  // Anchor at the lower right, corner at the upper left; the box is tall, so the pass
  // widens x about the centre and keeps y.
  press(kit::MouseLeft, 3000.0f, 1000.0f);
  move(2500.0f, 2000.0f);
  move(1000.0f, 4000.0f);
  press(kit::MouseLeft, 9999.0f, 9999.0f);  // where the fixing click falls does not count
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(trx::mapState().VIEWBOX, (View{500.0f, 1000.0f, 3500.0f, 4000.0f}));
}

// The narrowest box taken there: 2 feet, 8192 steps of 2^-12 foot.
TEST_F(ZoomPan, BoxOfTheNarrowestResolvedWidthIsTaken) {
  ASSERT_EQ(cx(), 2000.0f);
  ASSERT_EQ(cy(), 2500.0f);
  press(1, cx(), cy());
  move(cx() + 2.0f, cy() + 2.0f);
  press(1, cx() + 2.0f, cy() + 2.0f);
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(trx::mapState().VIEWBOX, (View{2000.0f, 2500.0f, 2002.0f, 2502.0f}));
  EXPECT_EQ(passes(), 2);
}

struct NothingCase {
  const char* name;
  std::function<void(ZoomPan&, float, float)> feed;  // band anchored at the centre
  const std::string* prompt;
};
void PrintTo(const NothingCase& c, std::ostream* os) { *os << c.name; }

class BandsThatChangeNothing : public ZoomPan, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(BandsThatChangeNothing, ViewKeptBandErasedNoRedraw) {
  const NothingCase& c = GetParam();
  c.feed(*this, cx(), cy());
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(trx::mapState().VIEWBOX, start);
  EXPECT_EQ(passes(), 1);
  EXPECT_EQ(keyPanels(), 1);
  EXPECT_EQ(host->pendingEvents(), 0u);
  EXPECT_TRUE(noBandLeft());
  // The prompt covered "Q or q Back to menu", which was written back after it.
  const auto& log = host->log();
  auto prompt = std::find(log.begin(), log.end(), *c.prompt);
  ASSERT_NE(prompt, log.end());
  EXPECT_NE(std::find(prompt, log.end(), BACKLINE), log.end());
}

INSTANTIATE_TEST_SUITE_P(
    Table, BandsThatChangeNothing,
    ::testing::Values(
        NothingCase{"LeftClickTwiceWithoutMove",
                    [](ZoomPan& t, float x, float y) {
                      t.press(kit::MouseLeft, x, y);
                      t.press(kit::MouseLeft, x, y);
                    },
                    &ZOOMPROMPT},
        NothingCase{"ZeroHeightBox",
                    [](ZoomPan& t, float x, float y) {
                      t.press(kit::MouseLeft, x, y);
                      t.move(x + 800.0f, y);
                      t.press(kit::MouseLeft, x + 800.0f, y);
                    },
                    &ZOOMPROMPT},
        NothingCase{"ZeroWidthBox",
                    [](ZoomPan& t, float x, float y) {
                      t.press(kit::MouseLeft, x, y);
                      t.move(x, y - 800.0f);
                      t.press(kit::MouseLeft, x, y - 800.0f);
                    },
                    &ZOOMPROMPT},
        // About (2000, 2500) single precision steps by 2^-12 foot: a view of 1 foot
        // spans 4096 of those steps, fewer than the 8192 a view must span.
        NothingCase{"BoxNarrowerThanSinglePrecisionResolves",
                    [](ZoomPan& t, float x, float y) {
                      t.press(1, x, y);
                      t.move(x + 1.0f, y + 1.0f);
                      t.press(1, x + 1.0f, y + 1.0f);
                    },
                    &ZOOMPROMPT},
        NothingCase{"BoxCancelledByEsc",
                    [](ZoomPan& t, float x, float y) {
                      t.press(kit::MouseLeft, x, y);
                      t.move(x + 500.0f, y + 700.0f);
                      t.move(x + 900.0f, y + 1200.0f);
                      t.host->pushKey(kit::KeyEscape);
                    },
                    &ZOOMPROMPT},
        NothingCase{"RightClickTwiceWithoutMove",
                    [](ZoomPan& t, float x, float y) {
                      t.press(kit::MouseRight, x, y);
                      t.press(kit::MouseRight, x, y);
                    },
                    &PANPROMPT},
        NothingCase{"LineCancelledByEsc",
                    [](ZoomPan& t, float x, float y) {
                      t.press(kit::MouseRight, x, y);
                      t.move(x + 500.0f, y + 700.0f);
                      t.host->pushKey(kit::KeyEscape);
                    },
                    &PANPROMPT}));

TEST_F(ZoomPan, EscErasesTheBandItDrew) {
  press(kit::MouseLeft, cx(), cy());
  move(cx() + 500.0f, cy() + 700.0f);
  host->pushKey(kit::KeyEscape);
  host->pushKey(kit::KeyF8);  // a pass after the band draws in normal mode again
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  // One rectangle shown at the move and taken away at the ESC: the same shape twice.
  const auto shapes = xorShapes();
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_TRUE(shapes.begin()->first.starts_with("Polygon outline 4 "));
  EXPECT_EQ(shapes.begin()->second, 2);
  EXPECT_EQ(count("Xor on"), count("Xor off"));
}

TEST_F(ZoomPan, OtherButtonsAndKeysDuringABandAreIgnored) {
  press(kit::MouseLeft, 1000.0f, 1000.0f);
  move(2000.0f, 2000.0f);
  press(kit::MouseRight, 2000.0f, 2000.0f);   // the right button during a box
  host->pushKey('q');           // keys other than ESC
  host->pushKey(kit::KeyPageUp);
  host->pushEvent(kit::Expose);
  move(3000.0f, 4000.0f);
  press(kit::MouseLeft, 3000.0f, 4000.0f);
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(trx::mapState().VIEWBOX, (View{500.0f, 1000.0f, 3500.0f, 4000.0f}));
  EXPECT_EQ(passes(), 2);
  EXPECT_EQ(keyPanels(), 1);
  EXPECT_TRUE(noBandLeft());
}

TEST_F(ZoomPan, LeftClickDuringALineIsIgnored) {
  press(kit::MouseRight, 1000.0f, 1000.0f);
  move(1500.0f, 1000.0f);
  press(kit::MouseLeft, 1500.0f, 1000.0f);
  move(2000.0f, 1250.0f);
  press(kit::MouseRight, 0.0f, 0.0f);
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  const View& v = trx::mapState().VIEWBOX;
  EXPECT_EQ(v, (View{start[0] - 1000.0f, start[1] - 250.0f, start[2] - 1000.0f, start[3] - 250.0f}));
  EXPECT_TRUE(noBandLeft());
}

TEST_F(ZoomPan, PressOutsideTheViewRedrawsKeyPanelAndMap) {
  const std::vector<std::pair<float, float>> outside = {
      {start[0] - 1.0f, cy()}, {start[2] + 1.0f, cy()}, {cx(), start[1] - 1.0f}, {cx(), start[3] + 1.0f}};
  for (int button : {kit::MouseLeft, kit::MouseRight}) {
    for (const auto& [x, y] : outside) {
      SCOPED_TRACE(::testing::Message() << "button " << button << " at " << x << ", " << y);
      fresh();
      press(button, x, y);
      host->pushKey('q');
      ASSERT_EQ(run(), -1);
      EXPECT_EQ(trx::mapState().VIEWBOX, start);
      EXPECT_EQ(passes(), 2);
      EXPECT_EQ(keyPanels(), 2);
      EXPECT_EQ(count(ZOOMPROMPT) + count(PANPROMPT), 0);
      EXPECT_TRUE(xorShapes().empty());
    }
  }
}

TEST_F(ZoomPan, PressOnTheViewsEdgeStartsABand) {
  press(kit::MouseLeft, start[2], start[3]);
  host->pushKey(kit::KeyEscape);
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(count(ZOOMPROMPT), 1);
  EXPECT_EQ(passes(), 1);
}

// A line of 1000 feet to the right with each pan target; the line's end is the last
// mouse move, not where the fixing click falls.
TEST_F(ZoomPan, RightButtonLineOf1000FeetMovesEachPanTarget) {
  float label0[3][2];
  {
    // The label positions the first run started from.
    fresh();
    host->pushKey('q');
    ASSERT_EQ(run(), -1);
    std::copy(&trx::mapState().LABELPOS[0][0], &trx::mapState().LABELPOS[0][0] + 6, &label0[0][0]);
  }
  const double W = static_cast<double>(start[2] - start[0]);
  const char* texts[] = {"Click R: pan data     ", "Click R: pan scale    ",
                         "Click R: pan legnd    ", "Click R: pan title    "};
  for (int target = 1; target <= 4; ++target) {
    SCOPED_TRACE(target);
    fresh();
    for (int i = 1; i < target; ++i) host->pushKey(kit::KeyF2);
    press(kit::MouseRight, cx(), cy());
    move(cx() + 400.0f, cy());
    move(cx() + 1000.0f, cy());
    press(kit::MouseRight, cx() + 3000.0f, cy() - 200.0f);
    host->pushKey('q');
    ASSERT_EQ(run(), -1);
    const trx::MapState& S = trx::mapState();
    EXPECT_EQ(S.PANTARGET, target);
    EXPECT_EQ(passes(), 2);
    EXPECT_EQ(keyPanels(), 1);
    EXPECT_EQ(count(PANPROMPT), 1);
    EXPECT_TRUE(noBandLeft());
    if (target > 1) {
      EXPECT_EQ(count("WindowTextAt 7700 1650 " + kit::logQuote(texts[target - 1])), 1);
    }
    if (target == 1) {
      EXPECT_EQ(S.VIEWBOX, (View{start[0] - 1000.0f, start[1], start[2] - 1000.0f, start[3]}));
    } else {
      EXPECT_EQ(S.VIEWBOX, start);
      for (int label = 0; label < 3; ++label) {
        const bool moved = label == target - 2;
        const float x = moved ? static_cast<float>(label0[label][0] + 1000.0 / W) : label0[label][0];
        EXPECT_EQ(S.LABELPOS[label][0], x) << label;
        EXPECT_EQ(S.LABELPOS[label][1], label0[label][1]) << label;
      }
    }
  }
}

TEST_F(ZoomPan, LineAcrossTheWholeViewMovesTheLegendByOne) {
  fresh();
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  const float legendX = trx::mapState().LABELPOS[1][0], legendY = trx::mapState().LABELPOS[1][1];
  fresh();
  host->pushKey(kit::KeyF2);
  host->pushKey(kit::KeyF2);
  press(kit::MouseRight, start[0], cy());
  move(start[2], cy());
  press(kit::MouseRight, start[2], cy());
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  EXPECT_FLOAT_EQ(trx::mapState().LABELPOS[1][0], legendX + 1.0f);
  EXPECT_EQ(trx::mapState().LABELPOS[1][1], legendY);
}

TEST_F(ZoomPan, F2CyclesThroughTheFourTargetsAndBackToTheView) {
  for (int i = 0; i < 4; ++i) host->pushKey(kit::KeyF2);
  press(kit::MouseRight, cx(), cy());
  move(cx() + 1000.0f, cy() - 500.0f);
  press(kit::MouseRight, cx(), cy());
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(trx::mapState().PANTARGET, 1);
  // F2 writes its own line only: no pass, no key panel.
  EXPECT_EQ(passes(), 2);
  EXPECT_EQ(keyPanels(), 1);
  std::vector<std::string> f2lines;
  for (const std::string& line : host->log())
    if (line.starts_with("WindowTextAt 7700 1650 ")) f2lines.push_back(line);
  EXPECT_EQ(f2lines, (std::vector<std::string>{
                         "WindowTextAt 7700 1650 \"                      \"",  // the key panel's own
                         "WindowTextAt 7700 1650 \"Click R: pan data\"",
                         "WindowTextAt 7700 1650 \"Click R: pan scale    \"",
                         "WindowTextAt 7700 1650 \"Click R: pan legnd    \"",
                         "WindowTextAt 7700 1650 \"Click R: pan title    \"",
                         "WindowTextAt 7700 1650 \"Click R: pan data     \""}));
  EXPECT_EQ(trx::mapState().VIEWBOX,
            (View{start[0] - 1000.0f, start[1] + 500.0f, start[2] - 1000.0f, start[3] + 500.0f}));
}

// Window text is opaque over its own characters only: what the right button's line
// shows is every text written there laid over the ones before.
TEST_F(ZoomPan, KeyPanelAfterF2LeavesNoLetterOfTheLongerText) {
  auto shownLine = [&] {
    std::string shown;
    const std::string prefix = "WindowTextAt 7700 1650 \"";
    for (const std::string& line : host->log()) {
      if (!line.starts_with(prefix)) continue;
      const std::string t = line.substr(prefix.size(), line.size() - prefix.size() - 1);
      if (shown.size() < t.size()) shown.resize(t.size(), ' ');
      shown.replace(0, t.size(), t);
    }
    return shown.substr(0, shown.find_last_not_of(' ') + 1);
  };
  // Each target, then a click beside the map, which writes the key panel again.
  for (int target = 2; target <= 4; ++target) {
    SCOPED_TRACE(target);
    fresh();
    for (int i = 1; i < target; ++i) host->pushKey(kit::KeyF2);
    press(kit::MouseLeft, start[2] + 0.1f * (start[2] - start[0]), cy());
    host->pushKey('q');
    ASSERT_EQ(run(), -1);
    EXPECT_EQ(keyPanels(), 2);
    EXPECT_EQ(shownLine(), "Click R: pan data");
  }
}

TEST_F(ZoomPan, CloseBoxDuringABandEndsTheMap) {
  // Nothing after the press: an unattended host asks to close the main window.
  press(kit::MouseLeft, cx(), cy());
  move(cx() + 500.0f, cy() + 500.0f);
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(trx::mapState().VIEWBOX, start);
  EXPECT_EQ(passes(), 1);
  EXPECT_TRUE(noBandLeft());
  EXPECT_EQ(count(BACKLINE), 2);
}

TEST_F(ZoomPan, HomeGoesBackToTheWholeData) {
  press(kit::MouseLeft, 1000.0f, 1000.0f);
  move(2000.0f, 1500.0f);
  press(kit::MouseLeft, 0.0f, 0.0f);
  host->pushKey(kit::KeyPageUp);
  host->pushKey(kit::KeyHome);
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(trx::mapState().VIEWBOX, start);
  EXPECT_EQ(passes(), 4);
}

// ---- the deepest zoom -------------------------------------------------------------

// Where a map pass put the labels, in the host's pixels: every text of the map but the
// scale bar's (its place follows the bar's length), in drawing order, then the scale
// bar's left tick and the start of the bar.
std::vector<std::pair<std::string, std::pair<float, float>>> labelPlaces(const std::vector<std::string>& pass) {
  std::vector<std::pair<std::string, std::pair<float, float>>> places;
  int bars = 0;
  for (const std::string& line : pass) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "Text") {
      float x = 0, y = 0;
      in >> x >> y;
      const std::string text = line.substr(line.find('"'));
      if (!text.ends_with(" nm\"")) places.push_back({text, {x, y}});
    } else if (kind == "Polyline" && bars < 2) {
      int n = 0;
      in >> n;
      if (n != 2) continue;
      // The bar's three lines come first among the map's lines of two points.
      float x = 0, y = 0;
      char comma = 0;
      in >> x >> comma >> y;
      places.push_back({bars == 0 ? "left tick" : "bar", {x, y}});
      if (bars == 0) {
        in >> x >> comma >> y;
        places.push_back({"left tick end", {x, y}});
      }
      ++bars;
    }
  }
  return places;
}

// A case like the fixture's, moved by (dx, dy) feet.
casewriter::CaseData movedCase(float dx, float dy) {
  casewriter::CaseData c = casewriter::simpleCase(6, 5);
  for (float& x : c.x) x += dx;
  for (float& y : c.y) y += dy;
  for (float& x : c.trajX) x += dx;
  for (float& y : c.trajY) y += dy;
  return c;
}

struct DeepCase {
  const char* name;
  float dx, dy;  // where the case lies
  bool fill;     // class fill on (Ctrl+F11) before the zoom
  int pageDowns;
  int taken;     // how many of them zoom in
};
void PrintTo(const DeepCase& c, std::ostream* os) { *os << c.name; }

class DeepZoom : public ZoomPan, public ::testing::WithParamInterface<DeepCase> {
 public:
  void SetUp() override {
    ZoomPan::SetUp();
    const DeepCase& c = GetParam();
    casewriter::saveCase("CASE.qwk", movedCase(c.dx, c.dy));
    host->pushKey('q');
    ASSERT_EQ(run(), -1);
    start = trx::mapState().VIEWBOX;
    fresh();
  }
  void zoomIn() {
    if (GetParam().fill) host->pushKey(kit::KeyCtrlF11);
    for (int i = 0; i < GetParam().pageDowns; ++i) host->pushKey(kit::KeyPageDown);
  }
  // The log of each map pass, from its clearing of the map area to the next; the
  // clearing at the end of the run starts none.
  std::vector<std::vector<std::string>> passLogs() const {
    std::vector<std::vector<std::string>> out;
    for (const std::string& line : host->log()) {
      if (line == "Clear 0 0 7500 10000 #ffffff") out.emplace_back();
      if (!out.empty()) out.back().push_back(line);
    }
    if (!out.empty()) out.pop_back();
    return out;
  }
  bool kitErrorShown() const {
    return std::any_of(host->log().begin(), host->log().end(),
                       [](const std::string& l) { return l.find("Interacter error code") != std::string::npos; });
  }
};

TEST_P(DeepZoom, StopsWhereSinglePrecisionEndsWithTheLabelsInPlace) {
  const DeepCase& c = GetParam();
  zoomIn();
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  EXPECT_FALSE(kitErrorShown());
  // The steps past the limit draw nothing: a pass for the first view, the fill's and
  // each step taken.
  const auto passes = passLogs();
  ASSERT_EQ(passes.size(), static_cast<std::size_t>(1 + (c.fill ? 1 : 0) + c.taken));
  const View& v = trx::mapState().VIEWBOX;
  const float w0 = start[2] - start[0];
  EXPECT_FLOAT_EQ(v[2] - v[0], std::ldexp(w0, -c.taken));
  EXPECT_FLOAT_EQ(v[3] - v[1], std::ldexp(w0, -c.taken));
  EXPECT_NEAR((v[0] + v[2]) / 2.0f, (start[0] + start[2]) / 2.0f, 1.0e-6f * w0);
  EXPECT_NEAR((v[1] + v[3]) / 2.0f, (start[1] + start[3]) / 2.0f, 1.0e-6f * w0);
  // Titles, legend and scale bar stand where the first pass put them, to a fraction
  // of a pixel of the 7500 across the map.
  const auto first = labelPlaces(passes.front()), last = labelPlaces(passes.back());
  ASSERT_GE(first.size(), 5u);
  ASSERT_EQ(last.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(last[i].first, first[i].first) << i;
    EXPECT_NEAR(last[i].second.first, first[i].second.first, 0.5f) << first[i].first;
    EXPECT_NEAR(last[i].second.second, first[i].second.second, 0.5f) << first[i].first;
  }
  if (c.fill) {
    // The circles of the deepest view have a radius, 0.005 of the 7500 pixels.
    long circles = 0;
    for (const std::string& line : passes.back())
      if (line.starts_with("Ellipse ")) {
        ++circles;
        std::istringstream in(line.substr(8));
        float x = 0, y = 0, r = 0;
        in >> x >> y >> r;
        EXPECT_NEAR(r, 37.5f, 0.01f) << line;
      }
    EXPECT_GT(circles, 0);
  }
}

TEST_P(DeepZoom, PageUpAndHomeComeBackFromTheDeepestView) {
  const DeepCase& c = GetParam();
  zoomIn();
  for (int i = 0; i < c.taken; ++i) host->pushKey(kit::KeyPageUp);
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  const View& v = trx::mapState().VIEWBOX;
  const float w0 = start[2] - start[0];
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], start[i], 1.0e-5f * w0) << i;
  EXPECT_FALSE(kitErrorShown());

  fresh();
  zoomIn();
  host->pushKey(kit::KeyHome);
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(trx::mapState().VIEWBOX, start);
  EXPECT_FALSE(kitErrorShown());
}

// The fixture's case is centred on (2000, 2500): deep in, the largest corner coordinate
// is just above 2500, where single precision steps by 2^-12 foot; 8192 steps are 2 feet,
// so eleven PgDn are taken (2.69 feet), a twelfth would give 1.34. A million feet out the
// step is 2^-4 foot: 512 feet, three PgDn (687.5 feet). A case centred on the origin is
// kept at least 2^-10 foot wide: 22 PgDn (0.0013 foot).
INSTANTIATE_TEST_SUITE_P(
    Table, DeepZoom,
    ::testing::Values(DeepCase{"FortyPageDowns", 0.0f, 0.0f, false, 40, 11},
                      DeepCase{"FortyPageDownsWithClassFill", 0.0f, 0.0f, true, 40, 11},
                      DeepCase{"AMillionFeetOut", 1.0e6f, 0.0f, true, 40, 3},
                      DeepCase{"AboutTheOrigin", -2000.0f, -2500.0f, true, 200, 22}));

// The overlay: a line of two points from its own origin to 0.01 degree north-east.
void writeOverlay(bool withLine) {
  std::ofstream out("corr.txt");
  out << "35.0 -117.0\n0\n";
  if (withLine) out << "track\n2\n35.0 -117.0\n35.01 -116.99\n";
}

TEST_F(ZoomPan, EndZoomsToTheOverlaysLines) {
  writeOverlay(true);
  fresh();
  host->pushKey(kit::KeyEnd);
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  const auto& box = trx::overlay().OVLBOX;
  ASSERT_EQ(box[0], 0.0);
  ASSERT_EQ(box[1], 0.0);
  ASSERT_GT(box[3], box[2]);  // taller than wide: the pass widens x about its centre
  const View& v = trx::mapState().VIEWBOX;
  EXPECT_EQ(v[1], static_cast<float>(box[1]));
  EXPECT_EQ(v[3], static_cast<float>(box[3]));
  EXPECT_FLOAT_EQ((v[0] + v[2]) / 2.0f, static_cast<float>(box[2]) / 2.0f);
  EXPECT_FLOAT_EQ(v[2] - v[0], static_cast<float>(box[3]));
  EXPECT_EQ(passes(), 2);
}

TEST_F(ZoomPan, EndWithoutOverlayLinesLeavesTheView) {
  for (int overlayKind : {0, 1}) {  // no "corr.txt"; one with an origin and no lines
    SCOPED_TRACE(overlayKind);
    std::filesystem::remove("corr.txt");
    if (overlayKind == 1) writeOverlay(false);
    fresh();
    host->pushKey(kit::KeyPageDown);
    host->pushKey(kit::KeyEnd);
    host->pushKey('q');
    ASSERT_EQ(run(), -1);
    EXPECT_EQ(trx::overlay().OVLON, overlayKind == 1);
    const View& v = trx::mapState().VIEWBOX;
    EXPECT_FLOAT_EQ(v[2] - v[0], (start[2] - start[0]) / 2.0f);
    EXPECT_EQ(passes(), 2);  // PgDn's; End changed nothing and drew nothing
  }
}

TEST_F(ZoomPan, BandLeavesMouseMovesAsItFoundThem) {
  kit::WStartUp(" ");
  kit::WindowOpen(kit::MainWindowFlags, 800, 600, "band");
  kit::IGrArea(0.0f, 0.0f, 0.75f, 1.0f);
  kit::IGrUnits(0.0f, 0.0f, 1000.0f, 1000.0f);
  for (int on : {0, 1}) {
    for (bool zoom : {true, false}) {
      kit::WEventEnable(kit::MouseMove, on);
      host->pushKey(kit::KeyEscape);
      float dx = 1.0f, dy = 1.0f;
      bool closed = true;
      if (zoom)
        trx::ZOOMBOX(500.0f, 500.0f, dx, dy, closed);
      else
        trx::PANLINE(500.0f, 500.0f, dx, dy, closed);
      EXPECT_EQ(kit::WEventIsEnabled(kit::MouseMove), on == 1) << zoom;
      EXPECT_EQ(dx, 0.0f);
      EXPECT_EQ(dy, 0.0f);
      EXPECT_FALSE(closed);
    }
  }
  kit::WShutDown();
}

// The cursor panel through the map: a pass fills it for the last position, every
// mouse move refills it.
TEST_F(ZoomPan, CursorPanelFollowsTheMouse) {
  move(2000.0f, 4000.0f);
  move(3100.0f, 900.0f);
  host->pushKey(kit::KeyF8);
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  std::vector<std::string> xg, tac;
  for (const std::string& line : host->log()) {
    if (line.starts_with("WindowTextAt 7700 4950 ")) xg.push_back(line);
    if (line.starts_with("WindowTextAt 7700 6930 ")) tac.push_back(line);
  }
  // The first pass (position 0, 0), the two moves, and F8's pass.
  ASSERT_EQ(xg.size(), 4u);
  EXPECT_EQ(xg[0], "WindowTextAt 7700 4950 \"xg =         0.0   \"");
  EXPECT_EQ(xg[1], "WindowTextAt 7700 4950 \"xg =      2000.0   \"");
  EXPECT_EQ(xg[2], "WindowTextAt 7700 4950 \"xg =      3100.0   \"");
  ASSERT_EQ(tac.size(), 4u);
  EXPECT_EQ(tac[0], "WindowTextAt 7700 6930 \"tac =        1.00  \"");  // row 1
  EXPECT_EQ(tac[1], "WindowTextAt 7700 6930 \"tac =        5.00  \"");  // row 5
  EXPECT_EQ(tac[2], "WindowTextAt 7700 6930 \"tac =        2.00  \"");  // row 2
  EXPECT_EQ(count("WindowTextAt 7700 5280 \"yg =       900.0   \""), 1);
}

TEST_F(ZoomPan, CtrlMovesDrawTheDiscAndAPassClearsIt) {
  // Record r is emitted at the time of row r, from (-1000 r, 20000).
  std::vector<casewriter::IndRecord> ind(6);
  for (int r = 1; r <= 6; ++r) {
    ind[r - 1].tac = static_cast<float>(r);
    ind[r - 1].acx = -1000.0f * static_cast<float>(r);
    ind[r - 1].acy = 20000.0f;
  }
  casewriter::saveInd("CASE.ind", ind);
  fresh();
  move(1000.0f, 1000.0f, kit::ModCtrl);  // row 2: a disc at record 2's aircraft
  move(1000.0f, 3000.0f, kit::ModCtrl);  // row 4: moved there
  move(1000.0f, 3000.0f, kit::ModShift); // stays
  move(1000.0f, 3000.0f, 0);             // Ctrl let go: the disc goes
  move(1000.0f, 2000.0f, kit::ModCtrl);  // row 3: a new disc
  host->pushKey(kit::KeyF8);                    // a pass clears the area, the disc with it
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  std::vector<std::string> discs;
  const auto& log = host->log();
  for (const std::string& line : log)
    if (line.starts_with("Ellipse ") && line.ends_with(" filled")) discs.push_back(line);
  ASSERT_EQ(discs.size(), 5u);
  EXPECT_EQ(discs[0], discs[1]);  // record 2's disc, shown and taken away
  EXPECT_NE(discs[1], discs[2]);
  EXPECT_EQ(discs[2], discs[3]);  // record 4's, shown and taken away
  EXPECT_NE(discs[4], discs[0]);
  EXPECT_NE(discs[4], discs[2]);
  // Every disc is drawn in exclusive-or; the last one went with the pass's clearing.
  const auto shapes = xorShapes();
  EXPECT_EQ(shapes.size(), 3u);
  std::vector<std::ptrdiff_t> clears;
  for (std::size_t i = 0; i < log.size(); ++i)
    if (log[i] == "Clear 0 0 7500 10000 #ffffff") clears.push_back(static_cast<std::ptrdiff_t>(i));
  ASSERT_EQ(clears.size(), 3u);  // the first pass, F8's pass, the end of the run
  const auto lastDisc = std::find(log.rbegin(), log.rend(), discs[4]).base() - 1 - log.begin();
  EXPECT_LT(clears[0], lastDisc);
  EXPECT_LT(lastDisc, clears[1]);
  EXPECT_FALSE(trx::cursorState().EMITON);
}

}  // namespace

// Far out the view stops growing before its numbers overflow: a PgUp that would take
// it there is not taken and draws nothing, and Home comes back.
TEST_F(ZoomPan, ZoomOutStopsBeforeTheViewOverflows) {
  casewriter::saveCase("CASE.qwk", movedCase(0.0f, 0.0f));
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  const View start = trx::mapState().VIEWBOX;
  fresh();
  for (int i = 0; i < 200; ++i) host->pushKey(kit::KeyPageUp);
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  const View far = trx::mapState().VIEWBOX;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(far[i])) << i;
  const float w0 = start[2] - start[0];
  const int taken = std::ilogb(far[2] - far[0]) - std::ilogb(w0);
  EXPECT_GT(taken, 100);
  EXPECT_LT(taken, 200);
  EXPECT_FLOAT_EQ(far[2] - far[0], std::ldexp(w0, taken));
  // A pass for the first view and one for each step taken.
  EXPECT_EQ(passes(), 1 + taken);
  EXPECT_FALSE(std::any_of(host->log().begin(), host->log().end(), [](const std::string& l) {
    return l.find("Interacter error code") != std::string::npos;
  }));

  // That far out the centre is lost in rounding; Home comes back.
  fresh();
  for (int i = 0; i < 200; ++i) host->pushKey(kit::KeyPageUp);
  host->pushKey(kit::KeyHome);
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(trx::mapState().VIEWBOX, start);
}

// Overlay lines whose points all lie in one place make no box to show: End leaves the
// view and draws nothing.
TEST_F(ZoomPan, EndWithTheOverlaysLinesInOnePlaceLeavesTheView) {
  {
    std::ofstream out("corr.txt");
    out << "35.0 -117.0\n0\ntrack\n2\n35.01 -116.99\n35.01 -116.99\n";
  }
  fresh();
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  const View start = trx::mapState().VIEWBOX;
  fresh();
  host->pushKey(kit::KeyEnd);
  host->pushKey('q');
  ASSERT_EQ(run(), -1);
  EXPECT_EQ(trx::mapState().VIEWBOX, start);
  EXPECT_EQ(passes(), 1);
  EXPECT_FALSE(std::any_of(host->log().begin(), host->log().end(), [](const std::string& l) {
    return l.find("Interacter error code") != std::string::npos;
  }));
}
