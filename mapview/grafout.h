// The map's graphic output (F6): the map scale, a printed copy or a metafile. The
// choice is made here; the next map pass writes the output.
#pragma once
#include <string>

namespace trx {

// Dialog 103: the map's scale 1:scale (in and out) and the choice of Print, WMF
// Output or Rescale Only. HCFILE comes in as the default metafile name and goes out
// as the output name; HCPENDING is set when an output was chosen and confirmed
// (never cleared here); HCDRIVER is the driver to select. The plotter and printer
// models belong to drivers this kit does not have; they are taken and not used.
void GRAFOUT(std::string& HCFILE, float& scale, bool& HCPENDING, int& HCDRIVER, int plotterModel,
             int printerModel);

// F6 in the map: the scale of the view, the default metafile name, GRAFOUT, and the
// view rescaled about its centre when the scale was changed. The caller runs the
// map pass, which writes any output chosen.
void graphicOutputCommand();

}  // namespace trx
