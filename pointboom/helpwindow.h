// The help window that the map and the point display share: one child window, which
// shows the help of whichever of the two is running.
#pragma once
#include <string>

namespace trx {

constexpr const char* HELP_WINDOW_TITLE = "Tarvix4 Help";

// F1: brings the help window to the top when HELPON, else opens it showing `path` and
// sets HELPON and HELPWIN. A window the system would not open leaves both as they were.
void openHelpWindow(bool& HELPON, int& HELPWIN, const std::string& path);

// The close request of the open help window: closes it, HELPON false, and the main
// window current again.
void closeHelpWindow(bool& HELPON, int HELPWIN);

}  // namespace trx
