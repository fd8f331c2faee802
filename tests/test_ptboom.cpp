// The point display as a whole over the recording host: a request from the map, its
// draw pass, keys from the script and from the user, its outputs and its sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "casewriter.h"
#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/runtime/channels.h"
#include "platform/runtime/fixedcol.h"
#include "platform/runtime/runtime.h"
#include "pointboom/pointdata.h"
#include "pointboom/pointkeys.h"
#include "pointboom/pointlabels.h"
#include "pointboom/ptboom.h"
#include "pointboom/sigfiles.h"
#include "programtest.h"
#include "resources/dialogs.h"
#include "results/foottables.h"
#include "storedsigs.h"
#include "tests/recordinghost/recording_host.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;
using casewriter::EnsRecord;
using casewriter::IndRecord;
using casewriter::SigRecord;

IndRecord indFor(int k) {
  IndRecord r;
  r.tac = 100.0f + k;
  r.mach = 1.5f;
  r.acx = 1000.0f * k;
  r.acy = -2000.0f * k;
  r.acz = 40000.0f;
  r.phi = 10.0f * k;
  r.type = 1;
  r.gx = 1100.0f * k;
  r.gy = 1300.0f * k;
  r.gt = 17.0f + k;
  r.psf = 1.0f;
  r.lflat = 100.0f;
  r.lasel = 80.0f;
  r.lcsel = 90.0f;
  r.pl = 95.0f;
  return r;
}

std::vector<std::string> linesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

struct PtBoom : testutil::ProgramTest {
  std::vector<IndRecord> ind;
  std::vector<SigRecord> sig;
  std::vector<EnsRecord> ens;

  int ICASE = 1;
  float XPT = 0, YPT = 0, ZPT = 2500.0f;
  bool HELPON = false, SCRIPTON = false;
  int HELPWIN = 0;

  void SetUp() override {
    ProgramTest::SetUp();
    rt::setArguments(std::vector<std::string>{});
    kit::WStartUp(" ");
    kit::WindowOpen(kit::MainWindowFlags, 1333, 1000, "map");
    kit::WEventEnable(kit::MouseMove, 1);
  }
  int addRecord(int k, const SigRecord& s) {
    ind.push_back(indFor(k));
    sig.push_back(s);
    ens.push_back({0.0f, -1.0f, -0.5f});
    return static_cast<int>(ind.size());
  }
  void openFiles() { testutil::openSignatureFiles("c", ind, sig, ens); }
  // One stored N-wave of 1 psf lasting 0.1 s: record 1.
  void oneRecord() {
    addRecord(1, casewriter::nWave(0.0f, 0.1f, 1.0f));
    openFiles();
  }
  void script(const std::string& text) {
    std::ofstream("s.scr", std::ios::binary) << text;
    rt::openInput(trx::CH_SCRIPT, "s.scr", rt::Access::Text);
    SCRIPTON = true;
  }
  // The case label as the map hands it.
  void run() {
    trx::PTBOOM(ICASE, XPT, YPT, ZPT, HELPON, HELPWIN, SCRIPTON, "RUN1", false, "plothelp.rtf", trx::pointCaseLabel());
  }

