// Metric set-up: what the map of one metric needs before the map window is drawn:
// the data extents (once per run), the row spans of valid values, the masking of
// invalid values (option x), the value range, the levels in use, the metric's unit
// and name, and the contour polylines of the working grid in feet.
//
// Each entry returns to its caller, which goes on with the window set-up, the key
// panel and the map pass.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "results/metrics.h"
#include "trxfoot.h"

namespace trx {

// The contour polylines of the last tracing, flat, in the order they were read.
// Polyline i (1-based) has its points at CLX/CLY[CLSTART[i-1]-1 .. CLSTART[i]-2]
// (1-based point indices in CLSTART, as the map reads them) and level index CLLEVEL[i-1].
struct CntLines {
  int NCLINE = 0;
  int CLSTART[CNTCAP + 1];        // entry NCLINE + 1 is one past the last point
  int CLLEVEL[CNTCAP];
  float CLX[CNTCAP], CLY[CNTCAP];  // feet
  float XP[CNTREADPTS], YP[CNTREADPTS];  // the reader's buffers (frame coordinates)
  long long CLDROPPED = 0;        // points of the last tracing that did not fit
};

struct RowSpan {
  int first = 0, last = 0;  // first and last column holding a valid value
};

// The value range of a grid without a valid value: the range's search starts from it.
constexpr double NOVALMIN = 100000.0, NOVALMAX = 0.0;

// The map's tables that the set-up writes.
struct MapTables {
  std::array<RowSpan, MAXSTEPS> ROWSPAN;  // row r at ROWSPAN[r - 1]
  // The pre-trajectory steps followed by the first trajectory point; PRETAB's NPRET
  // counts its points once the first set-up has run.
  float TRACK2X[TRACK2PTS], TRACK2Y[TRACK2PTS];
  double VALMIN = NOVALMIN, VALMAX = NOVALMAX;  // valid values of the working grid
  std::string METUNIT, METNAME;           // of the metric shown
  CntLines CNTLINES;

  RowSpan& rowSpan(int r) { return ROWSPAN[r - 1]; }
};

MapTables& mapTables();
// The tables' small fields as a new process has them: value range, unit and name, no
// contour lines and none dropped. The arrays stay: they are only read up to the counts
// of the grid and of the lines, and every set-up writes them first.
void resetMapTables();

// Masking value of invalid working-grid values (option x); the tracer takes it as missing.
constexpr float MASKVALUE = 1.0e38f;

// A working-grid value is valid from 0.01 to 1.0e30 (the single-precision numbers
// nearest to them, both included); a value that is not a number is invalid.
bool validValue(float v);

// The first set-up, once per run after the overlay has been read: extents, HOMEBOX
// and VIEWBOX, TRACK2, the label defaults, then what every set-up does.
void metricSetupFirst();
// The level step (F12), after IMETRIC has been stepped and its plane copied into
// plane 0: the metric's levels, row spans, masking, value range, unit and name, and
// the contours. View, home box, label positions and TRACK2 stay.
void metricSetupLevelStep();
// The contour step (F4), after the levels dialog has set CURLEV and NLEV.
void metricSetupContourStep();

// The contour file's frame: the map traces the working grid onto 0..CNTFRAME both ways
// and reads the lines back into feet from there.
constexpr float CNTFRAME = 5.0f;

// (count - 1) / CNTFRAME: the count less one in single precision, divided in double,
// stored single; the factor from the contour file's frame to grid positions.
float frameFactor(int count);

// A frame point (u, v) of the contour file (0..CNTFRAME each way) in feet, by bilinear
// interpolation of XGRID and YGRID; fc and fr are the frame factors of NCOLS and NTRAJ.
// Never reads beyond column ncols or row nrows.
void frameToFeet(float u, float v, float fc, float fr, int ncols, int nrows, float& x, float& y);

// One polyline read back from the contour file: its n points in the file's frame, in
// the reader's buffers until the next line is read, and the line id it was traced
// with (the number of its level, from 1).
struct TracedLine {
  const float* xp = nullptr;
  const float* yp = nullptr;
  int n = 0, id = 0;
  float fc = 0, fr = 0;        // the frame factors of NCOLS and NTRAJ
  int ncols = 0, nrows = 0;    // the grid's counts, kept inside the tables
  // Point k (from 0) in feet.
  void toFeet(int k, float& x, float& y) const { frameToFeet(xp[k], yp[k], fc, fr, ncols, nrows, x, y); }
};

// Traces levels[0 .. nlev-1] of the working grid (plane 0) onto the scratch channel
// CH_AUX, level k with line id k, then reads the file back and hands `use` each
// polyline that has points, in file order; the channel is closed at the end. The
// reader's buffers are the map tables' CNTLINES.XP and YP: the stored lines are not
// touched here.
void traceContours(const float* levels, int nlev, const std::function<void(const TracedLine&)>& use);

}  // namespace trx
