#include "mapview/grafout.h"

#include <array>
#include <cmath>

#include "mapview/mapstate.h"
#include "mapview/metricsetup.h"
#include "mapview/zoompan.h"
#include "platform/kit/kit.h"
#include "platform/runtime/fixedcol.h"
#include "resources/dialogs.h"
#include "resources/dialogwait.h"
#include "resources/hardcopychoice.h"

namespace trx {

namespace {

// The plotter and raster printer models handed to GRAFOUT; the kit has no use for them.
constexpr int PLOTTERMODEL = 1, PRINTERMODEL = 28;

}  // namespace

void GRAFOUT(std::string& HCFILE, float& scale, bool& HCPENDING, int& HCDRIVER, int /*plotterModel*/,
             int /*printerModel*/) {
  HCDRIVER = kit::IGrQuery(kit::QueryDriver);
  kit::WDialogLoad(resources::kPrintScaleDialog);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  kit::WDialogPutReal(resources::kScaleField, scale, "(f12.0)");

  const int id = waitDialogAnswer();
  if (id == kit::IdCancel) {
    kit::WDialogHide();
    return;
  }
  // A scale of 0 or less would collapse or mirror the view: it is not taken, and
  // neither is one too large to be a number.
  float typed = scale;
  kit::WDialogGetReal(resources::kScaleField, typed);
  if (typed > 0.0f && std::isfinite(typed)) scale = typed;
  kit::WDialogHide();

  // Rescale Only, and Enter in the dialog too: only the scale typed applies.
  if (id != resources::kMapPrint && id != resources::kMapMetafile) return;
  if (chooseHardcopy(id == resources::kMapPrint ? HardcopyKind::Printer : HardcopyKind::Metafile, HCFILE, HCDRIVER))
    HCPENDING = true;
}

void graphicOutputCommand() {
  MapState& S = mapState();
  auto& v = S.VIEWBOX;  // xmin, ymin, xmax, ymax
  // The scale of the map printed 6 inches wide.
  const float MAPSCALE = (v[2] - v[0]) * 12.0f / 6.0f;
  float scale = MAPSCALE;
  // The default metafile lies in the working directory.
  S.HCFILE = S.RUN.substr(0, static_cast<std::size_t>(S.NRUN)) + "_" +
             fixedcol::trimRight(metric(S.IMETRIC).unit).substr(1) + ".wmf";
  GRAFOUT(S.HCFILE, scale, S.HCPENDING, S.HCDRIVER, PLOTTERMODEL, PRINTERMODEL);
  kit::WindowTextColours(kit::TextBlack, kit::TextWhite);
  // An empty view has no scale to change: a ratio to 0 would turn it into no numbers.
  if (scale == MAPSCALE || !(MAPSCALE > 0.0f)) return;
  const float r = scale / MAPSCALE;
  std::array<float, 4> scaled = v;
  for (int lo : {0, 1}) {
    const float c = (v[lo] + v[lo + 2]) * 0.5f;
    const float half = (v[lo + 2] - v[lo]) * r * 0.5f;
    scaled[lo] = c - half;
    scaled[lo + 2] = c + half;
  }
  // A scale that single precision cannot resolve at this place is not taken, as PgDn.
  if (viewResolved(scaled)) v = scaled;
}

}  // namespace trx
