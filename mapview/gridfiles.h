// Grid files: the values of the metric shown at a list of footprint points, the flight
// track and the isopemp lines, every position as longitude and latitude.
#pragma once
#include <string>
#include <vector>

namespace trx {

// One isopemp line: its points in feet, in the order of the line. `count` is what the
// file says of the line; a count of 0 or less has no points.
struct PEMPLINE {
  int count = 0;
  std::vector<float> x, y;
};

// Writes one grid file on channel IUNIT, replacing an earlier file of that name whole
// or not at all. MDESC and UNITW are left-adjusted in place.
// ORIG: longitude and latitude of the origin, then three values that only the
// Cartesian origin record (written when CART) shows.
void WRGRID(const std::string& FNAME, const float* PTX, const float* PTY, const float* PTV,
            int NPT, std::string& UNITW, int IUNIT, const double ORIG[5], int NTRK,
            const float* TRKX, const float* TRKY, int NLIN, const PEMPLINE* PEMPLINES,
            std::string& MDESC, bool CART);

// The older writer of the same family, for a plain point list (no track, no lines).
void WRPTGRID(const std::string& FNAME, const float* PTX, const float* PTY, const float* PTV,
              int NPT, const std::string& UNITW, int IUNIT, double ORGLON, double ORGLAT);

// A number of the point, track and isopemp records: its F15.8 text without the blanks
// around it, or fifteen asterisks when it does not fit.
std::string gridNumber(double v);

}  // namespace trx