  const std::vector<std::string>& log() const { return host->log(); }
  // Index of the first log line from `from` on that starts with `prefix`, -1 when none.
  long find(const std::string& prefix, long from = 0) const {
    for (long i = from; i < static_cast<long>(log().size()); ++i)
      if (log()[static_cast<std::size_t>(i)].rfind(prefix, 0) == 0) return i;
    return -1;
  }
  long findText(const std::string& text, long from = 0) const {
    for (long i = from; i < static_cast<long>(log().size()); ++i) {
      const std::string& l = log()[static_cast<std::size_t>(i)];
      if (l.rfind("Text ", 0) == 0 && l.find(kit::logQuote(text)) != std::string::npos) return i;
    }
    return -1;
  }
  // A drawn text holding `part`.
  long findTextWith(const std::string& part) const {
    for (long i = 0; i < static_cast<long>(log().size()); ++i) {
      const std::string& l = log()[static_cast<std::size_t>(i)];
      if (l.rfind("Text ", 0) == 0 && l.find(part) != std::string::npos) return i;
    }
    return -1;
  }
  // The log from the last clear of the whole window: the last draw pass.
  // (Leaving the display clears the window once more, after it.)
  long lastPass() const {
    long clear = -1, pass = -1;
    for (long i = 0; i < static_cast<long>(log().size()); ++i) {
      const std::string& l = log()[static_cast<std::size_t>(i)];
      if (l.rfind("Clear 0 0 10000 10000", 0) == 0) clear = i;
      if (l.rfind("WindowTextAt 7000 2350", 0) == 0) pass = clear;
    }
    return pass;
  }
  // The points of the data lines drawn in a colour after the axis titles, which come
  // just before the data: lines of three points or more (a tick has two).
  long dataPointsIn(const std::string& colour, long from, const std::string& ytitle) const {
    const long start = findText(ytitle, from);
    if (start < 0) return -1;
    long n = 0;
    std::string pen;
    for (long i = from; i < static_cast<long>(log().size()); ++i) {
      const std::string& l = log()[static_cast<std::size_t>(i)];
      if (l.rfind("Pen ", 0) == 0) pen = l.substr(4, 7);
      if (i > start && l.rfind("Polyline ", 0) == 0 && pen == colour) {
        const int pts = std::stoi(l.substr(9));
        if (pts >= 3) n += pts;
      }
    }
    return n;
  }
};

TEST_F(PtBoom, AStoredRecordIsShownUntilEsc) {
  oneRecord();
  host->pushKey(kit::KeyEscape);
  XPT = -1;
  YPT = -1;
  run();
  EXPECT_EQ(ICASE, 1);
  EXPECT_EQ(XPT, 1100.0f);  // the record's ground position
  EXPECT_EQ(YPT, 1300.0f);
  EXPECT_EQ(ZPT, 2500.0f);
  EXPECT_EQ(host->pendingEvents(), 0u);
  EXPECT_GE(findText("Tac =  101.000 sec, Phi =  10.00 deg, Xac =    1.00   -2.00   40.00 kft, M= 1.50"), 0);
  EXPECT_GE(find(R"(WindowTextAt 7000 2350 "F1: Help        ")"), 0);
  EXPECT_GE(find(R"(WindowTextAt 7000 2700 "ESC: Back to Map")"), 0);
  EXPECT_EQ(find("WMessageBox"), -1);
  // Leaving clears the window and lets mouse moves through again.
  EXPECT_EQ(log().back().rfind("Clear", 0), 0u);
  EXPECT_TRUE(host->eventMask() & kit::eventBit(kit::MouseMove));
}

TEST_F(PtBoom, MouseMovesAreOffWhileTheDisplayRuns) {
  oneRecord();
  host->pushMouseMove(10, 10);
  host->pushKey(kit::KeyEscape);
  run();
  // The move was never delivered to the display: only the ESC was, and nothing redrew.
  EXPECT_EQ(count("Clear 0 0 10000 10000 #ffffff"), 3);  // set-up, first pass, leaving
}

