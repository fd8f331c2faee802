// The point display's window side, shared by its request and event loop (ptboom.cpp),
// its draw pass (pointdraw.cpp) and its outputs (pointoutput.cpp): the boom of the
// request being shown, the axes last worked out, and the stages that lead to a draw.
#pragma once
#include <string>

#include "pointboom/pointaxes.h"
#include "pointboom/pointdata.h"

namespace trx {

struct PointView {
  PointView(PbSig& s, PbSpec& sp, PointDisplayState& d) : sig(s), spec(sp), st(d) {}
  PbSig& sig;
  PbSpec& spec;
  PointDisplayState& st;
  PointData pd;
  PointPrep pp;
  float XPT = 0, YPT = 0, ZPT = 0;
  std::string runName;
  std::string pbcase;   // PBCASE: labels the tables
  std::string outFile;  // PBOUTFILE: the pending printed or metafile output
  SoundFiles sounds;
  float A = 0;          // the larger peak magnitude of the signature
  TimeAxis tx;
  PressureAxis ya;
  SpectrumAxis sa;
  // The spectra depend on the signature only, which a request does not change once
  // prepared: they are worked out at the first spectrum display of the request.
  bool spectraDone = false;
};

// Colour, centred text, character size of the coordinate mode, the whole window in
// units 0..1, cleared.
void pointGraphicsSetup(int PBCOORD);

// The axis stages, each running on into the next and into the draw pass. Stage X
// returns false when the time axis has no span: the display must end.
bool pointStageX(PointView& v);
void pointStageY(PointView& v);
void pointStageL(PointView& v);
void pointDrawPass(PointView& v);

// The spectral-density title with its superscript two as the screen shows it.
std::string screenText(const std::string& text);

// F6: dialog 105 and the choice made in it; sets PBPEND when output waits for the
// next draw pass.
void pointGraphicOutput(PointView& v);
// F7: the table of the mode, named by the script or the file dialog.
void pointTable(PointView& v, bool& SCRIPTON);
// g: "ac2grnd.txt".
void pointGroundFile(const PointView& v);

}  // namespace trx
