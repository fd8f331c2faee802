// The point request without its window: fetching a stored signature or computing the
// booms at a ground point, the point without a boom, and the preparation of a boom for
// display (ray direction, peak overpressures, times in milliseconds from sample 45,
// label lines). The display calls these in the order of a request and does the
// sounds, graphics and event loop itself.
#pragma once
#include <string>

#include "pointboom/pointdata.h"

namespace trx {

// Sets the first PBCLEARPTS samples of times and overpressures to 0.
void clearSignature(PbSig& sig);

// Stored signature ICASE (>= 1): index, signature and ray-direction records ICASE.
// XPT and YPT become the record's ground position; ZPT is not touched. PBNPTS and
// PBNG become 200. A record that a file lacks ends the program (input failure).
void retrieveStored(int ICASE, float& XPT, float& YPT, PointData& pd, PbSig& sig);

// The booms computed at (XPT, YPT) by BOOMSAT. Returns false when no footprint cell
// contains the point (PBNPTS = 0); else ZPT becomes the boom's ground elevation,
// PBLEV the point's levels, PBMACH 0 and PBNG the samples to draw. scriptOn is the
// script flag BOOMSAT sees (it writes the boom file when true); runName the case name.
bool retrieveComputed(float XPT, float YPT, float& ZPT, bool scriptOn,
                      const std::string& runName, PointData& pd, PbSig& sig);

// The samples drawn of a computed signature (times in seconds): with k the last
// sample up to PBNPTS whose time is above 0, 200 when k <= 200 or when every
// overpressure after sample 200 up to k is exactly 0, else k.
int drawnSamples(const PbSig& sig);

// After a computed point without a boom, in script mode: the next three script lines
// are dropped. When the script ends within them, script mode ends and the script is
// closed (scriptOn becomes false). Does nothing when scriptOn is false.
void dropScriptLinesAfterNoBoom(bool& scriptOn);

// Outcome of a request's retrieval.
enum class PointRetrieval {
  Boom,    // a boom to show: prepare and display it
  NoBoom,  // a computed point without a boom: ICASE is now -2; the display returns
};

// Steps of a request that need no window, in order: coordinate mode 2 when GEOOK,
// the per-request state reset, the cleared signature, the retrieval, and for a point
// without a boom ICASE = -2 and the dropped script lines. The sound tests, graphics
// set-up and whoosh sound are the display's.
PointRetrieval retrievePoint(int& ICASE, float& XPT, float& YPT, float& ZPT, bool& SCRIPTON,
                             const std::string& runName, bool GEOOK, PointDisplayState& st,
                             PointData& pd, PbSig& sig);

// The ray's azimuth and elevation in degrees from its direction cosines at the ground.
void rayDirection(const std::array<float, 3>& dcos, float& azimuth, float& elevation);

// Preparation of a boom: ray direction and ray line, Pmax and Pmin over PBNPTS
// samples (from -100 and 100), every time turned into milliseconds relative to
// sample 45, the aircraft position in thousands of feet, and label lines 1, 2, 3 and,
// in coordinate mode 2, 5 (lon and lat: XY2LL of the ground point, from the caller).
// Line 4 is set by stage L.
PointPrep preparePoint(const PointData& pd, PbSig& sig, float XPT, float YPT, float ZPT,
                       int PBCOORD, double lon, double lat);

}  // namespace trx