TEST_F(PtBoom, TheDrawPassDrawsFrameLabelsDataThenTheWindowTexts) {
  oneRecord();
  host->pushKey(kit::KeyEscape);
  run();
  const long clear = find("Clear 0 0 10000 10000", 1);
  const long frame = find("Polyline 5 1000,9000", clear);
  const long label = findText("Pmax, Pmin =  1.00, -1.00 psf, Tg =   18.000 sec, Xg, Yg =    1.10,    1.30 kft");
  const long type = findText("Carpet      ");
  const long name = findText("RUN1");
  long data = -1;
  for (long i = label; i >= 0 && i < static_cast<long>(log().size()); ++i)
    if (log()[static_cast<std::size_t>(i)].rfind("Polyline ", 0) == 0 &&
        std::stoi(log()[static_cast<std::size_t>(i)].substr(9)) >= 100) {
      data = i;
      break;
    }
  const long help = find("WindowTextAt 7000 2350");
  ASSERT_GE(clear, 0);
  ASSERT_GE(frame, 0);
  EXPECT_LT(clear, frame);
  EXPECT_LT(frame, label);
  EXPECT_LT(label, type);
  EXPECT_LT(type, name);
  EXPECT_LT(name, data);
  EXPECT_LT(data, help);
  EXPECT_GE(findText("Time, milliseconds"), 0);
  EXPECT_GE(findText("Overpressure, psf"), 0);
}

TEST_F(PtBoom, ASignatureWithoutTimeSpanShowsTheBoxAndKeepsTheCase) {
  SigRecord flat;  // every time 0: no span
  addRecord(1, flat);
  openFiles();
  run();
  EXPECT_EQ(ICASE, 1);
  EXPECT_GE(find(std::string("WMessageBox 0 3 1 ") + kit::logQuote(trx::PB_NOBOOM_TEXT) + " " +
                 kit::logQuote(trx::PB_NOBOOM_CAPTION)),
            0);
  EXPECT_FALSE(host->eventMask() & kit::eventBit(kit::MouseMove));  // the map switches them on
}

TEST_F(PtBoom, ASignatureWithoutTimeSpanInScriptModeReturnsWithoutTheBox) {
  SigRecord flat;
  addRecord(1, flat);
  openFiles();
  script("27\n");
  run();
  EXPECT_EQ(find("WMessageBox"), -1);
  EXPECT_TRUE(SCRIPTON);
}

TEST_F(PtBoom, AComputedBoomReplacesTheElevationAndKeepsThePoint) {
  const int r1 = addRecord(1, casewriter::nWave(0.0f, 0.1f, 1.0f));
  testutil::oneFootprintCell(r1);
  openFiles();
  host->pushKey(kit::KeyEscape);
  ICASE = 0;
  XPT = 500;
  YPT = 400;
  ZPT = 0;
  run();
  EXPECT_EQ(ICASE, 0);
  EXPECT_EQ(XPT, 500.0f);
  EXPECT_EQ(YPT, 400.0f);
  EXPECT_FLOAT_EQ(ZPT, 2500.0f);
  EXPECT_GE(find("WindowTextAt 7000 2700"), 0);
}

TEST_F(PtBoom, AScriptEndingInsideTheDisplayHandsOverToTheUser) {
  oneRecord();
  script("263\n");
  host->pushKey(kit::KeyEscape);
  run();
  EXPECT_FALSE(SCRIPTON);
  EXPECT_FALSE(rt::isOpen(trx::CH_SCRIPT));
  EXPECT_EQ(host->pendingEvents(), 0u);  // the user's ESC ended it
}

TEST_F(PtBoom, ALineWithoutANumberEndsTheScriptInsideTheDisplay) {
  oneRecord();
  script("abc\n27\n");
  host->pushKey(kit::KeyEscape);
  run();
  EXPECT_FALSE(SCRIPTON);
  EXPECT_EQ(host->pendingEvents(), 0u);
}

// Each mode with turbulence on: what the last draw pass shows.
struct ModeCase {
  const char* keys;      // script lines before ESC
  const char* ytitle;    // Y title as logged
  const char* line4end;  // end of line 4
  bool grey, darkred, black;  // data drawn in each colour
};

