// The settings file: its reading rules, its records as written, its round trip
// through whole runs, and its replacement whole or not at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>

#include "casewriter.h"
#include "mapview/boomview.h"
#include "mapview/mapstate.h"
#include "mapview/settings.h"
#include "platform/kit/kit.h"
#include "platform/runtime/fixedcol.h"
#include "programtest.h"
#include "results/foottables.h"
#include "tests/recordinghost/recording_host.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;

// A settings file as a run of the case writes it: titles, the default label
// positions and two-decimal levels.
std::vector<std::string> goodRecords() {
  std::vector<std::string> r;
  const char* titles[] = {"Case: CASE", "Second line", "", "", ""};
  const int lens[] = {10, 11, 0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    std::string t = titles[i];
    t.resize(58, ' ');
    r.push_back(t + fixedcol::fmtI(lens[i], 5));
  }
  r.push_back("      0.78     -0.94");
  r.push_back("      0.76      0.00");
  r.push_back("      0.03     -0.04");
  for (int m = 1; m <= 6; ++m) {
    std::string line;
    for (int l = 1; l <= 6; ++l) line += fixedcol::fmtF(10.0 * m + l, 10, 2);
    r.push_back(line);
  }
  return r;
}

void save(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& l : lines) out << l << '\n';
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

class SettingsFile : public testutil::ProgramTest {
 protected:
  void TearDown() override {
    rt::setReplacementWriteHook(nullptr);
    ProgramTest::TearDown();
  }
  int run(const std::vector<std::string>& args) {
    rt::setArguments(args);
    try {
      return trx::BOOMVIEW();
    } catch (const rt::ProgramEnded& e) {
      return e.status;
    }
  }
  // The input/output error box as the host showed it.
  std::string ioBox() const {
    for (const auto& l : host->log())
      if (l.rfind("WMessageBox 0 1 1 \"Input/output error ", 0) == 0) return l;
    return {};
  }
  // Files of the folder other than the ones named.
  static std::vector<std::string> strayFiles(std::initializer_list<std::string> known) {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator("."))
      if (std::find(known.begin(), known.end(), e.path().filename().string()) == known.end())
        v.push_back(e.path().filename().string());
    return v;
  }
  // Some state worth writing: titles, positions and levels.
  static void someState(trx::MapState& S) {
    S.TITLES = {"Case: CASE", "  indented title", "", "x", std::string(58, 'w')};
    S.TITLELEN = {10, 16, 0, 0, 58};
    S.LABELPOS[0][0] = 0.5f;
    S.LABELPOS[0][1] = -0.25f;
    S.LABELPOS[1][0] = 0.76f;
    S.LABELPOS[1][1] = 0.0f;
    S.LABELPOS[2][0] = 0.03f;
    S.LABELPOS[2][1] = -0.04f;
    auto& L = trx::footTables().LEVELS;
    for (int m = 1; m <= 6; ++m)
      for (int l = 1; l <= 6; ++l) L(l, m) = static_cast<float>(m * 10 + l);
  }
};

// ---------------------------------------------------------------------------
// Reading

struct ReadCase {
  const char* what;
  int record;        // 1-based record replaced; 0: none
  std::string line;  // its new text
  std::function<void(const trx::MapState&)> check;
};

