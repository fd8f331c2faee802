#include "mapview/gridfiles.h"

#include <algorithm>

#include "platform/runtime/channels.h"
#include "platform/runtime/fixedcol.h"
#include "results/coords.h"

namespace trx {

namespace {

// Leading blanks moved to the end, as the record wants the text from its first letter.
void leftAdjust(std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos || first == 0) return;
  s = s.substr(first) + std::string(first, ' ');
}

// F15.8 without its blanks, or fifteen asterisks, written at out; returns its end.
char* putGridNumber(char* out, double v) { return fixedcol::putFLeft(out, v, 15, 8); }

struct LatLon {
  double lat = 0, lon = 0;
};

LatLon toGeo(const FeetToGeo& frame, float x, float y) {
  LatLon g;
  frame(static_cast<double>(x), static_cast<double>(y), g.lat, g.lon);
  return g;
}

// "(lon,lat)" at out; returns its end.
char* putPosition(char* out, const LatLon& g) {
  *out++ = '(';
  out = putGridNumber(out, g.lon);
  *out++ = ',';
  out = putGridNumber(out, g.lat);
  *out++ = ')';
  return out;
}
constexpr std::size_t kPositionChars = 1 + 15 + 1 + 15 + 1;

std::string count10(int n) {
  char field[10];
  fixedcol::putI(field, n, 10, 10);
  return std::string(field, sizeof field);
}

const char kQuote = '"';

std::string titleRecord() { return fixedcol::formatText("('{TITL Grid Vers ',I4,' ',I4,'}')", {2, 21}); }

}  // namespace

std::string gridNumber(double v) {
  char text[15];
  return std::string(text, putGridNumber(text, v));
}

void WRGRID(const std::string& FNAME, const float* PTX, const float* PTY, const float* PTV,
            int NPT, std::string& UNITW, int IUNIT, const double ORIG[5], int NTRK,
            const float* TRKX, const float* TRKY, int NLIN, const PEMPLINE* PEMPLINES,
            std::string& MDESC, bool CART) {
  // Replaced whole or not at all: a write that fails part-way leaves the earlier file.
  rt::openReplacement(IUNIT, fixedcol::trimRight(FNAME));
  {
    // Millions of records on a large case: gathered in blocks.
    rt::BlockWriter out(IUNIT);
    out.line(titleRecord());
    leftAdjust(MDESC);
    leftAdjust(UNITW);
    out.line(std::string("{MTRC ") + kQuote + fixedcol::trimRight(MDESC) + kQuote + " " + kQuote +
             fixedcol::trimRight(UNITW) + kQuote + "}");
    if (CART) {
      std::string rec = "{CART ";
      for (int i = 0; i < 4; ++i) rec += fixedcol::fmtF(ORIG[i], 15, 8) + (i < 3 ? " " : " FEET ");
      rec += fixedcol::fmtF(ORIG[4], 15, 8) + "}";
      out.line(rec);
    }

    // Each point is turned into longitude and latitude as its record is written: on
    // the largest case a list of them all would hold some 47 MB for nothing.
    const FeetToGeo frame(ORIG[1], ORIG[0]);
    const int npt = std::max(NPT, 0), ntrk = std::max(NTRK, 0);

    out.line("{DPAL " + count10(NPT));
    for (int i = 0; i < npt; ++i) {
      char* p = out.reserve(kPositionChars + 1 + 15);
      p = putPosition(p, toGeo(frame, PTX[i], PTY[i]));
      *p++ = ' ';
      out.endRecord(putGridNumber(p, PTV[i]));
    }
    out.line("}");

    out.line(std::string("{LINS ") + kQuote + "Flight Track" + kQuote + " " + count10(NTRK));
    for (int i = 0; i < ntrk; ++i)
      out.endRecord(putPosition(out.reserve(kPositionChars), toGeo(frame, TRKX[i], TRKY[i])));
    out.line("}");

    out.line(std::string("{LINM ") + kQuote + "Isopemps" + kQuote + " " + count10(NLIN));
    for (int l = 0; l < NLIN; ++l) {
      const PEMPLINE& line = PEMPLINES[l];
      out.line(count10(line.count));
      const int n = std::min<int>(line.count, static_cast<int>(std::min(line.x.size(), line.y.size())));
      for (int p = 0; p < n; ++p) {
        const LatLon g = toGeo(frame, line.x[static_cast<std::size_t>(p)], line.y[static_cast<std::size_t>(p)]);
        out.endRecord(putPosition(out.reserve(kPositionChars), g));
      }
    }
    out.line("}");
    out.line("{ENDF}");
    out.flush();  // here rather than in the destructor, which must not end the program
  }
  rt::closeChannel(IUNIT);
}

void WRPTGRID(const std::string& FNAME, const float* PTX, const float* PTY, const float* PTV,
              int NPT, const std::string& UNITW, int IUNIT, double ORGLON, double ORGLAT) {
  rt::openReplacement(IUNIT, fixedcol::trimRight(FNAME));
  rt::writeLine(IUNIT, titleRecord());
  // Written list-directed in the old writer: hence the blank before the record.
  std::string unit = UNITW;
  unit.resize(6, ' ');
  rt::writeLine(IUNIT, std::string(" {MTRC ") + kQuote + "Aircraft Noise" + kQuote + " " + kQuote + unit + kQuote + "}");
  rt::writeLine(IUNIT, "{DPAL " + count10(NPT));
  const FeetToGeo frame(ORGLAT, ORGLON);
  for (int i = 0; i < NPT; ++i) {
    const LatLon g = toGeo(frame, PTX[i], PTY[i]);
    rt::writeLine(IUNIT, fixedcol::formatText("(A,2(F12.8,A),F12.8,A)",
                                              {std::string("("), g.lon, std::string(","), g.lat,
                                               std::string(") "), static_cast<double>(PTV[i]), std::string(" ")}));
  }
  rt::writeLine(IUNIT, "}");
  rt::writeLine(IUNIT, "{ENDF}");
  rt::closeChannel(IUNIT);
}

}  // namespace trx