TEST_F(PtBoom, EachModeWithTurbulenceOn) {
  const ModeCase cases[] = {
      // The signature in grey between its bounds in dark red.
      {"67\n", "Overpressure, psf", "degrees  Strong Turbulence", true, true, false},
      {"99\n", "Overpressure, psf", "degrees  Moderate Turbulence", true, true, false},
      // The spectra in black, without bounds; the superscript two shown as UTF-8.
      {"67\n83\n", "Energy Spectral Density, psf\xC2\xB2-sec/Hz", "degrees", false, false, true},
      {"67\n82\n", "Residual Shock Spectrum, psf", "degrees", false, false, true},
  };
  oneRecord();
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.keys);
    trx::pointDisplayState() = trx::PointDisplayState{};
    host->clearLog();
    script(std::string(c.keys) + "27\n");
    run();
    const long pass = lastPass();
    ASSERT_GE(pass, 0);
    EXPECT_GE(findText(c.ytitle, pass), 0);
    long line4 = -1;
    for (long i = pass; i < static_cast<long>(log().size()); ++i)
      if (log()[static_cast<std::size_t>(i)].find("Ray coming from") != std::string::npos) line4 = i;
    ASSERT_GE(line4, 0);
    const std::string& l4 = log()[static_cast<std::size_t>(line4)];
    EXPECT_NE(l4.find(std::string(c.line4end) + "\""), std::string::npos) << l4;
    EXPECT_EQ(dataPointsIn("#585858", pass, c.ytitle) >= 150, c.grey);
    EXPECT_EQ(dataPointsIn("#830000", pass, c.ytitle) >= 300, c.darkred);
    EXPECT_EQ(dataPointsIn("#000000", pass, c.ytitle) >= 30, c.black);
    EXPECT_EQ(dataPointsIn("#830000", pass, c.ytitle) > 0, c.darkred);
    EXPECT_TRUE(trx::pointDisplayState().PBTURB);
  }
}

TEST_F(PtBoom, TheModeAndTurbulenceCarryOverToTheNextRequest) {
  oneRecord();
  script("67\n83\n27\n");
  run();
  host->clearLog();
  script("27\n");
  run();
  EXPECT_GE(findText("Frequency, Hz"), 0);
  EXPECT_EQ(trx::pointDisplayState().PBMODE, "spec ");
  EXPECT_TRUE(trx::pointDisplayState().PBTURB);
}

TEST_F(PtBoom, F7WritesTheSignatureTableUnderTheScriptsName) {
  oneRecord();
  script("307\nmy sig.txt\n27\n");
  run();
  const auto lines = linesOf("my sig.txt");
  ASSERT_EQ(lines.size(), 208u);
  EXPECT_EQ(lines[6], "    Time, msec        P, psf  ");
  EXPECT_NE(lines[3].find("NPTS =  200"), std::string::npos);
  EXPECT_NE(lines[3].find("Case = mirt"), std::string::npos);
  EXPECT_TRUE(SCRIPTON);
}

TEST_F(PtBoom, F7InTheResidualSpectrumWritesBothSpectra) {
  oneRecord();
  rt::setArguments(std::vector<std::string>{"case7.qwk"});
  script("82\n307\nspc1.txt\n27\n");
  run();
  const auto lines = linesOf("spc1.txt");
  ASSERT_GT(lines.size(), 8u);
  EXPECT_EQ(lines[5], std::string(" Freq, Hz      Spec, psf\xFD/Hz    Res. Sh. Spec, psf"));
  EXPECT_NE(lines[3].find("Case = case7.qwk"), std::string::npos);
  EXPECT_EQ(lines[7].size(), 48u);  // F8.1 and two E20.7
}

TEST_F(PtBoom, F7AsksForTheFileOutsideTheScriptAndACancelWritesNothing) {
  oneRecord();
  host->pushKey(kit::KeyF7);
  host->pushFileCancel();
  host->pushKey(kit::KeyF7);
  host->pushFileAnswer("chosen.txt");
  host->pushKey(kit::KeyEscape);
  run();
  EXPECT_GE(find(R"(WSelectFile 11 "Output file|*.txt|" "Table output.  Select/enter file." "sig.txt" -> cancel)"), 0);
  EXPECT_TRUE(fs::exists("chosen.txt"));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 4);  // c.*, chosen
}