TEST_F(SettingsFile, ReadingRules) {
  const std::vector<ReadCase> cases = {
      {"level field with a point", 9, "   1.5", [](const trx::MapState& S) { EXPECT_EQ(S.AUXLEVELS[0][0], 1.5f); }},
      {"level field without a point is whole", 9, "15", [](const trx::MapState& S) { EXPECT_EQ(S.AUXLEVELS[0][0], 15.0f); }},
      {"position field without a point is hundredths", 6, "15",
       [](const trx::MapState& S) { EXPECT_EQ(S.LABELPOS[0][0], 0.15f); }},
      {"blank fields read as 0", 10, "                    ",
       [](const trx::MapState& S) {
         for (float v : S.AUXLEVELS[1]) EXPECT_EQ(v, 0.0f);
       }},
      {"short line: padded with blanks", 11, "       2.5",
       [](const trx::MapState& S) {
         EXPECT_EQ(S.AUXLEVELS[2][0], 2.5f);
         for (int l = 1; l < 6; ++l) EXPECT_EQ(S.AUXLEVELS[2][l], 0.0f);
       }},
      {"comma ends a field", 7, "0.5,1.5",
       [](const trx::MapState& S) {
         EXPECT_EQ(S.LABELPOS[1][0], 0.5f);
         EXPECT_EQ(S.LABELPOS[1][1], 1.5f);
       }},
      {"exponent forms", 12, "    1.5E12   -2.5E-3  1.2346+9",
       [](const trx::MapState& S) {
         EXPECT_EQ(S.AUXLEVELS[3][0], 1.5e12f);
         EXPECT_EQ(S.AUXLEVELS[3][1], -2.5e-3f);
         EXPECT_EQ(S.AUXLEVELS[3][2], 1.2346e9f);
       }},
      {"columns past the last field are ignored", 8, "      0.03     -0.04 junk",
       [](const trx::MapState& S) { EXPECT_EQ(S.LABELPOS[2][1], -0.04f); }},
      {"short title line: blank length", 2, "Short",
       [](const trx::MapState& S) {
         EXPECT_EQ(S.TITLES[1], "Short");
         EXPECT_EQ(S.TITLELEN[1], 0);
       }},
      {"title length above 58: 58", 3, std::string(58, ' ') + "   99",
       [](const trx::MapState& S) { EXPECT_EQ(S.TITLELEN[2], 58); }},
      {"title length below 0: 0", 2, "Second line                                                  -3",
       [](const trx::MapState& S) {
         EXPECT_EQ(S.TITLES[1], "Second line");
         EXPECT_EQ(S.TITLELEN[1], 0);
       }},
      {"title kept with its leading blanks", 4, "   three",
       [](const trx::MapState& S) { EXPECT_EQ(S.TITLES[3], "   three"); }},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto recs = goodRecords();
    recs[static_cast<std::size_t>(c.record - 1)] = c.line;
    recs.push_back("lines after the fourteenth are not read: abc");
    save("CASE.aux", recs);
    trx::MapState S;
    trx::readSettingsFile(S, "CASE.aux");
    EXPECT_TRUE(S.AUXOK);
    EXPECT_EQ(S.NLEV, 6);
    EXPECT_FALSE(rt::isOpen(trx::CH_AUX));
    c.check(S);
  }
}

// The untouched records of a good file, whole.
TEST_F(SettingsFile, GoodFileFillsTheState) {
  save("CASE.aux", goodRecords());
  trx::MapState S;
  trx::readSettingsFile(S, "CASE.aux");
  EXPECT_TRUE(S.AUXOK);
  EXPECT_EQ(S.TITLES[0], "Case: CASE");
  EXPECT_EQ(S.TITLES[1], "Second line");
  EXPECT_EQ(S.TITLES[2], "");
  EXPECT_EQ(S.TITLELEN[0], 10);
  EXPECT_EQ(S.TITLELEN[1], 11);
  EXPECT_EQ(S.LABELPOS[0][0], 0.78f);
  EXPECT_EQ(S.LABELPOS[0][1], -0.94f);
  EXPECT_EQ(S.LABELPOS[2][1], -0.04f);
  for (int m = 0; m < 6; ++m)
    for (int l = 0; l < 6; ++l) EXPECT_EQ(S.AUXLEVELS[m][l], static_cast<float>(10.0 * (m + 1) + l + 1));
  for (int l = 0; l < 6; ++l) EXPECT_EQ(S.CURLEV[static_cast<std::size_t>(l)], S.AUXLEVELS[0][l]);
  EXPECT_EQ(S.NLEV, 6);
}

