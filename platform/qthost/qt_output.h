// The Qt host's printed pages, print dialog and saved pictures.
#pragma once
#include <QImage>
#include <QPrinter>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/kit/hardcopy.h"
#include "platform/kit/kithost.h"

namespace kit {

// A page of `page`'s size on the printer ("prn", whatever the print dialog chose
// last) or, for any other name, in a PDF file of that name. The printer must outlive
// the page. Nullptr, with the reason, when the printer or file cannot be opened.
std::unique_ptr<PageDevice> openPrinterPage(QPrinter& printer, const std::string& name, const PageSetup& page,
                                            std::string& error);

// The system's print dialog on the printer; true when confirmed.
bool runPrintDialog(QPrinter& printer, QWidget* parent);

// Writes the picture to `path` in the format; on failure `error` names the file.
ImageSave saveImage(const QImage& image, const std::string& path, ImageFormat format, std::string& error);

}  // namespace kit
