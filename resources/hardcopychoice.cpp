/*
 * Sets up a printer or metafile driver for the caller's next draw pass: metafileFilter builds the
 * save dialog's filter from the metafile driver's extension, and chooseHardcopy runs the matching
 * dialog.
 */
#include "resources/hardcopychoice.h"

#include "platform/kit/kit.h"

namespace trx {

std::string metafileFilter() {
  return "Output file|*." + std::string(kit::hardcopyDriver(kit::DriverMetafile).extension) + "|";
}

bool chooseHardcopy(HardcopyKind kind, std::string& name, int& driver) {
  if (kind == HardcopyKind::Printer) {
    kit::WHardcopyOptions();
    driver = kit::IGrQuery(kit::QueryDriver);
    kit::IGrHardcopyDriver(kit::SelectDriver, driver);
    if (kit::WDialogInfo(kit::InfoExitWord) != kit::ExitConfirmed) return false;
    name = kit::PrinterOutputName;
    return true;
  }
  // Works on a copy so that a cancelled save dialog leaves name untouched.
  std::string chosen = name;
  kit::WSelectFile(metafileFilter(), kit::SaveFileFlags, chosen, METAFILE_TITLE);
  if (kit::WDialogInfo(kit::InfoExitWord) != kit::ExitConfirmed) return false;
  name = chosen;
  driver = kit::DriverMetafile;
  kit::IGrHardcopyDriver(kit::SelectDriver, kit::DriverMetafile);
  return true;
}

}  // namespace trx
