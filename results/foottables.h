// The footprint tables: filled once from the result file, then read by the map,
// the contour tracer and the point boom analysis. Indices are 1-based, as the
// tables are described: element (c, r) is column c (ray) of row r (time step).
#pragma once
#include <cmath>
#include <cstdint>
#include "trxfoot.h"

#ifdef DRAL_CHECK_INDEX
#include <cstdio>
#include <cstdlib>
#endif

namespace trx {

// In the builds that look for memory faults, an index outside the table stops the
// program at once: the tables are one static object, so a sanitizer would not see a
// write that runs from one row into the next.
inline void checkIndex([[maybe_unused]] int i, [[maybe_unused]] int n, [[maybe_unused]] const char* what) {
#ifdef DRAL_CHECK_INDEX
  if (i < 1 || i > n) {
    std::fprintf(stderr, "footprint table: %s index %d outside 1..%d\n", what, i, n);
    std::abort();
  }
#endif
}

template <typename T>
struct GridOf {
  T v[MAXSTEPS][MAXRAYS];
  T& operator()(int c, int r) { return v[at(c, r)][c - 1]; }
  const T& operator()(int c, int r) const { return v[at(c, r)][c - 1]; }
  T* row(int r) { return v[rowAt(r)]; }
  const T* row(int r) const { return v[rowAt(r)]; }
  T* data() { return &v[0][0]; }
  const T* data() const { return &v[0][0]; }

 private:
  static int rowAt(int r) {
    checkIndex(r, MAXSTEPS, "row");
    return r - 1;
  }
  static int at(int c, int r) {
    checkIndex(c, MAXRAYS, "column");
    return rowAt(r);
  }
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
  FootGrid& operator[](int k) {
    checkIndex(k + 1, NMETRICS + 1, "plane");
    return plane[k];
  }
  const FootGrid& operator[](int k) const { return const_cast<MetGrid&>(*this)[k]; }
};

// Six levels (index j, fastest) for each of the six metrics (index k).
struct Levels {
  float v[NMETRICS][NLEVELS];
  float& operator()(int j, int k) {
    checkIndex(j, NLEVELS, "level");
    checkIndex(k, NMETRICS, "metric");
    return v[k - 1][j - 1];
  }
  float operator()(int j, int k) const { return const_cast<Levels&>(*this)(j, k); }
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
  float& at(int field, int step) {
    checkIndex(field, 5, "field");
    checkIndex(step, MAXSTEPS, "step");
    return PRETRAJ[step - 1][field - 1];
  }
};

// OLON and OLAT when the result file has no origin: no longitude at all.
constexpr float NOORIGIN = 1000.0f;

struct GeoOrig {
  float OLON = 0, OLAT = 0;    // NOORIGIN when the file has no origin
  double LON0 = 0, LAT0 = 0;   // 0 when the file has no origin
  // Whether OLON is a longitude, below 360 degrees either way: not for NOORIGIN, nor
  // for an origin of exactly 360 degrees.
  bool hasOrigin() const { return std::fabs(OLON) < 360.0f; }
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
