// The choice of a printed copy or a metafile, made after an output dialog's button by
// the map (F6) and by the point display (F6) alike. Only the choice is made here: the
// next draw pass of the caller opens the output, draws into it and closes it. It sits
// with the dialog tables because it is the program's own dialog; what a driver is
// stays the kit's (platform/kit/hardcopydrivers.h).
#pragma once
#include <string>

namespace trx {

// The metafile's save dialog: its filter offers the files of the metafile driver.
std::string metafileFilter();
constexpr const char* METAFILE_TITLE = "File output.  Enter/select file name";

enum class HardcopyKind { Printer, Metafile };

// Printer: the kit's options dialog; the driver chosen there is selected and kept
// whether or not the dialog was confirmed. Metafile: the save dialog, suggesting
// `name`; on OK the metafile driver is selected. `driver` is the driver selected (left
// as it was when the file dialog was cancelled). True when the choice was confirmed:
// `name` is then the printer's name or the metafile chosen, else it is left as it was.
bool chooseHardcopy(HardcopyKind kind, std::string& name, int& driver);

}  // namespace trx
