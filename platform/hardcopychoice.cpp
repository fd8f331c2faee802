/*
 * Runs the printer options dialog or the metafile save dialog, selects the hardcopy driver chosen,
 * and reports whether the user confirmed.
 */
#include "platform/hardcopychoice.h"

#include "platform/kit.h"

namespace trx {

bool chooseHardcopy(HardcopyKind kind, std::string& name, int& driver) {
  if (kind == HardcopyKind::Printer) {
    kit::WHardcopyOptions();
    driver = kit::IGrQuery(kit::QueryDriver);
    // Selected before the exit check, so the driver stays selected even when the dialog was
    // cancelled.
    kit::IGrHardcopyDriver(kit::SelectDriver, driver);
    if (kit::WDialogInfo(kit::InfoExitWord) != kit::ExitConfirmed) return false;
    name = PRINTER_NAME;
    return true;
  }
  // The dialog edits a copy, so cancelling leaves `name` untouched.
  std::string chosen = name;
  kit::WSelectFile(METAFILE_FILTER, kit::SaveFileFlags, chosen, METAFILE_TITLE);
  if (kit::WDialogInfo(kit::InfoExitWord) != kit::ExitConfirmed) return false;
  name = chosen;
  driver = kit::DriverMetafile;
  kit::IGrHardcopyDriver(kit::SelectDriver, kit::DriverMetafile);
  return true;
}

}  // namespace trx
