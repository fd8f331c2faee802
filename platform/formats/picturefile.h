// Writing a picture file (the metafile, PCX, the window's picture) whole, and what came of it.
#pragma once
#include <cstddef>
#include <string>

namespace kit {

enum class ImageSave : int { Saved, NotCreated, NotWritten };

// A picture's whole file to `path`, replacing what it held only once complete; on
// failure `error` names the file and the reason (NotCreated: the file cannot be made
// or is one of the case's inputs).
ImageSave saveWholeImage(const std::string& path, const void* bytes, std::size_t n, std::string& error);

}  // namespace kit
