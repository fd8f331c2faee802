#include "mapview/boomview.h"

#include <algorithm>
#include <string>

#include "mapview/eventloop.h"
#include "mapview/mapstate.h"
#include "mapview/mapwindow.h"
#include "mapview/metricsetup.h"
#include "mapview/overlay.h"
#include "mapview/settings.h"
#include "mapview/sigindex.h"
#include "platform/kit/kit.h"
#include "platform/runtime/channels.h"
#include "platform/runtime/fixedcol.h"
#include "platform/runtime/runtime.h"
#include "pointboom/pointtables.h"
#include "results/foottables.h"
#include "results/pickcase.h"
#include "results/readqp.h"

namespace trx {

namespace {

constexpr const char* VERSIONTEXT = "Dral Version 6.7a, June 2017 \r\n    Companion to Tarvix 6     ";

// A name that holds ":" or begins with "/" carries its own directory; any other is
// looked for in the data directory.
std::string inDataDir(const MapState& S, const std::string& name) {
  if (name.find(':') != std::string::npos || (!name.empty() && name[0] == '/')) return name;
  return fixedcol::trimRight(S.DATADIR) + name;
}

void startUp(MapState& S) {
  kit::IOsArgument(0, S.PROGDIR);
  const std::size_t slash = S.PROGDIR.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : S.PROGDIR.substr(0, slash + 1);
  S.PTHELP = dir + "plothelp.rtf";
  S.MAPHELP = dir + "dralhelp.rtf";
  kit::WStartUp(" ");
  kit::WEventEnable(kit::MouseMove, 1);
}

bool versionRequested() {
  return rt::argumentCount() >= 1 && rt::argument(1).substr(0, 16).find('?') != std::string::npos;
}

void caseAndNames(MapState& S) {
  PICKCASE(S.RUN, S.DATADIR, S.OPTS, S.SCRIPTFILE);
  const std::string script = fixedcol::trimRight(S.SCRIPTFILE);
  if (script.size() >= 2) {
    S.SCRIPTON = true;
    rt::openInput(CH_SCRIPT, script, rt::Access::Text);
    rt::limitLineLength(CH_SCRIPT, SCRIPTLINEKEEP);
  }
  // The case name is cut at its first blank.
  const std::size_t blank = S.RUN.find(' ');
  S.NRUN = static_cast<int>(blank == std::string::npos ? S.RUN.size() : blank);
  if (S.NRUN == 0) rt::fatalStop("Fatal error: you must enter a name!", 0);
  const std::string name = S.RUN.substr(0, static_cast<std::size_t>(S.NRUN));
  S.INDFILE = name + ".ind";
  S.SIGFILE = name + ".sig";
  S.ENSFILE = name + ".ens";
  S.AUXFILE = name + ".aux";
  S.ORGFILE = name + ".org";
  S.RUN = name + ".qwk";
  S.TITLES[0] = ("Case: " + name).substr(0, TITLEWIDTH);
  S.TITLELEN[0] = static_cast<int>(fixedcol::trimRight(S.TITLES[0]).size());
}

void applyOptions(MapState& S) {
  if (S.OPTS.find('x') != std::string::npos) {
    S.MASKOUT = true;
    S.OPTS = "tpc";
  }
  if (S.OPTS.find('t') != std::string::npos) S.SHOWTRACK = true;
  if (S.OPTS.find('p') != std::string::npos) S.SHOWPEMPS = true;
  if (S.OPTS.find('c') != std::string::npos) S.SHOWCNTR = true;
}

void readResultFile(MapState& S) {
  rt::openInput(CH_RESULT, inDataDir(S, S.RUN), rt::Access::Stream);
  READQP(S.GEOOK);
  rt::closeChannel(CH_RESULT);
  if (S.AUXOK) {
    Levels& L = footTables().LEVELS;
    for (int k = 1; k <= NMETRICS; ++k)
      for (int j = 1; j <= NLEVELS; ++j) L(j, k) = S.AUXLEVELS[k - 1][j - 1];
  }
  S.ROWSTEP = rowStepFor(S.GEOOK);
  S.GEOROWS = geoPanelRows(S.GEOOK);
}

// The case's own inputs, which no output may replace: only now are they all there (a
// missing signature file has been created empty). The script being read and the
// overlay files count too.
void protectCaseInputs(const MapState& S) {
  const std::string dir = fixedcol::trimRight(S.DATADIR);
  std::vector<std::string> inputs = {inDataDir(S, S.RUN), inDataDir(S, S.AUXFILE), dir + S.INDFILE,
                                     dir + S.SIGFILE,     dir + S.ENSFILE,          S.ORGFILE,
                                     OVERLAYFILE};
  if (S.SCRIPTON) inputs.push_back(fixedcol::trimRight(S.SCRIPTFILE));
  rt::setProtectedInputs(inputs);
}

void endOfRun() {
  const int err = kit::WErrorNumber(kit::LatestError);
  kit::IGrClearArea();
  if (err != kit::ErrNone && err != kit::ErrZeroRectangle) {
    std::string text;
    kit::WErrorText(err, text);
    kit::WindowTextAt(2, 1000, fixedcol::formatText("('Interacter error code ',I5)", {err}));
    kit::WindowTextAt(2, 1500, fixedcol::fitLeft(text, 60));
    kit::WindowTextAt(2, 2000, "Feel free to report this.  Press any key to continue ");
    int type = 0;
    kit::WEventWait(type, mapEvent().EVREC);
  }
  kit::WShutDown();
}

}  // namespace

std::string pointCaseLabel() { return rt::argumentCount() >= 1 ? rt::argument(1) : std::string("mirt"); }

int BOOMVIEW() {
  MapState& S = mapState();
  startUp(S);
  if (versionRequested()) {
    kit::WMessageBox(kit::ButtonsOk, kit::IconNone, 1, VERSIONTEXT, "Dral6");
    kit::WShutDown();
    rt::endProgram(0);
  }
  // The working grid is cleared by the result-file reader, before anything reads it.

  caseAndNames(S);
  readSettingsFile(S, inDataDir(S, S.AUXFILE));
  applyOptions(S);
  readResultFile(S);
  readSignatureIndex();
  readOverlay();
  protectCaseInputs(S);

  metricSetupFirst();
  windowSetup();
  mapEventLoop();

  endOfRun();
  // Written after the kit is closed: a failure here can only be told on standard error.
  writeSettingsFile(S, inDataDir(S, S.AUXFILE));
  rt::closeAll();
  return 0;
}

}  // namespace trx
