/*
 * Builds the cursor panel's lines and disc action from the run's tables, keeping what carries
 * between fills in one file-scope CursorState. cursorInputs gathers the tables; buildCursorPanel
 * converts the mouse position to longitude and latitude when geographic data exist, finds the
 * nearest footprint cell, picks a signature record by the cell's trajectory time, and fills
 * PanelFill in the order the lines are written. Lines of the point and record move down by
 * georows, and every row is scaled by rowstep. The state is changed in place, so the next fill and
 * the point requests see the same cell, record and disc.
 */
#include "mapview/cursorpanel.h"

#include <algorithm>
#include <cstdint>

#include "mapview/mapstate.h"
#include "platform/kit/kit.h"
#include "platform/runtime/fixedcol.h"
#include "results/coords.h"
#include "results/nearest.h"
#include "results/rayclass.h"

namespace trx {

namespace {

CursorState g_cursor;

// Blank-pads or cuts to exactly n characters, so every line of one kind has the same width.
std::string padTo(std::string s, int n) {
  s.resize(static_cast<std::size_t>(n), ' ');
  return s;
}

// Working-grid values above this show as 0, so that masked points read 0.
constexpr float SHOWMAX = 1000.0f;

}  // namespace

CursorState& cursorState() { return g_cursor; }

// The next Ctrl fill must not erase a disc already wiped: an exclusive-or erase of nothing would
// draw one.
void cursorMarkerCleared() { g_cursor.EMITON = false; }

CursorInputs cursorInputs() {
  const MapState& S = mapState();
  const MapTables& mt = mapTables();
  CursorInputs in;
  in.ft = &footTables();
  in.spans = mt.ROWSPAN.data();
  in.idx = &sigIdx();
  in.metunit = mt.METUNIT;
  in.geook = S.GEOOK;
  in.rowstep = S.ROWSTEP;
  in.georows = S.GEOROWS;
  return in;
}

// Five blanks when there is no name, so the value line keeps its width.
std::string_view className(int classByte) {
  const RayClass* c = rayClass(classByte);
  return c ? c->name : "     ";  // a class the map has no name for
}

void buildCursorPanel(const CursorInputs& in, float gx, float gy, int mods, CursorState& st,
                      PanelFill& out) {
  const FootTables& ft = *in.ft;
  const SigIdx& idx = *in.idx;
  const int s = in.rowstep, g = in.georows;
  out.nline = 0;
  // Each line's y is its row times the row step; the at most 13 lines fill PANELLINES exactly.
  auto put = [&](int row, std::string text, int len) {
    out.line[static_cast<std::size_t>(out.nline++)] = {row * s, padTo(std::move(text), len)};
  };

  put(ROWXG, fixedcol::formatText("('xg =',F12.1,2X)", {gx}), PANELSHORT);
  put(ROWYG, fixedcol::formatText("('yg =',F12.1,2X)", {gy}), PANELSHORT);
  if (in.geook) {
    const double xyz[3] = {static_cast<double>(gx), static_cast<double>(gy), 0.0};
    double alt;
    // The altitude is dropped; latitude and longitude stay in the state for the point requests.
    XY2LL(ft.GEOORIG, xyz, alt, st.CURLAT, st.CURLON);
    put(ROWLON, fixedcol::formatText("('Lon=',F12.6,2X)", {st.CURLON}), PANELSHORT);
    put(ROWLAT, fixedcol::formatText("('Lat=',F12.6,2X)", {st.CURLAT}), PANELSHORT);
  }

  // Clamping NTRAJ to 0..MAXSTEPS keeps the cell search inside the row spans.
  const int ntraj = std::clamp(ft.TRAJPTS.NTRAJ, 0, MAXSTEPS);
  FINDCELL(ft.FOOTXY.XGRID, ft.FOOTXY.YGRID, in.spans, ntraj, gx, gy, st.CURROW, st.CURCOL, st.CURIN);
  const int r = st.CURROW, c = st.CURCOL;
  // No footprint point: an empty footprint, or a position beyond the search's reach.
  // The lines of the point are then written blank, and the record stays as it was.
  const bool point = r >= 1 && c >= 1;

  if (in.geook) {
    if (point) st.CURZG = ft.FOOTXY.ZGRID(c, r);
    put(ROWZG, point ? fixedcol::formatText("('zg =',F12.1,2X)", {st.CURZG}) : std::string(), PANELSHORT);
  }

  // Takes the first record whose time is at or after row r's time, e.g. times 1.0, 2.5, 4.0 with
  // 2.0 give record 2; with none later, ICASE stays as it was.
  if (point && idx.NSIGREC > 0) {
    const float trow = ft.TRAJPTS.TTRAJ[r - 1];
    const int n = std::min(idx.NSIGREC, MAXSIGREC);
    for (int i = 1; i <= n; ++i)
      if (idx.IDXTAC[i - 1] >= trow) {
        st.ICASE = i;
        break;
      }
  }
  // Keeps a start value of 0, or one left from a longer index, within 1..NSIGREC.
  if (idx.NSIGREC > 0) st.ICASE = std::clamp(st.ICASE, 1, idx.NSIGREC);
  const bool record = idx.NSIGREC > 0;
  const int k = st.ICASE;
  put(g + ROWTAC, point ? fixedcol::formatText("('tac =',F12.2,2X)", {ft.TRAJPTS.TTRAJ[r - 1]}) : std::string(),
      PANELSHORT);
  put(g + ROWPHI, point ? fixedcol::formatText("('phi =',F10.2,2X)", {ft.FOOTXY.PHIGRID(c, r)}) : std::string(),
      PANELSHORT);
  put(g + ROWXAC, fixedcol::formatText("('xac =',F10.1,2X)", {record ? idx.ac(1, k) : 0.0f}), PANELSHORT);
  put(g + ROWYAC, fixedcol::formatText("('yac =',F10.1,2X)", {record ? idx.ac(2, k) : 0.0f}), PANELSHORT);
  put(g + ROWZAC, fixedcol::formatText("('zac =',F10.1,2X)", {record ? idx.ac(3, k) : 0.0f}), PANELSHORT);
  put(g + ROWMACH, fixedcol::formatText("('M   =',F10.5,2X)", {record ? idx.mach(k) : 0.0f}), PANELSHORT);
  out.nbeforeMarker = out.nline;

  // The disc: Ctrl alone moves it to this record's aircraft position, no modifier
  // at all removes it, anything else leaves it where it is. Without a record there
  // is no aircraft position to mark.
  EmitAction& e = out.emit;
  e = EmitAction{};
  // Erase comes before draw, so the old disc goes before the new one is drawn; with no record,
  // Ctrl only removes it.
  if (mods == kit::ModCtrl) {
    if (st.EMITON) {
      e.erase = true;
      e.from = st.EMITXY;
      st.EMITON = false;
    }
    if (record) {
      st.EMITXY = {idx.ac(1, k), idx.ac(2, k)};
      e.draw = true;
      e.to = st.EMITXY;
      st.EMITON = true;
    }
  } else if (mods == 0 && st.EMITON) {
    e.erase = true;
    e.from = st.EMITXY;
    st.EMITON = false;
  }

  if (!point) {
    put(g + ROWVALUE, std::string(), PANELLONG);
    put(g + ROWARRIVAL, std::string(), PANELLONG);
    return;
  }
  const int cls = rayClassByte(ft.FOOTXY.RAYGRID(c, r));
  // Values above SHOWMAX show as 0, so masked points read 0.
  float v = ft.METGRID[0](c, r);
  if (v > SHOWMAX) v = 0.0f;
  // Characters 1 to 4 of the unit, trimmed, so " psf " gives "psf".
  const std::string unit = fixedcol::trimRight(in.metunit.substr(std::min<std::size_t>(1, in.metunit.size()), 4));
  // Values above 1 get two decimals, smaller ones four, each 10 wide.
  const std::string value = v > 1.0f ? fixedcol::fmtF(v, 10, 2) : fixedcol::fmtF(v, 10, 4);
  put(g + ROWVALUE, unit + " =" + value + std::string(className(cls)), PANELLONG);
  // A cell with no ray class has no arrival time to show.
  if (cls != RAY_NONE)
    put(g + ROWARRIVAL, fixedcol::formatText("('Tg =',F11.3,' sec')", {ft.FOOTXY.TGRID(c, r)}), PANELLONG);
  else
    put(g + ROWARRIVAL, "Tg =    (N/A)", PANELLONG);
}

}  // namespace trx