TEST_F(PtBoom, KeyGWritesTheAircraftToGroundFileInTimeModeOnly) {
  oneRecord();
  script("103\n27\n");
  run();
  const auto lines = linesOf("ac2grnd.txt");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "xg =    1100.;yg =   1300.;zg =   2500.    ;");
  EXPECT_EQ(lines[2], "xa =    1000.;ya =  -2000.;za =  40000.    ;");
  EXPECT_EQ(lines[1].rfind("glat = ", 0), 0u);
  fs::remove("ac2grnd.txt");
  script("83\n103\n27\n");
  run();
  EXPECT_FALSE(fs::exists("ac2grnd.txt"));
}

TEST_F(PtBoom, F12SavesTheWindowAsTestPcx) {
  oneRecord();
  script("312\n27\n");
  run();
  EXPECT_GE(find(R"(SaveImage pcx "test.pcx")"), 0);
}

TEST_F(PtBoom, TheLeftButtonReadsOutTheLargestOverpressureUpToTheMouse) {
  oneRecord();
  // Right of the plotting area: past the last sample, so the whole signature counts.
  host->pushMouseDown(kit::MouseLeft, 9500, 5000);
  host->pushKey(kit::KeyEscape);
  run();
  EXPECT_GE(find(R"(WindowTextAt 7000 3100 "Pmax =    1.00 psf    ")"), 0);
  // The N-wave peaks at its second sample; times count from sample 45.
  const float t = (sig[0].t[1] - sig[0].t[44]) * 1000.0f;
  EXPECT_GE(find("WindowTextAt 7000 3400 \"@ T =" + fixedcol::fmtF(t, 8, 1) + " msec    \""), 0);
}

TEST_F(PtBoom, TheRightButtonReadsOutTheRangeBetweenTwoPresses) {
  oneRecord();
  // The time axis runs from -20 to 140 ms over pixels 1000 to 9000.
  auto px = [](float ms) { return 1000.0f + 8000.0f * (ms + 20.0f) / 160.0f; };
  host->pushMouseDown(kit::MouseRight, px(30), 5000);
  host->pushKey('S');  // dropped while the readout waits for its second press
  host->pushMouseDown(kit::MouseLeft, px(60), 5000);
  host->pushKey(kit::KeyEscape);
  run();
  // The N-wave falls from its front shock: the range's largest overpressure is at its
  // first sample, the first one later than 30 ms.
  int j = 0;
  while ((sig[0].t[static_cast<std::size_t>(j)] - sig[0].t[44]) * 1000.0f <= 30.0f) ++j;
  const float t = (sig[0].t[static_cast<std::size_t>(j)] - sig[0].t[44]) * 1000.0f;
  EXPECT_GE(find("WindowTextAt 7000 3100 \"Pmax =" + fixedcol::fmtF(sig[0].p[static_cast<std::size_t>(j)], 8, 2) +
                 " psf    \""),
            0);
  EXPECT_GE(find("WindowTextAt 7000 3400 \"@ T =" + fixedcol::fmtF(t, 8, 1) + " msec    \""), 0);
  EXPECT_EQ(trx::pointDisplayState().PBMODE, "time ");
}

