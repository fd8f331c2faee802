// The read-only file viewer of the help window.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>

#include "platform/formats/rtf.h"
#include "platform/kit/kit.h"
#include "platform/kit/kit_internal.h"
#include "platform/kit/kithost.h"

namespace kit {

namespace {

enum class HelpRead { Whole, Unreadable, NotRegular, TooLarge };

// Reads the help file whole into `text`. Only a regular file is read: a pipe would
// hold the program until somebody wrote to it, and a device such as /dev/zero never
// ends. The file is opened without waiting, so that a pipe is seen for what it is
// rather than waited on.
HelpRead readHelpFile(const std::string& path, std::string& text) {
  text.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return HelpRead::Unreadable;
  HelpRead result = HelpRead::Whole;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    result = HelpRead::Unreadable;
  } else if (!S_ISREG(st.st_mode)) {
    result = HelpRead::NotRegular;
  } else if (st.st_size > static_cast<off_t>(kMaxHelpBytes)) {
    result = HelpRead::TooLarge;
  } else {
    // The size is only what the file held at the open: one that grows meanwhile is
    // read up to the bound and a byte more, which shows that it went past it.
    text.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
      if (got == text.size()) {
        if (got > kMaxHelpBytes) break;
        text.resize(std::min(kMaxHelpBytes + 1, 2 * got));
      }
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n < 0) result = HelpRead::Unreadable;
        break;
      }
      got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    if (result == HelpRead::Whole && got > kMaxHelpBytes) result = HelpRead::TooLarge;
  }
  ::close(fd);
  if (result != HelpRead::Whole) text.clear();
  return result;
}

}  // namespace

void WEditFile(const std::string& path, int /*flags*/) {
  Host* h = internal::startedHost();
  if (!h) return;
  const int win = internal::currentWindow();
  if (win == 0) {  // the viewer lives in a child window; the main window is the map's
    setKitError(ErrBadWindow);
    return;
  }
  std::string text;
  const HelpRead read = readHelpFile(path, text);
  if (read != HelpRead::Whole) {
    setKitError(ErrFileOpen);
    // The window would otherwise stay blank with no hint why. A file that is there
    // but cannot be shown says why after its name.
    std::string message = "Cannot read " + path;
    if (read == HelpRead::NotRegular) message += ": not a regular file";
    if (read == HelpRead::TooLarge) message += ": larger than " + std::to_string(kMaxHelpBytes >> 20) + " MiB";
    h->showDocument(win, path, rtf::plainDocument(message));
    return;
  }
  h->showDocument(win, path, rtf::looksLikeRtf(text) ? rtf::parse(text) : rtf::plainDocument(text));
}

}  // namespace kit
