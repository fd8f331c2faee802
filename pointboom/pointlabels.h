// The point display's texts: the ray line, the label lines in their fixed-column
// formats (a number too wide for its field fills it with asterisks), the boom type
// names, and where the label lines stand.
#pragma once
#include <array>
#include <string>

#include "pointboom/pointdata.h"

namespace trx {

constexpr int PBRAYLEN = 54;
// Lengths of label lines 1..5.
constexpr std::array<int, PBLABELS> PBLINELEN = {80, 79, 84, 75, 80};

// The twelve-character name of boom type 1..7; twelve blanks for any other code, which
// the name table does not cover.
std::string boomTypeLabel(int type);

// "Ray coming from " azimuth (F5.1) " degrees, elevation " elevation (F5.1) " degrees".
std::string rayLine(float azimuth, float elevation);

// Line 1: emission time, azimuth, aircraft position (thousands of feet), and the Mach
// number only when it is at least 1.
std::string labelLine1(float tac, float phi, const std::array<float, 3>& acKft, float mach);
// Line 2: Pmax, Pmin (three decimals unless the larger magnitude is above 0.1 psf),
// arrival time, ground position in thousands of feet (XPT, YPT in feet).
std::string labelLine2(float pmax, float pmin, float tg, float XPT, float YPT);
// Line 3: peak level from the maximum overpressure (0 when that is not above 0),
// flat, C and A weighted exposure levels and loudness, each behind its name.
std::string labelLine3(const std::array<float, 5>& lev);
// Line 5 (coordinate mode 2): longitude, latitude and ground elevation.
std::string labelLine5(double lon, double lat, float ZPT);

// Line 4 at stage L. While the counter is above 0 turbulence is switched off and the
// line keeps its text; otherwise it becomes the ray line, followed in mode "time "
// with turbulence on by the turbulence strength.
void stageLine4(PointDisplayState& st, const std::string& PBRAY, std::string& line4);

// Texts of the display and its message box.
constexpr const char* PB_NOBOOM_CAPTION = "Tarvix6 File System";
constexpr const char* PB_NOBOOM_TEXT = "There ain't no boom there\rTry again.  Hit OK to proceed";
constexpr const char* PB_HELP_TEXT = "F1: Help        ";
constexpr const char* PB_ESC_TEXT = "ESC: Back to Map";
constexpr int PB_WINTEXT_X = 7000, PB_HELP_TEXT_Y = 2350, PB_ESC_TEXT_Y = 2700;
constexpr const char* PB_TIME_XTITLE = "Time, milliseconds";
constexpr const char* PB_TIME_YTITLE = "Overpressure, psf";
constexpr const char* PB_SPEC_XTITLE = "Frequency, Hz";
// The superscript two is the single byte 0xB2 of the Windows code page; the screen
// shows it as "²".
constexpr const char* PB_ESD_YTITLE = "Energy Spectral Density, psf\xB2-sec/Hz";
constexpr const char* PB_RSS_YTITLE = "Residual Shock Spectrum, psf";

// Vertical position of label line 1..5 as a fraction of the window height; a negative
// value for line 5 in coordinate mode 1, where it is not drawn.
float labelY(int line, int PBCOORD);
// Character size factor f: 1.0 in coordinate mode 1, 0.8 in mode 2.
float charSizeFactor(int PBCOORD);

}  // namespace trx
