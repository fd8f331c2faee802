// The main routine: one case from start to end.
#pragma once
#include <cstddef>
#include <string>

#include "trxfoot.h"

namespace trx {

// Runs the whole case; returns the exit status of a normal end (0). Fatal stops and
// input/output failures end the program from inside.
int BOOMVIEW();

// The label of the point display's tables, which the map hands to it: the first
// command argument as typed, or "mirt" when there is none.
std::string pointCaseLabel();

// The most of one event-script line that is kept: far more than any key code, value
// or file name that a line carries. A longer line (a script without line ends) is
// read to its end and the rest dropped, so that memory stays bounded.
constexpr std::size_t SCRIPTLINEKEEP = 64 * 1024;

}  // namespace trx
