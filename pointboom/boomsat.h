// The booms at an arbitrary ground point: the footprint cells that contain it, the
// signature, levels and ray data of each boom interpolated from the four corner rays
// of its cell, the choice of the boom whose data are shown, and the combination of
// all booms' signatures and levels into one. While the event script runs, each
// computation also writes the boom file (case_XXXXXXXX_YYYYYYYY.bms) with every
// boom's own interpolated signature.
#pragma once
#include <span>
#include <string>

#include "pointboom/cellsearch.h"
#include "trxfoot.h"

namespace trx {

// No-data values of a corner ray without a stored signature.
constexpr float NODATA_TAC = 99999.0f;
constexpr float NODATA_PHI = 9999.0f;
constexpr float NODATA_LEVEL = 0.01f;  // maximum overpressure and each energy

// One corner ray of the boom being built. Corner order: (m, l), (m+1, l), (m, l+1),
// (m+1, l+1). Levels are held as energies 10^(L/10): flat, A, C weighted, PL.
struct CornerData {
  float tac = 0, phi = 0, psf = 0;
  float energy[4] = {};
  float ac[3] = {};
  float dcos[3] = {};
  float sigt[SIGPTS] = {};
  float sigp[SIGPTS] = {};
};

// The work block of BOOMSAT, rebuilt by every call. Per-boom arrays are indexed by
// boom number - 1 (hit order).
struct BoomWork {
  HitList hits;
  CornerData corner[4];
  bool CFLAGS[MAXBOOMS][3] = {};  // carpet, focus, post-focus corner seen
  // Some corner ray of the boom has a stored signature. Decided from the corners, not
  // from the interpolated azimuth: weights that do not sum to 1 exactly in single
  // precision blend four no-data azimuths into something near but not equal 9999.
  bool HASDATA[MAXBOOMS] = {};
  float TGB[MAXBOOMS] = {}, ZGB[MAXBOOMS] = {}, TACB[MAXBOOMS] = {}, PHIB[MAXBOOMS] = {};
  float LEVB[MAXBOOMS][5] = {};   // maximum overpressure, then the four energies
  float DCOSB[MAXBOOMS][3] = {};  // ray direction cosines at the ground
  float ACB[MAXBOOMS][3] = {};    // aircraft x, y, z
  float CORNERTAC[MAXBOOMS][4] = {}, CORNERPHI[MAXBOOMS][4] = {};  // after the fill
  float BSIGT[MAXBOOMS][SIGPTS] = {}, BSIGP[MAXBOOMS][SIGPTS] = {};
  int BOOMORDER[MAXBOOMS] = {};   // boom numbers (1-based) by arrival time
  int NBOOM = 0;
  int CHOSEN = 0;                 // boom number of the chosen boom
};

// The work block as the last call left it (for inspection).
const BoomWork& boomWork();
// The work block as before the first call, for a new run.
void resetBoomWork();

// The booms at (XPT, YPT). Reads the footprint tables and records of the signature
// files on channels 8, 9 and 10. NPTS = 0 when no footprint cell contains the point;
// then nothing else is changed. Otherwise TSIG/PSIG hold the combined signature
// (NPTS points, at most MAXCOMBPTS), LEVREC words 1-3 the ground x, y and arrival time
// of the last index record read, word 4 the point's maximum overpressure and words
// 5-8 its flat, A, C weighted and perceived-loudness levels; the other outputs are
// those of the chosen boom. With INSCRIPT the boom file is written in the working
// directory on channel CH_BOOMFILE; its name starts with CASENAME up to its first blank.
void BOOMSAT(float XPT, float YPT, float& ZPT, float& TGP, std::span<float, MAXCOMBPTS> TSIG,
             std::span<float, MAXCOMBPTS> PSIG, int& NPTS, std::span<float, 3> ENSP, float& TACP,
             float& PHIP, int& ITYPE, std::span<float, 8> LEVREC, std::span<float, 3> ACP,
             bool INSCRIPT, const std::string& CASENAME);

// Adds a 200-point signature (TS, PS), its times shifted by DELAY, into the combined
// signature where the two overlap, first carrying the combined time axis on at the
// spacing of its last 200-point block to the end of the added signature. Needs
// NPTS >= 200; the time axis is never carried beyond MAXCOMBPTS points.
void SIGADD(std::span<float, MAXCOMBPTS> TSIG, std::span<float, MAXCOMBPTS> PSIG, int& NPTS,
            std::span<const float, SIGPTS> TS, std::span<const float, SIGPTS> PS, float DELAY);

// The boom file's name for a point: CASENAME up to its first blank, "_" and
// "00000000_00000000.bms" carrying the signs and the integer parts of x and y.
std::string boomFileName(const std::string& CASENAME, float XPT, float YPT);

}  // namespace trx
