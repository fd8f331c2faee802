#include "mapview/grafout.h"

#include <array>
#include <cmath>

#include "mapview/mapdialogs.h"
#include "mapview/mapstate.h"
#include "mapview/metricsetup.h"
#include "mapview/zoompan.h"
#include "platform/fixedcol.h"
#include "platform/kit.h"
#include "resources/dialogs.h"

namespace trx {

namespace {

// The plotter and raster printer models handed to GRAFOUT; the kit has no use for them.
constexpr int PLOTTERMODEL = 1, PRINTERMODEL = 28;

}  // namespace

void GRAFOUT(std::string& HCFILE, float& S, bool& HCPENDING, int& HCDRIVER, int /*plotterModel*/,
             int /*printerModel*/) {
  HCDRIVER = kit::IGrQuery(kit::QueryDriver);
  kit::WDialogLoad(resources::kPrintScaleDialog);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  kit::WDialogPutReal(resources::kScaleField, S, "(f12.0)");

  const int id = waitDialogButton();
  if (id == kit::IdCancel) {
    kit::WDialogHide();
    return;
  }
  // A scale of 0 or less would collapse or mirror the view: it is not taken, and
  // neither is one too large to be a number.
  float typed = S;
  kit::WDialogGetReal(resources::kScaleField, typed);
  if (typed > 0.0f && std::isfinite(typed)) S = typed;
  kit::WDialogHide();

  switch (id) {
    case resources::kMapPrint:
      kit::WHardcopyOptions();
      HCDRIVER = kit::IGrQuery(kit::QueryDriver);
      kit::IGrHardcopyDriver(kit::SelectDriver, HCDRIVER);
      if (kit::WDialogInfo(kit::InfoExitWord) == kit::ExitConfirmed) {
        HCFILE = "prn";
        HCPENDING = true;
      }
      return;
    case resources::kMapMetafile: {
      std::string name = HCFILE;
      kit::WSelectFile("Output file|*.wmf|", kit::SaveFileFlags, name, "File output.  Enter/select file name");
      if (kit::WDialogInfo(kit::InfoExitWord) == kit::ExitConfirmed) {
        HCFILE = name;
        HCDRIVER = kit::DriverMetafile;
        kit::IGrHardcopyDriver(kit::SelectDriver, kit::DriverMetafile);
        HCPENDING = true;
      }
      return;
    }
    case resources::kMapRescale:
    default:
      // Enter in the dialog, too: only the scale typed applies.
      return;
  }
}

void graphicOutputCommand() {
  MapState& ms = mapState();
  auto& v = ms.VIEWBOX;  // xmin, ymin, xmax, ymax
  // The scale of the map printed 6 inches wide.
  const float MAPSCALE = (v[2] - v[0]) * 12.0f / 6.0f;
  float S = MAPSCALE;
  // The default metafile lies in the working directory.
  ms.HCFILE = ms.RUN.substr(0, static_cast<std::size_t>(ms.NRUN)) + "_" +
              fixedcol::trimRight(METUNITS[static_cast<std::size_t>(ms.IMETRIC - 1)]).substr(1) + ".wmf";
  GRAFOUT(ms.HCFILE, S, ms.HCPENDING, ms.HCDRIVER, PLOTTERMODEL, PRINTERMODEL);
  kit::WindowTextColours(kit::TextBlack, kit::TextWhite);
  // An empty view has no scale to change: a ratio to 0 would turn it into no numbers.
  if (S == MAPSCALE || !(MAPSCALE > 0.0f)) return;
  const float r = S / MAPSCALE;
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