TEST_F(SettingsFile, MissingFileLeavesTheDefaults) {
  trx::MapState S;
  S.NLEV = 3;
  S.TITLES[0] = "Case: CASE";
  trx::readSettingsFile(S, "CASE.aux");
  EXPECT_FALSE(S.AUXOK);
  EXPECT_EQ(S.NLEV, 0);
  EXPECT_EQ(S.TITLES[0], "Case: CASE");
  EXPECT_FALSE(fs::exists("CASE.aux"));  // not created by the test for it
}

struct BadCase {
  const char* what;
  std::vector<std::string> lines;
  int status;
};

TEST_F(SettingsFile, UnreadableFileEndsWithTheErrorBox) {
  auto with = [](int record, const std::string& line) {
    auto r = goodRecords();
    r[static_cast<std::size_t>(record - 1)] = line;
    return r;
  };
  auto first = [](std::size_t n) {
    auto r = goodRecords();
    r.resize(n);
    return r;
  };
  const std::vector<BadCase> cases = {
      {"level that is no number", with(12, "      1.50       abc"), 35},
      {"position that is no number", with(6, "      0.7x"), 35},
      {"title length that is no number", with(1, std::string(58, ' ') + "  1.5"), 35},
      {"asterisks of an overflowed field", with(9, "**********"), 35},
      {"thirteen records", first(13), 34},
      {"empty file", {}, 34},
  };
  kit::WStartUp();
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    save("CASE.aux", c.lines);
    trx::MapState S;
    S.TITLES[0] = "Case: CASE";
    const int status = testutil::endStatus([&] { trx::readSettingsFile(S, "./CASE.aux"); });
    EXPECT_EQ(status, c.status);
    const std::string box = ioBox();
    EXPECT_NE(box.find("Input/output error " + std::to_string(c.status)), std::string::npos) << box;
    EXPECT_NE(box.find("Channel 1, file \\\"./CASE.aux\\\""), std::string::npos) << box;
    EXPECT_EQ(S.TITLES[0], "Case: CASE");  // nothing of the file is used
    EXPECT_FALSE(rt::isOpen(trx::CH_AUX));
    host->clearLog();
  }
}

// ---------------------------------------------------------------------------
// Writing

TEST_F(SettingsFile, RecordsAsWritten) {
  trx::MapState S;
  someState(S);
  auto& L = trx::footTables().LEVELS;
  const float m1[] = {0.1f, 0.2f, 0.25f, 0.5f, 0.75f, 1.0f};
  const float m2[] = {0.1f, 0.2f, 0.25f, 0.5f, 0.75f, 1.0000001f};
  for (int l = 1; l <= 6; ++l) {
    L(l, 1) = m1[l - 1];
    L(l, 2) = m2[l - 1];
  }
  EXPECT_EQ(trx::settingsRecord(S, 1), "Case: CASE" + std::string(48, ' ') + "   10");
  EXPECT_EQ(trx::settingsRecord(S, 2), "  indented title" + std::string(42, ' ') + "   16");
  EXPECT_EQ(trx::settingsRecord(S, 3), std::string(58, ' ') + "    0");
  EXPECT_EQ(trx::settingsRecord(S, 5), std::string(58, 'w') + "   58");
  EXPECT_EQ(trx::settingsRecord(S, 6), "      0.50     -0.25");
  EXPECT_EQ(trx::settingsRecord(S, 8), "      0.03     -0.04");
  // A largest level of exactly 1.0 takes four decimals; one above it two.
  EXPECT_EQ(trx::settingsRecord(S, 9), "    0.1000    0.2000    0.2500    0.5000    0.7500    1.0000");
  EXPECT_EQ(trx::settingsRecord(S, 10), "      0.10      0.20      0.25      0.50      0.75      1.00");
  EXPECT_EQ(trx::settingsRecord(S, 11), "     31.00     32.00     33.00     34.00     35.00     36.00");
}

