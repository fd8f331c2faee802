// The map's text outputs (F7): the table file and the grid files, line by line against
// records built from their formats.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "casewriter.h"
#include "mapview/gridfiles.h"
#include "mapview/mapstate.h"
#include "mapview/metricsetup.h"
#include "mapview/tablefile.h"
#include "platform/kit/kit.h"
#include "platform/runtime/channels.h"
#include "platform/runtime/fixedcol.h"
#include "programtest.h"
#include "results/coords.h"
#include "results/foottables.h"
#include "results/rayclass.h"
#include "results/readqp.h"
#include "tests/recordinghost/recording_host.h"
#include "testutil.h"

namespace {

using fixedcol::formatText;
using trx::footTables;
using trx::mapState;
using trx::mapTables;

std::vector<std::string> lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}

std::string header(double value, int count, int id, const std::string& text, int decimals = 1) {
  return fixedcol::fmtF(value, 10, decimals) + formatText("(2I5,TR5,A)", {count, id, text});
}

class TableFile : public testutil::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    kit::WStartUp();
  }

  // A small case: a bell of overpressure across the rays, zero (invalid) at the edges.
  casewriter::CaseData smallCase(bool origin) {
    casewriter::CaseData c = casewriter::simpleCase(6, 7);
    for (int r = 1; r <= c.rows; ++r)
      for (int col = 1; col <= c.cols; ++col) {
        const std::size_t i = static_cast<std::size_t>((r - 1) * c.cols + col - 1);
        const double d = col - 4.0;
        const float p = static_cast<float>(std::max(0.0, 2.0 - 0.4 * d * d + 0.05 * r));
        c.maxp[i] = p;
        c.phi[i] = static_cast<float>(10.0 * col - 40.0);
        c.y[i] = static_cast<float>(1000.0 * (col - 4));
        c.x[i] = static_cast<float>(1500.0 * (r - 1));
        c.ray[i] = trx::rayWord(static_cast<int32_t>(i) + 1, col == 4 ? trx::RAY_FOCUS : trx::RAY_CARPET);
      }
    c.pretraj = {{-3000.f, 0.f, 30000.f, 0.f, 0.f}, {-1500.f, 0.f, 30000.f, 1.f, 0.f}};
    if (origin) c.origin = std::make_pair(-117.25, 34.5);
    return c;
  }

  void load(const casewriter::CaseData& c) {
    casewriter::saveCase("T.qwk", c);
    rt::openInput(trx::CH_RESULT, "T.qwk", rt::Access::Stream);
    bool geo = false;
    trx::READQP(geo);
    rt::closeChannel(trx::CH_RESULT);
    auto& S = mapState();
    S.RUN = "T.qwk";
    S.NRUN = 1;
    S.DATADIR = "./";
    S.GEOOK = geo;
    S.SHOWCNTR = true;
    trx::metricSetupFirst();
  }

  // The table file as its formats give it, built from the tables.
  std::vector<std::string> expectedTable() {
    auto& ft = footTables();
    const auto& mt = mapTables();
    const auto& S = mapState();
    std::vector<std::string> out;
    if (std::fabs(ft.GEOORIG.OLON) < 360.0f) {
      out.push_back(header(0.0, 1, 0, "ogeo"));
      out.push_back(formatText("(2F12.5)", {ft.GEOORIG.OLON, ft.GEOORIG.OLAT}));
    }
    out.push_back(header(0.0, 1, 0, "mnmx"));
    out.push_back(formatText("(2F12.5)", {static_cast<float>(mt.VALMIN), static_cast<float>(mt.VALMAX)}));
    const int npret = ft.PRETAB.NPRET, ntraj = ft.TRAJPTS.NTRAJ;
    out.push_back(header(0.0, (npret > 1 ? npret - 1 : 0) + ntraj, 0, "traj"));
    for (int s = 0; s + 1 < npret; ++s) out.push_back(formatText("(2F12.1)", {mt.TRACK2X[s], mt.TRACK2Y[s]}));
    for (int r = 0; r < ntraj; ++r)
      out.push_back(formatText("(2F12.1)", {ft.TRAJPTS.XTRAJ[r], ft.TRAJPTS.YTRAJ[r]}));
    for (int k = 1; k <= ntraj; ++k) {
      const auto span = mt.ROWSPAN[static_cast<std::size_t>(k - 1)];
      out.push_back(header(0.0, span.last - span.first + 1, k, "pemp"));
      for (int j = span.first; j <= span.last; ++j)
        out.push_back(formatText("(2F12.1,2F10.2,I5)",
                                 {ft.FOOTXY.XGRID(j, k), ft.FOOTXY.YGRID(j, k), ft.METGRID[0](j, k),
                                  ft.FOOTXY.PHIGRID(j, k), trx::rayClassByte(ft.FOOTXY.RAYGRID(j, k))}));
    }
    const auto& cl = mt.CNTLINES;
    for (int i = 1; i <= cl.NCLINE; ++i) {
      const int lev = cl.CLLEVEL[i - 1], start = cl.CLSTART[i - 1], n = cl.CLSTART[i] - start;
      out.push_back(header(S.CURLEV[static_cast<std::size_t>(lev - 1)], n, lev,
                           fixedcol::trimRight(mt.METUNIT), mt.VALMAX > 1.0 ? 2 : 5));
      for (int p = 0; p < n; ++p)
        out.push_back(formatText("(2F12.1)", {cl.CLX[start - 1 + p], cl.CLY[start - 1 + p]}));
    }
    return out;
  }
};

