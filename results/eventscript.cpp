/*
 * Reads the shared event script line by line; readScriptKeyCode takes one integer per line and, by
 * the caller's rule, either skips a bad line or closes the script.
 */
#include "results/eventscript.h"

#include "platform/runtime/channels.h"
#include "platform/runtime/fixedcol.h"
#include "trxfoot.h"

namespace trx {

bool readScriptLine(std::string& line) { return rt::readLine(CH_SCRIPT, line); }

void endScript(bool& scriptOn) {
  scriptOn = false;
  rt::closeChannel(CH_SCRIPT);
}

bool readScriptKeyCode(bool& scriptOn, int& code, LineWithoutNumber rule) {
  int value = 0;
  switch (fixedcol::readList(readScriptLine, {&value})) {
    case fixedcol::ReadStatus::Ok:
      code = value;
      return true;
    case fixedcol::ReadStatus::BadNumber:
      if (rule == LineWithoutNumber::Dropped) return false;  // readList took the line whole
      break;
    case fixedcol::ReadStatus::EndOfFile:
      break;
  }
  // Reached at end of file and, under EndsScript, at a bad line: both close the script.
  endScript(scriptOn);
  return false;
}

}  // namespace trx
