#include "pointboom/helpwindow.h"

#include "platform/kit/kit.h"

namespace trx {

void openHelpWindow(bool& HELPON, int& HELPWIN, const std::string& path) {
  if (HELPON) {
    kit::WindowMakeCurrent(HELPWIN);
    return;
  }
  int handle = -1;
  kit::WindowOpenChild(handle, kit::HelpWindowFlags, HELP_WINDOW_TITLE);
  // A window the system would not open is not there to show the help or to close.
  if (handle <= 0) return;
  HELPWIN = handle;
  kit::WEditFile(path, kit::ReadOnlyViewer);
  HELPON = true;
}

void closeHelpWindow(bool& HELPON, int HELPWIN) {
  kit::WindowCloseChild(HELPWIN);
  HELPON = false;
  kit::WindowMakeCurrent(0);
}

}  // namespace trx
