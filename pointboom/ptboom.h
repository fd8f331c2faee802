// The point display: the boom of a stored signature or of a ground point, shown until
// the user leaves it.
#pragma once
#include <string>

namespace trx {

// ICASE >= 1: the stored signature of that record; ICASE <= 0: the booms computed at
// (XPT, YPT). Returns when the user leaves the display (ESC, close request), after a
// computed point without a boom (ICASE becomes -2), or after the message that there
// is no boom. A stored signature replaces XPT and YPT by its ground position; a
// computed boom replaces ZPT by its ground elevation. HELPON, HELPWIN: the help child
// window shared with the map; SCRIPTON becomes false when the display meets the end of
// the event script. RUNNAME: the case name; PTHELP: the display's help file; PBCASE:
// the label of the display's tables, as the map has it from its command line.
void PTBOOM(int& ICASE, float& XPT, float& YPT, float& ZPT, bool& HELPON, int& HELPWIN, bool& SCRIPTON,
            const std::string& RUNNAME, bool GEOOK, const std::string& PTHELP, const std::string& PBCASE);

}  // namespace trx
