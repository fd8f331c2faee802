// The window's picture in a file: PCX by our own writer, the others by Qt.
#include <QBuffer>
#include <QByteArray>

#include "platform/formats/pcx.h"
#include "platform/qthost/qt_output.h"

namespace kit {

ImageSave saveImage(const QImage& image, const std::string& path, ImageFormat format, std::string& error) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  if (format == ImageFormat::Pcx) {
    RgbImage pic;
    pic.width = rgb.width();
    pic.height = rgb.height();
    pic.pixels.resize(size_t(pic.width) * size_t(pic.height));
    for (int y = 0; y < pic.height; ++y) {
      const uchar* line = rgb.constScanLine(y);
      for (int x = 0; x < pic.width; ++x)
        pic.pixels[size_t(y) * size_t(pic.width) + size_t(x)] = {line[3 * x], line[3 * x + 1], line[3 * x + 2]};
    }
    return writePcx(path, pic, error);
  }
  // Made whole in memory, then written as every output is: a failure leaves the file
  // that was there as it was.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!rgb.save(&buffer, format == ImageFormat::Png ? "PNG" : "BMP")) {
    error = "cannot write " + path + ": encoding failed";
    return ImageSave::NotWritten;
  }
  return saveWholeImage(path, bytes.constData(), std::size_t(bytes.size()), error);
}

}  // namespace kit
