// The overlay's layer of the map pass. Kept apart from the reading so that what
// reads the overlay does not need the kit's drawing.
#include "mapview/overlay.h"
#include "platform/kit/kit.h"

namespace trx {

void overlayStep() {
  const Overlay& O = overlay();
  if (!O.OVLON) return;
  for (int i = 0; i < O.NOVL; ++i)
    if (O.OVLNPT[i] > 0) kit::IGrDrawPolyline(O.OVLX[i], O.OVLY[i], O.OVLNPT[i]);
  for (int j = 0; j < O.NMARK; ++j) kit::IGrMarkerSymbol(O.MARKX[j], O.MARKY[j], O.MARKSYM[j]);
}

}  // namespace trx
