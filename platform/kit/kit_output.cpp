// The kit's output dialogs and images: the hardcopy options dialog and the saved
// picture of the window. The dialogs themselves are the host's.
#include <algorithm>
#include <cctype>

#include "platform/kit/hardcopy.h"
#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/kit/kitpriv.h"
#include "platform/runtime/fixedcol.h"
#include "platform/runtime/runtime.h"

namespace kit {

namespace {

// A driver confirmed in the options dialog that the hardcopy routines have not yet taken up.
int g_pendingChoice = 0;

}  // namespace

int takeHardcopyChoice() {
  const int driver = g_pendingChoice;
  g_pendingChoice = 0;
  return driver;
}

void WHardcopyOptions() {
  Host* h = host();
  if (!started() || !h) {
    setKitError(ErrNotStarted);
    setDialogExitWord(ExitCancelled);
    return;
  }
  // The dialog stands over the window: what has been drawn is shown first.
  if (h->mainWindowOpen()) h->present();
  int driver = 0;
  if (h->hardcopyOptions(driver)) {
    g_pendingChoice = driver;
    setDialogExitWord(ExitConfirmed);
  } else {
    setDialogExitWord(ExitCancelled);
  }
}

void IGrSaveImage(const std::string& name) {
  if (!kitWindowReady()) return;
  const std::string path = fixedcol::trimRight(name);
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  std::string ext;
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  ImageFormat format;
  if (ext == "pcx") {
    format = ImageFormat::Pcx;
  } else if (ext == "png") {
    format = ImageFormat::Png;
  } else if (ext == "bmp") {
    format = ImageFormat::Bmp;
  } else {
    setKitError(ErrBadArgument);
    return;
  }
  std::string error;
  switch (host()->saveScreenImage(path, format, error)) {
    case ImageSave::Saved: return;
    case ImageSave::NotCreated: rt::ioFailure(rt::Failure::OpenFailed, 0, error);
    case ImageSave::NotWritten: rt::ioFailure(rt::Failure::WriteFailed, 0, error);
  }
}

}  // namespace kit