// A value too wide for its ten columns is written so that the reader gets it back:
// never asterisks.
TEST_F(SettingsFile, WideValuesAreReadBack) {
  struct W {
    double v;
    int d;
    const char* text;  // as written, when it is worth fixing
  };
  for (const W& w : std::vector<W>{{16777216.0, 2, "16777216.0"},
                                   {-123456.703125, 4, "-123456.70"},
                                   {987654336.0, 2, "987654336."},
                                   {2.5e12, 2, nullptr},
                                   {1.0e30, 2, nullptr},
                                   {-3.0e38, 4, "-.3000E+39"}}) {
    const std::string f = trx::readableField(static_cast<float>(w.v), 10, w.d);
    SCOPED_TRACE(f);
    ASSERT_EQ(f.size(), 10u);
    EXPECT_EQ(f.find('*'), std::string::npos);
    if (w.text) {
      EXPECT_EQ(f, w.text);
    }
    float back = 0;
    std::string line = f;
    bool once = true;
    ASSERT_EQ(fixedcol::readFormatted("(F10.0)", [&](std::string& s) {
      if (!once) return false;
      once = false;
      s = line;
      return true;
    }, {&back}), fixedcol::ReadStatus::Ok);
    EXPECT_EQ(back, static_cast<float>(w.v));
  }
}

// Values at the edge of single precision: the digits that fit would round some of
// them past it, which the reader refuses; fewer digits keep them readable.
TEST_F(SettingsFile, ValuesAtTheEdgeOfSinglePrecisionAreReadBack) {
  for (const float v : {-FLT_MAX, FLT_MAX, -3.40276e38f, 3.40276e38f, -3.4e38f, std::nextafter(-FLT_MAX, 0.0f)}) {
    const std::string f = trx::readableField(v, 10, 4);
    SCOPED_TRACE(f);
    ASSERT_EQ(f.size(), 10u);
    float back = 0;
    bool once = true;
    ASSERT_EQ(fixedcol::readFormatted("(F10.0)", [&](std::string& s) {
      if (!once) return false;
      once = false;
      s = f;
      return true;
    }, {&back}), fixedcol::ReadStatus::Ok);
    EXPECT_NEAR(back / v, 1.0f, 1e-3f);
  }
  EXPECT_EQ(trx::readableField(-FLT_MAX, 10, 4), "-0.340E+39");
}

// A level typed as the lowest number the dialog takes comes through the next start.
TEST_F(SettingsFile, LowestLevelComesBackFromTheFile) {
  trx::MapState S;
  someState(S);
  trx::footTables().LEVELS(2, 3) = -FLT_MAX;
  trx::writeSettingsFile(S, "CASE.aux");
  trx::MapState R;
  ASSERT_EQ(testutil::endStatus([&] { trx::readSettingsFile(R, "CASE.aux"); }), -1) << ioBox();
  EXPECT_NEAR(R.AUXLEVELS[2][1] / -FLT_MAX, 1.0f, 1e-3f);
}

TEST_F(SettingsFile, HugeLevelComesBackFromTheFile) {
  trx::MapState S;
  someState(S);
  auto& L = trx::footTables().LEVELS;
  L(6, 4) = 2.5e12f;
  L(1, 5) = -1.0e30f;
  S.LABELPOS[1][0] = 123456789.0f;
  trx::writeSettingsFile(S, "CASE.aux");
  const std::string text = testutil::slurp("CASE.aux");
  EXPECT_EQ(text.find('*'), std::string::npos) << text;
  trx::MapState R;
  trx::readSettingsFile(R, "CASE.aux");
  EXPECT_EQ(R.AUXLEVELS[3][5], 2.5e12f);
  EXPECT_EQ(R.AUXLEVELS[4][0], -1.0e30f);
  EXPECT_EQ(R.LABELPOS[1][0], 123456789.0f);
}

