// The kit's host on Qt 6 Widgets. No Qt types here: the program's main only needs
// to make the host and install it with kit::setHost before the kit starts.
#pragma once
#include <memory>
#include <string>

#include "platform/kit/kithost.h"

namespace kit {

// argc and argv are handed to the Qt application object, which is created when
// the kit starts (WStartUp) and lives to the end of the process; argc must live as
// long (main's own argc does).
std::unique_ptr<Host> makeQtHost(int& argc, char** argv);

// For tests: the main window's QWidget and its backing QImage (as void*), or
// nullptr when the host is not the Qt host or no window is open. Pending painting
// is finished before the image is handed out.
void* qtMainWidget(Host& host);
void* qtBackingImage(Host& host);
// The dialog loaded last (a kit::QtDialog, as void*), or nullptr.
void* qtDialogWidget(Host& host);
// The child window of that handle (the help window's QTextBrowser), or nullptr.
void* qtChildWidget(Host& host, int handle);

// For tests and for printing to a file: the host's printer (what "prn" prints on)
// writes a PDF file of that name from now on. Nothing for other hosts.
void qtPrintToPdf(Host& host, const std::string& path);

}  // namespace kit