TEST_F(TableFile, EveryBlockInOrderAsItsFormatsGiveIt) {
  load(smallCase(true));
  ASSERT_GT(mapTables().CNTLINES.NCLINE, 0);
  trx::tableFileCommand();
  const auto got = lines("T_psf.pdx");
  const auto want = expectedTable();
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
  EXPECT_EQ(got[0], "       0.0    1    0     ogeo");
  EXPECT_EQ(got[2], "       0.0    1    0     mnmx");
  EXPECT_EQ(host->log().back(),
            "WMessageBox 0 4 1 \"File T_psf.pdx successfully written\" \"Tarvix6 File System\"");
}

TEST_F(TableFile, ContourHeaderHoldsTheUnitWithItsBlankAndLevelsByTheLargestValue) {
  load(smallCase(false));
  trx::tableFileCommand();
  const auto got = lines("T_psf.pdx");
  // No origin: the table starts with the range block; largest value above 1: F10.2.
  EXPECT_EQ(got[0], "       0.0    1    0     mnmx");
  const auto& S = mapState();
  const std::string first = header(S.CURLEV[static_cast<std::size_t>(mapTables().CNTLINES.CLLEVEL[0] - 1)],
                                   mapTables().CNTLINES.CLSTART[1] - 1, mapTables().CNTLINES.CLLEVEL[0], " psf", 2);
  EXPECT_NE(std::find(got.begin(), got.end(), first), got.end());
  EXPECT_EQ(first.substr(20, 7), "      p");  // six blanks, "psf" from column 27
  EXPECT_FALSE(std::filesystem::exists("T_psf.grd"));
  EXPECT_FALSE(std::filesystem::exists("T_psf_CART.grd"));
}

TEST_F(TableFile, SmallValuesWriteLevelsWithFiveDecimalsAndMaskedValuesAsAsterisks) {
  auto c = smallCase(false);
  for (float& v : c.maxp) v *= 0.3f;  // largest below 1
  load(c);
  auto& ft = footTables();
  const auto span = mapTables().ROWSPAN[0];
  ft.METGRID[0](span.first, 1) = 1.0e38f;
  trx::writeTableFile();
  const auto got = lines("T_psf.pdx");
  const std::string pemp1 = header(0.0, span.last - span.first + 1, 1, "pemp");
  const auto it = std::find(got.begin(), got.end(), pemp1);
  ASSERT_NE(it, got.end());
  EXPECT_EQ((it + 1)->substr(24, 10), "**********");
  const auto& cl = mapTables().CNTLINES;
  ASSERT_GT(cl.NCLINE, 0);
  const float level = mapState().CURLEV[static_cast<std::size_t>(cl.CLLEVEL[0] - 1)];
  EXPECT_NE(std::find(got.begin(), got.end(), header(level, cl.CLSTART[1] - 1, cl.CLLEVEL[0], " psf", 5)),
            got.end());
}

TEST_F(TableFile, LongitudeOfThreeHundredSixtyCountsAsNoOrigin) {
  for (double lon : {360.0, -360.0}) {
    SCOPED_TRACE(lon);
    auto c = smallCase(true);
    c.origin = std::make_pair(lon, 10.0);
    trx::resetFootTables();
    load(c);
    mapState().SCRIPTON = true;  // no box
    trx::tableFileCommand();
    EXPECT_EQ(lines("T_psf.pdx")[0], "       0.0    1    0     mnmx");
    EXPECT_FALSE(std::filesystem::exists("T_psf.grd"));
  }
  EXPECT_EQ(host->log().end(), std::find_if(host->log().begin(), host->log().end(), [](const std::string& l) {
              return l.rfind("WMessageBox", 0) == 0;
            }));
}

