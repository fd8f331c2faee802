#include "mapview/gridfiles.h"

#include <algorithm>

#include "platform/channels.h"
#include "platform/fixedcol.h"
#include "results/coords.h"

namespace trx {

namespace {

// Leading blanks moved to the end, as the record wants the text from its first letter.
void leftAdjust(std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos || first == 0) return;
  s = s.substr(first) + std::string(first, ' ');
}

// F15.8 without its blanks, or fifteen asterisks.
void appendGridNumber(std::string& rec, double v) {
  const std::string text = fixedcol::fmtF(v, 15, 8);
  if (text.find('*') != std::string::npos) {
    rec.append(15, '*');
    return;
  }
  const std::size_t first = text.find_first_not_of(' ');
  if (first != std::string::npos) rec.append(text, first, std::string::npos);
}

struct LatLon {
  double lat = 0, lon = 0;
};

LatLon toGeo(float x, float y, double orgLat, double orgLon) {
  LatLon g;
  FT2GEO(static_cast<double>(x), static_cast<double>(y), orgLat, orgLon, g.lat, g.lon);
  return g;
}

void position(std::string& rec, const LatLon& g) {
  rec += '(';
  appendGridNumber(rec, g.lon);
  rec += ',';
  appendGridNumber(rec, g.lat);
  rec += ')';
}

std::string count10(int n) { return fixedcol::fmtI(n, 10, 10); }

const char kQuote = '"';

std::string titleRecord() { return fixedcol::formatText("('{TITL Grid Vers ',I4,' ',I4,'}')", {2, 21}); }

}  // namespace

std::string gridNumber(double v) {
  std::string s;
  appendGridNumber(s, v);
  return s;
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
    const double orgLon = ORIG[0], orgLat = ORIG[1];
    const int npt = std::max(NPT, 0), ntrk = std::max(NTRK, 0);

    std::string rec;
    out.line("{DPAL " + count10(NPT));
    for (int i = 0; i < npt; ++i) {
      rec.clear();
      position(rec, toGeo(PTX[i], PTY[i], orgLat, orgLon));
      rec += ' ';
      appendGridNumber(rec, PTV[i]);
      out.line(rec);
    }
    out.line("}");

    out.line(std::string("{LINS ") + kQuote + "Flight Track" + kQuote + " " + count10(NTRK));
    for (int i = 0; i < ntrk; ++i) {
      rec.clear();
      position(rec, toGeo(TRKX[i], TRKY[i], orgLat, orgLon));
      out.line(rec);
    }
    out.line("}");

    out.line(std::string("{LINM ") + kQuote + "Isopemps" + kQuote + " " + count10(NLIN));
    for (int l = 0; l < NLIN; ++l) {
      const PEMPLINE& line = PEMPLINES[l];
      out.line(count10(line.count));
      const int n = std::min<int>(line.count, static_cast<int>(std::min(line.x.size(), line.y.size())));
      for (int p = 0; p < n; ++p) {
        rec.clear();
        position(rec, toGeo(line.x[static_cast<std::size_t>(p)], line.y[static_cast<std::size_t>(p)], orgLat, orgLon));
        out.line(rec);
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
  rt::openOutput(IUNIT, fixedcol::trimRight(FNAME));
  rt::writeLine(IUNIT, titleRecord());
  // Written list-directed in the old writer: hence the blank before the record.
  std::string unit = UNITW;
  unit.resize(6, ' ');
  rt::writeLine(IUNIT, std::string(" {MTRC ") + kQuote + "Aircraft Noise" + kQuote + " " + kQuote + unit + kQuote + "}");
  rt::writeLine(IUNIT, "{DPAL " + count10(NPT));
  for (int i = 0; i < NPT; ++i) {
    const LatLon g = toGeo(PTX[i], PTY[i], ORGLAT, ORGLON);
    rt::writeLine(IUNIT, fixedcol::formatText("(A,2(F12.8,A),F12.8,A)",
                                              {std::string("("), g.lon, std::string(","), g.lat,
                                               std::string(") "), static_cast<double>(PTV[i]), std::string(" ")}));
  }
  rt::writeLine(IUNIT, "}");
  rt::writeLine(IUNIT, "{ENDF}");
  rt::closeChannel(IUNIT);
}

}  // namespace trx
