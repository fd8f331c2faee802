// The window's picture in a file: PCX by our own writer, the others by Qt.
#include <QFile>

#include "platform/pcx.h"
#include "platform/qt_output.h"

namespace kit {

// Converts to 24-bit RGB first, so both paths see three bytes per pixel in red, green, blue order;
// PCX goes through writePcx and returns its result, PNG and BMP are encoded by Qt into a file
// opened here.
ImageSave saveImage(const QImage& image, const std::string& path, ImageFormat format, std::string& error) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  if (format == ImageFormat::Pcx) {
    RgbImage pic;
    pic.width = rgb.width();
    pic.height = rgb.height();
    // Copied line by line from each scan line, since a scan line may be padded past 3 × width
    // bytes.
    pic.pixels.resize(size_t(pic.width) * size_t(pic.height));
    for (int y = 0; y < pic.height; ++y) {
      const uchar* line = rgb.constScanLine(y);
      for (int x = 0; x < pic.width; ++x)
        pic.pixels[size_t(y) * size_t(pic.width) + size_t(x)] = {line[3 * x], line[3 * x + 1], line[3 * x + 2]};
    }
    return writePcx(path, pic, error);
  }
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    error = "cannot create " + path + ": " + file.errorString().toStdString();
    return ImageSave::NotCreated;
  }
  const bool ok = rgb.save(&file, format == ImageFormat::Png ? "PNG" : "BMP") && file.flush();
  file.close();
  // An open failure is NotCreated; an encoding or write failure after the file exists is
  // NotWritten, with Qt's error text when the file reports one.
  if (!ok || file.error() != QFileDevice::NoError) {
    error = "cannot write " + path + ": " +
            (file.error() != QFileDevice::NoError ? file.errorString().toStdString() : std::string("encoding failed"));
    return ImageSave::NotWritten;
  }
  return ImageSave::Saved;
}

}  // namespace kit