TEST_F(TableFile, NoContoursNoPreTrajectoryAndEmptyTrajectoryPart) {
  auto c = smallCase(false);
  c.pretraj.clear();
  load(c);
  mapTables().CNTLINES.NCLINE = 0;
  trx::writeTableFile();
  const auto got = lines("T_psf.pdx");
  EXPECT_EQ(got[2], header(0.0, 6, 0, "traj"));
  EXPECT_EQ(got, expectedTable());
  EXPECT_TRUE(std::none_of(got.begin(), got.end(), [](const std::string& l) { return l.ends_with(" psf"); }));
}

TEST_F(TableFile, PressedTwiceWritesTheSameFilesAndKeepsTheMapContours) {
  load(smallCase(true));
  const int ncline = mapTables().CNTLINES.NCLINE;
  const std::vector<float> x(mapTables().CNTLINES.CLX, mapTables().CNTLINES.CLX + mapTables().CNTLINES.CLSTART[ncline] - 1);
  mapState().SCRIPTON = true;
  trx::tableFileCommand();
  const std::string pdx = testutil::slurp("T_psf.pdx"), grd = testutil::slurp("T_psf.grd"),
                    cart = testutil::slurp("T_psf_CART.grd");
  trx::tableFileCommand();
  EXPECT_EQ(testutil::slurp("T_psf.pdx"), pdx);
  EXPECT_EQ(testutil::slurp("T_psf.grd"), grd);
  EXPECT_EQ(testutil::slurp("T_psf_CART.grd"), cart);
  EXPECT_EQ(mapTables().CNTLINES.NCLINE, ncline);
  EXPECT_TRUE(std::equal(x.begin(), x.end(), mapTables().CNTLINES.CLX));
}

std::string geoNumber(double v) {
  std::string s = fixedcol::fmtF(v, 15, 8);
  return s.substr(s.find_first_not_of(' '));
}

std::string geoPoint(float x, float y, double lon0, double lat0) {
  double lat = 0, lon = 0;
  trx::FT2GEO(x, y, lat0, lon0, lat, lon);
  return "(" + geoNumber(lon) + "," + geoNumber(lat) + ")";
}

TEST_F(TableFile, GridFilesHoldThePointsInsideTheMinimumContourTheTrackAndEveryIsopemp) {
  load(smallCase(true));
  mapState().SCRIPTON = true;
  trx::tableFileCommand();
  const auto& T = trx::tableFileState();
  auto& ft = footTables();
  const auto& mt = mapTables();
  const double lon0 = ft.GEOORIG.OLON, lat0 = ft.GEOORIG.OLAT;

  std::vector<std::string> want = {"{TITL Grid Vers    2   21}", "{MTRC \"Max Overpressure\" \"psf\"}"};
  std::vector<std::string> points;
  for (int k = 1; k <= ft.TRAJPTS.NTRAJ; ++k)
    for (int j = mt.ROWSPAN[k - 1].first; j <= mt.ROWSPAN[k - 1].last; ++j) {
      const double x = ft.FOOTXY.XGRID(j, k), y = ft.FOOTXY.YGRID(j, k);
      if (T.GRIDBOX[0] < x && x < T.GRIDBOX[2] && T.GRIDBOX[1] < y && y < T.GRIDBOX[3])
        points.push_back(geoPoint(ft.FOOTXY.XGRID(j, k), ft.FOOTXY.YGRID(j, k), lon0, lat0) + " " +
                         geoNumber(ft.METGRID[0](j, k)));
    }
  ASSERT_FALSE(points.empty());
  want.push_back("{DPAL " + fixedcol::fmtI(static_cast<long long>(points.size()), 10, 10));
  want.insert(want.end(), points.begin(), points.end());
  want.push_back("}");
  want.push_back("{LINS \"Flight Track\" " + fixedcol::fmtI(ft.TRAJPTS.NTRAJ, 10, 10));
  for (int r = 0; r < ft.TRAJPTS.NTRAJ; ++r) want.push_back(geoPoint(ft.TRAJPTS.XTRAJ[r], ft.TRAJPTS.YTRAJ[r], lon0, lat0));
  want.push_back("}");
  want.push_back("{LINM \"Isopemps\" " + fixedcol::fmtI(ft.TRAJPTS.NTRAJ, 10, 10));
  for (int k = 1; k <= ft.TRAJPTS.NTRAJ; ++k) {
    const auto span = mt.ROWSPAN[k - 1];
    want.push_back(fixedcol::fmtI(span.last - span.first + 1, 10, 10));
    for (int j = span.first; j <= span.last; ++j)
      want.push_back(geoPoint(ft.FOOTXY.XGRID(j, k), ft.FOOTXY.YGRID(j, k), lon0, lat0));
  }
  want.push_back("}");
  want.push_back("{ENDF}");
  EXPECT_EQ(lines("T_psf.grd"), want);

  auto cart = want;
  cart.insert(cart.begin() + 2,
              "{CART   -117.25000000     34.50000000      0.00000000      0.00000000 FEET      0.00000000}");
  EXPECT_EQ(lines("T_psf_CART.grd"), cart);
}

