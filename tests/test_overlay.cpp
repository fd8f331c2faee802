// The map overlay read from "corr.txt": origin choice, marker part, polylines,
// degrees to feet, capacities and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "mapview/mapstate.h"
#include "mapview/overlay.h"
#include "platform/kit/kit.h"
#include "platform/runtime/channels.h"
#include "programtest.h"
#include "results/foottables.h"
#include "tests/recordinghost/recording_host.h"
#include "testutil.h"

namespace {

// Starts the kit, names the origin file CASE.org and sends standard output to out, where reports
// of dropped items land. GEOORIG is saved and put back because one test overwrites it.
class OverlayRead : public testutil::ProgramTest {
 protected:
  std::ostringstream out;
  trx::GeoOrig savedOrigin;
  void SetUp() override {
    ProgramTest::SetUp();
    kit::WStartUp();
    trx::mapState().ORGFILE = "CASE.org";
    savedOrigin = trx::footTables().GEOORIG;
    rt::setStdOut(&out);
  }
  void TearDown() override {
    trx::footTables().GEOORIG = savedOrigin;
    ProgramTest::TearDown();
  }
  static void write(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
  const std::string& lastLog() const { return host->log().back(); }
  // The run's end status and its error box, when the read ends the run.
  int readEnds() { return testutil::endStatus([] { trx::readOverlay(); }); }
};

// The overlay's rule computed step by step, for expected values.
void feet(double lat, double lon, double olat, double olon, float& x, float& y) {
  // Converts degrees to feet at 364560 feet a degree. y comes from the latitude difference; x is
  // the longitude difference times the cosine of the point's own latitude (57.2957795131 degrees a
  // radian). It is kept in float so tests can compare exactly. For a point one degree east at 34.5
  // north, x is about 300,440 and y is 0.
  y = static_cast<float>((lat - olat) * 364560.0);
  const float c = std::cos(static_cast<float>(lat / 57.2957795131));
  const float d = static_cast<float>((lon - olon) * 364560.0);
  x = c * d;
}

TEST_F(OverlayRead, NoFileNoOverlay) {
  // Without corr.txt the overlay stays off, the count and box stay zero, and the channel is
  // closed.
  trx::readOverlay();
  const trx::Overlay& O = trx::overlay();
  EXPECT_FALSE(O.OVLON);
  EXPECT_EQ(O.NOVL, 0);
  EXPECT_EQ(O.OVLBOX, (std::array<double, 4>{0, 0, 0, 0}));
  EXPECT_FALSE(trx::overlayHasBox());
  EXPECT_FALSE(rt::isOpen(trx::CH_OVERLAY));
}

TEST_F(OverlayRead, OnlyOriginAndZeroCount) {
  // Only an origin and a count of 0: the overlay is on but empty. The box keeps its start of 1e10
  // lows and -1e10 highs, which overlayHasBox treats as no box.
  write("corr.txt", "34.5 -117.5\n0\n");
  trx::readOverlay();
  const trx::Overlay& O = trx::overlay();
  EXPECT_TRUE(O.OVLON);
  EXPECT_EQ(O.NMARK, 0);
  EXPECT_EQ(O.NOVL, 0);
  EXPECT_EQ(O.OVLBOX, (std::array<double, 4>{1.0e10, 1.0e10, -1.0e10, -1.0e10}));
  EXPECT_FALSE(trx::overlayHasBox());  // End then leaves the view as it is
  EXPECT_FALSE(rt::isOpen(trx::CH_OVERLAY));
  EXPECT_TRUE(out.str().empty());
}

TEST_F(OverlayRead, DecimalLineInPlaceOfTheCountIsTheOneMarker) {
  // The origin line may use a comma. The next line has decimals, so it is read as one marker (lat,
  // lon, symbol) rather than a count, and polylines follow at once: name line, count, points.
  write("corr.txt",
        "34.5, -117.5\n"
        "35.5 -117.5 7\n"
        "route\n"
        "2\n"
        "34.5 -117.5\n"
        "34.5 -116.5\n");
  trx::readOverlay();
  const trx::Overlay& O = trx::overlay();
  ASSERT_EQ(O.NMARK, 1);
  EXPECT_EQ(O.MARKX[0], 0.0f);
  EXPECT_EQ(O.MARKY[0], 364560.0f);  // one degree north
  EXPECT_EQ(O.MARKSYM[0], 7);
  ASSERT_EQ(O.NOVL, 1);
  ASSERT_EQ(O.OVLNPT[0], 2);
  EXPECT_EQ(O.OVLX[0][0], 0.0f);  // the origin maps to (0, 0)
  EXPECT_EQ(O.OVLY[0][0], 0.0f);
  float x, y;
  feet(34.5, -116.5, 34.5, -117.5, x, y);
  EXPECT_EQ(O.OVLX[0][1], x);
  EXPECT_EQ(O.OVLY[0][1], 0.0f);
  EXPECT_NEAR(x, 364560.0 * std::cos(34.5 / 57.2957795131), 0.05);
  // The box is xmin, ymin, xmax, ymax over the polyline points only; the marker at y 364560 lies
  // outside it.
  EXPECT_EQ(O.OVLBOX, (std::array<double, 4>{0.0, 0.0, x, 0.0}));
  EXPECT_TRUE(trx::overlayHasBox());
}

TEST_F(OverlayRead, CountLineThenMarkersThenLines) {
  // A count line may carry words after its number, as may a marker line. A count of 0 and a
  // negative count each give a line with no points that still counts as a line.
  write("corr.txt",
        "0 0\n"
        "2 markers follow\n"
        "1.0 0.0 3\n"
        "0.0, 1.0, 41  extra words are skipped\n"
        "first line\n"
        "3\n"
        "0 0\n"
        "-0.5 2\n"
        "0.25 -1\n"
        "second line: a count of 0\n"
        "0\n"
        "third line: a negative count\n"
        "-4\n");
  trx::readOverlay();
  const trx::Overlay& O = trx::overlay();
  ASSERT_EQ(O.NMARK, 2);
  EXPECT_EQ(O.MARKY[0], 364560.0f);
  EXPECT_EQ(O.MARKX[1], 364560.0f);  // at latitude 0 a degree east is the same
  EXPECT_EQ(O.MARKSYM[1], 41);
  ASSERT_EQ(O.NOVL, 3);
  EXPECT_EQ(O.OVLNPT[0], 3);
  EXPECT_EQ(O.OVLNPT[1], 0);
  EXPECT_EQ(O.OVLNPT[2], 0);
  float x1, y1, x2, y2;
  feet(-0.5, 2, 0, 0, x1, y1);
  feet(0.25, -1, 0, 0, x2, y2);
  EXPECT_EQ(O.OVLX[0][1], x1);
  EXPECT_EQ(O.OVLY[0][2], y2);
  // The least x comes from lon -1, the least y from lat -0.5, the most x from lon 2 and the most y
  // from lat 0.25.
  EXPECT_EQ(O.OVLBOX, (std::array<double, 4>{x2, y1, x1, y2}));
}

TEST_F(OverlayRead, OriginFromResultFileThenOrgFileThenFirstLine) {
  const std::string file =
      "30.0 -100.0\n"
      "1\n"
      "31.0 -99.0 1\n";
  write("corr.txt", file);
  // Neither geographic data nor an origin file: the overlay's own first line.
  trx::readOverlay();
  float x, y;
  feet(31.0, -99.0, 30.0, -100.0, x, y);
  EXPECT_EQ(trx::overlay().MARKX[0], x);
  EXPECT_EQ(trx::overlay().MARKY[0], y);

  // The origin file holds longitude, then latitude.
  write("CASE.org", "-99.5, 30.5\n");
  // The same corr.txt, read again, now takes its origin from CASE.org, longitude first.
  trx::readOverlay();
  feet(31.0, -99.0, 30.5, -99.5, x, y);
  EXPECT_EQ(trx::overlay().MARKX[0], x);
  EXPECT_EQ(trx::overlay().MARKY[0], y);
  EXPECT_FALSE(rt::isOpen(trx::CH_ORIGIN));

  // Geographic data in the result file wins over both.
  trx::mapState().GEOOK = true;
  // GEOOK is set and GEOORIG is placed exactly at the marker, so the marker lands at 0,0 whatever
  // the two files say.
  trx::footTables().GEOORIG.LAT0 = 31.0;
  trx::footTables().GEOORIG.LON0 = -99.0;
  trx::readOverlay();
  EXPECT_EQ(trx::overlay().MARKX[0], 0.0f);
  EXPECT_EQ(trx::overlay().MARKY[0], 0.0f);
}

TEST_F(OverlayRead, WholeNumberMarkerLineIsTakenAsTheCount) {
  // "2 -99 1" holds no point: its first number is the count, and two markers follow.
  write("corr.txt", "0 0\n2 -99 1\n1 1 4\n2 2 5\n");
  trx::readOverlay();
  EXPECT_EQ(trx::overlay().NMARK, 2);
  EXPECT_EQ(trx::overlay().MARKSYM[1], 5);
}

// Each case gives the corr.txt text, optional CASE.org text, the expected end status, and the
// channel and file the box must name. Across the table, 34 goes with a file ending early or a
// blank line and 35 with text that is not a number of the right kind; corr.txt is on channel 17
// and CASE.org on 18.
struct BadInput {
  const char* name;
  const char* corr;
  const char* org;  // nullptr: no origin file
  int status, channel;
  const char* file;
};

TEST_F(OverlayRead, BadInputEndsWithTheErrorBox) {
  const BadInput cases[] = {
      {"blank line after the last polyline", "0 0\n0\nline\n1\n0.5 0.5\n\n", nullptr, 34, 17, "corr.txt"},
      {"letters in the origin", "north west\n0\n", nullptr, 35, 17, "corr.txt"},
      {"letters in a count", "0 0\nmany\n", nullptr, 35, 17, "corr.txt"},
      {"letters in a point", "0 0\n0\nline\n2\n1 1\nx y\n", nullptr, 35, 17, "corr.txt"},
      {"a marker's symbol with decimals", "0 0\n1.5 1.5 2.5\n", nullptr, 35, 17, "corr.txt"},
      {"file ends inside the points", "0 0\n0\nline\n3\n1 1\n", nullptr, 34, 17, "corr.txt"},
      {"file ends after the origin", "0 0\n", nullptr, 34, 17, "corr.txt"},
      {"file ends inside the markers", "0 0\n3\n1.0 1.0 1\n", nullptr, 34, 17, "corr.txt"},
      {"origin file with one value", "0 0\n0\n", "-117.5\n", 34, 18, "CASE.org"},
      {"origin file with letters", "0 0\n0\n", "west, north\n", 35, 18, "CASE.org"},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed on each pass so an origin file from an earlier case does not carry over.
    std::filesystem::remove("CASE.org");
    write("corr.txt", c.corr);
    if (c.org) write("CASE.org", c.org);
    host->clearLog();
    EXPECT_EQ(readEnds(), c.status);
    ASSERT_FALSE(host->log().empty());
    const std::string box = lastLog();
    EXPECT_EQ(box.rfind("WMessageBox 0 1 1 \"Input/output error " + std::to_string(c.status), 0), 0u) << box;
    // The box text escapes quotes, so the file name appears between backslash-quotes.
    EXPECT_NE(box.find("Channel " + std::to_string(c.channel) + ", file \\\"" + c.file + "\\\""),
              std::string::npos)
        << box;
    EXPECT_FALSE(rt::isOpen(trx::CH_OVERLAY));
  }
}

TEST_F(OverlayRead, WhatDoesNotFitIsReadPastAndReported) {
  std::ostringstream f;
  // Each capacity is passed by two: OVLMARKS+2 markers with symbol j and longitude j*0.001, and
  // OVLLINES+2 lines, the first with OVLPOINTS+2 points. One more line follows and is dropped too,
  // making three dropped lines. The report text shows the capacities as 100, 20 and 30.
  f << "0 0\n" << trx::OVLMARKS + 2 << "\n";
  for (int j = 1; j <= trx::OVLMARKS + 2; ++j) f << "0.0 " << j * 0.001 << " " << j << "\n";
  // Line 1 has two points too many; lines 21 and 22 do not fit at all.
  for (int i = 1; i <= trx::OVLLINES + 2; ++i) {
    const int n = i == 1 ? trx::OVLPOINTS + 2 : 2;
    f << "line " << i << "\n" << n << "\n";
    for (int k = 1; k <= n; ++k) {
      // Points past the table lie far out: the box must not reach them.
      const double lat = (i > trx::OVLLINES || k > trx::OVLPOINTS) ? 10.0 : 0.001 * k;
      f << lat << " 0.0\n";
    }
  }
  f << "a last line after the dropped ones\n1\n0.002 0.0\n";
  write("corr.txt", f.str());
  trx::readOverlay();
  const trx::Overlay& O = trx::overlay();
  EXPECT_EQ(O.NMARK, trx::OVLMARKS);
  // The last kept marker has symbol OVLMARKS, so the first markers are kept and the extra ones
  // dropped.
  EXPECT_EQ(O.MARKSYM[trx::OVLMARKS - 1], trx::OVLMARKS);
  EXPECT_EQ(O.NOVL, trx::OVLLINES);
  EXPECT_EQ(O.OVLNPT[0], trx::OVLPOINTS);
  EXPECT_EQ(O.OVLNPT[trx::OVLLINES - 1], 2);
  EXPECT_EQ(O.MARKDROPPED, 2);
  EXPECT_EQ(O.LINESDROPPED, 3);
  EXPECT_EQ(O.POINTSDROPPED, 2);
  float x, ymax;
  feet(0.001 * trx::OVLPOINTS, 0.0, 0, 0, x, ymax);
  EXPECT_EQ(O.OVLBOX[3], static_cast<double>(ymax));
  // One report line per kind of loss, with counts and capacities right-aligned in fixed widths.
  EXPECT_EQ(out.str(),
            " corr.txt:       2 markers past the first 100 not drawn\n"
            " corr.txt:       3 lines past the first  20 not drawn\n"
            " corr.txt:       2 line points past the first  30 of their line not drawn\n");
}

}  // namespace
