// The point display's outputs: printed and metafile output (F6), the tables (F7) and
// the aircraft-to-ground file (g).
#include <string>

#include "platform/kit.h"
#include "pointboom/pointkeys.h"
#include "pointboom/pointtables.h"
#include "pointboom/pointview.h"
#include "resources/dialogs.h"
#include "results/coords.h"

namespace trx {

namespace {

// Waits for the push button of the output dialog, dropping every other event. A close
// request meanwhile counts as its cancel, so that a run nobody answers cannot hang.
int dialogChoice() {
  for (;;) {
    int type = 0;
    kit::EventRecord rec;
    kit::WEventWait(type, rec);
    if (type == kit::PushButton) return rec.value1();
    if (type == kit::CloseRequest) return resources::kGraphicCancel;
  }
}

}  // namespace

void pointGraphicOutput(PointView& v) {
  kit::WDialogLoad(resources::kGraphicOutputDialog);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  const int id = dialogChoice();
  kit::WDialogHide();
  if (id == resources::kGraphicPrint) {
    kit::WHardcopyOptions();
    const bool ok = kit::WDialogInfo(kit::InfoExitWord) == kit::ExitConfirmed;
    // The driver chosen stays selected even when the options dialog was cancelled.
    kit::IGrHardcopyDriver(kit::SelectDriver, kit::IGrQuery(kit::QueryDriver));
    if (ok) {
      v.outFile = "prn";
      v.st.PBPEND = true;
    }
  } else if (id == resources::kGraphicMetafile) {
    std::string name = suggestedMetafileName(v.st);
    kit::WSelectFile(PBMETA_FILTER, kit::SaveFileFlags, name, PBMETA_TITLE);
    if (kit::WDialogInfo(kit::InfoExitWord) == kit::ExitConfirmed) {
      v.outFile = name;
      kit::IGrHardcopyDriver(kit::SelectDriver, kit::DriverMetafile);
      kit::IGrHardcopySetting(kit::SettingLineThickness, 20);
      v.st.PBPEND = true;
    }
  }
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
  if (v.st.spectrumMode() && !v.spectraDone) {
    pointSpectra(v.sig, v.spec);
    v.spectraDone = true;
  }
  writePointTable(name, v.st, v.pp.PBLINES, v.sig, v.spec, v.pd.PBTYPE, v.pbcase);
}

void pointGroundFile(const PointView& v) {
  double alt = 0, glat = 0, glon = 0, alat = 0, alon = 0;
  const double g[3] = {v.XPT, v.YPT, 0.0};
  XY2LL(g, alt, glat, glon);
  const double a[3] = {v.pd.PBAC[0], v.pd.PBAC[1], 0.0};
  XY2LL(a, alt, alat, alon);
  writeGroundFile(v.XPT, v.YPT, v.ZPT, glat, glon, v.pd.PBAC, alat, alon);
}

}  // namespace trx