// Each metric's F7 writes its three files under its own unit, and its grid files name
// the metric by their own words (which for two of the SELs are not the legend's).
TEST_F(TableFile, EachMetricWritesItsOwnFilesAndGridWords) {
  struct Case {
    const char* fileUnit;
    const char* mtrc;
  };
  const Case cases[] = {
      {"psf", "{MTRC \"Max Overpressure\" \"psf\"}"}, {"dBC", "{MTRC \"CEXP\" \"dB\"}"},
      {"dB", "{MTRC \"Peak Level\" \"dB\"}"},        {"PLdB", "{MTRC \"Loudness\" \"PLdB\"}"},
      {"dBA", "{MTRC \"SEL\" \"dB\"}"},              {"dBE", "{MTRC \"Flat SEL\" \"dBE\"}"},
  };
  load(smallCase(true));
  mapState().SCRIPTON = true;
  auto& ft = footTables();
  for (int m = 1; m <= trx::NMETRICS; ++m) {
    const Case& c = cases[m - 1];
    SCOPED_TRACE(c.fileUnit);
    // As F12 steps to the metric.
    mapState().IMETRIC = m;
    std::copy_n(ft.METGRID[m].data(), trx::MAXRAYS * trx::MAXSTEPS, ft.METGRID[0].data());
    trx::metricSetupLevelStep();
    trx::tableFileCommand();
    const std::string base = std::string("T_") + c.fileUnit;
    EXPECT_EQ(trx::tableFileState().PDXNAME, base + ".pdx");
    const auto grd = lines(base + ".grd"), cart = lines(base + "_CART.grd");
    ASSERT_GE(grd.size(), 2u);
    ASSERT_GE(cart.size(), 2u);
    EXPECT_EQ(grd[1], c.mtrc);
    EXPECT_EQ(cart[1], c.mtrc);
    EXPECT_TRUE(std::filesystem::exists(base + ".pdx"));
  }
}

TEST_F(TableFile, GridFileRecordsOfTheirEdgeCases) {
  // No point, a masked value never reached, a zero-count line, a C-weighted metric's words.
  std::string unit = "  dB  ", desc = "CEXP";
  const double orig[5] = {static_cast<double>(-117.3f), 0.0, 0.0, 0.0, 0.0};
  trx::PEMPLINE empty;
  const float tx[2] = {0.0f, 0.0f}, ty[2] = {0.0f, 6076.1f};
  trx::WRGRID("e.grd", nullptr, nullptr, nullptr, 0, unit, trx::CH_GRID, orig, 2, tx, ty, 1, &empty, desc, true);
  const auto got = lines("e.grd");
  ASSERT_GE(got.size(), 6u);
  EXPECT_EQ(got[1], "{MTRC \"CEXP\" \"dB\"}");
  EXPECT_EQ(got[2].substr(0, 21), "{CART   -117.30000305");
  EXPECT_EQ(got[3], "{DPAL 0000000000");
  EXPECT_EQ(got[4], "}");
  EXPECT_EQ(got[5], "{LINS \"Flight Track\" 0000000002");
  EXPECT_EQ(got[6], "(-117.30000305,0.00000000)");
  EXPECT_EQ(got[9], "{LINM \"Isopemps\" 0000000001");
  EXPECT_EQ(got[10], "0000000000");
  EXPECT_EQ(got[11], "}");
  EXPECT_EQ(got[12], "{ENDF}");
  EXPECT_EQ(unit, "dB    ");  // left-adjusted in place
}

