// The map's keys that leave the map for the point display (R, P, L) and the help
// window that the map and the point display share (F1 and its close box).
#pragma once
#include <functional>
#include <string>

namespace trx {

// What the map does after a request: back to the wait, or the key panel and the
// map pass (the point display has drawn over the whole window).
enum class AfterRequest { Wait, Redraw };

// R: the stored signature of the footprint ray under the cursor. Acts only with
// signature records, the cursor inside the footprint and a record of exactly the
// ray's emission time and azimuth (the first such record in file order).
AfterRequest storedBoomRequest();
// P: a point by x and y in feet, from two script numbers or dialog 104. Acts only
// with signature records.
AfterRequest pointByXYRequest();
// L: a point by longitude and latitude, from two script numbers or dialog 106. Acts
// only with signature records and geographic data.
AfterRequest pointByLonLatRequest();

// F1: opens the help window with the map's help, or brings it to the top when open.
void helpWindowKey();
// The close box of the help window.
void helpWindowClosed();

// The point display the requests call, with PTBOOM's arguments but the case label,
// which only PTBOOM's tables show. PTBOOM itself unless a test has put a stand-in in
// its place (an empty function puts PTBOOM back).
using PointDisplay = std::function<void(int& ICASE, float& XPT, float& YPT, float& ZPT, bool& HELPON,
                                        int& HELPWIN, bool& SCRIPTON, const std::string& RUNNAME, bool GEOOK,
                                        const std::string& PTHELP)>;
void setPointDisplay(PointDisplay display);
// PTBOOM back in its place, as a new process starts.
void resetPointDisplay();

}  // namespace trx
