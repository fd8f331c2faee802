#include "mapview/mapwindow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "mapview/cursorpanel.h"
#include "mapview/maphooks.h"
#include "mapview/mapstate.h"
#include "mapview/metricsetup.h"
#include "mapview/zoompan.h"
#include "platform/kit/kit.h"
#include "platform/runtime/fixedcol.h"
#include "results/foottables.h"
#include "results/rayclass.h"

namespace trx {

namespace {

constexpr const char* TITLEPREFIX = "Tarvix4 Results by Vosk Laboratories ";

// The main window's title, which a printed map's job carries too.
std::string windowTitle(const MapState& S) { return TITLEPREFIX + fixedcol::trimRight(S.RUN); }

// Feet per nautical mile of the scale bar. The coordinate conversions use 6076.1
// (GEOFTPERNM); each is what its own output has always been made with.
constexpr float SCALEBARFTPERNM = 6076.15f;
// The palette number the map redefines as orange for level 4.
constexpr int ORANGE = 48;
constexpr std::array<int, NLEVELS> LEVELCOLOURS = {kit::ColourBlue,  kit::ColourCyan, kit::ColourGreen,
                                                    ORANGE,          kit::ColourRed,  kit::ColourMagenta};

// The printed map's line thickness, and the thin lines of the isopemps and class fill.
constexpr int PAGELINES = 10, THINLINES = 1;

// The label of a bar of M x 10^n nm must fit its 15 characters: n from -11 to 11.
constexpr int MAXPOWER = 11;

void keyText(int row, int step, const char* text) { kit::WindowTextAt(PANELX, row * step, text); }

// The longest text the right button's key-panel line can hold.
std::size_t panLineWidth() {
  std::size_t w = std::strlen("Click R: pan data");
  for (int t = PANDATA; t <= PANTITLE; ++t) w = std::max(w, std::strlen(panTargetText(t)));
  return w;
}

// The texts of the map pass share two sizes: the scale bar's and legend's, and the
// titles', which also stays current between passes.
void labelSize() { kit::IGrTextSize(0.9f, 0.75f); }
void titleSize() { kit::IGrTextSize(1.0f, 0.84f); }

void outputStart(const MapState& S) {
  kit::IGrHardcopyDriver(kit::SelectDriver, S.HCDRIVER);
  kit::IGrHardcopySetting(kit::SettingPageWidth, 576);  // a page of 8 by 6 inches
  kit::IGrHardcopySetting(kit::SettingPageHeight, 432);
  kit::IGrHardcopySetting(kit::SettingDriverValue, 0);
  kit::IGrHardcopySetting(kit::SettingLineThickness, PAGELINES);
  // The job carries the window's title, so that the queue shows whose map it is.
  kit::IGrHardcopyTitle(windowTitle(S));
  kit::IGrHardcopyOutput(S.HCFILE);
}

// Widens the shorter side of the view about its centre so that the map is square.
void squareView(std::array<float, 4>& box) {
  const float xr = box[2] - box[0];
  const float yr = box[3] - box[1];
  if (yr > xr) {
    const float c = (box[0] + box[2]) / 2.0f;
    box[0] = c - yr / 2.0f;
    box[2] = c + yr / 2.0f;
  } else if (xr > yr) {
    const float c = (box[1] + box[3]) / 2.0f;
    box[1] = c - xr / 2.0f;
    box[3] = c + xr / 2.0f;
  }
}

// The frame of the pass: view corner and width.
struct Frame {
  float xmin, ymax, W;
  float x(MapLabel label) const { return xmin + mapState().LABELPOS[label][0] * W; }
  float y(MapLabel label) const { return ymax + mapState().LABELPOS[label][1] * W; }
};

void drawScaleBar(const Frame& f) {
  const float D = 0.2f * f.W;
  const float N = D / SCALEBARFTPERNM;
  const ScaleBar bar = scaleBarFor(N);
  if (!bar.drawn) return;  // an empty view has no length to show
  const float B = D * bar.P * static_cast<float>(bar.M) / N;
  const float x0 = f.x(LABELSCALE), y0 = f.y(LABELSCALE), x1 = x0 + B, t = 0.01f * f.W;
  kit::IGrMovePen(x0, y0 - t);
  kit::IGrDrawTo(x0, y0 + t);
  kit::IGrMovePen(x0, y0);
  kit::IGrDrawTo(x1, y0);
  kit::IGrMovePen(x1, y0 - t);
  kit::IGrDrawTo(x1, y0 + t);
  labelSize();
  kit::IGrTextAlign("c");
  kit::IGrTextAt((x0 + x1) / 2.0f, y0 - 0.025f * f.W, bar.label);
  kit::IGrTextAlign("l");
}

// A raster page may not tell the levels' colours apart: their lines are told by type.
bool rasterPrinting(const MapState& S) {
  return S.HCPENDING && kit::hardcopyDriver(S.HCDRIVER).picture == kit::HardcopyPicture::Raster;
}

void drawLegend(const Frame& f) {
  const MapState& S = mapState();
  const MapTables& T = mapTables();
  const float xl = f.x(LABELLEGEND), yt = f.y(LABELLEGEND), W = f.W;
  labelSize();  // the scale label's size, also when the bar was not drawn
  {
    const kit::SavedDrawing before;  // line types of a raster printer end with the legend
    for (int k = 1; k <= std::min(S.NLEV, NLEVELS); ++k) {
      if (rasterPrinting(S)) kit::IGrLineStyle(k - 1);
      const float yk = yt - (static_cast<float>(k + 1) * 0.031f + 0.01f) * W;
      kit::IGrColourN(levelColour(k));
      kit::IGrLineWidths(2.0f);
      kit::IGrMovePen(xl, yk);
      kit::IGrDrawTo(xl + 0.1f * W, yk);
      kit::IGrLineWidths(1.0f);
      kit::IGrColourN(kit::ColourBlack);
      const std::string label =
          legendLabel(S.CURLEV[static_cast<std::size_t>(k - 1)], T.VALMAX, S.CURLEV[0], T.METUNIT);
      kit::IGrTextAlign("l");
      kit::IGrTextAt(xl + 0.1f * W, yk - 0.001f * W, label);
    }
    kit::IGrTextAlign("c");
    kit::IGrTextAt(xl + 0.1f * W, yt - 0.258f * W, "1/P Taylor shocks");
    kit::IGrTextAt(xl + 0.1f * W, yt - 0.041f * W, fixedcol::trimRight(T.METNAME));
  }
  // The titles after the legend are written from their left end.
  kit::IGrTextAlign("l");
}

void drawTitles(const Frame& f) {
  const MapState& S = mapState();
  titleSize();
  // Titles run from the block's left end even when neither the scale bar nor the legend was
  // drawn before them to leave that alignment behind.
  kit::IGrTextAlign("l");
  const float x3 = f.x(LABELTITLE), y3 = f.y(LABELTITLE);
  for (int i = 0; i < TITLELINES; ++i) {
    const int len = std::clamp(S.TITLELEN[static_cast<std::size_t>(i)], 0, TITLEWIDTH);
    if (len == 0) continue;
    const std::string& t = S.TITLES[static_cast<std::size_t>(i)];
    kit::IGrTextAt(x3, y3 - static_cast<float>(i) * 0.038f * f.W, fixedcol::fitLeft(t, len));
  }
}

// A line of fewer than two points shows nothing.
void polyline(const float* x, const float* y, int n) {
  if (n >= 2) kit::IGrDrawPolyline(x, y, n);
}

void drawTrack() {
  const FootTables& ft = footTables();
  const MapTables& T = mapTables();
  const kit::SavedDrawing before;
  kit::IGrColourN(kit::ColourBlack);
  kit::IGrLineWidths(2.0f);
  polyline(ft.TRAJPTS.XTRAJ, ft.TRAJPTS.YTRAJ, std::clamp(ft.TRAJPTS.NTRAJ, 0, MAXSTEPS));
  const int npret = std::clamp(ft.PRETAB.NPRET, 0, TRACK2PTS);
  if (npret > 1) polyline(T.TRACK2X, T.TRACK2Y, npret);
}

void drawPempsAndFill(float R) {
  const MapState& S = mapState();
  const FootTables& ft = footTables();
  const MapTables& T = mapTables();
  const kit::SavedDrawing before;
  if (S.HCPENDING) kit::IGrHardcopySetting(kit::SettingLineThickness, THINLINES);
  kit::IGrColourN(kit::ColourLightGrey);
  const int nrows = std::clamp(ft.TRAJPTS.NTRAJ, 0, MAXSTEPS);
  for (int r = 1; r <= nrows; ++r) {
    const RowSpan span = T.ROWSPAN[static_cast<std::size_t>(r - 1)];
    const int f = std::max(span.first, 1), l = std::min(span.last, MAXRAYS);
    const int n = l - f + 1;
    if (n <= 0) continue;
    const int32_t* words = ft.FOOTXY.RAYGRID.row(r) + (f - 1);
    if (std::all_of(words, words + n, [](int32_t w) { return w < 0; })) continue;
    const float* xs = ft.FOOTXY.XGRID.row(r) + (f - 1);
    const float* ys = ft.FOOTXY.YGRID.row(r) + (f - 1);
    if (S.SHOWPEMPS) {
      kit::IGrColourN(kit::ColourLightGrey);
      polyline(xs, ys, n);
    }
    // A view without width gives the circles no radius: the kit would draw nothing and
    // keep an error for the end of the run.
    if (S.SHOWFILL && R != 0.0f && std::isfinite(R)) {
      int current = -1;
      for (int c = 0; c < n; ++c) {
        const int colour = classFillColour(words[c]);
        if (colour < 0) continue;  // a class without a fill colour is not drawn
        if (colour != current) kit::IGrColourN(current = colour);
        kit::IGrDrawCircle(xs[c], ys[c], R);
      }
    }
  }
  if (S.HCPENDING) kit::IGrHardcopySetting(kit::SettingLineThickness, PAGELINES);
}

void drawContours() {
  const MapState& S = mapState();
  const CntLines& cl = mapTables().CNTLINES;
  kit::IGrLineWidths(2.0f);
  for (int i = 1; i <= cl.NCLINE; ++i) {
    const int level = cl.CLLEVEL[i - 1];
    if (rasterPrinting(S)) kit::IGrLineStyle(level - 1);
    kit::IGrColourN(levelColour(level));
    const int first = cl.CLSTART[i - 1] - 1;
    polyline(cl.CLX + first, cl.CLY + first, cl.CLSTART[i] - cl.CLSTART[i - 1]);
  }
  // Only the width goes back: the picked points after the contours have always been
  // drawn in the last level's line type.
  kit::IGrLineWidths(1.0f);
}

void drawPicked() {
  const PickPts& p = mapState().PICKPTS;
  const int n = std::clamp(p.NPICK, 0, MAXPICK);
  if (n == 0) return;
  kit::IGrColour("red");
  kit::IGrTextAlign("c");
  for (int i = 0; i < n; ++i) kit::IGrTextAt(p.X[i], p.Y[i], "x");
}

}  // namespace

int levelColour(int level) {
  return level >= 1 && level <= NLEVELS ? LEVELCOLOURS[static_cast<std::size_t>(level - 1)]
                                         : kit::ColourBlack;
}

int classFillColour(int rayWord) {
  const RayClass* c = rayClass(rayClassByte(rayWord));
  return c ? c->fillColour : -1;
}

ScaleBar scaleBarFor(float N) {
  ScaleBar bar;
  if (!(N > 0.0f) || !std::isfinite(N)) return bar;
  bar.drawn = true;
  const float L = std::log10(N);
  int n = static_cast<int>(L);
  if (L < 0.0f) n -= 1;
  n = std::clamp(n, -MAXPOWER, MAXPOWER);
  float P = 1.0f;
  for (int i = 0; i < n; ++i) P *= 10.0f;
  for (int i = 0; i > n; --i) P /= 10.0f;
  const float m = N / P;
  bar.M = m >= 5.0f ? 5 : m >= 2.0f ? 2 : 1;
  bar.n = n;
  bar.P = P;
  const std::string digit = fixedcol::fmtI(bar.M, 1);
  if (n >= 0) {
    bar.label = digit + std::string(static_cast<std::size_t>(n), '0') + " nm";
  } else {
    bar.label.assign(1, '.');
    bar.label.append(static_cast<std::size_t>(-n - 1), '0');
    bar.label += digit;
    bar.label += " nm";
  }
  return bar;
}

std::string legendLabel(float level, double valmax, float firstLevel, std::string_view unit) {
  // The thresholds are the single-precision constants the ranges were always compared with.
  int decimals = 1;
  if (valmax < 1.0 || firstLevel < 1.0f) decimals = 2;
  if (valmax < static_cast<double>(0.1f)) decimals = 3;
  return fixedcol::fmtF(level, 6, decimals) + fixedcol::fmtA(unit, 5);
}

void windowSetup() {
  const MapState& S = mapState();
  const float sh = static_cast<float>(kit::WScreenInfo(kit::ScreenHeight));
  const int height = static_cast<int>(0.85f * sh);
  const int width = static_cast<int>(0.85f * sh * 1.3333f);
  kit::WindowOpen(kit::MainWindowFlags, width, height, windowTitle(S));
  kit::IGrPaletteColour(ORANGE, kit::IRGBPack(255, 165, 0));
  kit::WindowTextColours(kit::TextBlack, kit::TextWhite);
  kit::IGrColourN(kit::ColourBlack);
  keyPanel();
  mapPass();
}

void keyPanel() {
  const int s = mapState().ROWSTEP;
  keyText(1, s, "PgUp: zoom out x2");
  keyText(2, s, "PgDn: zoom in x2");
  keyText(3, s, "Home: zoom original");
  keyText(4, s, "Click L: zm window");
  // F2 writes longer texts on this line, and window text covers only its own length:
  // the line is blanked over its longest text first, or the end of that would stay.
  kit::WindowTextAt(PANELX, RIGHTBUTTONROW * s, std::string(panLineWidth(), ' '));
  keyText(RIGHTBUTTONROW, s, "Click R: pan data");
  keyText(6, s, "F2: chg pan select");
  keyText(11, s, "F8: traj on/off");
  keyText(12, s, "F9: conts on/off");
  keyText(13, s, "F11: pemps on/off");
  keyText(14, s, "F12: Change metric");
  keyText(7, s, "F4: change levels");
  keyText(8, s, "F5: change title");
  keyText(9, s, "F6: Graphic Output");
  keyText(10, s, "F7: ASCII Output");
  kit::WindowTextAt(PANELX, PANELBOTTOM - s / 2, "Q or q Back to menu");
  kit::WindowTextAt(PANELX, PANELBOTTOM + s / 2, "F1 for help        ");
}

void mapPass() {
  MapState& S = mapState();
  // Whatever the point display left current, the pass starts as every pass ends:
  // black, solid lines of width 1, the titles' character size (the overlay markers
  // take it from the first pass on).
  kit::IGrColourN(kit::ColourBlack);
  kit::IGrLineStyle(kit::LineSolid);
  kit::IGrLineWidths(1.0f);
  titleSize();

  // The page opens before the area is cleared, so that the page starts blank too.
  if (S.HCPENDING) outputStart(S);

  kit::IGrArea(0.0f, 0.0f, 0.75f, 1.0f);
  kit::IGrClearArea();
  cursorMarkerCleared();
  if (!S.HCPENDING) kit::IGrAreaBorder();
  squareView(S.VIEWBOX);
  kit::IGrUnits(S.VIEWBOX[0], S.VIEWBOX[1], S.VIEWBOX[2], S.VIEWBOX[3]);
  const Frame f{S.VIEWBOX[0], S.VIEWBOX[3], S.VIEWBOX[2] - S.VIEWBOX[0]};
  const float R = 0.005f * f.W;

  {
    // The layers in drawing order, each over the ones before: the overlay at the
    // bottom, the picked points on top. The border after them is drawn as the pass
    // started: black, solid, width 1.
    const kit::SavedDrawing passStart;
    overlayStep();
    drawScaleBar(f);
    if (S.SHOWCNTR) drawLegend(f);
    drawTitles(f);
    if (S.SHOWTRACK) drawTrack();
    if (S.SHOWPEMPS || S.SHOWFILL) drawPempsAndFill(R);
    if (S.SHOWCNTR) drawContours();
    drawPicked();
  }
  kit::IGrAreaBorder();
  if (S.HCPENDING) {
    kit::IGrHardcopyOutput("s");
    S.HCPENDING = false;
  }
  cursorPanel();
}

}  // namespace trx
