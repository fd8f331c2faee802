// Shared parameters of the footprint viewer: every fixed table size lives here, and the
// numbers of the program's file channels.
#pragma once

namespace trx {

constexpr int MAXRAYS = 365;         // columns of a footprint grid (rays per emission step)
constexpr int MAXSTEPS = 8000;       // rows of a footprint grid (emission time steps)
constexpr int NMETRICS = 6;          // psf, dBC, dB, PLdB, dBA, dBE
constexpr int NLEVELS = 6;           // contour levels per metric
constexpr int QWKBUFWORDS = 10000;   // result-file record buffer, in 4-byte words
constexpr int NSMAX = 65536;         // spectrum samples
constexpr int MAXSIGREC = 584000;    // signature index records kept
constexpr int SIGPTS = 200;          // points of one stored signature
constexpr int MAXCOMBPTS = 2176;     // points of a combined signature
constexpr int MAXHITS = 28;          // footprint cells kept for one ground point
constexpr int MAXBOOMS = 5;          // booms combined at one ground point
constexpr int CNTCAP = 584000;       // points and polylines of the map's contour store
constexpr int CNTREADPTS = 2176;     // points of one polyline handed over by the contour reader
constexpr int TRACK2PTS = MAXSTEPS + 1;  // pre-trajectory steps plus the first trajectory point

// The program's file channels, one number each. The settings file is read at the start
// and written at the end; in between its channel serves the contour scratch files.
constexpr int CH_AUX = 1;        // the settings file (.aux), and the contour scratch file
constexpr int CH_RESULT = 3;     // the result file (.qwk)
constexpr int CH_MAPTABLE = 4;   // the map's table file (.pdx)
constexpr int CH_SIGIND = 8;     // signature index (.ind)
constexpr int CH_SIGSIG = 9;     // stored signatures (.sig)
constexpr int CH_SIGENS = 10;    // ray directions (.ens)
constexpr int CH_PTTABLE = 11;   // the point display's table file
constexpr int CH_OVERLAY = 17;   // the overlay file "corr.txt"
constexpr int CH_ORIGIN = 18;    // the case's origin file (.org)
constexpr int CH_AC2GRND = 19;   // the aircraft-to-ground file "ac2grnd.txt"
constexpr int CH_SCRIPT = 20;    // the event script, read by the map and the point display
constexpr int CH_BOOMFILE = 21;  // the point display's boom file (.bms)
constexpr int CH_GRID = 23;      // the grid file (.grd)
constexpr int CH_GRIDCART = 24;  // the grid file with the Cartesian origin (_CART.grd), written beside it
constexpr int CH_STATUS = 69;    // the status file

// Contour tracer work block.
constexpr int CNTMAXLINE = 50000;    // points of the polyline being traced, held at one time
constexpr int CNTFLAGWORDS = 802;    // edge-flag words per column, ten rows to a word: 8020 rows
constexpr int CNTSIGNCOLS = 60;      // sign grid of the block being scanned: nodes per row...
constexpr int CNTSIGNROWS = 802;     // ... and rows
constexpr int CNTMAXBLK = 10;        // blocks per direction
constexpr float CNTMISSING = 9.0e34f;  // grid values above this are missing

// The map overlay's tables.
constexpr int OVLMARKS = 100;   // markers
constexpr int OVLLINES = 20;    // polylines
constexpr int OVLPOINTS = 30;   // points of one polyline

// Point display.
constexpr int PBSIGROOM = MAXCOMBPTS;  // samples of the point display's signature block
constexpr int PBCLEARPTS = 2048;       // samples of the signature set to 0 by every request
constexpr int PBSPECROOM = 32896;      // lines of each spectrum, with room for the maxima
constexpr int PBCOUNTMAX = 12;         // the counter keys' upper limit
constexpr int PBXTICKS = 9;            // time-axis ticks
constexpr int PBYTICKS = 7;            // overpressure-axis ticks
constexpr int PBLABELS = 5;            // label lines
constexpr int PBTABLENAME = 255;       // characters of a table file name read from the script
// The halving and doubling keys stop at these factors, so that the axis rules always
// see finite positive numbers (powers of two: the factors stay exact).
constexpr float PBSCALEMIN = 1.0f / 1099511627776.0f;  // 2^-40
constexpr float PBSCALEMAX = 1099511627776.0f;         // 2^40
// The spectrum floor factor (keys n and m, by tens) stays within these bounds, so the
// lower limit of a spectrum axis stays positive and below its upper limit. The floor is
// the factor times 1e-5 of the top for the energy spectral density and times 0.001 for
// the residual shock spectrum, so each mode reaches a tenth of the top at its own bound.
constexpr float PBDYNMIN = 1.0e-20f;
constexpr float PBDYNMAX_ESD = 1.0e4f;
constexpr float PBDYNMAX_RSS = 100.0f;

constexpr int TITLELINES = 5;
constexpr int TITLEWIDTH = 58;

}  // namespace trx
