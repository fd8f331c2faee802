/*
 * Checks the reader that loads a case file's coordinate, metric, trajectory, pre-trajectory,
 * marker and origin sections into the shared foot tables. Each test builds the file in memory with
 * QwkWriter. The fixture then saves it in a temporary directory, opens it on the result channel
 * and runs the reader, capturing its console text and turning a stop into its exit status. Tests
 * compare table cells, the captured text and the status file, which appears only when the reader
 * stops on an error. The tables outlive a read, so SetUp clears them, and tests that read several
 * files clear them again before each one.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>

#include "casewriter.h"
#include "mapview/metricsetup.h"
#include "results/foottables.h"
#include "results/readqp.h"
#include "testutil.h"

using casewriter::QwkWriter;
using trx::footTables;

namespace {

// Each test runs in its own temporary directory, with freshly reset tables and standard output
// captured.
class ReadQp : public testutil::InTempDir {
 protected:
  // Collects what the reader prints; tests compare it as exact text, and a read that ends normally
  // leaves it empty.
  std::ostringstream out;
  // Receives the reader's flag for per-ray geographic data. A double-precision RLON record in the
  // coordinate section sets it even with a count of zero, while an origin section alone leaves it
  // false.
  bool geook = false;
  void SetUp() override {
    InTempDir::SetUp();
    // Without this, cells filled by an earlier test would still be in the tables and could decide
    // checks that the current file never touched.
    trx::resetFootTables();
    // Sends the reader's console text into out instead of the real standard output.
    rt::setStdOut(&out);
  }
  // Reads the file as the main routine does; the exit status when it stops, else -1.
  int read(const QwkWriter& w) {
    // The bytes go to disk first because the reader takes its input from an open channel, not from
    // memory.
    w.save("case.qwk");
    rt::openInput(trx::CH_RESULT, "case.qwk", rt::Access::Stream);
    // The lambda captures geook by reference, so the flag the reader sets is visible after the
    // call.
    return testutil::endStatus([&] { trx::READQP(geook); });
  }
  // The status file holds the stop code after a blank, and for a pre-trajectory mismatch it also
  // holds the three counts, as the tests below show.
  std::string statusFile() { return testutil::slurp(trx::STATUSFILE); }
};

// A coordinate section of `rows` rows with one value per record.
void tinyCoords(QwkWriter& w, int rows) {
  // Each "Phi " record closes a coordinate row, so the section has `rows` rows; the last record's
  // count of one gives one column.
  w.marker(">COOR");
  for (int r = 1; r <= rows; ++r) w.record("Phi ", {static_cast<float>(r)});
  w.marker("<COOR");
}
void tinyMetrics(QwkWriter& w, int rows) {
  // The trailing blank is part of the eight-character start tag, and ">METRICS" is rejected.
  w.marker(">METRIC ");
  // Each "CSEL" record closes a metric row. Row r holds the value r, so the last row's cell shows
  // the row count.
  for (int r = 1; r <= rows; ++r) w.record("CSEL", {static_cast<float>(r)});
  // Four characters are enough to end the metrics; "<METRIC" is accepted as well.
  w.marker("<MET");
}
void tinyTraj(QwkWriter& w, int n) {
  // The X, Y and Z records are of equal length, so the count check passes and NTRAJ becomes n.
  std::vector<float> v(static_cast<std::size_t>(n), 1.0f);
  w.marker(">TRAJ");
  w.record("X T ", v);
  w.record("Y T ", v);
  w.record("Z T ", v);
  w.marker("<TRAJ");
}

TEST_F(ReadQp, WholeCaseLandsInTheTables) {
  auto c = casewriter::simpleCase(4, 3);
  // One latitude and longitude per ray: 4 rows of 3 columns give 12.
  c.lat.assign(12, 34.5);
  c.lon.assign(12, -117.5);
  // Two pre-trajectory steps of five values each. PRETAB.at(value, step) reads them back, so at(5,
  // 2) is 10.
  c.pretraj = {{{1, 2, 3, 4, 5}}, {{6, 7, 8, 9, 10}}};
  c.origin = {{-117.25, 34.75}};
  QwkWriter w;
  casewriter::writeCase(w, c);
  ASSERT_EQ(read(w), -1);
  auto& T = footTables();
  EXPECT_TRUE(geook);
  EXPECT_EQ(T.TRAJPTS.dim.NROWS, 4);
  EXPECT_EQ(T.TRAJPTS.dim.NCOLS, 3);
  EXPECT_EQ(T.FOOTXY.dim.NROWS, 4);
  EXPECT_EQ(T.FOOTXY.dim.NCOLS, 3);
  // Cells are addressed (column, row) from 1, while the case arrays are row-major with 3 columns.
  // XGRID(3, 2) is therefore column index 2 of row index 1, which is element 1·3+2 = 5.
  EXPECT_EQ(T.FOOTXY.XGRID(3, 2), c.x[1 * 3 + 2]);
  EXPECT_EQ(T.FOOTXY.YGRID(1, 4), c.y[3 * 3 + 0]);
  EXPECT_EQ(T.FOOTXY.TGRID(2, 3), c.t[2 * 3 + 1]);
  EXPECT_EQ(T.FOOTXY.RAYGRID(2, 3), c.ray[2 * 3 + 1]);
  EXPECT_EQ(T.FOOTXY.PHIGRID(3, 1), c.phi[2]);
  // Planes 0 and 1 both come from the peak pressure; cell (2, 2) is element 1·3+1 = 4.
  EXPECT_EQ(T.METGRID[0](2, 2), c.maxp[4]);
  EXPECT_EQ(T.METGRID[1](2, 2), c.maxp[4]);
  EXPECT_EQ(T.METGRID[2](1, 3), c.csel[6]);
  EXPECT_EQ(T.METGRID[4](1, 3), c.pl[6]);
  EXPECT_EQ(T.METGRID[5](1, 3), c.asel[6]);
  EXPECT_EQ(T.METGRID[6](1, 3), c.lfla[6]);
  // Plane 3 is not read from the file but derived from the peak pressure as 20·log10(p) + 127.6.
  EXPECT_EQ(T.METGRID[3](2, 2), 20.0f * std::log10(c.maxp[4]) + 127.6f);
  EXPECT_EQ(T.TRAJPTS.NTRAJ, 4);
  EXPECT_EQ(T.TRAJPTS.XTRAJ[3], c.trajX[3]);
  EXPECT_EQ(T.TRAJPTS.TTRAJ[2], c.trajT[2]);
  EXPECT_EQ(T.PRETAB.NPRET, 2);
  EXPECT_EQ(T.PRETAB.at(5, 2), 10.0f);
  EXPECT_EQ(T.PRETAB.at(1, 1), 1.0f);
  EXPECT_EQ(T.GEOORIG.LON0, -117.25);
  EXPECT_EQ(T.GEOORIG.LAT0, 34.75);
  // OLON keeps single precision, while LON0 and LAT0 hold the origin as double.
  EXPECT_EQ(T.GEOORIG.OLON, -117.25f);
  // A read that reaches the end prints nothing, writes no status file and closes the result
  // channel.
  EXPECT_EQ(out.str(), "");
  EXPECT_FALSE(std::filesystem::exists(trx::STATUSFILE));
  EXPECT_FALSE(rt::isOpen(trx::CH_RESULT));
}

TEST_F(ReadQp, EmptyFileReturnsWithNothingRead) {
  auto& T = footTables();
  // Cells set before the read show which tables it clears. The metric grid is zeroed, while the
  // levels, computed only when a metrics section ends, are kept.
  T.LEVELS(1, 1) = 42.0f;
  T.METGRID[0](5, 5) = 7.0f;
  ASSERT_EQ(read(QwkWriter()), -1);
  EXPECT_EQ(T.TRAJPTS.NTRAJ, 0);
  EXPECT_EQ(T.PRETAB.NPRET, 0);
  EXPECT_EQ(T.TRAJPTS.dim.NROWS, 0);
  EXPECT_EQ(T.TRAJPTS.dim.NCOLS, 0);
  // With no origin section, both origin fields keep the no-origin mark and LON0 stays 0.
  EXPECT_EQ(T.GEOORIG.OLON, trx::NOORIGIN);
  EXPECT_EQ(T.GEOORIG.OLAT, trx::NOORIGIN);
  EXPECT_EQ(T.GEOORIG.LON0, 0.0);
  EXPECT_EQ(T.LEVELS(1, 1), 42.0f);
  EXPECT_EQ(T.METGRID[0](5, 5), 0.0f);
  EXPECT_FALSE(geook);
  EXPECT_FALSE(std::filesystem::exists(trx::STATUSFILE));
}

// Describes one malformed file: how to write it, the stop code expected and the exact console
// text.
struct FormatCase {
  const char* name;
  std::function<void(QwkWriter&)> build;
  int code;
  const char* stdoutText;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class ReadQpFormat : public ReadQp, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ReadQpFormat, StopsWithItsCode) {
  QwkWriter w;
  GetParam().build(w);
  EXPECT_EQ(read(w), GetParam().code);
  EXPECT_EQ(out.str(), GetParam().stdoutText);
  // The stop code goes to the status file as a blank, the number and a newline.
  EXPECT_EQ(statusFile(), " " + std::to_string(GetParam().code) + "\n");
}

// Shared by the row-limit and trajectory-length cases. The FormatCase values hold pointers into
// this string, so it has to be defined above the instantiation that uses it.
const std::string kLimit =
    " Fatal problem:  Too many time steps; cannot exceed 8000\n"
    " Please change the TRJ file to comply with this limit.\n"
    "Press any key to continue ....\n";

INSTANTIATE_TEST_SUITE_P(
    Errors, ReadQpFormat,
    ::testing::Values(
        FormatCase{"WrongFirstTag", [](QwkWriter& w) { w.marker(">COO"); }, trx::QP_COORDTAG,
                   " Error reading COORDINATE SECTION record\n"},
        FormatCase{"MetricTagEighthCharacter",
                   [](QwkWriter& w) {
                     // Valid coordinates come first so the reader reaches the metric tag, whose
                     // eighth character is S instead of a blank.
                     tinyCoords(w, 2);
                     w.marker(">METRICS");
                   },
                   trx::QP_METRICTAG, " Error reading METRICS SECTION record\n"},
        FormatCase{"TrajectoryTag",
                   [](QwkWriter& w) {
                     tinyCoords(w, 2);
                     tinyMetrics(w, 2);
                     // The trajectory tag is reached only after the two sections before it read
                     // cleanly.
                     w.marker(">TRJ");
                   },
                   trx::QP_TRAJTAG, " Error reading TRAJECTORY SECTION record\n"},
        FormatCase{"TooManyCoordinateRows", [](QwkWriter& w) { tinyCoords(w, 8001); }, trx::QP_COORDROWS, kLimit.c_str()},
        FormatCase{"TooManyMetricRows",
                   [](QwkWriter& w) {
                     tinyCoords(w, 1);
                     // The metric row limit is checked on its own, with a one-row coordinate
                     // section.
                     tinyMetrics(w, 8001);
                   },
                   trx::QP_METRICROWS, kLimit.c_str()},
        FormatCase{"TrajectoryRecordTooLong",
                   [](QwkWriter& w) {
                     tinyCoords(w, 1);
                     tinyMetrics(w, 1);
                     w.marker(">TRAJ");
                     // One X record of 8001 points is enough to stop the read, before Y and Z are
                     // read.
                     w.record("X T ", std::vector<float>(8001, 1.0f));
                   },
                   trx::QP_TRAJCOUNT, kLimit.c_str()},
        FormatCase{"TrajectoryEndRecordTooLong",
                   [](QwkWriter& w) {
                     tinyCoords(w, 1);
                     tinyMetrics(w, 1);
                     w.marker(">TRAJ");
                     // Even the end tag's count is held to the limit.
                     w.record("<TRAJ", std::vector<float>(8001, 1.0f));
                   },
                   trx::QP_TRAJCOUNT, kLimit.c_str()},
        FormatCase{"TrajectoryCountsDiffer",
                   [](QwkWriter& w) {
                     tinyCoords(w, 1);
                     tinyMetrics(w, 1);
                     w.marker(">TRAJ");
                     w.record("X T ", std::vector<float>(100, 1.0f));
                     w.record("Y T ", std::vector<float>(100, 1.0f));
                     // Z has one point fewer, and the message prints all three counts
                     // right-aligned.
                     w.record("Z T ", std::vector<float>(99, 1.0f));
                     w.marker("<TRAJ");
                   },
                   trx::QP_TRAJCOUNTS,
                   " Error condition\n Mismatch in trajectory section\n"
                   " X counter =  100  Y counter =  100  Z counter =   99\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit of 8000 is inclusive for coordinate rows, metric rows and trajectory points.
TEST_F(ReadQp, LimitsOf8000RowsAndPointsAreAccepted) {
  QwkWriter w;
  tinyCoords(w, 8000);
  tinyMetrics(w, 8000);
  tinyTraj(w, 8000);
  ASSERT_EQ(read(w), -1);
  EXPECT_EQ(footTables().TRAJPTS.dim.NROWS, 8000);
  // Column 1 of row 8000 holds 8000, the row number tinyCoords wrote.
  EXPECT_EQ(footTables().FOOTXY.PHIGRID(1, 8000), 8000.0f);
  EXPECT_EQ(footTables().METGRID[2](1, 8000), 8000.0f);
  EXPECT_EQ(footTables().TRAJPTS.NTRAJ, 8000);
}

TEST_F(ReadQp, PretrajectoryCountsDifferWritesTheCounts) {
  QwkWriter w;
  tinyCoords(w, 1);
  tinyMetrics(w, 1);
  tinyTraj(w, 3);
  w.marker(">PRET");
  std::vector<float> v12(12, 1.0f), v10(10, 1.0f);
  w.record("X P", v12);
  w.record("Y P", v12);
  w.record("Z P", v12);
  w.record("T P", v12);
  // The M record comes last, so its 10 becomes the third counter although Z held 12.
  w.record("M P", v10);
  w.marker("<PRET");
  EXPECT_EQ(read(w), trx::QP_PRETCOUNTS);
  EXPECT_EQ(out.str(),
            " Error condition\n Mismatch in pre-traj section\n"
            " X counter =   12  Y counter =   12  Z counter =   10\n");
  // The status file holds code 8, then the three counts, each right-aligned in a field twelve
  // wide.
  EXPECT_EQ(statusFile(), " 8\n          12          12          10\n");
}

TEST_F(ReadQp, PretrajectoryThirdCountIsTheLastOfZTM) {
  QwkWriter w;
  tinyCoords(w, 1);
  tinyMetrics(w, 1);
  tinyTraj(w, 3);
  w.marker(">PRET");
  std::vector<float> v12(12, 2.0f);
  // M is read first, with Z and T after it, so the third count is T's 12 and matches X and Y.
  w.record("M P", std::vector<float>(10, 1.0f));
  w.record("X P", v12);
  w.record("XXGEO", std::vector<float>(3, 9.0f));  // skipped: "GEO" in characters 3 to 5
  w.record("Y P", v12);
  w.record("Z P", v12);
  w.record("T P", v12);
  w.marker("<PRET");
  ASSERT_EQ(read(w), -1);
  // Twelve steps, and at(1, 1) is 2.0 from the X record, not the 1.0 of the M record.
  EXPECT_EQ(footTables().PRETAB.NPRET, 12);
  EXPECT_EQ(footTables().PRETAB.at(1, 1), 2.0f);
}

TEST_F(ReadQp, EmptyPretrajectoryGivesNoSteps) {
  QwkWriter w;
  tinyCoords(w, 1);
  tinyMetrics(w, 1);
  tinyTraj(w, 3);
  w.marker(">PRET");
  w.marker("<PRET");
  ASSERT_EQ(read(w), -1);
  // Zero records on every axis agree, so there is no mismatch stop.
  EXPECT_EQ(footTables().PRETAB.NPRET, 0);
}

// The file cut inside a record of each section: the reading ends quietly with what
// it read, and the steps it did not come to leave their tables as they were.
TEST_F(ReadQp, TruncatedInsideEachSectionEndsQuietly) {
  QwkWriter w;
  struct Cut {
    std::size_t at;
    int ntraj, npret;  // what the tables hold then
  };
  std::vector<Cut> cuts;
  // A cut lies `back` bytes before the writer's current end. It carries the step and
  // pre-trajectory counts the tables should hold when the read stops there.
  auto cutHere = [&](std::size_t back, int ntraj, int npret = 0) { cuts.push_back({w.size() - back, ntraj, npret}); };
  w.marker(">COOR");
  w.record("X G ", {1, 2, 3});
  cutHere(5, 0);  // inside a coordinate record's values
  w.record("Phi ", {1, 2, 3});
  w.marker("<COOR");
  w.marker(">METRIC ");
  w.record("MAXP", {1, 2, 3});
  cutHere(14, 0);  // inside a metric record's tag
  w.record("CSEL", {1, 2, 3});
  w.marker("<MET");
  tinyTraj(w, 4);
  w.marker(">PRET");
  w.record("X P", {1, 2});
  cutHere(3, 4);  // inside the pre-trajectory's first record
  w.record("Y P", {1, 2});
  w.record("Z P", {1, 2});
  w.marker("<PRET");
  w.marker(">MARKERS");
  w.record("M1", {1});
  w.record("M2", {1});
  cutHere(2, 4, 2);  // inside the markers
  w.record("M3", {1});
  w.marker(">LONGLAT");
  cutHere(1, 4, 2);  // inside the origin section's first record
  w.rawTag("ORIGIN");
  w.rawInt(4);
  cutHere(2, 4, 2);  // inside the count before the origin values
  w.raw("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16);
  // Each cut starts from reset tables and a marked levels cell, so a cut before the metric end
  // leaves 42 in place.
  for (auto [at, ntraj, npret] : cuts) {
    SCOPED_TRACE(at);
    trx::resetFootTables();
    footTables().LEVELS(1, 1) = 42.0f;
    // The copy keeps the full file intact for the next cut.
    QwkWriter cut = w;
    cut.truncate(at);
    // Running out of bytes inside any of these records returns normally instead of stopping with a
    // code.
    ASSERT_EQ(read(cut), -1);
    EXPECT_EQ(footTables().GEOORIG.OLON, trx::NOORIGIN);
    EXPECT_EQ(footTables().TRAJPTS.NTRAJ, ntraj);
    EXPECT_EQ(footTables().PRETAB.NPRET, npret);
    EXPECT_EQ(footTables().LEVELS(1, 1) == 42.0f, ntraj == 0);  // levels come at the metric end
    EXPECT_FALSE(std::filesystem::exists(trx::STATUSFILE));
    EXPECT_FALSE(rt::isOpen(trx::CH_RESULT));
  }
}

// A file cut after the Y record still runs the count check, with Z counted as 0, and stops with
// code 7.
TEST_F(ReadQp, TruncatedTrajectoryStillChecksItsCounts) {
  QwkWriter w;
  tinyCoords(w, 1);
  tinyMetrics(w, 1);
  w.marker(">TRAJ");
  w.record("X T ", std::vector<float>(5, 1.0f));
  w.record("Y T ", std::vector<float>(5, 1.0f));
  EXPECT_EQ(read(w), 7);
  EXPECT_EQ(out.str(),
            " Error condition\n Mismatch in trajectory section\n"
            " X counter =    5  Y counter =    5  Z counter =    0\n");
}

// Three bytes off the end fall inside the origin values. Unlike a cut before them, this stops with
// the runtime's end-of-file failure.
TEST_F(ReadQp, TruncatedInsideTheOriginValuesIsAnInputFailure) {
  auto c = casewriter::simpleCase(2, 2);
  c.origin = {{-117.0, 35.0}};
  QwkWriter w;
  casewriter::writeCase(w, c);
  w.truncate(w.size() - 3);
  EXPECT_EQ(read(w), static_cast<int>(rt::Failure::EndOfFile));
}

TEST_F(ReadQp, OriginInSinglePrecisionIsWidened) {
  auto c = casewriter::simpleCase(2, 2);
  c.origin = {{-117.3, 34.1}};
  // Writes the origin in single precision instead of double.
  c.originAsDouble = false;
  QwkWriter w;
  casewriter::writeCase(w, c);
  ASSERT_EQ(read(w), -1);
  EXPECT_EQ(footTables().GEOORIG.OLON, -117.3f);
  // LON0 holds the float value widened, so it differs from the double -117.3.
  EXPECT_EQ(footTables().GEOORIG.LON0, static_cast<double>(-117.3f));
  EXPECT_EQ(footTables().GEOORIG.LAT0, static_cast<double>(34.1f));
  EXPECT_FALSE(geook);  // an origin alone does not mean per-ray geographic data
}

TEST_F(ReadQp, MarkersTakeExactlyThreeRecords) {
  // With three records after the tag, the origin follows the markers. With two, the origin's
  // record is taken as the third marker and LAT0 stays 0.
  for (int between : {3, 2}) {
    SCOPED_TRACE(between);
    trx::resetFootTables();
    QwkWriter w;
    tinyCoords(w, 1);
    tinyMetrics(w, 1);
    tinyTraj(w, 2);
    w.marker(">MARKERS");
    for (int i = 0; i < between; ++i) w.record("M", {1.0f});
    w.originDouble(10.0, 20.0);
    ASSERT_EQ(read(w), -1);
    EXPECT_EQ(footTables().GEOORIG.LAT0, between == 3 ? 20.0 : 0.0);
  }
}

TEST_F(ReadQp, ZeroAndNegativeCountsCarryOneWord) {
  QwkWriter w;
  w.marker(">COOR");
  w.record("X G ", {1, 2});
  // A count of zero or below still has one word after it. That word is skipped, so YGRID(1, 1)
  // stays 0 instead of taking 99.
  w.record("Y G ", 0, {99});
  w.record("Z G ", -4, {99});
  w.record("Phi ", 0, {});           // still completes the row
  w.record("X G ", {3});
  w.recordDoubles("RLON", {});       // count 0 still sets the flag
  w.record("Phi ", {5});
  w.record("Junk", {1, 2, 3, 4});    // the last record's count is the column count
  w.marker("<COOR");
  tinyMetrics(w, 1);
  w.marker(">TRAJ");
  w.record("X T ", -1, {});
  w.record("Y T ", -1, {});
  w.record("Z T ", -1, {});
  w.marker("<TRAJ");
  ASSERT_EQ(read(w), -1);
  auto& T = footTables();
  EXPECT_TRUE(geook);
  // Two rows come from the two "Phi " records, and four columns from the "Junk" record's count.
  EXPECT_EQ(T.TRAJPTS.dim.NROWS, 2);
  EXPECT_EQ(T.TRAJPTS.dim.NCOLS, 4);
  EXPECT_EQ(T.FOOTXY.XGRID(2, 1), 2.0f);
  EXPECT_EQ(T.FOOTXY.YGRID(1, 1), 0.0f);
  // Row 2 has one X value, so XGRID(2, 2) stays 0 instead of carrying over from row 1.
  EXPECT_EQ(T.FOOTXY.XGRID(1, 2), 3.0f);
  EXPECT_EQ(T.FOOTXY.XGRID(2, 2), 0.0f);
  EXPECT_EQ(T.TRAJPTS.NTRAJ, 0);  // three equal negative counts: no points
}

// A negative count on the coordinate section's last record gives no columns; the
// metric set-up then walks no column instead of overflowing the count less one.
TEST_F(ReadQp, NegativeColumnCountGivesNoColumns) {
  // The smallest int32 is included because subtracting one from it would overflow.
  for (int32_t count : {-1, std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(count);
    trx::resetFootTables();
    QwkWriter w;
    w.marker(">COOR");
    w.record("X G ", {1, 2, 3});
    w.record("Junk", count, {});
    w.marker("<COOR");
    tinyMetrics(w, 1);
    w.marker(">TRAJ");
    w.record("X T ", {0});
    w.record("Y T ", {0});
    w.record("Z T ", {0});
    w.marker("<TRAJ");
    ASSERT_EQ(read(w), -1);
    EXPECT_EQ(footTables().TRAJPTS.dim.NCOLS, 0);
    EXPECT_EQ(footTables().FOOTXY.dim.NCOLS, 0);
    // With no columns, the metric set-up traces no contour lines.
    trx::metricSetupFirst();
    EXPECT_EQ(trx::mapTables().CNTLINES.NCLINE, 0);
  }
}

TEST_F(ReadQp, OversizedRecordsNeverWritePastTheirTables) {
  QwkWriter w;
  w.marker(">COOR");
  std::vector<float> big(12000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<float>(i + 1);
  w.record("X G ", big);                          // beyond the record buffer
  w.record("Y G ", std::vector<float>(400, 3.0f)); // beyond a row
  w.record("Phi ", {1});
  w.marker("<COOR");
  tinyMetrics(w, 1);
  tinyTraj(w, 2);
  w.marker(">PRET");
  std::vector<float> pre(9000, 4.0f);             // beyond the pre-trajectory table
  for (const char* t : {"X", "Y", "Z"}) w.record(t, pre);
  w.marker("<PRET");
  ASSERT_EQ(read(w), -1);
  auto& T = footTables();
  // The first record's 365th value lands in column 365 of row 1, while row 2 stays zero.
  EXPECT_EQ(T.FOOTXY.XGRID(365, 1), 365.0f);
  EXPECT_EQ(T.FOOTXY.XGRID(1, 2), 0.0f);  // nothing spilled into the next row
  EXPECT_EQ(T.FOOTXY.YGRID(365, 1), 3.0f);
  EXPECT_EQ(T.TRAJPTS.dim.NROWS, 1);
  EXPECT_EQ(T.PRETAB.NPRET, 8000);  // the steps the table holds
  EXPECT_EQ(T.PRETAB.at(3, 8000), 4.0f);
  EXPECT_EQ(T.TRAJPTS.NTRAJ, 2);
}

TEST_F(ReadQp, PeakLevelsAndDefaultLevels) {
  QwkWriter v;
  v.marker(">COOR");
  v.record("Phi ", {0, 0, 0, 0});
  v.record("Phi ", {0, 0, 0, 0});
  v.marker("<COOR");
  v.marker(">METRIC ");
  // Peak pressures of 1 and 2 give 127.6 and 20·log10(2) + 127.6 ≈ 133.62. The values 0 and -1
  // give 0 instead of a logarithm.
  v.record("MAXP", {1.0f, 2.0f, 0.0f, -1.0f});
  v.record("ASEL", {0.12f, 3.47f, 1.0f, -5.0f});
  v.record("PL  ", {5.0f, 5.0f, 5.0f, 5.0f});
  v.record("CSEL", {1, 1, 1, 1});
  v.record("ASEL", {2.0f, 2.0f, 2.0f, 2.0f});
  v.record("PL  ", {5.0f, 5.0f, 5.0f, 5.0f});
  v.record("CSEL", {1, 1, 1, 1});
  v.marker("<METRIC");
  tinyTraj(v, 2);
  ASSERT_EQ(read(v), -1);
  auto& T = footTables();
  EXPECT_FLOAT_EQ(T.METGRID[3](1, 1), 127.6f);
  EXPECT_NEAR(T.METGRID[3](2, 1), 133.62f, 0.01f);
  EXPECT_EQ(T.METGRID[3](3, 1), 0.0f);
  EXPECT_EQ(T.METGRID[3](4, 1), 0.0f);
  // ASEL across both rows runs from -5 to 3.47, and its six levels climb in steps of 0.6 from 0.4
  // to 3.4.
  const float expectA[6] = {0.4f, 1.0f, 1.6f, 2.2f, 2.8f, 3.4f};
  for (int j = 1; j <= 6; ++j) {
    EXPECT_FLOAT_EQ(T.LEVELS(j, 5), expectA[j - 1]) << j;
    // PL is 5 in every cell, so all six of its levels are 5.
    EXPECT_FLOAT_EQ(T.LEVELS(j, 4), 5.0f) << j;
    // No positive value in the loudness of flat weighting (plane 6 is all zero).
    EXPECT_FLOAT_EQ(T.LEVELS(j, 6), 20000.0f * (6 - j)) << j;
  }
}

// Values whose tenths pass the 32-bit range still give levels that follow them: level 6
// is the largest value, level 1 comes down to the smallest, and they climb in equal
// steps. An infinity is passed over like a value that is not a number.
TEST_F(ReadQp, DefaultLevelsOfLargeAndInfiniteValues) {
  const float top = std::numeric_limits<float>::max();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::vector<float> values;  // one metric row of four
    bool exact;                   // false: only checked to climb up to the largest value
    std::array<float, 6> levels;
  };
  const Case cases[] = {
      {{1.0f, 2.5e8f, 3.0f, 0.0f}, true, {1.0f, 5.0e7f, 1.0e8f, 1.5e8f, 2.0e8f, 2.5e8f}},
      {{0.5f, 1.0e20f, 2.0f, 1.0f}, false, {}},
      {{0.5f, top, 2.0f, 1.0f}, false, {}},
      {{3.0f, inf, 3.0f, -inf}, true, {3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f}},
      {{inf, inf, 0.0f, 0.0f}, true, {100000.0f, 80000.0f, 60000.0f, 40000.0f, 20000.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.values[0] << " " << c.values[1]);
    trx::resetFootTables();
    QwkWriter v;
    v.marker(">COOR");
    v.record("Phi ", {0, 0, 0, 0});
    v.marker("<COOR");
    v.marker(">METRIC ");
    v.record("MAXP", c.values);
    v.record("CSEL", {1, 1, 1, 1});
    v.marker("<METRIC");
    tinyTraj(v, 1);
    ASSERT_EQ(read(v), -1);
    const auto& T = footTables();
    if (c.exact) {
      // The exact cases compare all six levels of plane 1, which is filled from MAXP.
      for (int j = 1; j <= 6; ++j) EXPECT_FLOAT_EQ(T.LEVELS(j, 1), c.levels[static_cast<std::size_t>(j - 1)]) << j;
      continue;
    }
    // For values too large to check exactly, level 6 equals the largest value. The levels must
    // also be finite, non-negative and rising, and level 5 must lie within a millionth of 0.8
    // times the largest.
    EXPECT_FLOAT_EQ(T.LEVELS(6, 1), c.values[1]);
    for (int j = 1; j <= 6; ++j) {
      EXPECT_TRUE(std::isfinite(T.LEVELS(j, 1))) << j;
      EXPECT_GE(T.LEVELS(j, 1), 0.0f) << j;
      if (j > 1) {
        EXPECT_GT(T.LEVELS(j, 1), T.LEVELS(j - 1, 1)) << j;
      }
    }
    EXPECT_NEAR(T.LEVELS(5, 1), 0.8 * c.values[1], 1e-6 * c.values[1]);
  }
}

}  // namespace