// Writes that fail, whether in a block of records or at the end, end the program
// with the failure box naming the grid file.
TEST_F(TableFile, GridFileOnAFullDeviceEndsWithFailure33) {
  std::string unit = "psf", desc = "Max Overpressure";
  const double orig[5] = {-117.25, 34.5, 0.0, 0.0, 0.0};
  trx::PEMPLINE empty;
  const float tx[2] = {0.0f, 0.0f}, ty[2] = {0.0f, 6076.1f};
  const int status = testutil::endStatus([&] {
    trx::WRGRID("/dev/full", nullptr, nullptr, nullptr, 0, unit, trx::CH_GRID, orig, 2, tx, ty, 1, &empty, desc, false);
  });
  EXPECT_EQ(status, 33);
  const auto& log = host->log();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
    return l.find("Input/output error 33") != std::string::npos && l.find("/dev/full") != std::string::npos;
  }));
}

// Case names around 60 characters: every metric has a table file of its own, named
// in full, and the grid files match it; no file takes the case's name alone.
TEST_F(TableFile, LongCaseNamesGiveEveryMetricItsOwnFiles) {
  namespace fs = std::filesystem;
  for (const std::size_t n : {56u, 59u, 60u, 61u}) {
    SCOPED_TRACE(n);
    for (const auto& e : fs::directory_iterator(".")) fs::remove(e.path());
    fresh();
    const std::string name(n, 'N');
    casewriter::saveCase(name + ".qwk", smallCase(true));
    std::ofstream("s.scr") << "307\n312\n307\n600\n";
    ASSERT_EQ(run({name, "-s.scr"}), -1);
    std::vector<std::string> want = {name + ".qwk", name + ".aux", "s.scr"};
    for (const char* unit : {"psf", "dBC"})
      for (const char* ext : {".pdx", ".grd", "_CART.grd"}) want.push_back(name + "_" + unit + ext);
    std::vector<std::string> got;
    for (const auto& e : fs::directory_iterator(".")) got.push_back(e.path().filename().string());
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
    const auto dbc = lines(name + "_dBC.pdx");
    ASSERT_GE(dbc.size(), 3u);
    EXPECT_EQ(dbc[2], "       0.0    1    0     mnmx");
    EXPECT_EQ(trx::tableFileState().PDXNAME, name + "_dBC.pdx");
  }
  // The box names the file in full.
  kit::WStartUp();
  mapState().SCRIPTON = false;
  trx::tableFileCommand();
  EXPECT_EQ(host->log().back(), "WMessageBox 0 4 1 \"File " + std::string(61, 'N') +
                                    "_dBC.pdx successfully written\" \"Tarvix6 File System\"");
}

// A recording host that notes, when a box is shown, the new files still there: the
// hidden ones in the working folder and the open descriptors of the process.
class NotingHost : public kit::RecordingHost {
 public:
  std::vector<std::string> hiddenAtBox;
  long descriptorsAtBox = -1;
  int messageBox(int buttons, int icon, int defButton, const std::string& text, const std::string& caption) override {
    for (const auto& e : std::filesystem::directory_iterator("."))
      if (e.path().filename().string().rfind(".dral.", 0) == 0) hiddenAtBox.push_back(e.path().filename().string());
    descriptorsAtBox = openDescriptors();
    return RecordingHost::messageBox(buttons, icon, defButton, text, caption);
  }
  static long openDescriptors() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
  }
};