TEST_F(SettingsFile, WrittenFileReadsBackTheSame) {
  trx::MapState S;
  someState(S);
  trx::writeSettingsFile(S, "CASE.aux");
  EXPECT_EQ(linesOf(testutil::slurp("CASE.aux")).size(), 14u);
  trx::MapState R;
  trx::readSettingsFile(R, "CASE.aux");
  EXPECT_EQ(R.TITLES, S.TITLES);
  EXPECT_EQ(R.TITLELEN, S.TITLELEN);
  for (int p = 0; p < 3; ++p)
    for (int k = 0; k < 2; ++k) EXPECT_EQ(R.LABELPOS[p][k], S.LABELPOS[p][k]);
  for (int m = 1; m <= 6; ++m)
    for (int l = 1; l <= 6; ++l) EXPECT_EQ(R.AUXLEVELS[m - 1][l - 1], trx::footTables().LEVELS(l, m));
  EXPECT_EQ(strayFiles({"CASE.aux"}), std::vector<std::string>{});
}

// An existing file keeps its permissions when it is replaced.
TEST_F(SettingsFile, ReplacedFileKeepsItsPermissions) {
  save("CASE.aux", {"old"});
  fs::permissions("CASE.aux", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  trx::MapState S;
  someState(S);
  trx::writeSettingsFile(S, "CASE.aux");
  EXPECT_EQ(fs::status("CASE.aux").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(linesOf(testutil::slurp("CASE.aux")).size(), 14u);
}

// ---------------------------------------------------------------------------
// Replacement whole or not at all

const std::vector<std::string> kOldFile = {"the previous settings", "kept byte for byte", "\x01\x02 odd bytes"};

TEST_F(SettingsFile, WriteFailureAfterAFewRecordsKeepsTheOldFile) {
  save("CASE.aux", kOldFile);
  const std::string before = testutil::slurp("CASE.aux");
  trx::MapState S;
  someState(S);
  int written = 0;
  rt::setReplacementWriteHook([&](int, const std::string&) { return ++written <= 4; });
  kit::WStartUp();
  kit::WShutDown();  // written at the end of the run, after the kit is closed
  EXPECT_EQ(testutil::endStatus([&] { trx::writeSettingsFile(S, "CASE.aux"); }), 33);
  EXPECT_EQ(written, 5);
  EXPECT_EQ(testutil::slurp("CASE.aux"), before);
  EXPECT_EQ(strayFiles({"CASE.aux"}), std::vector<std::string>{});
  EXPECT_NE(ioBox().find("Input/output error 33: write error\\nChannel 1, file \\\"CASE.aux\\\""), std::string::npos)
      << ioBox();
}

TEST_F(SettingsFile, KilledWhileWritingKeepsTheOldFile) {
  save("CASE.aux", kOldFile);
  const std::string before = testutil::slurp("CASE.aux");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const int status = testutil::inChild(
      [&] {
        ::close(ready[0]);
        trx::MapState S;
        someState(S);
        int n = 0;
        // After six records the writer tells the parent and waits to be killed.
        rt::setReplacementWriteHook([&](int, const std::string&) {
          if (++n == 7) {
            (void)!::write(ready[1], "x", 1);
            for (;;) ::pause();
          }
          return true;
        });
        kit::setHost(nullptr);
        trx::writeSettingsFile(S, "CASE.aux");
      },
      "child.err",
      [&](pid_t pid) {
        ::close(ready[1]);
        char c = 0;
        EXPECT_EQ(::read(ready[0], &c, 1), 1);
        ::kill(pid, SIGKILL);
        ::close(ready[0]);
      });
  EXPECT_EQ(status, 128 + SIGKILL);
  EXPECT_EQ(testutil::slurp("CASE.aux"), before);
}

// A full disk, played by a file-size limit: nothing the disk cannot hold replaces
// the old file, and the failure is told on standard error with its number.
TEST_F(SettingsFile, FullDiskKeepsTheOldFileAndSaysSo) {
  std::vector<std::string> big(40, std::string(70, 'o'));  // larger than the limit below
  save("CASE.aux", big);
  const std::string before = testutil::slurp("CASE.aux");
  const int status = testutil::inChild(
      [&] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{300, 300};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        trx::MapState S;
        someState(S);
        kit::setHost(nullptr);
        trx::writeSettingsFile(S, "CASE.aux");
      },
      "child.err");
  EXPECT_EQ(status, 33);
  EXPECT_EQ(testutil::slurp("CASE.aux"), before);
  const std::string err = testutil::slurp("child.err");
  EXPECT_NE(err.find("Input/output error 33"), std::string::npos) << err;
  EXPECT_NE(err.find("CASE.aux"), std::string::npos) << err;
  EXPECT_EQ(strayFiles({"CASE.aux", "child.err"}), std::vector<std::string>{});
}

// A folder that cannot take a new file: the old file stays and the open fails.
TEST_F(SettingsFile, ReadOnlyFolderKeepsTheOldFileAndSaysSo) {
  fs::create_directories("ro");
  save("ro/CASE.aux", kOldFile);
  const std::string before = testutil::slurp("ro/CASE.aux");
  fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const int status = testutil::inChild(
      [&] {
        // Permissions do not bind the superuser: the writer runs as nobody.
        if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(98);
        trx::MapState S;
        someState(S);
        kit::setHost(nullptr);
        trx::writeSettingsFile(S, "ro/CASE.aux");
      },
      "child.err");
  fs::permissions("ro", fs::perms::owner_all);
  EXPECT_EQ(status, 31);
  EXPECT_EQ(testutil::slurp("ro/CASE.aux"), before);
  const std::string err = testutil::slurp("child.err");
  EXPECT_NE(err.find("Input/output error 31"), std::string::npos) << err;
  EXPECT_NE(err.find("ro/CASE.aux"), std::string::npos) << err;
}

// A folder that cannot take a new file, and a settings file there that the user may
// write: the file is written in place, and the session's edits are kept.
TEST_F(SettingsFile, ReadOnlyFolderWithAWritableFileIsWrittenInPlace) {
  fs::create_directories("ro");
  save("ro/CASE.aux", kOldFile);
  fs::permissions("ro/CASE.aux", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  trx::MapState S;
  someState(S);
  const int status = testutil::inChild(
      [&] {
        // Permissions do not bind the superuser: the writer runs as nobody.
        if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(98);
        kit::setHost(nullptr);
        trx::writeSettingsFile(S, "ro/CASE.aux");
      },
      "child.err");
  fs::permissions("ro", fs::perms::owner_all);
  EXPECT_EQ(status, 0) << testutil::slurp("child.err");
  const auto recs = linesOf(testutil::slurp("ro/CASE.aux"));
  ASSERT_EQ(recs.size(), 14u);
  for (int k = 1; k <= 14; ++k) EXPECT_EQ(recs[static_cast<std::size_t>(k - 1)], trx::settingsRecord(S, k));
  std::vector<std::string> there;
  for (const auto& e : fs::directory_iterator("ro")) there.push_back(e.path().filename().string());
  EXPECT_EQ(there, std::vector<std::string>{"CASE.aux"});
}

// Case names up to the longest that leaves room for ".aux" in a file name (255
// characters): a whole run of the case writes its settings file and leaves nothing else.
TEST_F(SettingsFile, LongestCaseNamesKeepTheirSettings) {
  for (const std::size_t n : {244u, 245u, 251u}) {
    SCOPED_TRACE(n);
    fresh();
    const std::string name(n, 'L');
    casewriter::saveCase(name + ".qwk", casewriter::simpleCase(3, 4));
    std::ofstream("end.scr") << "600\n";
    ASSERT_EQ(run({name, "-end.scr"}), 0) << ioBox();
    const auto recs = linesOf(testutil::slurp(name + ".aux"));
    ASSERT_EQ(recs.size(), 14u);
    EXPECT_EQ(recs[0].substr(0, 10), "Case: LLLL");
    EXPECT_EQ(strayFiles({name + ".aux", name + ".qwk", "end.scr"}), std::vector<std::string>{});
    fs::remove(name + ".aux");
    fs::remove(name + ".qwk");
  }
}

// A settings file that is a symbolic link stays one: the file it leads to is
// replaced, in its own folder; a device is written as it is, never renamed over.
struct LinkCase {
  const char* name;
  const char* link;      // what CASE.aux points to
  int status;            // -1: the run goes on
  const char* written;   // the file that must hold the new records ("" for none)
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class SettingsLink : public SettingsFile, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SettingsLink, LinkIsKept) {
  const LinkCase& c = GetParam();
  fs::create_directories("elsewhere");
  save("elsewhere/kept.aux", kOldFile);
  fs::permissions("elsewhere/kept.aux", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const std::string before = testutil::slurp("elsewhere/kept.aux");
  ::mkfifo("unread.fifo", 0644);
  fs::create_symlink(c.link, "CASE.aux");
  trx::MapState S;
  someState(S);
  kit::WStartUp();
  kit::WShutDown();  // written at the end of the run, after the kit is closed
  EXPECT_EQ(testutil::endStatus([&] { trx::writeSettingsFile(S, "CASE.aux"); }), c.status) << ioBox();
  ASSERT_TRUE(fs::is_symlink("CASE.aux"));
  EXPECT_EQ(fs::read_symlink("CASE.aux").string(), c.link);
  if (*c.written) {
    const auto recs = linesOf(testutil::slurp(c.written));
    ASSERT_EQ(recs.size(), 14u);
    EXPECT_EQ(recs[0], trx::settingsRecord(S, 1));
  }
  if (std::string(c.link) == "elsewhere/kept.aux") {
    EXPECT_EQ(fs::status(c.link).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  }
  if (c.status > 0) {
    EXPECT_NE(ioBox().find("Input/output error " + std::to_string(c.status)), std::string::npos) << ioBox();
    EXPECT_NE(ioBox().find("file \\\"CASE.aux\\\""), std::string::npos) << ioBox();
    EXPECT_EQ(testutil::slurp("elsewhere/kept.aux"), before);
  }
  // No new file left in either folder.
  EXPECT_EQ(strayFiles({"CASE.aux", "elsewhere", "new.aux", "unread.fifo"}), std::vector<std::string>{});
  std::vector<std::string> there;
  for (const auto& e : fs::directory_iterator("elsewhere")) there.push_back(e.path().filename().string());
  EXPECT_EQ(there, std::vector<std::string>{"kept.aux"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsLink,
    ::testing::Values(LinkCase{"ToAFileInAnotherFolder", "elsewhere/kept.aux", -1, "elsewhere/kept.aux"},
                      LinkCase{"ToNothingYet", "new.aux", -1, "new.aux"},
                      LinkCase{"ToAFullDevice", "/dev/full", 33, ""},
                      LinkCase{"ToTheNullDevice", "/dev/null", -1, ""},
                      LinkCase{"ToItself", "CASE.aux", 31, ""},
                      LinkCase{"ToAPipeNobodyReads", "unread.fifo", 31, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Whole runs

TEST_F(SettingsFile, FirstRunCreatesTheFileAndTheNextRunReadsIt) {
  casewriter::saveCase("CASE.qwk", casewriter::simpleCase(12, 9));
  std::ofstream("end.scr") << "600\n";
  ASSERT_EQ(run({"case", "-end.scr"}), 0);
  ASSERT_TRUE(fs::exists("CASE.aux"));
  const std::string first = testutil::slurp("CASE.aux");
  const auto recs = linesOf(first);
  ASSERT_EQ(recs.size(), 14u);
  EXPECT_EQ(recs[0], "Case: CASE" + std::string(48, ' ') + "   10");
  EXPECT_EQ(recs[5], "      0.78     -0.94");
  EXPECT_EQ(recs[6], "      0.76      0.00");
  EXPECT_EQ(recs[7], "      0.03     -0.04");
  // The reader's default levels of metric 1, as the file holds them (two decimals).
  float metric1[6];
  for (int l = 0; l < 6; ++l) {
    double v = 0;
    ASSERT_TRUE(fixedcol::readF(recs[8].substr(static_cast<std::size_t>(10 * l), 10), 0, v));
    metric1[l] = static_cast<float>(v);
    EXPECT_NEAR(v, trx::footTables().LEVELS(l + 1, 1), 0.005);
  }

  // The next run starts where this one ended: a hand-edited title, position and
  // level come in, are used, and are written again as they were.
  auto edited = recs;
  edited[1] = "Flight 7" + std::string(50, ' ') + "    8";
  edited[6] = "      0.50     -0.25";
  edited[10] = "      1.00      2.00      3.00      4.00      5.00      6.00";
  save("CASE.aux", edited);
  const std::string editedText = testutil::slurp("CASE.aux");
  trx::resetFootTables();
  trx::resetRunState();
  ASSERT_EQ(run({"case", "-end.scr"}), 0);
  const auto& S = trx::mapState();
  EXPECT_TRUE(S.AUXOK);
  EXPECT_EQ(S.TITLES[0], "Case: CASE");
  EXPECT_EQ(S.TITLES[1], "Flight 7");
  EXPECT_EQ(S.TITLELEN[1], 8);
  EXPECT_EQ(S.LABELPOS[1][0], 0.5f);
  EXPECT_EQ(S.LABELPOS[1][1], -0.25f);
  EXPECT_EQ(S.LABELPOS[0][0], 0.78f);
  const auto& L = trx::footTables().LEVELS;
  for (int l = 1; l <= 6; ++l) {
    EXPECT_EQ(L(l, 3), static_cast<float>(l));  // the file's levels override the reader's
    EXPECT_EQ(L(l, 1), metric1[l - 1]);
    EXPECT_EQ(S.CURLEV[static_cast<std::size_t>(l - 1)], metric1[l - 1]);
  }
  EXPECT_EQ(S.NLEV, 6);
  EXPECT_EQ(testutil::slurp("CASE.aux"), editedText);
}

// Values at the end of the single-precision range are written so that the next run
// reads them: -3.4028E38 rounded to four digits (-.3403E+39) would lie past the range,
// and every later run of the case would stop at its settings file.
TEST_F(SettingsFile, ValuesAtTheEndOfTheRangeComeBackInTheNextRun) {
  casewriter::saveCase("CASE.qwk", casewriter::simpleCase(3, 4));
  std::ofstream("end.scr") << "600\n";
  auto recs = goodRecords();
  recs[5] = "-3.4028E38     -0.94";
  recs[8] = "-3.4028E38 3.4028E38-3.4026E38     14.00     15.00     16.00";
  save("CASE.aux", recs);
  ASSERT_EQ(run({"case", "-end.scr"}), 0) << ioBox();
  trx::resetFootTables();
  trx::resetRunState();
  ASSERT_EQ(run({"case", "-end.scr"}), 0) << ioBox() << testutil::slurp("CASE.aux");
  const auto& S = trx::mapState();
  const auto& L = trx::footTables().LEVELS;
  // A negative value there keeps three digits (-.340E+39), a positive one five.
  EXPECT_EQ(S.LABELPOS[0][0], -3.40e38f);
  EXPECT_EQ(L(1, 1), -3.40e38f);
  EXPECT_EQ(L(2, 1), 3.4028e38f);
  EXPECT_EQ(L(3, 1), -3.40e38f);
  EXPECT_EQ(L(4, 1), 14.0f);
}

// A file that cannot be read ends the run before the map, and a run that ends
// there does not write the file.
TEST_F(SettingsFile, UnreadableFileEndsTheRunBeforeTheMap) {
  casewriter::saveCase("CASE.qwk", casewriter::simpleCase(3, 4));
  auto recs = goodRecords();
  recs[9] = "   1.5    x";
  save("CASE.aux", recs);
  const std::string before = testutil::slurp("CASE.aux");
  EXPECT_EQ(run({"case"}), 35);
  const std::string file = (std::filesystem::current_path() / "CASE.aux").string();
  EXPECT_NE(ioBox().find("Channel 1, file \\\"" + file + "\\\""), std::string::npos) << ioBox();
  EXPECT_TRUE(std::none_of(host->log().begin(), host->log().end(),
                           [](const std::string& l) { return l.rfind("WindowOpen", 0) == 0; }));
  EXPECT_EQ(testutil::slurp("CASE.aux"), before);
}

}  // namespace
