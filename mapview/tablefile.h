// The map's text outputs of the metric shown (F7): the table file and, when the
// result file carries a geographic origin, the two grid files.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "mapview/gridfiles.h"
#include "trxfoot.h"

namespace trx {

// What the command keeps from one F7 to the next (read by nothing else).
struct TableFileState {
  std::string PDXNAME;  // the table file's name without directory, never cut
  float GRIDMIN = 0;
  std::string GRIDUNIT, GRIDDESC, GRIDBASE;
  std::array<double, 5> GRIDORIG{};
  // xmin, ymin, xmax, ymax (feet) of the grid-minimum contour; empty: min 9e8, max -9e8.
  std::array<double, 4> GRIDBOX{9.0e8, 9.0e8, -9.0e8, -9.0e8};
  // The work lists of the grid files, rebuilt by each F7.
  std::vector<float> PTX, PTY, PTV;
  std::vector<PEMPLINE> PEMPLINES;
};

TableFileState& tableFileState();

// The F7 command: writes the files and tells the user, unless a script runs. It draws
// nothing and changes nothing the map shows.
void tableFileCommand();

// The table file alone, on channel CH_MAPTABLE, under the data directory + PDXNAME.
// Like the grid files it replaces an earlier file whole or not at all.
void writeTableFile();

}  // namespace trx
