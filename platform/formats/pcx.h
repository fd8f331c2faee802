// The PCX picture file, as paint programs of the DOS and Windows 3 days read it:
// 24-bit colour in three planes (red, green, blue) per scan line, run-length encoded.
#pragma once
#include <string>
#include <vector>

#include "platform/formats/device.h"
#include "platform/formats/picturefile.h"

namespace kit {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  // row by row from the top, width * height of them
};

// The whole file in memory. Empty for an empty picture or one wider or taller than
// the format's 65535 pixels.
std::vector<unsigned char> encodePcx(const RgbImage& image);

// Writes the picture to `path`; on failure `error` names the file and the reason.
ImageSave writePcx(const std::string& path, const RgbImage& image, std::string& error);

}  // namespace kit