// A sample may be any finite number. For peaks up to the largest one, of either sign,
// every key of the display keeps its axes, labels, tables and spectra defined: the
// pressure axis still holds the whole curve, no kit routine refuses what it is given,
// and the outputs are written.
TEST_F(PtBoom, SamplesUpToTheLargestFiniteNumberAreShown) {
  const float top = std::numeric_limits<float>::max();
  struct Case {
    float peak;
    const char* topTick;  // the number at the top of the pressure axis
  };
  const Case cases[] = {{1.0f, "1.5"},          {1.0e34f, "1.5E+34"},    {3.0e37f, "3E+37"},
                        {1.2e38f, "1.5E+38"}, {top, "3.402823E+38"}, {-top, "3.402823E+38"}};
  for (const auto& [peak, topTick] : cases) {
    SCOPED_TRACE(peak);
    rt::closeAll();
    trx::pointDisplayState() = trx::PointDisplayState{};
    host->clearLog();
    (void)kit::WErrorNumber(kit::LatestError);
    ICASE = 1;
    ind.clear();
    sig.clear();
    ens.clear();
    SigRecord s = casewriter::nWave(0.0f, 0.1f, 1.0f);
    for (float& p : s.p) p *= peak;
    addRecord(1, s);
    ind[0].psf = std::fabs(peak);
    openFiles();
    // Zoomed out and in on the pressure axis, turbulence, both tables, the ground file,
    // both spectra with their floors moved, then the time axis stepped, and back.
    script("45\n45\n43\n43\n43\n61\n67\n307\nsig.txt\n103\n83\n307\nspc.txt\n82\n110\n109\n"
           "84\n67\n262\n263\n46\n44\n259\n258\n45\n61\n");
    host->pushMouseDown(kit::MouseLeft, 9500, 5000);
    host->pushMouseDown(kit::MouseRight, 2000, 5000);
    host->pushMouseDown(kit::MouseLeft, 6000, 5000);
    host->pushKey(kit::KeyEscape);
    run();
    EXPECT_EQ(kit::WErrorNumber(kit::LatestError), 0);
    EXPECT_EQ(find("WMessageBox"), -1);
    // The last pass, in time mode: the whole curve lies inside the plotting area.
    const long pass = lastPass();
    ASSERT_GE(pass, 0);
    EXPECT_GE(dataPointsIn("#000000", pass, "Overpressure, psf"), 150);
    // The numbers of the pressure axis are numbers, short enough to stay in the window.
    EXPECT_GE(findText(topTick, pass), 0);
    for (long i = pass; i < static_cast<long>(log().size()); ++i) {
      const std::string& l = log()[static_cast<std::size_t>(i)];
      EXPECT_EQ(l.find("inf"), std::string::npos) << l;
      EXPECT_EQ(l.find("nan"), std::string::npos) << l;
    }
    EXPECT_GE(linesOf("sig.txt").size(), 208u);
    EXPECT_GE(linesOf("spc.txt").size(), 8u);
    EXPECT_EQ(linesOf("ac2grnd.txt").size(), 4u);
  }
}

TEST_F(PtBoom, GeographicDataAddsTheLongitudeLineInSmallerCharacters) {
  oneRecord();
  auto line1Height = [&] {
    const long at = findText("Tac =  101.000 sec, Phi =  10.00 deg, Xac =    1.00   -2.00   40.00 kft, M= 1.50");
    std::istringstream in(log()[static_cast<std::size_t>(at)].substr(5));
    float x, y, h;
    in >> x >> y >> h;
    return h;
  };
  host->pushKey(kit::KeyEscape);
  run();
  const float h1 = line1Height();
  EXPECT_EQ(findTextWith("Longitude ="), -1);
  host->clearLog();
  host->pushKey(kit::KeyEscape);
  trx::PTBOOM(ICASE, XPT, YPT, ZPT, HELPON, HELPWIN, SCRIPTON, "RUN1", true, "plothelp.rtf", trx::pointCaseLabel());
  EXPECT_NEAR(line1Height(), 0.8f * h1, 0.01f * h1);
  const long lon = findTextWith("Longitude =");
  ASSERT_GE(lon, 0);
  // Between lines 2 and 3: at 0.91 of the window height, 900 pixels from the top.
  std::istringstream at(log()[static_cast<std::size_t>(lon)].substr(5));
  float x = 0, y = 0;
  at >> x >> y;
  EXPECT_NEAR(x, 5000.0f, 0.1f);
  EXPECT_NEAR(y, 900.0f, 0.1f);
  EXPECT_NE(log()[static_cast<std::size_t>(lon)].find("Zgrnd =  2500.0 feet"), std::string::npos);
  EXPECT_EQ(trx::pointDisplayState().PBCOORD, trx::PBCOORD_GEO);
}

