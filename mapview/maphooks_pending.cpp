// Until the overlay and the cursor panel are built, their steps of the map pass draw
// nothing.
#include "mapview/maphooks.h"

namespace trx {

void overlayStep() {}
void cursorPanel() {}

}  // namespace trx