// F7 whose writing fails part-way, in any of its three files: all three earlier files
// stay as they were, never a part of a new one nor a new one beside earlier ones; the
// failure is told once, naming the file that failed first in the order the files are
// written, after every new file is dropped; no new file is left behind. The same where
// new files must have names.
TEST_F(TableFile, FailedWriteLeavesAllThreeEarlierFiles) {
  namespace fs = std::filesystem;
  load(smallCase(true));
  mapState().SCRIPTON = true;
  const char* files[3] = {"T_psf.pdx", "T_psf.grd", "T_psf_CART.grd"};
  trx::tableFileCommand();
  ASSERT_EQ(lines(files[0]), expectedTable());

  struct Case {
    const char* what;
    std::function<bool(int ch, const std::string& text)> write;  // false: the write fails
    const char* named;  // the file the box names
  };
  const std::vector<Case> cases = {
      {"table file", [](int ch, const std::string&) { return ch != trx::CH_MAPTABLE; }, "T_psf.pdx"},
      {"first grid file", [](int ch, const std::string&) { return ch != trx::CH_GRID; }, "T_psf.grd"},
      {"Cartesian grid file",
       [](int, const std::string& text) { return text.find("{CART") == std::string::npos; }, "T_psf_CART.grd"},
      {"both grid files", [](int ch, const std::string&) { return ch == trx::CH_MAPTABLE; }, "T_psf.grd"},
      {"every file", [](int, const std::string&) { return false; }, "T_psf.pdx"},
  };
  for (const bool named : {false, true})
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (named ? ", named new files" : ""));
    for (int f = 0; f < 3; ++f) std::ofstream(files[f]) << "earlier " << files[f] << "\n";
    fresh();
    auto noting = std::make_unique<NotingHost>();
    NotingHost* notes = noting.get();
    host = noting.get();
    kit::setHost(std::move(noting));
    load(smallCase(true));
    mapState().SCRIPTON = true;
    kit::WStartUp();
    rt::setReplacementWriteHook(c.write);
    rt::setNamedReplacementsOnly(named);
    const long descriptorsBefore = NotingHost::openDescriptors();
    EXPECT_EQ(testutil::endStatus([] { trx::tableFileCommand(); }), 33);
    rt::setNamedReplacementsOnly(false);
    rt::setReplacementWriteHook(nullptr);
    EXPECT_EQ(notes->hiddenAtBox, std::vector<std::string>{});
    EXPECT_EQ(notes->descriptorsAtBox, descriptorsBefore);
    for (int f = 0; f < 3; ++f)
      EXPECT_EQ(testutil::slurp(files[f]), "earlier " + std::string(files[f]) + "\n") << files[f];
    std::vector<std::string> boxes;
    for (const auto& l : host->log())
      if (l.find("Input/output error") != std::string::npos) boxes.push_back(l);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Input/output error 33: write error"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("file \\\"./" + std::string(c.named) + "\\\""), std::string::npos) << boxes[0];
    std::vector<std::string> there;
    for (const auto& e : fs::directory_iterator(".")) there.push_back(e.path().filename().string());
    std::sort(there.begin(), there.end());
    EXPECT_EQ(there, (std::vector<std::string>{"T.qwk", "T_psf.grd", "T_psf.pdx", "T_psf_CART.grd"}));
  }
}

// The last file cannot be put in place (a folder stands where it would go): the table
// and the first grid file, already written whole, are not put in place either.
TEST_F(TableFile, FileThatCannotTakeItsPlaceLeavesTheOthersEarlier) {
  namespace fs = std::filesystem;
  load(smallCase(true));
  mapState().SCRIPTON = true;
  std::ofstream("T_psf.pdx") << "earlier table\n";
  std::ofstream("T_psf.grd") << "earlier grid\n";
  fs::create_directory("T_psf_CART.grd");
  EXPECT_EQ(testutil::endStatus([] { trx::tableFileCommand(); }), 33);
  EXPECT_EQ(testutil::slurp("T_psf.pdx"), "earlier table\n");
  EXPECT_EQ(testutil::slurp("T_psf.grd"), "earlier grid\n");
  EXPECT_TRUE(fs::is_directory("T_psf_CART.grd"));
  std::vector<std::string> there;
  for (const auto& e : fs::directory_iterator(".")) there.push_back(e.path().filename().string());
  std::sort(there.begin(), there.end());
  EXPECT_EQ(there, (std::vector<std::string>{"T.qwk", "T_psf.grd", "T_psf.pdx", "T_psf_CART.grd"}));
}

