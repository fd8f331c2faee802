// The main routine end to end on the recording host: start-up, version box, case
// and names, options, result file, window, script, and the end of the run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "casewriter.h"
#include "mapview/boomview.h"
#include "mapview/eventloop.h"
#include "mapview/mapstate.h"
#include "mapview/metricsetup.h"
#include "mapview/sigindex.h"
#include "platform/kit/kit.h"
#include "programtest.h"
#include "results/foottables.h"
#include "results/pickcase.h"
#include "results/readqp.h"
#include "tests/recordinghost/recording_host.h"
#include "testutil.h"

namespace {

class MainRoutine : public testutil::ProgramTest {
 protected:
  // Runs the program with these arguments; its exit status.
  int run(const std::vector<std::string>& args) {
    rt::setArguments(args);
    int status = -1;
    try {
      status = trx::BOOMVIEW();
    } catch (const rt::ProgramEnded& e) {
      status = e.status;
    }
    return status;
  }
  bool logged(const std::string& line) const {
    return std::find(host->log().begin(), host->log().end(), line) != host->log().end();
  }
  bool loggedPrefix(const std::string& prefix) const {
    return std::any_of(host->log().begin(), host->log().end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }
  void script(const std::string& text) { std::ofstream("run.scr") << text; }
};

TEST_F(MainRoutine, VersionBoxEndsTheRunWithStatusZero) {
  for (const char* arg : {"?", "-?", "/?", "abcdefghijklmno?"}) {
    SCOPED_TRACE(arg);
    fresh();
    EXPECT_EQ(run({arg}), 0);
    EXPECT_TRUE(logged("WMessageBox 0 0 1 \"Dral Version 6.7a, June 2017 \\r\\n    Companion to Tarvix 6     \" \"Dral6\""));
    EXPECT_FALSE(loggedPrefix("WindowOpen"));
  }
}

TEST_F(MainRoutine, QuestionMarkAfterSixteenCharactersIsACaseName) {
  EXPECT_EQ(run({"abcdefghijklmnop?"}), 0);
  EXPECT_FALSE(loggedPrefix("WMessageBox 0 0 1 \"Dral Version"));
  EXPECT_TRUE(logged("WMessageBox 0 3 1 \"File does not exist\\rTry again.  Hit OK to proceed\" \"Tarvix6 File System\""));
  EXPECT_TRUE(logged("WMessageBox 0 1 1 \"Fatal error: you must enter a name!\" \"STOP message\""));
}

TEST_F(MainRoutine, CaseRunsToItsEndFromTheScript) {
  auto c = casewriter::simpleCase(3, 4);
  c.lat.assign(12, 35.0);
  c.lon.assign(12, -117.0);
  casewriter::saveCase("demo.qwk", c);
  script("hello\n\n309\n600\n");
  EXPECT_EQ(run({"Demo", "-run.scr", "x"}), 0);
  const auto& S = trx::mapState();
  EXPECT_EQ(S.RUN, "DEMO.qwk");
  EXPECT_EQ(S.NRUN, 4);
  EXPECT_EQ(S.DATADIR, std::filesystem::current_path().string() + "/");
  EXPECT_EQ(S.INDFILE, "DEMO.ind");
  EXPECT_EQ(S.AUXFILE, "DEMO.aux");
  EXPECT_EQ(S.ORGFILE, "DEMO.org");
  EXPECT_EQ(S.TITLES[0], "Case: DEMO");
  EXPECT_EQ(S.TITLELEN[0], 10);
  EXPECT_TRUE(S.MASKOUT && S.SHOWTRACK && S.SHOWPEMPS);
  EXPECT_FALSE(S.SHOWCNTR);  // toggled by the script's 309
  EXPECT_TRUE(S.GEOOK);
  EXPECT_EQ(S.ROWSTEP, 300);
  EXPECT_EQ(S.GEOROWS, 3);
  EXPECT_EQ(trx::footTables().TRAJPTS.NTRAJ, 3);
  // 0.85 of the screen height (1080) and 1.3333 times that.
  EXPECT_TRUE(logged("WindowOpen 1223 918 \"Tarvix4 Results by Vosk Laboratories DEMO.qwk\""));
  EXPECT_TRUE(S.SCRIPTON);  // 600 came before the end of the script
  EXPECT_FALSE(loggedPrefix("CloseRequest"));
  EXPECT_TRUE(logged("ShutDown"));
  EXPECT_FALSE(rt::isOpen(trx::CH_SCRIPT));
}

TEST_F(MainRoutine, EndOfScriptHandsOverToTheKit) {
  casewriter::saveCase("CASE.QWK", casewriter::simpleCase(2, 2));
  script("12\n");
  host->pushKey('x');
  host->pushKey('q');
  EXPECT_EQ(run({"case", "-run.scr", "tc"}), 0);
  const auto& S = trx::mapState();
  EXPECT_FALSE(S.SCRIPTON);
  EXPECT_TRUE(S.SHOWTRACK && S.SHOWCNTR);
  EXPECT_FALSE(S.SHOWPEMPS || S.MASKOUT);
  EXPECT_EQ(S.ROWSTEP, 330);
  EXPECT_EQ(host->pendingEvents(), 0u);
  EXPECT_FALSE(loggedPrefix("CloseRequest"));  // q ended it, not an empty queue
}

TEST_F(MainRoutine, CloseRequestOfTheMainWindowEndsTheMap) {
  casewriter::saveCase("CASE.qwk", casewriter::simpleCase(2, 2));
  host->pushEvent(kit::CloseRequest, 0, -1);
  host->pushKey('q');
  EXPECT_EQ(run({"case"}), 0);
  EXPECT_EQ(host->pendingEvents(), 1u);
}

TEST_F(MainRoutine, OneCharacterScriptNameIsIgnored) {
  casewriter::saveCase("CASE.qwk", casewriter::simpleCase(2, 2));
  host->pushKey('Q');
  EXPECT_EQ(run({"case", "-s"}), 0);
  EXPECT_FALSE(trx::mapState().SCRIPTON);
  EXPECT_FALSE(std::filesystem::exists("s"));
}

TEST_F(MainRoutine, MissingScriptIsCreatedEmptyAndTheRunGoesOn) {
  casewriter::saveCase("CASE.qwk", casewriter::simpleCase(2, 2));
  host->pushKey('Q');
  EXPECT_EQ(run({"case", "-new.scr"}), 0);
  EXPECT_TRUE(std::filesystem::exists("new.scr"));
  EXPECT_FALSE(trx::mapState().SCRIPTON);
}

TEST_F(MainRoutine, CaseNameIsCutAtItsFirstBlank) {
  std::filesystem::create_directories("cases");
  host->pushFileAnswer((dir / "cases" / "two words.qwk").string());
  host->pushKey('q');
  EXPECT_EQ(run({}), 0);
  const auto& S = trx::mapState();
  EXPECT_EQ(S.RUN, "two.qwk");
  EXPECT_EQ(S.DATADIR, (dir / "cases").string() + "/");
  EXPECT_EQ(S.TITLES[0], "Case: two");
}

TEST_F(MainRoutine, EmptyCaseNameStopsWithStatusZero) {
  host->pushFileCancel();
  EXPECT_EQ(run({}), 0);
  EXPECT_TRUE(logged("WMessageBox 0 1 1 \"Fatal error: you must enter a name!\" \"STOP message\""));
  EXPECT_FALSE(loggedPrefix("WindowOpen"));
}

TEST_F(MainRoutine, PendingKitErrorIsShownAtTheEnd) {
  casewriter::saveCase("CASE.qwk", casewriter::simpleCase(2, 2));
  host->pushEvent(kit::KeyPressed, 7, 'x');  // an event of a window that does not exist
  host->pushKey('q');
  host->pushKey('z');                          // the key that ends the error's wait
  EXPECT_EQ(run({"case"}), 0);
  std::string text;
  const auto& log = host->log();
  auto it = std::find_if(log.begin(), log.end(),
                         [](const std::string& l) { return l.rfind("WindowTextAt 2 1000 \"Interacter error code ", 0) == 0; });
  ASSERT_NE(it, log.end());
  // The kit's text for the number, as a text of 60 characters: its words first.
  const int number = std::stoi(it->substr(it->find("code ") + 5));
  kit::WErrorText(number, text);
  ASSERT_FALSE(text.empty());
  ASSERT_NE(text[0], ' ');
  ASSERT_LT(text.size(), 60u);
  EXPECT_TRUE(logged("WindowTextAt 2 1500 \"" + text + std::string(60 - text.size(), ' ') + "\""));
  EXPECT_TRUE(logged("WindowTextAt 2 2000 \"Feel free to report this.  Press any key to continue \""));
  EXPECT_EQ(host->pendingEvents(), 0u);
}

TEST_F(MainRoutine, NoKitErrorNoErrorText) {
  casewriter::saveCase("CASE.qwk", casewriter::simpleCase(2, 2));
  host->pushKey('q');
  EXPECT_EQ(run({"case"}), 0);
  EXPECT_FALSE(loggedPrefix("WindowTextAt 2 1000"));
}

TEST_F(MainRoutine, DamagedResultFileStopsWithItsCode) {
  casewriter::QwkWriter w;
  w.marker(">WRONG");
  w.save("BAD.qwk");
  std::ostringstream out;
  rt::setStdOut(&out);
  EXPECT_EQ(run({"bad"}), trx::QP_COORDTAG);
  EXPECT_EQ(out.str(), " Error reading COORDINATE SECTION record\n");
  EXPECT_TRUE(logged("WMessageBox 0 1 1 \" ERROR IN SUBROUTINE READQP\" \"STOP message\""));
  EXPECT_EQ(testutil::slurp("fort.69"), " 1\n");
  EXPECT_FALSE(loggedPrefix("WindowOpen"));
}

// The script read line by line: blank lines passed over, a line whose first item is
// no integer dropped whole (its later numbers too), the rest of a good line ignored,
// and the end of the script ends script mode and closes its channel.
TEST_F(MainRoutine, ScriptLinesAsTheMapReadsThem) {
  script("abc 600\n\n   \n 309 81\n12x\n-5,7\n");
  rt::openInput(trx::CH_SCRIPT, "run.scr", rt::Access::Text);
  auto& S = trx::mapState();
  S.SCRIPTON = true;
  int code = -1;
  EXPECT_FALSE(trx::readScriptKey(code));  // "abc 600" dropped
  EXPECT_TRUE(S.SCRIPTON);
  ASSERT_TRUE(trx::readScriptKey(code));
  EXPECT_EQ(code, kit::KeyF9);
  EXPECT_FALSE(trx::readScriptKey(code));  // "12x" dropped
  ASSERT_TRUE(trx::readScriptKey(code));
  EXPECT_EQ(code, -5);
  EXPECT_TRUE(rt::isOpen(trx::CH_SCRIPT));
  EXPECT_FALSE(trx::readScriptKey(code));  // the end
  EXPECT_FALSE(S.SCRIPTON);
  EXPECT_FALSE(rt::isOpen(trx::CH_SCRIPT));
}

TEST_F(MainRoutine, TheCaseLabelOfThePointTables) {
  rt::setArguments(std::vector<std::string>{});
  EXPECT_EQ(trx::pointCaseLabel(), "mirt");
  rt::setArguments(std::vector<std::string>{"demo.qwk", "-s.scr"});
  EXPECT_EQ(trx::pointCaseLabel(), "demo.qwk");
  rt::setArguments(std::vector<std::string>{});
}

// A size in KiB from this process's /proc status ("VmRSS:", "VmHWM:"); -1 if absent.
long statusKiB(const std::string& key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  return -1;
}

// A script line without end (here 96 MiB of zero bytes, as from /dev/zero) is read
// through without holding it: the run's memory stays near what a short script takes.
TEST_F(MainRoutine, EndlessScriptLineKeepsMemoryBounded) {
  casewriter::saveCase("CASE.qwk", casewriter::simpleCase(3, 4));
  constexpr off_t kLine = off_t{96} << 20;
  {
    const int fd = ::open("big.scr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // A hole reads as zero bytes and takes no room on the disk.
    ASSERT_EQ(::pwrite(fd, "\n309\n600\n", 9, kLine), 9);
    ::close(fd);
  }
  const int status = testutil::inChild(
      [] {
        // The peak is counted from here: its mark is set back to what the child holds now.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long start = statusKiB("VmRSS:");
        rt::setArguments(std::vector<std::string>{"case", "-big.scr"});
        trx::BOOMVIEW();
        const long grew = statusKiB("VmHWM:") - start;
        std::fprintf(stderr, "grew %ld KiB\n", grew);
        if (start <= 0 || grew > 32 * 1024) ::_exit(3);
        if (trx::mapState().SHOWCNTR) ::_exit(4);  // 309 after the long line was read
      },
      "child.err");
  EXPECT_EQ(status, 0) << testutil::slurp("child.err");
}

// A case named with a folder, here an absolute one: its signature index, table file and
// settings file are found and written in the case's folder, not below the working directory.
TEST_F(MainRoutine, CaseInAnotherFolderKeepsItsFilesBesideIt) {
  std::filesystem::create_directories("far");
  auto c = casewriter::simpleCase(3, 4);
  casewriter::saveCase("far/demo.qwk", c);
  casewriter::saveInd("far/DEMO.ind", {casewriter::IndRecord{}});
  script("307\n600\n");
  const std::string abs = (std::filesystem::current_path() / "far" / "demo").string();
  EXPECT_EQ(run({abs, "-run.scr"}), 0);
  EXPECT_EQ(trx::mapState().TITLES[0], "Case: DEMO");
  EXPECT_EQ(trx::sigIdx().NSIGREC, 1);
  EXPECT_TRUE(std::filesystem::exists("far/DEMO_psf.pdx"));
  EXPECT_TRUE(std::filesystem::exists("far/DEMO.aux"));
  EXPECT_FALSE(std::filesystem::exists("DEMO.aux"));
}

// Case selection alone.
struct PickCase {
  std::vector<std::string> args;
  std::vector<std::string> files;      // present in the working directory
  const char* run, *datadir, *opts, *script;  // datadir: below the working directory
};

void PrintTo(const PickCase& p, std::ostream* os) {
  for (const auto& a : p.args) *os << '"' << a << "\" ";
}

class CaseSelection : public MainRoutine, public ::testing::WithParamInterface<PickCase> {};

TEST_P(CaseSelection, FromTheCommandLine) {
  const PickCase& p = GetParam();
  std::filesystem::create_directories("sub");
  for (const auto& f : p.files) std::ofstream(f) << "x";
  rt::setArguments(p.args);
  std::string RUN, DATADIR, OPTS, SCRIPTFILE;
  trx::PICKCASE(RUN, DATADIR, OPTS, SCRIPTFILE);
  EXPECT_EQ(RUN, p.run);
  // A found case's folder is absolute: the working directory, and the name's own folder below it.
  const std::string cwd = std::filesystem::current_path().string() + "/";
  EXPECT_EQ(DATADIR, *p.run ? cwd + p.datadir : std::string(p.datadir));
  EXPECT_EQ(OPTS, p.opts);
  EXPECT_EQ(SCRIPTFILE, p.script);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CaseSelection,
    ::testing::Values(
        PickCase{{"demo"}, {"DEMO.QWK"}, "DEMO", "", "tpc", ""},
        PickCase{{"demo"}, {"demo.qwk"}, "DEMO", "", "tpc", ""},
        PickCase{{"Demo.QwK"}, {"demo.qwk"}, "DEMO", "", "tpc", ""},
        PickCase{{"sub/case"}, {"sub/case.qwk"}, "CASE", "sub/", "tpc", ""},
        PickCase{{"./sub/../sub/case"}, {"sub/case.qwk"}, "CASE", "sub/", "tpc", ""},
        PickCase{{"demo", "-my.scr", "xyz"}, {"DEMO.qwk"}, "DEMO", "", "xyz", "my.scr"},
        PickCase{{"demo", "tp"}, {"DEMO.qwk"}, "DEMO", "", "tp ", ""},
        PickCase{{"demo", "-a.scr", "-b.scr"}, {"DEMO.qwk"}, "DEMO", "", "tpc", "b.scr"},
        // No such file: the box, then a cancelled dialog; the options still count.
        PickCase{{"none", "-s.scr", "c"}, {}, "", "", "c  ", "s.scr"},
        PickCase{{}, {}, "", "", "tpc", ""}));

// A case named from a sibling folder: the data directory is that folder's own path,
// so the case's files are still found and written there once the folder the run
// started in is gone.
TEST_F(MainRoutine, DataDirectoryOutlivesTheStartingFolder) {
  std::filesystem::create_directories("data");
  std::filesystem::create_directories("work");
  casewriter::saveCase("data/case.qwk", casewriter::simpleCase(3, 4));
  std::filesystem::current_path("work");
  rt::setArguments(std::vector<std::string>{"../data/case"});
  std::string RUN, DATADIR, OPTS, SCRIPTFILE;
  trx::PICKCASE(RUN, DATADIR, OPTS, SCRIPTFILE);
  EXPECT_EQ(RUN, "CASE");
  EXPECT_EQ(DATADIR, std::filesystem::canonical(dir / "data").string() + "/");
  std::filesystem::current_path(dir);
  std::filesystem::remove("work");
  EXPECT_TRUE(rt::fileExists(DATADIR + "CASE.qwk"));
}

TEST_F(MainRoutine, DialogNameKeepsItsCaseAndLosesFourCharacters) {
  host->pushFileAnswer("/data/flights/Run7.qwk");
  host->pushFileAnswer("/data/abc");
  kit::WStartUp();
  rt::setArguments(std::vector<std::string>{});
  std::string RUN, DATADIR, OPTS, SCRIPTFILE;
  trx::PICKCASE(RUN, DATADIR, OPTS, SCRIPTFILE);
  EXPECT_EQ(RUN, "Run7");
  EXPECT_EQ(DATADIR, "/data/flights/");
  trx::PICKCASE(RUN, DATADIR, OPTS, SCRIPTFILE);
  EXPECT_EQ(RUN, "");
  EXPECT_TRUE(logged("WSelectFile 2 \"QWK Files|*.qwk|\" \"Pick a case to display\" \"\" -> \"/data/flights/Run7.qwk\""));
}

}  // namespace

namespace {

TEST_F(MainRoutine, FirstSetUpAndF12StepThroughTheMetrics) {
  casewriter::saveCase("CASE.qwk", casewriter::simpleCase(12, 9));
  script("312\n312\n600\n");
  EXPECT_EQ(run({"case", "-run.scr"}), 0);
  const auto& S = trx::mapState();
  const auto& T = trx::footTables();
  EXPECT_EQ(S.IMETRIC, 3);
  EXPECT_EQ(S.NLEV, 6);
  for (int j = 1; j <= 6; ++j) EXPECT_EQ(S.CURLEV[static_cast<std::size_t>(j - 1)], T.LEVELS(j, 3));
  EXPECT_EQ(T.METGRID[0](4, 5), T.METGRID[3](4, 5));
  EXPECT_EQ(trx::mapTables().METNAME, "Peak Level          ");
  EXPECT_GT(trx::mapTables().CNTLINES.NCLINE, 0);
  EXPECT_LT(S.HOMEBOX[0], S.HOMEBOX[2]);
  // F12 keeps the view: the whole data, made square by the map pass.
  const float cx = (S.HOMEBOX[0] + S.HOMEBOX[2]) / 2.0f, yr = S.HOMEBOX[3] - S.HOMEBOX[1];
  EXPECT_EQ(S.VIEWBOX, (std::array<float, 4>{cx - yr / 2.0f, S.HOMEBOX[1], cx + yr / 2.0f, S.HOMEBOX[3]}));
}

// A metric value far below the others, down to the lowest single-precision number, is
// a valid value: the metric that holds it is contoured like any other, whether it is
// the first one shown or is reached by F12, and the run ends normally.
TEST_F(MainRoutine, ValuesNearTheBottomOfTheRangeStillGiveContours) {
  struct Case {
    int metric;                                     // the plane that gets the value
    std::vector<float> casewriter::CaseData::*grid;  // the result-file grid it comes from
    float value;
  };
  const Case cases[] = {
      {1, &casewriter::CaseData::maxp, -3.4e38f},
      {1, &casewriter::CaseData::maxp, -std::numeric_limits<float>::max()},
      {2, &casewriter::CaseData::csel, -3.4e38f},
      {4, &casewriter::CaseData::pl, -std::numeric_limits<float>::max()},
      {5, &casewriter::CaseData::asel, -3.0e38f},
      {6, &casewriter::CaseData::lfla, -std::numeric_limits<float>::max()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "metric " << k.metric << ", value " << k.value);
    fresh();
    auto c = casewriter::simpleCase(12, 9);
    (c.*k.grid)[40] = k.value;
    casewriter::saveCase("CASE.qwk", c);
    std::string keys;
    for (int m = 1; m < k.metric; ++m) keys += "312\n";
    script(keys + "307\n600\n");  // F7 too: the table and grid files of the metric
    EXPECT_EQ(run({"case", "-run.scr"}), 0);
    EXPECT_FALSE(loggedPrefix("WMessageBox 0 1 1 \"Input/output error"));
    EXPECT_EQ(trx::mapState().IMETRIC, k.metric);
    EXPECT_EQ(trx::footTables().METGRID[0].row(5)[4], k.value);
    EXPECT_GT(trx::mapTables().CNTLINES.NCLINE, 0);
    const auto& cl = trx::mapTables().CNTLINES;
    for (int p = 0; p < cl.CLSTART[cl.NCLINE] - 1; ++p) {
      ASSERT_TRUE(std::isfinite(cl.CLX[p]) && std::isfinite(cl.CLY[p])) << "point " << p;
    }
    long tables = 0;
    for (const auto& e : std::filesystem::directory_iterator("."))
      if (e.path().extension() == ".pdx") {
        ++tables;
        std::filesystem::remove(e.path());
      }
    EXPECT_EQ(tables, 1);
  }
}

}  // namespace