TEST_F(PtBoom, AClosedHelpWindowAlsoLeavesTheDisplay) {
  oneRecord();
  host->pushKey(kit::KeyF1);
  host->pushCloseRequest(1);
  run();
  EXPECT_FALSE(HELPON);
  EXPECT_GE(find(R"(WindowOpenChild 1 167 "Tarvix4 Help")"), 0);
  EXPECT_GE(find(R"(WEditFile 1 "plothelp.rtf")"), 0);
  EXPECT_GE(find("WindowCloseChild 1"), 0);
  EXPECT_FALSE(host->childOpen(1));
}

TEST_F(PtBoom, F1RaisesAnOpenHelpWindowAndHandsItBack) {
  oneRecord();
  host->pushKey(kit::KeyF1);
  host->pushKey(kit::KeyF1);
  host->pushKey(kit::KeyEscape);
  run();
  EXPECT_TRUE(HELPON);
  EXPECT_EQ(HELPWIN, 1);
  EXPECT_EQ(count(R"(WindowOpenChild 1 167 "Tarvix4 Help")"), 1);
  EXPECT_TRUE(host->childOpen(1));
}

// A help window the system would not open is not there: the map must not be told it is
// open, or its F1 would only raise a window that never was.
TEST_F(PtBoom, AHelpWindowThatCouldNotOpenIsNotHandedBackAsOpen) {
  oneRecord();
  host->refuseChildren(true);
  HELPWIN = 7;
  host->pushKey(kit::KeyF1);
  host->pushKey(kit::KeyF1);
  host->pushKey(kit::KeyEscape);
  run();
  EXPECT_FALSE(HELPON);
  EXPECT_EQ(HELPWIN, 7);
  EXPECT_EQ(count(R"(WindowOpenChild 1 167 "Tarvix4 Help")"), 2);
  EXPECT_EQ(find(R"(WEditFile)"), -1);
}

TEST_F(PtBoom, F6MetafileGoesIntoTheNextDrawPassOnly) {
  oneRecord();
  host->pushKey(kit::KeyF6);
  host->pushEvent(kit::PushButton, resources::kGraphicOutputDialog, resources::kGraphicMetafile);
  host->pushFileAnswer("out.wmf");
  host->pushKey(kit::KeyF6);
  host->pushEvent(kit::PushButton, resources::kGraphicOutputDialog, resources::kGraphicCancel);
  host->pushKey(kit::KeyEscape);
  run();
  EXPECT_GE(find(R"(WSelectFile 11 "Output file|*.wmf|" "File output.  Enter/select file name" "sig.wmf" -> "out.wmf")"), 0);
  ASSERT_TRUE(fs::exists("out.wmf"));
  EXPECT_GT(fs::file_size("out.wmf"), 100u);
  EXPECT_EQ(count("WDialogShow 105 -1 -1 0"), 2);
}

TEST_F(PtBoom, TheSpectralDensityTitleKeepsItsSuperscriptTwoInTheMetafile) {
  oneRecord();
  host->pushKey('S');
  host->pushKey(kit::KeyF6);
  host->pushEvent(kit::PushButton, resources::kGraphicOutputDialog, resources::kGraphicMetafile);
  host->pushFileAnswer("e.wmf");
  host->pushKey(kit::KeyEscape);
  run();
  EXPECT_GE(find(R"(WSelectFile 11 "Output file|*.wmf|" "File output.  Enter/select file name" "spc.wmf" -> "e.wmf")"), 0);
  const std::string wmf = testutil::slurp("e.wmf");
  EXPECT_NE(wmf.find("psf\xB2-sec/Hz"), std::string::npos);
  EXPECT_EQ(wmf.find("psf\xC2\xB2"), std::string::npos);
}

