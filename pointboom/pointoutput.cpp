// The point display's outputs: printed and metafile output (F6), the tables (F7) and
// the aircraft-to-ground file (g).
#include <string>

#include "platform/kit/kit.h"
#include "pointboom/pointkeys.h"
#include "pointboom/pointtables.h"
#include "pointboom/pointview.h"
#include "resources/dialogs.h"
#include "resources/dialogwait.h"
#include "resources/hardcopychoice.h"
#include "results/coords.h"

namespace trx {

namespace {

// The line thickness of a metafile of the point display: its lines come out thicker.
constexpr int PBMETALINES = 20;

}  // namespace

// F6 only arms the output: the chosen file goes to outFile and PBPEND is set, and the draw pass
// that dispatch runs next opens and closes the hardcopy. Any other dialog answer, or a cancelled
// hardcopy choice, leaves the state as it was.
void pointGraphicOutput(PointView& v) {
  kit::WDialogLoad(resources::kGraphicOutputDialog);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  const int id = waitDialogAnswer();
  kit::WDialogHide();
  if (id != resources::kGraphicPrint && id != resources::kGraphicMetafile) return;
  const bool metafile = id == resources::kGraphicMetafile;
  std::string name = metafile ? suggestedMetafileName(v.st) : v.outFile;
  int driver = 0;
  if (!chooseHardcopy(metafile ? HardcopyKind::Metafile : HardcopyKind::Printer, name, driver)) return;
  if (metafile) kit::IGrHardcopySetting(kit::SettingLineThickness, PBMETALINES);
  v.outFile = name;
  v.st.PBPEND = true;
}

void pointTable(PointView& v, bool& SCRIPTON) {
  std::string name;
  if (SCRIPTON) {
    name = readScriptTableName();
  } else {
    name = suggestedTableName(v.st);
    kit::WSelectFile(PBTABLE_FILTER, kit::SaveFileFlags, name, PBTABLE_TITLE);
    if (kit::WDialogInfo(kit::InfoExitWord) != kit::ExitConfirmed) return;
  }
  // The spectra are computed here too, at most once, so a spectrum table does not depend on
  // whether stage L has run.
  if (v.st.spectrumMode() && !v.spectraDone) {
    pointSpectra(v.sig, v.spec);
    v.spectraDone = true;
  }
  writePointTable(name, v.st, v.pp.PBLINES, v.sig, v.spec, v.pd.PBTYPE, v.pbcase);
}

void pointGroundFile(const PointView& v) {
  // XY2LL is called for the ground point and for the aircraft's x and y, both with z = 0. alt is
  // overwritten by the second call and is not passed on.
  double alt = 0, glat = 0, glon = 0, alat = 0, alon = 0;
  const double g[3] = {v.XPT, v.YPT, 0.0};
  XY2LL(g, alt, glat, glon);
  const double a[3] = {v.pd.PBAC[0], v.pd.PBAC[1], 0.0};
  XY2LL(a, alt, alat, alon);
  writeGroundFile(v.XPT, v.YPT, v.ZPT, glat, glon, v.pd.PBAC, alat, alon);
}

}  // namespace trx
