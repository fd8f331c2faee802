// The read-only file viewer of the help window.
#include <fstream>
#include <sstream>

#include "platform/kit.h"
#include "platform/kit_internal.h"
#include "platform/kithost.h"
#include "platform/rtf.h"

namespace kit {

void WEditFile(const std::string& path, int /*flags*/) {
  Host* h = internal::startedHost();
  if (!h) return;
  const int win = internal::currentWindow();
  if (win == 0) {  // the viewer lives in a child window; the main window is the map's
    setKitError(ErrBadWindow);
    return;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  if (in) ss << in.rdbuf();
  if (!in || in.bad()) {
    setKitError(ErrFileOpen);
    // The window would otherwise stay blank with no hint why.
    h->showDocument(win, path, rtf::plainDocument("Cannot read " + path));
    return;
  }
  const std::string text = ss.str();
  h->showDocument(win, path, rtf::looksLikeRtf(text) ? rtf::parse(text) : rtf::plainDocument(text));
}

}  // namespace kit
