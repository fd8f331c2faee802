/*
 * Writes a picture's bytes whole through rt::NewFile by opening, writing and then completing it,
 * and reports NotCreated when opening fails and NotWritten when writing fails.
 */
#include "platform/formats/picturefile.h"

#include "platform/runtime/newfile.h"

namespace kit {

ImageSave saveWholeImage(const std::string& path, const void* bytes, std::size_t n, std::string& error) {
  rt::NewFile file;
  if (!file.open(path)) {
    error = file.openMessage(path);
    return ImageSave::NotCreated;
  }
  if (!file.write(bytes, n) || !file.complete()) {
    error = file.writeMessage(path);
    return ImageSave::NotWritten;
  }
  return ImageSave::Saved;
}

}  // namespace kit
