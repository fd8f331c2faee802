#include "mapview/metricsetup.h"

#include <algorithm>
#include <functional>
#include <ostream>

#include "contour/cntrace.h"
#include "contour/cntread.h"
#include "mapview/mapstate.h"
#include "platform/runtime/channels.h"
#include "platform/runtime/runtime.h"
#include "results/foottables.h"

namespace trx {

namespace {

MapTables g_mapTables;


// Counts as the tables hold them, kept inside the tables' sizes.
int gridCols() { return std::clamp(footTables().TRAJPTS.dim.NCOLS, 0, MAXRAYS); }
int gridRows() { return std::clamp(footTables().TRAJPTS.NTRAJ, 0, MAXSTEPS); }

struct Extents {
  float xmin = 1.0e10f, ymin = 1.0e10f, xmax = -1.0e10f, ymax = -1.0e10f;
  void widen(float x, float y) {
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
  }
};

// Extents with margins, the boxes, TRACK2 and the label defaults: once per run.
void extentsAndTrack() {
  FootTables& ft = footTables();
  MapState& ms = mapState();
  MapTables& mt = g_mapTables;
  const int nr = gridRows(), nc = gridCols();

  Extents e;
  for (int r = 1; r <= nr; ++r) {
    e.widen(ft.TRAJPTS.XTRAJ[r - 1], ft.TRAJPTS.YTRAJ[r - 1]);
    const float* xs = ft.FOOTXY.XGRID.row(r);
    const float* ys = ft.FOOTXY.YGRID.row(r);
    for (int c = 0; c < nc; ++c) e.widen(xs[c], ys[c]);
  }

  // TRACK2 has room for every pre-trajectory step and the trajectory point after them.
  const int np = std::clamp(ft.PRETAB.NPRET, 0, MAXSTEPS);
  if (np > 0) {
    for (int s = 1; s <= np; ++s) {
      mt.TRACK2X[s - 1] = ft.PRETAB.at(1, s);
      mt.TRACK2Y[s - 1] = ft.PRETAB.at(2, s);
      e.widen(mt.TRACK2X[s - 1], mt.TRACK2Y[s - 1]);
    }
    mt.TRACK2X[np] = ft.TRAJPTS.XTRAJ[0];
    mt.TRACK2Y[np] = ft.TRAJPTS.YTRAJ[0];
    ft.PRETAB.NPRET = np + 1;
  }

  const float dx = 0.05f * (e.xmax - e.xmin), dy = 0.05f * (e.ymax - e.ymin);
  e.xmin -= dx;
  e.xmax += dx;
  e.ymin -= dy;
  e.ymax += dy;
  ms.HOMEBOX = {e.xmin, e.ymin, e.xmax, e.ymax};
  ms.VIEWBOX = ms.HOMEBOX;

  if (!ms.AUXOK) std::copy(&DEFAULTLABELPOS[0][0], &DEFAULTLABELPOS[0][0] + NLABELS * 2, &ms.LABELPOS[0][0]);
}

// Row spans, masking and value range in one pass over the working grid; then the
// levels in use and the metric's unit and name.
void metricOfGrid() {
  FootTables& ft = footTables();
  MapState& ms = mapState();
  MapTables& mt = g_mapTables;
  const int nr = gridRows(), nc = gridCols();
  const int ncols = ft.TRAJPTS.dim.NCOLS;

  double vmin = NOVALMIN, vmax = NOVALMAX;
  for (int r = 1; r <= nr; ++r) {
    float* row = ft.METGRID[0].row(r);
    int first = 0, last = 0;
    for (int c = 1; c <= nc; ++c) {
      const float v = row[c - 1];
      if (validValue(v)) {
        if (first == 0) first = c;
        last = c;
        vmin = std::min(vmin, static_cast<double>(v));
        vmax = std::max(vmax, static_cast<double>(v));
      } else if (ms.MASKOUT) {
        row[c - 1] = MASKVALUE;
      }
    }
    mt.ROWSPAN[r - 1] = first != 0 ? RowSpan{first, last} : RowSpan{2, ncols - 1};
  }
  mt.VALMIN = vmin;
  mt.VALMAX = vmax;

  if (!ms.AUXOK) {
    for (int l = 1; l <= NLEVELS; ++l) ms.CURLEV[l - 1] = ft.LEVELS(l, ms.IMETRIC);
    ms.NLEV = NLEVELS;
  }
  mt.METUNIT = std::string(metric(ms.IMETRIC).unit);
  mt.METNAME = std::string(metric(ms.IMETRIC).name);
}

// Traces the levels in use and keeps their polylines in feet, as many as the store holds.
void contours() {
  MapState& ms = mapState();
  CntLines& cl = g_mapTables.CNTLINES;
  cl.NCLINE = 0;
  cl.CLSTART[0] = 1;
  cl.CLDROPPED = 0;
  int total = 0;
  bool full = false;
  traceContours(ms.CURLEV.data(), std::min(ms.NLEV, NLEVELS), [&](const TracedLine& line) {
    const int n = line.n;
    // The store is fixed in size: what does not fit is left out, and said so below.
    int keep = n;
    if (full || cl.NCLINE >= CNTCAP || total + n > CNTCAP) {
      keep = full || cl.NCLINE >= CNTCAP ? 0 : CNTCAP - total;
      if (keep < 2) keep = 0;  // a single point of a longer line draws nothing
      full = true;
      cl.CLDROPPED += n - keep;
    }
    if (keep == 0) return;
    ++cl.NCLINE;
    cl.CLSTART[cl.NCLINE - 1] = total + 1;
    cl.CLLEVEL[cl.NCLINE - 1] = line.id;
    for (int k = 0; k < keep; ++k) line.toFeet(k, cl.CLX[total + k], cl.CLY[total + k]);
    total += keep;
    cl.CLSTART[cl.NCLINE] = total + 1;
  });

  if (cl.CLDROPPED > 0)
    rt::stdOut() << " Too many contour points: " << cl.CLDROPPED << " of them not drawn"
                 << std::endl;
}

}  // namespace

MapTables& mapTables() { return g_mapTables; }

void resetMapTables() {
  MapTables& mt = g_mapTables;
  mt.VALMIN = NOVALMIN;
  mt.VALMAX = NOVALMAX;
  mt.METUNIT.clear();
  mt.METNAME.clear();
  mt.CNTLINES.NCLINE = 0;
  mt.CNTLINES.CLDROPPED = 0;
}

float frameFactor(int count) {
  return static_cast<float>(static_cast<double>(static_cast<float>(count - 1)) / static_cast<double>(CNTFRAME));
}

bool validValue(float v) {
  const double d = v;
  return d >= static_cast<double>(0.01f) && d <= static_cast<double>(1.0e30f);
}

void frameToFeet(float u, float v, float fc, float fr, int ncols, int nrows, float& x, float& y) {
  if (ncols < 1 || nrows < 1) {
    x = y = 0.0f;
    return;
  }
  const FootXY& f = footTables().FOOTXY;
  const float p = u * fc, q = v * fr;
  // The cell's lower corner, kept on the grid: a point on the last column or row has
  // weight 0 on the one beyond, which is therefore never read.
  const int i = p > 0.0f ? static_cast<int>(std::min(p, static_cast<float>(ncols - 1))) : 0;
  const int j = q > 0.0f ? static_cast<int>(std::min(q, static_cast<float>(nrows - 1))) : 0;
  const float a = p - static_cast<float>(i), b = q - static_cast<float>(j);
  const int c = i + 1, r = j + 1;
  const int c2 = std::min(c + 1, ncols), r2 = std::min(r + 1, nrows);
  const double wa = 1.0f - a, wb = 1.0f - b, da = a, db = b;
  auto mix = [&](const FootGrid& g) {
    return static_cast<float>(wa * (wb * g(c, r) + db * g(c, r2)) +
                              da * (wb * g(c2, r) + db * g(c2, r2)));
  };
  x = mix(f.XGRID);
  y = mix(f.YGRID);
}

void traceContours(const float* levels, int nlev, const std::function<void(const TracedLine&)>& use) {
  FootTables& ft = footTables();
  CntLines& cl = g_mapTables.CNTLINES;  // its reader buffers
  const int ncols = ft.TRAJPTS.dim.NCOLS, nrows = ft.TRAJPTS.NTRAJ;

  rt::openScratch(CH_AUX);
  for (int k = 1; k <= nlev; ++k)
    CNTRACE(ft.METGRID[0].data(), MAXRAYS, MAXSTEPS, ncols, nrows, 0.0f, 0.0f, CNTFRAME, CNTFRAME,
            &levels[k - 1], 1, k, CH_AUX);
  TracedLine line;
  line.xp = cl.XP;
  line.yp = cl.YP;
  line.fc = frameFactor(ncols);
  line.fr = frameFactor(nrows);
  line.ncols = gridCols();
  line.nrows = gridRows();

  rt::rewindChannel(CH_AUX);
  int status = 0;
  CntReadPass pass;
  while (status != CNT_END) {
    line.n = 0;
    line.id = 0;
    CNTREAD(cl.XP, cl.YP, CNTREADPTS, line.n, status, line.id, CH_AUX, pass);
    if (line.n > 0) use(line);
  }
  rt::closeChannel(CH_AUX);
}

void metricSetupFirst() {
  extentsAndTrack();
  metricOfGrid();
  contours();
}

void metricSetupLevelStep() {
  MapState& ms = mapState();
  for (int l = 1; l <= NLEVELS; ++l) ms.CURLEV[l - 1] = footTables().LEVELS(l, ms.IMETRIC);
  metricOfGrid();
  contours();
}

void metricSetupContourStep() { contours(); }

}  // namespace trx
