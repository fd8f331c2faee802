#include "mapview/tablefile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "mapview/mapstate.h"
#include "mapview/metricsetup.h"
#include "platform/kit/kit.h"
#include "platform/runtime/channels.h"
#include "platform/runtime/fixedcol.h"
#include "platform/runtime/runtime.h"
#include "results/foottables.h"
#include "results/metrics.h"
#include "results/rayclass.h"

namespace trx {

namespace {


std::string padded(const std::string& s, std::size_t w) {
  std::string out = s.substr(0, w);
  out.resize(w, ' ');
  return out;
}

// The unit text without its leading blank and trimmed: "psf", "dBC", ...
std::string fileUnit(const std::string& metUnit) {
  const std::size_t first = metUnit.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : fixedcol::trimRight(metUnit.substr(first));
}

std::string caseName() {
  const MapState& S = mapState();
  return S.RUN.substr(0, static_cast<std::size_t>(std::clamp(S.NRUN, 0, static_cast<int>(S.RUN.size()))));
}

int rows() { return std::clamp(footTables().TRAJPTS.NTRAJ, 0, MAXSTEPS); }
int cols() { return std::clamp(footTables().TRAJPTS.dim.NCOLS, 0, MAXRAYS); }

// Columns of a row's span that lie in the grid; the header still says what the span says.
void clampedSpan(const RowSpan& s, int& first, int& last) {
  first = std::max(s.first, 1);
  last = std::min(s.last, cols());
}

// The records of the table file, built in place field by field: a large case has
// millions of them.
class TableWriter {
 public:
  // The value of a header is F10.d: one decimal, or those of the contour levels.
  void header(float value, int decimals, int count, int id, const std::string& text) {
    char* p = at(out_.record(25 + text.size()));
    p = fixedcol::putF(p, value, 10, decimals);
    p = fixedcol::putI(p, count, 5);
    p = fixedcol::putI(p, id, 5);
    std::memset(p, ' ', 5);
    text.copy(p + 5, text.size());
  }
  void header(int count, int id, const std::string& text) { header(0.0f, 1, count, id, text); }
  void xy(float x, float y, int d) {
    char* p = at(out_.record(24));
    p = fixedcol::putF(p, x, 12, d);
    fixedcol::putF(p, y, 12, d);
  }
  void pemp(float x, float y, float v, float phi, int cls) {
    char* p = at(out_.record(49));
    p = fixedcol::putF(p, x, 12, 1);
    p = fixedcol::putF(p, y, 12, 1);
    p = fixedcol::putF(p, v, 10, 2);
    p = fixedcol::putF(p, phi, 10, 2);
    fixedcol::putI(p, cls, 5);
  }
  // Two F12.5 values.
  void pair5(float a, float b) {
    char* p = at(out_.record(24));
    p = fixedcol::putF(p, a, 12, 5);
    fixedcol::putF(p, b, 12, 5);
  }
  // A data list with nothing in it still ends its record.
  void empty() { out_.record(0); }
  void flush() { out_.flush(); }

 private:
  char* at(std::size_t offset) { return out_.block().data() + offset; }

