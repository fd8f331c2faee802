#include "mapview/runstate.h"

#include <new>

#include "mapview/cursorpanel.h"
#include "mapview/eventloop.h"
#include "mapview/mapstate.h"
#include "mapview/metricsetup.h"
#include "mapview/overlay.h"
#include "mapview/pointdisplaycalls.h"
#include "mapview/sigindex.h"
#include "mapview/tablefile.h"
#include "platform/kit/hardcopy.h"
#include "platform/runtime/channels.h"
#include "pointboom/boomsat.h"
#include "pointboom/pointdata.h"
#include "pointboom/pointtables.h"

namespace trx {

void resetRunState() {
  rt::closeAll();
  mapState() = MapState{};
  cursorState() = CursorState{};
  mapEvent() = MapEvent{};
  overlay() = Overlay{};
  tableFileState() = TableFileState{};
  resetMapTables();
  SigIdx& idx = sigIdx();
  idx.NSIGREC = 0;
  idx.IDXDROPPED = 0;
  pointDisplayState() = PointDisplayState{};
  // Built in place: the signature and spectrum blocks are too large for a temporary.
  new (&pbSig()) PbSig();
  new (&pbSpec()) PbSpec();
  resetBoomWork();
  rt::setProtectedInputs({});
  resetPointDisplay();
  // A driver confirmed in the hardcopy options dialog that no output has taken up yet
  // would otherwise count as the next run's own selection.
  (void)kit::takeHardcopyChoice();
}

}  // namespace trx
