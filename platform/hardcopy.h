// Pages of hardcopy output: the printer and the metafile. While output is open the
// kit draws every primitive on the screen and, worked out again for the page's own
// size, on the page device.
#pragma once
#include <memory>
#include <string>

#include "platform/device.h"

namespace kit {

// The page as the program sets it up (IGrHardcopySetting); sizes in points (1/72 in).
struct PageSetup {
  float widthPt = 756;   // SettingPageWidth
  float heightPt = 540;  // SettingPageHeight
  int setting3 = 0;      // further page values (SettingPageValue3 and 4)
  int setting4 = 0;
  int setting7 = 0;      // SettingDriverValue
  int lineThickness = 0; // SettingLineThickness: 0 the driver's own
  // The job's title, so that a user can tell printed jobs apart: the print queue's
  // job name and the PDF's title. Empty: none. A metafile has no place for it.
  std::string title;
};

class PageDevice : public Device {
 public:
  // Ends the page and writes the file or hands the page to the printer. False when
  // that failed; `error` then says why.
  virtual bool finish(std::string& error) = 0;
};

// A placeable Windows metafile written to `path` when finished. Nullptr, with the
// reason in `error`, when the file cannot be created.
std::unique_ptr<PageDevice> openMetafile(const std::string& path, const PageSetup& page,
                                         std::string& error);

// The driver confirmed in the hardcopy options dialog (WHardcopyOptions) since the
// last call, 0 when there is none; the call forgets it. The hardcopy routines take
// it up so that a confirmed choice counts as selecting that driver: IGrQuery(QueryDriver)
// and IGrHardcopyOutput first adopt a choice that is waiting, and
// IGrHardcopyDriver(SelectDriver, ...) discards it before it selects its own driver, so the
// latest of the two wins.
int takeHardcopyChoice();

}  // namespace kit