TEST_F(PtBoom, F6PrintWithOkPrintsTheNextPass) {
  oneRecord();
  host->pushKey(kit::KeyF6);
  host->pushEvent(kit::PushButton, resources::kGraphicOutputDialog, resources::kGraphicPrint);
  host->pushOptionsAnswer(true);
  host->pushKey('=');
  host->pushKey(kit::KeyEscape);
  run();
  // The pass after the print dialog goes to the printer, the one of "=" to the screen only.
  const long open = find(R"(PageOpen "prn")");
  ASSERT_GE(open, 0);
  EXPECT_EQ(find("PageOpen", open + 1), -1);
  // The job names the case and the display.
  EXPECT_EQ(find(R"(PageTitle "RUN1.qwk point display")", open), open + 1);
  const long finish = find("PageFinish", open);
  ASSERT_GE(finish, 0);
  EXPECT_GE(find("Page Text", open), 0);
  EXPECT_GT(find("WindowTextAt 7000 2350", finish), finish);
}

struct Wavs : PtBoom {
  // Short silent WAV files, all made by one run of Python's wave module.
  void make(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& n : names) list += "'" + n + "',";
    ASSERT_TRUE(testutil::runTool(
        "python3", "python3",
        "python3 -c \"import wave\nfor n in [" + list +
            "]:\n w = wave.open(n, 'wb'); w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000); "
            "w.writeframes(b'\\x00\\x00' * 80); w.close()\""));
  }
};

TEST_F(Wavs, TheOpeningSoundsAndTheCounterKeys) {
  make({"expshrt.wav", "explode.wav", "bubble.wav", "splish.wav"});
  oneRecord();
  std::string keys = "258\n";  // at 0: nothing
  for (int i = 0; i < 13; ++i) keys += "259\n";
  keys += "258\n27\n";
  script(keys);
  run();
  const long shrt = find(R"(WPlaySound "expshrt.wav" 1)");
  const long expl = find(R"(WPlaySound "explode.wav" 0)");
  const long firstPass = find("WindowTextAt 7000 2350");
  ASSERT_GE(shrt, 0);
  EXPECT_LT(shrt, expl);
  EXPECT_LT(expl, firstPass);
  EXPECT_EQ(count(R"(WPlaySound "bubble.wav" 0)"), 12);
  EXPECT_EQ(count(R"(WPlaySound "splish.wav" 0)"), 1);
  EXPECT_EQ(trx::pointDisplayState().PBCOUNT, 11);
}

TEST_F(Wavs, AComputedPointWithoutABoomReturnsMinusTwoAndDropsThreeScriptLines) {
  const int r1 = addRecord(1, casewriter::nWave(0.0f, 0.1f, 1.0f));
  testutil::oneFootprintCell(r1);
  openFiles();
  make({"whoosh.wav"});
  script("10\n20\n30\n263\n");
  ICASE = 0;
  XPT = 5000;
  YPT = 5000;
  ZPT = 77;
  run();
  EXPECT_EQ(ICASE, -2);
  EXPECT_TRUE(SCRIPTON);
  EXPECT_EQ(XPT, 5000.0f);
  EXPECT_GE(find(R"(WPlaySound "whoosh.wav" 0)"), 0);
  EXPECT_EQ(find("WMessageBox"), -1);
  EXPECT_EQ(find("WindowTextAt"), -1);  // no display
  std::string next;
  ASSERT_TRUE(rt::readLine(trx::CH_SCRIPT, next));
  EXPECT_EQ(next, "263");
  EXPECT_TRUE(host->eventMask() & kit::eventBit(kit::MouseMove));
}

TEST_F(Wavs, NoOpeningSoundWithoutTheExplosion) {
  make({"expshrt.wav"});
  oneRecord();
  script("27\n");
  run();
  EXPECT_EQ(find("WPlaySound"), -1);
}

}  // namespace
