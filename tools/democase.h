// A made-up but plausible footprint case, for trying the viewer out and for
// benchmarks: a supersonic level flight at 50,000 ft, Mach 1.3 accelerating to
// 1.6, with a short acceleration burst whose rays cross, so that the footprint
// folds over a band of rows (focus and post-focus rays there).
//
// The rays are straight lines normal to the Mach cone through a uniform
// atmosphere; the ground is a gently sloping plane. Everything is computed from
// closed formulas, so the same parameters always give the same bytes.
#pragma once
#include <string>
#include <vector>

#include "casewriter.h"

namespace democase {

// The flight and the frame.
constexpr double SOUND_SPEED = 968.0;        // ft/s at 50,000 ft, the same everywhere
constexpr double ALTITUDE = 50000.0;         // ft, level flight
constexpr double MACH_START = 1.3;
constexpr double MACH_RAMP = 0.1;            // slow acceleration over the whole flight
constexpr double MACH_BURST = 0.2;           // quick acceleration in the burst
constexpr int BURST_STEPS = 8;               // emission steps of the burst
constexpr double STEP_SECONDS = 1.0;         // one emission step per second
constexpr double FIRST_EMISSION = 100.0;     // s, emission time of row 1
constexpr int PRETRAJ_STEPS = 20;            // steps flown before row 1
constexpr double SWATH_DEG = 60.0;           // rays from -60 (left) to +60 (right) degrees
constexpr double GROUND_Z0 = 2300.0;         // ft, ground elevation under the track
constexpr double GROUND_SLOPE_Y = 0.003;     // rise of the ground per foot of y (northward)
constexpr double ORIGIN_LON = -117.8, ORIGIN_LAT = 34.9;
constexpr double FEET_PER_DEGREE = 364566.9291440676;
constexpr double DEG_PER_RAD = 57.29577951308232;

// Rays beyond the lateral cut-off azimuth carry no boom: class 0, no signature,
// metrics 0. The cut-off widens with the Mach number.
double cutoffDeg(double mach);
// Mach number of emission step `row` (1-based) of a flight of `rows` steps.
double machAt(int row, int rows);
// First row of the acceleration burst.
int burstRow(int rows);

// The index capacity of the viewer is 584000 records; cases bigger than this
// many rays give signatures to every k-th row only.
constexpr long SIG_BUDGET = 292000;

struct Params {
  int rows = 300;       // emission steps, 1 to 8000
  int rays = 41;        // rays per step, 1 to 365
  // Signatures go to rows 1, 1 + k, 1 + 2k, ... and to every row of the focus
  // band; the other rays keep record number 0. 0: k = 1 up to SIG_BUDGET rays,
  // else the smallest k that keeps the regular rows within it (10 for 8000 x 365).
  int sigRowStep = 0;
  // Keep the signatures themselves in Case::sig. Without them (a large case
  // would hold some 400 MB) signatureOf builds each one when it is needed.
  bool keepSignatures = true;
};

// The largest case the viewer takes.
Params largeParams();

struct Case {
  casewriter::CaseData data;
  std::vector<casewriter::IndRecord> ind;   // record i (1-based) at ind[i - 1]
  std::vector<casewriter::SigRecord> sig;
  std::vector<casewriter::EnsRecord> ens;
  std::vector<float> sigDuration;           // N-wave duration of each record, seconds
  int sigRowStep = 1;                       // the step actually used
  int foldFirstRow = 0, foldLastRow = 0;    // rows holding focus/post-focus rays; 0: none
};

// Throws std::invalid_argument when the sizes are out of range.
Case makeDemoCase(const Params& p);

// A demo signature: 200 samples evenly spaced from time 0, quiet (overpressure 0)
// for the first SIG_QUIET_BEFORE + 1 and the last SIG_QUIET_AFTER + 1 samples, with
// an N-wave of peak `psf` and duration `dur` (seconds) between. The front shock
// rises right after sample 45, which the point display takes as its time zero, so
// a display that starts a little before zero shows the whole wave; and booms that
// the display combines end quiet, as each of them does.
constexpr int SIG_QUIET_BEFORE = 44;
constexpr int SIG_QUIET_AFTER = 24;
casewriter::SigRecord quietNWave(float dur, float psf);

// The signature of record `record` (1-based): the padded N-wave above, of the
// record's peak and duration. Its times run from the boom's own start at 0, as result
// files have them: the point boom combination shifts each boom by its ground arrival
// time, and absolute times would count that shift twice. The same as sig[record - 1].
casewriter::SigRecord signatureOf(const Case& c, std::size_t record);

// Writes dir/name.qwk, .ind, .sig and .ens and returns their paths. Throws
// std::runtime_error naming the file that could not be written. The files are
// written through a buffer, never built whole in memory.
std::vector<std::string> saveDemoCase(const Case& c, const std::string& dir, const std::string& name);

}  // namespace democase
