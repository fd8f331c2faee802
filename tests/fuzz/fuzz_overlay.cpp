// The map overlay "corr.txt" and the case's origin file (CASE.org) on any bytes, both
// in the working directory where the program looks for them, read at the start as
// the program reads them, then used as the run uses them: the map pass draws the
// overlay over a small case, and the End key zooms to its lines and draws again.
//
// The input: a flags byte (overlayflags.h), then, when the origin file is there, its
// length in one byte and its bytes; the rest is "corr.txt".
//
// Reader files: mapview/overlay.cpp mapview/overlay_draw.cpp
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fixedcase.h"
#include "fuzzrun.h"
#include "mapview/cursorpanel.h"
#include "mapview/mapstate.h"
#include "mapview/mapwindow.h"
#include "mapview/metricsetup.h"
#include "mapview/overlay.h"
#include "mapview/zoompan.h"
#include "overlayflags.h"
#include "platform/kit/kit.h"
#include "results/foottables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUp();
  static const bool started = (kit::WStartUp(" "), fuzz::loadCase(fuzz::foldCase()), true);
  (void)started;
  trx::footTables().PRETAB.NPRET = 2;  // as read: the first set-up counts the trajectory point in

  const fuzz::OverlayInput in = fuzz::splitOverlayInput(data, size);
  std::remove(trx::OVERLAYFILE);
  std::remove("CASE.org");
  if (in.flags & fuzz::OVLFLAG_ORIGINFILE)
    fuzz::writeInput("CASE.org", reinterpret_cast<const uint8_t*>(in.org.data()), in.org.size());
  if (!(in.flags & fuzz::OVLFLAG_NOOVERLAY))
    fuzz::writeInput(trx::OVERLAYFILE, reinterpret_cast<const uint8_t*>(in.corr.data()), in.corr.size());

  trx::MapState& S = fuzz::caseState();
  S.GEOOK = (in.flags & fuzz::OVLFLAG_GEO) != 0;

  fuzz::run([&] {
    trx::readOverlay();
    trx::metricSetupFirst();
    trx::windowSetup();
    if (trx::overlayView(S.VIEWBOX)) trx::mapPass();  // the End key
  });
  return 0;
}
