// The map overlay: the user's own markers and lines from "corr.txt", given in
// latitude and longitude and held in footprint feet for the whole run.
#pragma once
#include <array>

#include "trxfoot.h"

namespace trx {

constexpr const char* OVERLAYFILE = "corr.txt";

// Feet per degree of the overlay (not the 364566.93 of the cursor panel's conversion:
// overlays have always been placed with this one).
constexpr double OVLFTPERDEG = 364560.0;
constexpr double OVLDEGPERRAD = 57.2957795131;

struct Overlay {
  bool OVLON = false;  // "corr.txt" existed at the start
  int NMARK = 0;
  float MARKX[OVLMARKS] = {}, MARKY[OVLMARKS] = {};
  int MARKSYM[OVLMARKS] = {};
  int NOVL = 0;
  int OVLNPT[OVLLINES] = {};                     // points held of each polyline
  float OVLX[OVLLINES][OVLPOINTS] = {}, OVLY[OVLLINES][OVLPOINTS] = {};
  std::array<double, 4> OVLBOX{};                // xmin, ymin, xmax, ymax of the line points
  // What the file held beyond the tables (read past, not drawn).
  long long MARKDROPPED = 0, LINESDROPPED = 0, POINTSDROPPED = 0;
};

Overlay& overlay();

// The main routine's step: reads "corr.txt" from the working directory when it
// exists, with its origin taken from the result file (GEOOK), else from the case's
// .org file, else from its own first line. A number that cannot be read or an early
// end ends the run with the input/output error box. What did not fit the tables is
// said on standard output.
void readOverlay();

// Latitude and longitude (degrees) to overlay feet about an origin.
void overlayFeet(double lat, double lon, double olat, double olon, float& x, float& y);

// True when the overlay has line points to zoom to: OVLBOX is then a box (possibly
// of zero width or height). False without "corr.txt" or without line points: the
// End key then leaves the view as it is.
bool overlayHasBox();

// The map pass's overlay layer: each polyline, then each marker, in the current
// colour; nothing when there is no overlay.
void overlayStep();

}  // namespace trx
