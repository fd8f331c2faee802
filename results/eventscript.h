// The event script (channel CH_SCRIPT): the map and the point display read the same
// script in turn, each going on at the line after the last one the other took.
#pragma once
#include <string>

namespace trx {

// The next line of the script, without its line end; false at the end of the script.
bool readScriptLine(std::string& line);

// Script mode is over for the rest of the run: scriptOn becomes false and the script
// is closed, so that events come from the kit from now on.
void endScript(bool& scriptOn);

// What a key-code line does when its first item is no integer. The map and the point
// display part ways only here.
enum class LineWithoutNumber {
  Dropped,     // the map: the line is dropped whole and the next read takes the next line
  EndsScript,  // the point display: the script ends there, as at its end
};

// One key code from the script: the first item of the next non-blank line, the rest of
// that line ignored. At the end of the script, and under EndsScript at a line without
// a number, script mode ends (endScript). False when no code was read.
bool readScriptKeyCode(bool& scriptOn, int& code, LineWithoutNumber rule);

}  // namespace trx
