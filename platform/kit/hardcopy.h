// Pages of hardcopy output: the printer and the metafile. While output is open the
// kit draws every primitive on the screen and, worked out again for the page's own
// size, on the page device.
#pragma once
#include "platform/formats/page.h"

namespace kit {

// The driver confirmed in the hardcopy options dialog (WHardcopyOptions) since the
// last call, 0 when there is none; the call forgets it. The hardcopy routines take
// it up so that a confirmed choice counts as selecting that driver: IGrQuery(QueryDriver)
// and IGrHardcopyOutput first adopt a choice that is waiting, and
// IGrHardcopyDriver(SelectDriver, ...) discards it before it selects its own driver, so the
// latest of the two wins.
int takeHardcopyChoice();

}  // namespace kit
