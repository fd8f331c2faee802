// The settings file of a case (case name + ".aux"): the five title lines with their
// lengths, the three label positions and six contour levels for each of the six
// metrics, carried from one run of the case to the next. It is the program's only
// persistent state.
//
// Records, one per line, in fixed columns:
//   1-5   (A58,I5)   title line and its length
//   6-8   (2F10.2)   scale bar, legend and title block position x, y
//   9-14  (6F10.2)   the six levels of metrics 1-6, or (6F10.4) when the largest of
//                    the six is not above 1.0; read back as (6F10.0)
#pragma once
#include <string>

#include "mapview/mapstate.h"

namespace trx {

constexpr int AUXRECORDS = TITLELINES + NLABELS + NMETRICS;

// Start of the run, before the result file is read. AUXOK tells whether the file
// exists; when it does, its titles, title lengths and label positions replace the
// state's, its 36 levels are held aside in AUXLEVELS (to replace the result-file
// reader's defaults once that has run), CURLEV takes the levels of metric 1 and NLEV
// is 6. Without the file NLEV is 0. A field that cannot be read, or fewer than 14
// records, ends the program with the input/output error box.
void readSettingsFile(MapState& S, const std::string& path);

// End of the run, after the kit is closed: the titles, label positions and the
// levels of every metric (LEVELS) as they are now. The file is replaced whole or
// not at all; a failure ends the program with its input/output failure number.
void writeSettingsFile(const MapState& S, const std::string& path);

// The 14 records that writeSettingsFile writes, without their line ends.
std::string settingsRecord(const MapState& S, int record);

// A value in w columns with d decimals; one too wide for that is written with
// fewer decimals, or in exponent form, so that an F input field reads it back
// rather than meeting asterisks.
std::string readableField(double v, int w, int d);

}  // namespace trx
