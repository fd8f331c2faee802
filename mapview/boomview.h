// The main routine: one case from start to end.
#pragma once

namespace trx {

// Runs the whole case; returns the exit status of a normal end (0). Fatal stops and
// input/output failures end the program from inside.
int BOOMVIEW();

// Channels of the map's own files.
constexpr int SCRIPTCHANNEL = 20;

}  // namespace trx
