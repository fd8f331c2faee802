// The cursor panel on the screen. Kept apart from the building of its lines so that
// what builds them does not need the kit's drawing.
#include "mapview/cursorpanel.h"
#include "mapview/eventloop.h"
#include "mapview/mapstate.h"
#include "mapview/mapwindow.h"
#include "platform/kit/kit.h"

namespace trx {

namespace {

// One solid disc in exclusive-or mode: drawn twice, it leaves the picture as it was.
void xorDisc(const std::array<float, 2>& at, float radius) {
  kit::IGrFillStyle(kit::FillSolid, 2, 3);
  kit::IGrDrawMode(kit::DrawXor);
  kit::IGrColourN(kit::ColourWhite);
  kit::IGrDrawCircle(at[0], at[1], radius);
}

}  // namespace

void cursorPanel() {
  MapState& S = mapState();
  const kit::EventRecord& ev = mapEvent().EVREC;
  const float gx = ev.gx(), gy = ev.gy();
  S.CURSORXY = {gx, gy};
  PanelFill fill;
  buildCursorPanel(cursorInputs(), gx, gy, ev.value2(), cursorState(), fill);

  for (int i = 0; i < fill.nbeforeMarker; ++i) kit::WindowTextAt(PANELX, fill.line[i].y, fill.line[i].text);
  if (fill.emit.erase || fill.emit.draw) {
    const kit::SavedDrawing normal;
    // The map pass leaves the view square, so its width is the x range of VIEWBOX.
    const float radius = 0.005f * (S.VIEWBOX[2] - S.VIEWBOX[0]);
    if (fill.emit.erase) xorDisc(fill.emit.from, radius);
    if (fill.emit.draw) xorDisc(fill.emit.to, radius);
  }
  for (int i = fill.nbeforeMarker; i < fill.nline; ++i)
    kit::WindowTextAt(PANELX, fill.line[i].y, fill.line[i].text);
}

}  // namespace trx