// Three runs of one case at once, each with its F7 and its settings file, where new
// files must have names: each run removes only what ended runs left in the folder,
// never a new file of another live run, and all three end normally with whole files.
TEST_F(TableFile, ThreeRunsAtOnceOnOneCaseAllSucceed) {
  namespace fs = std::filesystem;
  // The case in a folder of its own; what the runs say goes beside it.
  fs::create_directory("case");
  fs::current_path("case");
  casewriter::saveCase("T.qwk", smallCase(true));
  std::ofstream("s.scr") << "307\n600\n";
  // A new file that a run killed earlier left.
  const std::string host = testutil::hostInFileNames();
  ASSERT_FALSE(host.empty());
  const pid_t gone = testutil::endedProcess();
  ASSERT_GT(gone, 0);
  std::ofstream(".dral." + host + "." + std::to_string(gone) + ".1") << "a part of a table";

  int started[2], go[2];
  ASSERT_EQ(::pipe(started), 0);
  ASSERT_EQ(::pipe(go), 0);
  rt::setNamedReplacementsOnly(true);
  // Each run, at the first write of its table file, waits until all three write theirs.
  bool waited = false;
  rt::setReplacementWriteHook([&](int ch, const std::string&) {
    if (ch == trx::CH_MAPTABLE && !waited) {
      waited = true;
      char c = 0;
      (void)!::write(started[1], "x", 1);
      (void)!::read(go[0], &c, 1);
    }
    return true;
  });
  std::vector<pid_t> runs;
  for (int k = 0; k < 3; ++k) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(("../run" + std::to_string(k) + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (fd >= 0) ::dup2(fd, 2);
      ::close(started[0]);
      ::close(go[1]);
      const int status = run({"T", "-s.scr"});
      std::fflush(nullptr);
      ::_exit(status == -1 ? 0 : 100 + status);
    }
    ASSERT_GT(pid, 0);
    runs.push_back(pid);
  }
  rt::setReplacementWriteHook(nullptr);
  rt::setNamedReplacementsOnly(false);
  ::close(started[1]);
  ::close(go[0]);
  int writing = 0;
  for (char c = 0; writing < 3 && ::read(started[0], &c, 1) == 1;) ++writing;
  EXPECT_EQ(writing, 3);
  // All three new tables are there at once, each named after its run.
  for (const pid_t pid : runs) {
    const std::string own = ".dral." + host + "." + std::to_string(pid) + ".";
    EXPECT_TRUE(std::any_of(fs::directory_iterator("."), fs::directory_iterator(),
                            [&](const auto& e) { return e.path().filename().string().rfind(own, 0) == 0; }))
        << own;
  }
  ::close(go[1]);
  ::close(started[0]);
  for (std::size_t k = 0; k < runs.size(); ++k) {
    int ws = 0;
    ::waitpid(runs[k], &ws, 0);
    EXPECT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0)
        << "run " << k << ": " << ws << "\n" << testutil::slurp("../run" + std::to_string(k) + ".err");
    fs::remove("../run" + std::to_string(k) + ".err");
  }
  std::vector<std::string> there;
  for (const auto& e : fs::directory_iterator(".")) there.push_back(e.path().filename().string());
  std::sort(there.begin(), there.end());
  EXPECT_EQ(there, (std::vector<std::string>{"T.aux", "T.qwk", "T_psf.grd", "T_psf.pdx", "T_psf_CART.grd", "s.scr"}));
  load(smallCase(true));
  EXPECT_EQ(lines("T_psf.pdx"), expectedTable());
  EXPECT_EQ(lines("T.aux").size(), 14u);
  fs::current_path("..");
}

// A disk that takes only part of the table, played by a file-size limit: the earlier
// table stays whole and the failure is told.
TEST_F(TableFile, FullDiskKeepsTheEarlierTable) {
  load(smallCase(true));
  mapState().SCRIPTON = true;
  std::ofstream("T_psf.pdx") << "earlier table\n";
  const int status = testutil::inChild(
      [] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{300, 300};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        kit::setHost(nullptr);
        trx::tableFileCommand();
      },
      "child.err");
  EXPECT_EQ(status, 33);
  EXPECT_EQ(testutil::slurp("T_psf.pdx"), "earlier table\n");
  EXPECT_NE(testutil::slurp("child.err").find("T_psf.pdx"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("T_psf.grd"));
}

// A folder that cannot take a new file, with files there that the user may write:
// F7 writes them in place.
TEST_F(TableFile, ReadOnlyFolderWithWritableFilesIsWrittenInPlace) {
  namespace fs = std::filesystem;
  load(smallCase(true));
  mapState().SCRIPTON = true;
  trx::tableFileCommand();
  const char* files[3] = {"T_psf.pdx", "T_psf.grd", "T_psf_CART.grd"};
  fs::create_directories("ro");
  for (const char* f : files) {
    std::ofstream("ro/" + std::string(f)) << "earlier\n";
    fs::permissions("ro/" + std::string(f), fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                                                 fs::perms::others_exec));
  }
  fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  mapState().DATADIR = "ro/";
  const int status = testutil::inChild(
      [] {
        // Permissions do not bind the superuser: the writer runs as nobody.
        if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(98);
        kit::setHost(nullptr);
        trx::tableFileCommand();
      },
      "child.err");
  fs::permissions("ro", fs::perms::owner_all);
  EXPECT_EQ(status, 0) << testutil::slurp("child.err");
  for (const char* f : files) EXPECT_EQ(testutil::slurp("ro/" + std::string(f)), testutil::slurp(f)) << f;
  std::size_t there = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("ro")) ++there;
  EXPECT_EQ(there, 3u);
}

