// The map viewer's state, shared by the map's routine groups for the whole run.
#pragma once
#include <array>
#include <string>

#include "platform/kit/kit.h"
#include "trxfoot.h"

namespace trx {

// Points picked by the point requests of a script, drawn as red crosses on the map.
constexpr int MAXPICK = 500;
struct PickPts {
  float X[MAXPICK] = {}, Y[MAXPICK] = {};  // feet
  int NPICK = 0;
};

// The panels beside the map step their rows this far apart (window-text units); with
// geographic data the cursor panel has GEOPANELROWS more lines, so its rows stand closer.
constexpr int ROWSTEPPLAIN = 330, ROWSTEPGEO = 300;
constexpr int GEOPANELROWS = 3;
constexpr int rowStepFor(bool geook) { return geook ? ROWSTEPGEO : ROWSTEPPLAIN; }
constexpr int geoPanelRows(bool geook) { return geook ? GEOPANELROWS : 0; }

// The labels the user moves over the map, in the order of LABELPOS and of their
// records in the settings file; and where each stands until a settings file says
// otherwise, as (x, y) fractions of the view width from its top left corner.
enum MapLabel : int { LABELSCALE, LABELLEGEND, LABELTITLE, NLABELS };
constexpr float DEFAULTLABELPOS[NLABELS][2] = {
    {0.78f, -0.94f},  // scale bar
    {0.76f, 0.0f},    // legend
    {0.03f, -0.04f},  // title block
};

struct MapState {
  int IMETRIC = 1;                 // metric shown, 1..6 (METGRID plane)
  int NLEV = 0;                    // levels in use, from the front of CURLEV
  std::array<float, NLEVELS> CURLEV{};
  std::array<float, 4> VIEWBOX{};  // xmin, ymin, xmax, ymax (feet)
  std::array<float, 4> HOMEBOX{};
  float LABELPOS[NLABELS][2] = {};  // (x, y) fractions, by MapLabel
  bool SHOWTRACK = false, SHOWPEMPS = false, SHOWCNTR = false, SHOWFILL = false;
  bool MASKOUT = false;
  int PANTARGET = 1;
  bool HCPENDING = false;
  int HCDRIVER = kit::DriverPrinter;  // hardcopy driver of the pending output
  std::string HCFILE;     // its output name
  bool SCRIPTON = false;
  bool HELPON = false;
  int HELPWIN = 0;
  std::array<float, 2> CURSORXY{};
  bool AUXOK = false;
  int ROWSTEP = ROWSTEPPLAIN;
  int GEOROWS = 0;  // the cursor panel's added lines: geoPanelRows
  bool GEOOK = false;

  // Names and paths of the case (kept trimmed; widths are applied where they matter).
  std::string PROGDIR, PTHELP, MAPHELP;
  std::string RUN;        // case name; from the file names on, the case name + ".qwk"
  int NRUN = 0;           // length of the case name
  std::string DATADIR;    // ends with "/" (or is empty)
  std::string OPTS = "tpc";
  std::string SCRIPTFILE;
  std::string INDFILE, SIGFILE, ENSFILE, AUXFILE, ORGFILE;
  std::array<std::string, TITLELINES> TITLES{};
  std::array<int, TITLELINES> TITLELEN{};
  PickPts PICKPTS;
  float AUXLEVELS[NMETRICS][NLEVELS] = {};  // levels read from the settings file, held aside
};

MapState& mapState();

}  // namespace trx
