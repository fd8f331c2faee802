/*
 * Tests CNTREAD, which reads contour polylines back from the scratch auxiliary channel and returns
 * one polyline, or one piece of a long one, per call. Each test writes header and point records,
 * rewinds, and calls CNTREAD with the same CntReadPass until status 3. The status describes what
 * follows the returned line: 1 for the same id, 2 for a different id, 3 for the end of the file. A
 * damaged file ends the program with a failure status, and a file written by CNTRACE must read
 * back point for point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "contour/cntrace.h"
#include "contour/cntread.h"
#include "contourcheck.h"
#include "platform/runtime/channels.h"
#include "platform/runtime/runtime.h"

namespace {

using trx::CntReadPass;

// Each test starts with an open scratch channel and ends with every channel closed.
struct Reader : ::testing::Test {
  void SetUp() override { rt::openScratch(trx::CH_AUX); }
  void TearDown() override { rt::closeAll(); }

  // A polyline of n points (k / 1000, 5 - k / 1000), as the tracer writes it.
  void write(int id, int n, float level = 1.5f) {
    std::string rec;
    trx::cntHeaderRecord(rec, level, id, n);
    rt::writeLine(trx::CH_AUX, rec);
    for (int k = 0; k < n; ++k) {
      // Points run x = k/1000 and y = 5 - k/1000, so a line of n points ends at x = (n-1)/1000 and
      // starts at y = 5, which are the values the tests check.
      trx::cntPointRecord(rec, k / 1000.0f, 5.0f - k / 1000.0f);
      rt::writeLine(trx::CH_AUX, rec);
    }
  }
};

struct Got {
  int npts, istat, lineid;
  std::vector<float> x, y;
};

// Reads the file from its start until status 3, as the map does.
std::vector<Got> readAll(int cap = trx::CNTREADPTS, int startId = -5) {
  // Rewinding makes the read start at the first record, wherever the writes left the channel.
  rt::rewindChannel(trx::CH_AUX);
  std::vector<float> xp(cap), yp(cap);
  std::vector<Got> out;
  // The same pass object goes to every call in one read, because CNTREAD keeps its place in the
  // file there between calls.
  CntReadPass pass;
  // lineid starts at -5 so a test can see when a call leaves it unchanged.
  int istat = 0, lineid = startId;
  while (istat != trx::CNT_END) {
    // npts is reset to -1 so a call that does not set it shows up.
    int npts = -1;
    trx::CNTREAD(xp.data(), yp.data(), cap, npts, istat, lineid, trx::CH_AUX, pass);
    Got g{npts, istat, lineid, {}, {}};
    if (npts > 0) {
      g.x.assign(xp.begin(), xp.begin() + npts);
      g.y.assign(yp.begin(), yp.begin() + npts);
    }
    out.push_back(std::move(g));
    // This bound stops the loop if status 3 never comes.
    if (out.size() > 1000) break;
  }
  return out;
}

TEST_F(Reader, StatusesForNoneOneAndTwoPolylines) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> lines;  // id, points
    std::vector<int> statuses;
  };
  // In "three: 1 1 2" the statuses are 1 (next id is also 1), 2 (next id is 2) and 3 (end of
  // file).
  const Case cases[] = {
      {"empty file", {}, {3}},
      {"one polyline", {{2, 4}}, {3}},
      {"two, same id", {{2, 4}, {2, 3}}, {1, 3}},
      {"two, different ids", {{2, 4}, {3, 3}}, {2, 3}},
      {"three: 1 1 2", {{1, 5}, {1, 2}, {2, 7}}, {1, 2, 3}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    // The channel is reopened for each case so records from the previous case do not stay.
    rt::openScratch(trx::CH_AUX);
    for (auto [id, n] : cs.lines) write(id, n);
    auto got = readAll();
    ASSERT_EQ(got.size(), cs.statuses.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].istat, cs.statuses[k]);
      if (cs.lines.empty()) {
        EXPECT_EQ(got[k].npts, 0);
        EXPECT_EQ(got[k].lineid, -5);  // unchanged
        continue;
      }
      EXPECT_EQ(got[k].lineid, cs.lines[k].first);
      ASSERT_EQ(got[k].npts, cs.lines[k].second);
      EXPECT_FLOAT_EQ(got[k].x.back(), (cs.lines[k].second - 1) / 1000.0f);
      EXPECT_FLOAT_EQ(got[k].y.front(), 5.0f);
    }
  }
}

TEST_F(Reader, CallAfterTheEndGivesStatus3AndNoPoints) {
  write(4, 3);
  rt::rewindChannel(trx::CH_AUX);
  float xp[8], yp[8];
  CntReadPass pass;
  int npts, istat, lineid = 0;
  trx::CNTREAD(xp, yp, 8, npts, istat, lineid, trx::CH_AUX, pass);
  EXPECT_EQ(istat, 3);
  EXPECT_EQ(npts, 3);
  xp[0] = 42.0f;
  // A call after status 3 returns no points and keeps lineid, and it must not write to the arrays.
  trx::CNTREAD(xp, yp, 8, npts, istat, lineid, trx::CH_AUX, pass);
  EXPECT_EQ(istat, 3);
  EXPECT_EQ(npts, 0);
  EXPECT_EQ(lineid, 4);
  EXPECT_EQ(xp[0], 42.0f);  // left as it was
}

// A polyline longer than the arrays comes in pieces, each after the first starting
// with the last point of the one before; nothing is lost or written past the arrays.
TEST_F(Reader, LongPolylineComesInJoinedPieces) {
  struct Case {
    int n, cap;
    std::vector<int> pieces;
  };
  // For 5000 points in arrays of 2176, the first piece has 2176 points. The second repeats one
  // point and adds 2175, and the third adds the last 649 after its repeat, giving 650. For 7
  // points in 2, each piece after the first adds one point, so there are 6 pieces.
  const Case cases[] = {
      {5000, 2176, {2176, 2176, 650}},
      {2176, 2176, {2176}},
      {2177, 2176, {2176, 2}},
      {7, 2, {2, 2, 2, 2, 2, 2}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.n);
    rt::openScratch(trx::CH_AUX);
    write(1, cs.n);
    // The short line with the same id makes every piece, the last included, report status 1. The
    // line with id 2 then gets status 2.
    write(1, 2);
    write(2, 2);
    auto got = readAll(cs.cap);
    ASSERT_EQ(got.size(), cs.pieces.size() + 2);
    std::vector<float> joined;
    for (std::size_t k = 0; k < cs.pieces.size(); ++k) {
      EXPECT_EQ(got[k].npts, cs.pieces[k]);
      EXPECT_EQ(got[k].istat, 1);
      EXPECT_EQ(got[k].lineid, 1);
      if (k > 0) {
        EXPECT_EQ(got[k].x.front(), got[k - 1].x.back());
      }
      // Each later piece skips its first point, which repeats the one before, so the joined points
      // must number n.
      joined.insert(joined.end(), got[k].x.begin() + (k > 0 ? 1 : 0), got[k].x.end());
    }
    ASSERT_EQ(joined.size(), std::size_t(cs.n));
    for (int k = 0; k < cs.n; ++k) ASSERT_FLOAT_EQ(joined[k], k / 1000.0f);
    EXPECT_EQ(got[cs.pieces.size()].npts, 2);
    EXPECT_EQ(got[cs.pieces.size()].istat, 2);
    EXPECT_EQ(got.back().npts, 2);
    EXPECT_EQ(got.back().istat, 3);
  }
}

TEST_F(Reader, LastPieceOfALongPolylineCarriesTheStatusOfWhatFollows) {
  write(1, 10);
  write(2, 2);
  auto got = readAll(4);
  // For 10 points in 4: 4 + 3 + 3 = 10, three pieces.
  ASSERT_EQ(got.size(), 4u);  // 4, 4, 4 points (3 new each after the first), then the next line
  EXPECT_EQ(got[0].istat, 1);
  EXPECT_EQ(got[1].istat, 1);
  EXPECT_EQ(got[2].istat, 2);
  EXPECT_EQ(got[3].istat, 3);
}

// Returns the status of the rt::ProgramEnded thrown by f, or -1 if f returns normally.
int endStatus(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::ProgramEnded& e) {
    return e.status;
  }
  return -1;
}

TEST_F(Reader, DamagedFileEndsTheProgram) {
  float xp[8], yp[8];
  int npts, istat, lineid;
  // The file ends inside the points.
  rt::writeLine(trx::CH_AUX, "     1.500    1    5");
  // The header promises 5 points but only one follows.
  rt::writeLine(trx::CH_AUX, "   0.10000   0.20000");
  rt::rewindChannel(trx::CH_AUX);
  CntReadPass p1;
  EXPECT_EQ(endStatus([&] { trx::CNTREAD(xp, yp, 8, npts, istat, lineid, trx::CH_AUX, p1); }),
            int(rt::Failure::EndOfFile));

  // A point that is not numbers.
  rt::openScratch(trx::CH_AUX);
  rt::writeLine(trx::CH_AUX, "     1.500    1    2");
  rt::writeLine(trx::CH_AUX, "   0.10000   0.20000");
  // Asterisks in a point are not a number.
  rt::writeLine(trx::CH_AUX, "   ***************");
  rt::rewindChannel(trx::CH_AUX);
  CntReadPass p2;
  EXPECT_EQ(endStatus([&] { trx::CNTREAD(xp, yp, 8, npts, istat, lineid, trx::CH_AUX, p2); }),
            int(rt::Failure::BadNumber));

  // A header that is not numbers, met by the look-ahead.
  rt::openScratch(trx::CH_AUX);
  // After the single point, CNTREAD reads ahead to the next header to decide the status, and that
  // header is where the bad field is met.
  rt::writeLine(trx::CH_AUX, "     1.500    1    1");
  rt::writeLine(trx::CH_AUX, "   0.10000   0.20000");
  rt::writeLine(trx::CH_AUX, "     1.500  abc    1");
  rt::rewindChannel(trx::CH_AUX);
  CntReadPass p3;
  EXPECT_EQ(endStatus([&] { trx::CNTREAD(xp, yp, 8, npts, istat, lineid, trx::CH_AUX, p3); }),
            int(rt::Failure::BadNumber));
}

// The level is dropped: a level too wide for its ten columns (asterisks) is no failure.
TEST_F(Reader, LevelTooWideForItsFieldIsNoFailure) {
  std::string rec;
  trx::cntHeaderRecord(rec, 12345678.0f, 3, 2);
  EXPECT_EQ(rec.substr(0, 10), "**********");
  rt::writeLine(trx::CH_AUX, rec);
  trx::cntPointRecord(rec, 0.5f, 1.5f);
  rt::writeLine(trx::CH_AUX, rec);
  // The header's count is 2, so the same point record goes in twice.
  rt::writeLine(trx::CH_AUX, rec);
  auto got = readAll();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].npts, 2);
  EXPECT_EQ(got[0].lineid, 3);
  EXPECT_EQ(got[0].y[1], 1.5f);
}

// The tracer's file read back: the points are the records' values, a closed line
// comes back with its first point repeated, and levels give their ids in order.
TEST_F(Reader, ReadsWhatTheTracerWrote) {
  using contourcheck::Grid;
  // Values fall off with distance from (5, 5.5), so each level traces a ring around that point.
  const Grid g = Grid::of(9, 10, [](int c, int r) { return 10.0 - std::hypot(c - 5.0, r - 5.5); });
  const float levels[] = {8.0f, 6.0f};
  // One CNTRACE call per level, with ids 1 and 2, so the lines come back in that order.
  for (int k = 0; k < 2; ++k)
    trx::CNTRACE(g.v.data(), g.nx, g.ny, g.nx, g.ny, 0, 0, 5, 5, &levels[k], 1, k + 1, trx::CH_AUX);
  // The reference points come from reading the tracer's records back independently of CNTREAD.
  const auto lines = contourcheck::readBack(1);
  ASSERT_EQ(lines.size(), 2u);
  auto got = readAll();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].istat, 2);
  EXPECT_EQ(got[1].istat, 3);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(got[k].lineid, k + 1);
    ASSERT_EQ(got[k].npts, int(lines[k].pts.size()));
    for (int m = 0; m < got[k].npts; ++m) {
      EXPECT_EQ(got[k].x[m], lines[k].pts[m].x);
      EXPECT_EQ(got[k].y[m], lines[k].pts[m].y);
    }
    EXPECT_EQ(got[k].x.front(), got[k].x.back());
    EXPECT_EQ(got[k].y.front(), got[k].y.back());
  }
}

}  // namespace
