// The footprint tables: filled once from the result file, then read by the map,
// the contour tracer and the point boom analysis. Indices are 1-based, as the
// tables are described: element (c, r) is column c (ray) of row r (time step).
#pragma once
#include <cstdint>
#include "trxfoot.h"

namespace trx {

template <typename T>
struct GridOf {
  T v[MAXSTEPS][MAXRAYS];
  T& operator()(int c, int r) { return v[r - 1][c - 1]; }
  const T& operator()(int c, int r) const { return v[r - 1][c - 1]; }
  T* row(int r) { return v[r - 1]; }
  const T* row(int r) const { return v[r - 1]; }
  T* data() { return &v[0][0]; }
  const T* data() const { return &v[0][0]; }
};
using FootGrid = GridOf<float>;
using RayGrid = GridOf<int32_t>;

struct FootDim {
  int32_t NROWS = 0;  // complete rows of the coordinate section
  int32_t NCOLS = 0;  // count of the last record before the section's end
};

// Planes: 0 working grid, 1 psf, 2 dBC, 3 dB (peak), 4 PLdB, 5 dBA, 6 dBE.
struct MetGrid {
  FootGrid plane[NMETRICS + 1];
  FootGrid& operator[](int k) { return plane[k]; }
  const FootGrid& operator[](int k) const { return plane[k]; }
};

// Six levels (index j, fastest) for each of the six metrics (index k).
struct Levels {
  float v[NMETRICS][NLEVELS];
  float& operator()(int j, int k) { return v[k - 1][j - 1]; }
  float operator()(int j, int k) const { return v[k - 1][j - 1]; }
};

struct FootXY {
  FootGrid XGRID, YGRID, ZGRID, TGRID;  // ground x, y, z (ft), arrival time (s)
  RayGrid RAYGRID;                      // record number * 256 + ray class
  FootGrid PHIGRID;                     // ray azimuth (deg)
  FootDim dim;                          // second copy, read by the cell search
};

struct TrajPts {
  float XTRAJ[MAXSTEPS], YTRAJ[MAXSTEPS], ZTRAJ[MAXSTEPS], TTRAJ[MAXSTEPS];
  int32_t NTRAJ = 0;
  FootDim dim;  // first copy, read by the map viewer and the default levels
};

struct PreTab {
  float PRETRAJ[MAXSTEPS][5];  // x, y, z, time, fifth value of each step
  int32_t NPRET = 0;
  float& at(int field, int step) { return PRETRAJ[step - 1][field - 1]; }
};

struct GeoOrig {
  float OLON = 0, OLAT = 0;    // 1000.0 when the file has no origin
  double LON0 = 0, LAT0 = 0;   // 0 when the file has no origin
};

struct FootTables {
  MetGrid METGRID;
  Levels LEVELS;
  FootXY FOOTXY;
  TrajPts TRAJPTS;
  PreTab PRETAB;
  GeoOrig GEOORIG;
};

// The one instance of the run (static storage, zero at program start).
FootTables& footTables();

// Back to the program-start state; for tests that read several cases in one process.
void resetFootTables();

}  // namespace trx
