#include "platform/formats/pcx.h"

namespace kit {

namespace {

void put16(std::vector<unsigned char>& out, size_t at, int v) {
  out[at] = static_cast<unsigned char>(v & 0xFF);
  out[at + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

// One plane of one scan line. A run is at most 63 bytes, and a single byte of 0xC0
// or more must be written as a run of one, since those bytes mark runs.
void encodeLine(std::vector<unsigned char>& out, const unsigned char* line, size_t n) {
  for (size_t i = 0; i < n;) {
    const unsigned char b = line[i];
    size_t run = 1;
    while (i + run < n && run < 63 && line[i + run] == b) ++run;
    if (run > 1 || b >= 0xC0) out.push_back(static_cast<unsigned char>(0xC0 | run));
    out.push_back(b);
    i += run;
  }
}

}  // namespace

std::vector<unsigned char> encodePcx(const RgbImage& img) {
  std::vector<unsigned char> out;
  if (img.width <= 0 || img.height <= 0 || img.width > 65535 || img.height > 65535 ||
      img.pixels.size() != size_t(img.width) * size_t(img.height))
    return out;
  // Each plane's line is padded to an even number of bytes.
  const size_t bytesPerLine = size_t(img.width) + size_t(img.width % 2);
  out.assign(128, 0);
  out[0] = 0x0A;  // maker
  out[1] = 5;     // version 3.0 and later: 24-bit pictures
  out[2] = 1;     // run-length encoded
  out[3] = 8;     // bits per pixel in each plane
  put16(out, 4, 0);
  put16(out, 6, 0);
  put16(out, 8, img.width - 1);
  put16(out, 10, img.height - 1);
  put16(out, 12, 96);  // dots per inch of a screen
  put16(out, 14, 96);
  out[65] = 3;  // planes
  put16(out, 66, int(bytesPerLine));
  put16(out, 68, 1);  // colour
  std::vector<unsigned char> line(bytesPerLine, 0);
  for (int y = 0; y < img.height; ++y) {
    const Rgb* row = img.pixels.data() + size_t(y) * size_t(img.width);
    for (int plane = 0; plane < 3; ++plane) {
      for (int x = 0; x < img.width; ++x) line[size_t(x)] = plane == 0 ? row[x].r : plane == 1 ? row[x].g : row[x].b;
      encodeLine(out, line.data(), bytesPerLine);
    }
  }
  return out;
}

ImageSave writePcx(const std::string& path, const RgbImage& image, std::string& error) {
  const std::vector<unsigned char> bytes = encodePcx(image);
  if (bytes.empty()) {
    error = "cannot write " + path + ": a picture of " + std::to_string(image.width) + " x " +
            std::to_string(image.height) + " pixels has no PCX form";
    return ImageSave::NotWritten;
  }
  return saveWholeImage(path, bytes.data(), bytes.size(), error);
}

}  // namespace kit