TEST(GridNumber, TrimmedEightDecimalsOrFifteenAsterisks) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{static_cast<double>(0.53f), "0.52999997"}, {-0.5, "-0.50000000"},
               {999999.99999999, "999999.99999999"}, {1000000.0, "***************"},
               {-99999.99999999, "-99999.99999999"}, {-100000.0, "***************"},
               {static_cast<double>(1.0e38f), "***************"}, {0.0, "0.00000000"}};
  for (const auto& c : cases) EXPECT_EQ(trx::gridNumber(c.v), c.text) << c.v;
}

TEST(GridFiles, OlderPointWriterRecords) {
  const std::string path = std::filesystem::temp_directory_path() / ("dral_wrpt_" + std::to_string(::getpid()));
  const float x[1] = {0.0f}, y[1] = {0.0f}, v[1] = {2.5f};
  trx::WRPTGRID(path, x, y, v, 1, "psf", trx::CH_GRID, -17.25, 34.5);
  const auto got = lines(path);
  std::filesystem::remove(path);
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[0], "{TITL Grid Vers    2   21}");
  EXPECT_EQ(got[1], " {MTRC \"Aircraft Noise\" \"psf   \"}");
  EXPECT_EQ(got[2], "{DPAL 0000000001");
  EXPECT_EQ(got[3], "(-17.25000000, 34.50000000)   2.50000000 ");
  EXPECT_EQ(got[4], "}");
  EXPECT_EQ(got[5], "{ENDF}");
}

// The fast fields are the formatter's text, for signs, ties, widths and overflow.
TEST(FastFields, SameTextAsTheFormatter) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> wide(-2.0e6f, 2.0e6f), narrow(-2.0f, 2.0f);
  std::vector<float> values = {0.0f, -0.0f, 0.05f, -0.05f, 0.25f, -0.25f, 1.0e38f, -1.0e38f, 123456.789f,
                               -99999.95f, 0.004f, -0.004f};
  for (int i = 0; i < 20000; ++i) values.push_back(i % 2 ? wide(gen) : narrow(gen));
  for (float v : values)
    for (auto [w, d] : {std::pair{12, 1}, {10, 2}, {12, 5}, {10, 5}, {5, 1}}) {
      std::string rec(static_cast<std::size_t>(w), '#');
      fixedcol::putF(rec, 0, v, w, d);
      ASSERT_EQ(rec, fixedcol::fmtF(v, w, d)) << v << " F" << w << "." << d;
    }
  // Exact binary ties at eight decimals round away from zero, as every other field does.
  EXPECT_EQ(fixedcol::fmtF(0.001953125, 15, 8), "     0.00195313");
  EXPECT_EQ(fixedcol::fmtF(-0.001953125, 15, 8), "    -0.00195313");
  EXPECT_EQ(fixedcol::fmtF(0.125, 5, 2), " 0.13");
  EXPECT_EQ(fixedcol::fmtF(1.0e19, 15, 8), "***************");
  EXPECT_EQ(fixedcol::fmtF(-1.0e-10, 15, 8), "    -0.00000000");
  for (long long i : {0LL, 7LL, -7LL, 99999LL, 100000LL, -9999LL, -10000LL, -2147483648LL}) {
    std::string rec(5, '#');
    fixedcol::putI(rec, 0, i, 5);
    EXPECT_EQ(rec, fixedcol::fmtI(i, 5)) << i;
  }
}

}  // namespace

namespace {

// Fw.d agrees with the C library's exact conversion wherever there is no exact tie
// (which the library breaks to even and the formatter away from zero).
TEST(FixedFormat, FixedPointAgreesWithTheLibraryOffTies) {
  std::mt19937_64 gen(11);
  std::uniform_real_distribution<double> mant(-1.0, 1.0);
  std::uniform_int_distribution<int> expo(-30, 60), dec(0, 12);
  for (int i = 0; i < 200000; ++i) {
    const double v = std::ldexp(mant(gen), expo(gen));
    const int d = dec(gen);
    const double t = std::ldexp(std::fabs(v), d + 1);
    if (t == std::floor(t) && std::ldexp(t, -1) != std::floor(std::ldexp(t, -1))) continue;
    char want[128];
    std::snprintf(want, sizeof want, "%.*f", d, v);
    std::string w = want;
    if (d == 0) w += '.';
    std::string got = fixedcol::fmtF(v, 60, d);
    got = got.substr(got.find_first_not_of(' '));
    ASSERT_EQ(got, w) << v << " d=" << d;
  }
}

}  // namespace
