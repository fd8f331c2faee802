// The choice of a printed copy or a metafile, made after an output dialog's button by
// the map (F6) and by the point display (F6) alike. Only the choice is made here: the
// next draw pass of the caller opens the output, draws into it and closes it.
#pragma once
#include <string>

namespace trx {

// The metafile's save dialog.
constexpr const char* METAFILE_FILTER = "Output file|*.wmf|";
constexpr const char* METAFILE_TITLE = "File output.  Enter/select file name";
// The output name that sends the output to the printer.
constexpr const char* PRINTER_NAME = "prn";

enum class HardcopyKind { Printer, Metafile };

// Printer: the kit's options dialog; the driver chosen there is selected and kept
// whether or not the dialog was confirmed. Metafile: the save dialog, suggesting
// `name`; on OK the metafile driver is selected. `driver` is the driver selected (left
// as it was when the file dialog was cancelled). True when the choice was confirmed:
// `name` is then the printer's name or the metafile chosen, else it is left as it was.
bool chooseHardcopy(HardcopyKind kind, std::string& name, int& driver);

}  // namespace trx