  rt::BlockWriter out_{CH_MAPTABLE};
};

// The grid-minimum contour, traced again through the scratch file: its points widen
// the box. The map's own contours stay as they are.
void widenGridBox(TableFileState& T) {
  const float level = T.GRIDMIN;
  traceContours(&level, 1, [&T](const TracedLine& line) {
    for (int k = 0; k < line.n; ++k) {
      float x = 0, y = 0;
      line.toFeet(k, x, y);
      T.GRIDBOX[0] = std::min(T.GRIDBOX[0], static_cast<double>(x));
      T.GRIDBOX[1] = std::min(T.GRIDBOX[1], static_cast<double>(y));
      T.GRIDBOX[2] = std::max(T.GRIDBOX[2], static_cast<double>(x));
      T.GRIDBOX[3] = std::max(T.GRIDBOX[3], static_cast<double>(y));
    }
  });
}

// Everything the grid files need, made ready here; the two writers it returns write them.
std::vector<std::function<void()>> gridFileWriters(TableFileState& T) {
  FootTables& ft = footTables();
  const MapState& S = mapState();
  const MapTables& mt = mapTables();
  const Metric& m = metric(std::clamp(S.IMETRIC, 1, NMETRICS));
  T.GRIDMIN = m.gridMin;
  T.GRIDUNIT = padded(std::string(m.gridUnit), 6);
  T.GRIDDESC = padded(std::string(m.gridText), 20);
  T.GRIDBASE = fixedcol::trimRight(S.DATADIR) + caseName() + "_" + fileUnit(mt.METUNIT);

  // Each F7 starts from the empty box, so that the files depend only on the metric shown.
  T.GRIDBOX = {9.0e8, 9.0e8, -9.0e8, -9.0e8};
  widenGridBox(T);

  const GeoOrig& g = ft.GEOORIG;
  T.GRIDORIG = {static_cast<double>(g.OLON), static_cast<double>(g.OLAT), 0.0, 0.0, 0.0};

  const int nr = rows();
  T.PEMPLINES.assign(static_cast<std::size_t>(nr), PEMPLINE{});
  // The lists are sized before they are filled: grown step by step they would hold up
  // to twice the room on the largest case (some 35 MB more) while the files are written.
  std::size_t spanPoints = 0;
  for (int k = 1; k <= nr; ++k) {
    int first, last;
    clampedSpan(mt.ROWSPAN[static_cast<std::size_t>(k - 1)], first, last);
    if (first <= last) spanPoints += static_cast<std::size_t>(last - first + 1);
  }
  T.PTX.clear();
  T.PTY.clear();
  T.PTV.clear();
  T.PTX.reserve(spanPoints);
  T.PTY.reserve(spanPoints);
  T.PTV.reserve(spanPoints);
  const FootXY& f = ft.FOOTXY;
  for (int k = 1; k <= nr; ++k) {
    const RowSpan& span = mt.ROWSPAN[static_cast<std::size_t>(k - 1)];
    int first, last;
    clampedSpan(span, first, last);
    PEMPLINE& line = T.PEMPLINES[static_cast<std::size_t>(k - 1)];
    line.count = span.last - span.first + 1;
    if (first <= last) {
      line.x.reserve(static_cast<std::size_t>(last - first + 1));
      line.y.reserve(static_cast<std::size_t>(last - first + 1));
    }
    for (int j = first; j <= last; ++j) {
      line.x.push_back(f.XGRID(j, k));
      line.y.push_back(f.YGRID(j, k));
    }
    line.count = std::min(line.count, static_cast<int>(line.x.size()));
    for (int j = first; j <= last; ++j) {
      const double x = f.XGRID(j, k), y = f.YGRID(j, k);
      if (T.GRIDBOX[0] < x && x < T.GRIDBOX[2] && T.GRIDBOX[1] < y && y < T.GRIDBOX[3]) {
        T.PTX.push_back(f.XGRID(j, k));
        T.PTY.push_back(f.YGRID(j, k));
        T.PTV.push_back(ft.METGRID[0](j, k));
      }
    }
  }
  const int npt = static_cast<int>(T.PTX.size());
  const TrajPts& tr = ft.TRAJPTS;
  std::vector<std::function<void()>> writers;
  for (int pass = 0; pass < 2; ++pass) {
    const bool cart = pass == 1;
    writers.push_back([&T, &tr, npt, nr, cart] {
      std::string unit = T.GRIDUNIT, desc = T.GRIDDESC;
      WRGRID(T.GRIDBASE + (cart ? "_CART.grd" : ".grd"), T.PTX.data(), T.PTY.data(), T.PTV.data(), npt, unit,
             cart ? CH_GRIDCART : CH_GRID, T.GRIDORIG.data(), nr, tr.XTRAJ, tr.YTRAJ, nr, T.PEMPLINES.data(), desc,
             cart);
    });
  }
  return writers;
}

}  // namespace

TableFileState& tableFileState() {
  static TableFileState state;
  return state;
}

void writeTableFile() {
  FootTables& ft = footTables();
  const MapState& S = mapState();
  const MapTables& mt = mapTables();
  TableFileState& T = tableFileState();
  // The name is not cut: cut, the names of the metrics of a long case would fall
  // together, or onto a file named like the case alone.
  T.PDXNAME = caseName() + "_" + fileUnit(mt.METUNIT) + ".pdx";
  // Replaced whole or not at all: a failed F7 leaves the table of the last one.
  rt::openReplacement(CH_MAPTABLE, fixedcol::trimRight(S.DATADIR) + T.PDXNAME);

  TableWriter w;
  const GeoOrig& g = ft.GEOORIG;
  if (g.hasOrigin()) {
    w.header(1, 0, "ogeo");
    w.pair5(g.OLON, g.OLAT);
  }
  w.header(1, 0, "mnmx");
  w.pair5(static_cast<float>(mt.VALMIN), static_cast<float>(mt.VALMAX));

  // The track: the pre-trajectory steps (TRACK2 but its last point, the first
  // trajectory point), then the trajectory.
  const int npret = std::clamp(ft.PRETAB.NPRET, 0, TRACK2PTS);
  const int nr = rows();
  const int presteps = npret > 1 ? npret - 1 : 0;
  w.header(presteps + ft.TRAJPTS.NTRAJ, 0, "traj");
  for (int s = 0; s < presteps; ++s) w.xy(mt.TRACK2X[s], mt.TRACK2Y[s], 1);
  if (nr == 0) w.empty();
  for (int r = 0; r < nr; ++r) w.xy(ft.TRAJPTS.XTRAJ[r], ft.TRAJPTS.YTRAJ[r], 1);

  const FootXY& f = ft.FOOTXY;
  const FootGrid& value = ft.METGRID[0];
  for (int k = 1; k <= nr; ++k) {
    const RowSpan& span = mt.ROWSPAN[static_cast<std::size_t>(k - 1)];
    int first, last;
    clampedSpan(span, first, last);
    w.header(span.last - span.first + 1, k, "pemp");
    if (first > last) w.empty();
    for (int j = first; j <= last; ++j)
      w.pemp(f.XGRID(j, k), f.YGRID(j, k), value(j, k), f.PHIGRID(j, k), rayClassByte(f.RAYGRID(j, k)));
  }

  const CntLines& cl = mt.CNTLINES;
  const std::string contourUnit = fixedcol::trimRight(mt.METUNIT);
  const int decimals = mt.VALMAX > 1.0 ? 2 : 5;
  for (int i = 1; i <= cl.NCLINE; ++i) {
    const int lev = cl.CLLEVEL[i - 1];
    const int start = cl.CLSTART[i - 1], n = cl.CLSTART[i] - start;
    const float level = lev >= 1 && lev <= NLEVELS ? S.CURLEV[static_cast<std::size_t>(lev - 1)] : 0.0f;
    w.header(level, decimals, n, lev, contourUnit);
    if (n <= 0) w.empty();
    for (int p = 0; p < n; ++p) w.xy(cl.CLX[start - 1 + p], cl.CLY[start - 1 + p], 1);
  }
  w.flush();
  rt::closeChannel(CH_MAPTABLE);
}

void tableFileCommand() {
  // The three files are independent: each is written on a thread of its own. They are
  // put in place together once all three are whole, so that a failure in any of them
  // leaves all three earlier files as they were.
  std::vector<std::function<void()>> writers = {writeTableFile};
  if (footTables().GEOORIG.hasOrigin())
    for (auto& w : gridFileWriters(tableFileState())) writers.push_back(std::move(w));
  rt::ReplacementSet together({CH_MAPTABLE, CH_GRID, CH_GRIDCART});
  rt::runWriters(writers, [&] { together.drop(); });
  together.commit();
  if (!mapState().SCRIPTON)
    kit::WMessageBox(kit::ButtonsOk, kit::IconInformation, 1, "File " + fixedcol::trimRight(tableFileState().PDXNAME) + " successfully written",
                     "Tarvix6 File System");
}

}  // namespace trx
