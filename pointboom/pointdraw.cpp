// The point display's axis stages and its draw pass.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "platform/kit/kit.h"
#include "platform/runtime/fixedcol.h"
#include "pointboom/pointlabels.h"
#include "pointboom/pointview.h"
#include "pointboom/turbenv.h"

namespace trx {

namespace {

// Plot area of both graph kinds, in window fractions from (0.1, 0.1) to (0.9, 0.8). The label
// lines above it start at 0.84, so the plot stays below them.
constexpr float PLOT_X1 = 0.1f, PLOT_Y1 = 0.1f, PLOT_X2 = 0.9f, PLOT_Y2 = 0.8f;

std::string trimmed(const std::string& s) { return fixedcol::trimRight(s); }

// A printed display's job title names the case and the display, so that in the
// print queue it stands apart from the map's.
std::string pointJobTitle(const std::string& runName) { return trimmed(runName) + ".qwk point display"; }

// The spectral-density title's superscript two is the code page's single byte; the
// kit's screen text is UTF-8, and the metafile writer turns UTF-8 back into that byte.
}  // namespace

// Each byte is read as a single-byte code point and written as UTF-8. Bytes below 0x80 pass
// unchanged, and higher ones become two bytes: 0xB2 gives 0xC0 | 2 = 0xC2, then 0x80 | 0x32 =
// 0xB2. The reserve leaves room for two such bytes.
std::string screenText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

void pointGraphicsSetup(int PBCOORD) {
  const float f = charSizeFactor(PBCOORD);
  kit::IGrColourN(kit::ColourBlack);
  kit::IGrTextAlign("c");
  kit::IGrTextSize(0.8f * f, f);
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, 1, 1);
  kit::IGrClearArea();
}

// Without a span, stage X stops here and neither Y nor L runs, so nothing is drawn. Otherwise the
// stages chain on into the draw pass.
bool pointStageX(PointView& v) {
  v.tx = timeAxis(v.sig, v.st);
  if (!v.tx.hasSpan) return false;
  pointStageY(v);
  return true;
}

void pointStageY(PointView& v) {
  v.ya = pressureAxis(v.A, v.st.PBYFAC);
  pointStageL(v);
}

void pointStageL(PointView& v) {
  PointDisplayState& st = v.st;
  stageLine4(st, v.pp.PBRAY, v.pp.PBLINES[3]);
  if (st.spectrumMode()) {
    if (!v.spectraDone) {
      pointSpectra(v.sig, v.spec);
      v.spectraDone = true;
    }
    const bool residual = st.PBMODE == PBMODE_SPECR;
    v.sa = spectrumAxis(spectrumMaximum(v.spec, residual), residual, st.PBDYN);
    kit::IPgPlotArea(PLOT_X1, PLOT_Y1, PLOT_X2, PLOT_Y2);
    kit::IPgScaleType("log", "log");
    kit::IPgArea(SpectrumAxis::xmin, v.sa.ymin, SpectrumAxis::xmax, v.sa.ymax);
    kit::IPgYTitleOffset(0.8f);
    kit::IPgYLimits(v.sa.ymin, v.sa.ymax);
    kit::IPgXLimits(SpectrumAxis::xmin, SpectrumAxis::xmax);
    // The spectrum axes get no tick table of their own, unlike the computed ticks of the time
    // mode.
    kit::IPgXTickValues(nullptr, -1);
    kit::IPgYTickValues(nullptr, -1);
  } else {
    kit::IPgPlotArea(PLOT_X1, PLOT_Y1, PLOT_X2, PLOT_Y2);
    kit::IPgScaleType("lin", "lin");
    kit::IPgArea(v.tx.x0, v.ya.ymin, v.tx.x1, v.ya.ymax);
    kit::IPgYTitleOffset(0.6f);
    kit::IPgYLimits(v.ya.ymin, v.ya.ymax);
    kit::IPgXLimits(v.tx.x0, v.tx.x1);
    kit::IPgXTickValues(v.tx.PBXTICK.data(), PBXTICKS);
    kit::IPgYTickValues(v.ya.PBYTICK.data(), PBYTICKS);
  }
  pointDrawPass(v);
}

void pointDrawPass(PointView& v) {
  PointDisplayState& st = v.st;
  PbSig& sig = v.sig;
  const float f = charSizeFactor(st.PBCOORD);

  kit::IGrClearArea();
  // With output pending, the hardcopy is opened before anything is drawn, so the whole pass goes
  // into it; it is closed at the end of the pass.
  if (st.PBPEND) {
    kit::IGrHardcopyTitle(pointJobTitle(v.runName));
    kit::IGrHardcopyOutput(v.outFile);
  }

  kit::IPgFrame();
  kit::IPgAxisXBottom("in");
  kit::IPgAxisXTop("i");
  kit::IPgAxisYLeft("in");
  kit::IPgAxisYRight("i");

  for (int line : {1, 2, 3}) kit::IGrTextAt(0.5f, labelY(line, st.PBCOORD), trimmed(v.pp.PBLINES[static_cast<std::size_t>(line - 1)]));
  if (st.PBCOORD == PBCOORD_GEO) kit::IGrTextAt(0.5f, labelY(5, st.PBCOORD), trimmed(v.pp.PBLINES[4]));
  if (st.PBCOUNT > 0) kit::IGrTextSize(0.9f * f, 1.1f * f);
  kit::IGrTextAt(0.5f, labelY(4, st.PBCOORD), trimmed(v.pp.PBLINES[3]));
  if (st.PBCOUNT > 0) kit::IGrTextSize(0.8f * f, f);

  kit::IGrTextAt(0.2f, 0.15f, boomTypeLabel(v.pd.PBTYPE));
  {
    const kit::SavedDrawing centred;
    kit::IGrTextAlign("l");
    kit::IGrTextAt(0.12f, 0.75f, trimmed(v.runName));
  }

  if (!st.spectrumMode()) {
    kit::IPgXAxisTitle(PB_TIME_XTITLE, "c");
    kit::IPgYAxisTitle(PB_TIME_YTITLE, "c9");
    const float zx[2] = {v.tx.x0, v.tx.x1};
    const float zy[2] = {0.0f, 0.0f};
    kit::IPgNewGraph2D(1, 2, " ", " ", "x");
    kit::IPgDataStyle(1, 0, 0, 0, kit::ColourDarkGrey, 0);  // the zero line
    kit::IPgPlotXY(zx, zy);
    kit::IPgSaveAreaMode("p");
    // The drawn sample count is held to 0..PBSIGROOM, the size of the arrays handed to the graph
    // routines.
    const int ng = std::clamp(sig.PBNG, 0, PBSIGROOM);
    if (st.PBTURB) {
      kit::IPgNewGraph2D(3, ng, " ", " ", "x");
      kit::IPgDataStyle(1, 0, 0, 0, kit::ColourDarkGrey, 0);  // the signature, greyed under its bounds
      kit::IPgDataStyle(2, 0, 0, 0, kit::ColourDarkRed, 0);
      kit::IPgDataStyle(3, 0, 0, 0, kit::ColourDarkRed, 0);
      // TURBENV fills the lower and upper bounds for the first ng samples, and only then are the
      // three series plotted against the same times.
      TURBENV(sig.PBT, sig.PBP, sig.PBLOW, sig.PBHIGH, ng, st.PBTURBF);
      kit::IPgPlotXY(sig.PBT.data(), sig.PBP.data());
      kit::IPgPlotXY(sig.PBT.data(), sig.PBLOW.data());
      kit::IPgPlotXY(sig.PBT.data(), sig.PBHIGH.data());
    } else {
      kit::IPgNewGraph2D(1, ng, " ", " ", "x");
      kit::IPgDataStyle(1, 0, 0, 0, kit::ColourBlack, 0);
      kit::IPgPlotXY(sig.PBT.data(), sig.PBP.data());
    }
    kit::IPgSaveAreaMode("g");
  } else {
    const bool residual = st.PBMODE == PBMODE_SPECR;
    kit::IPgXAxisTitle(PB_SPEC_XTITLE, "c");
    // Only the spectral-density title holds a code-page byte, so only that title goes through
    // screenText.
    kit::IPgYAxisTitle(residual ? std::string(PB_RSS_YTITLE) : screenText(PB_ESD_YTITLE), "c9");
    kit::IPgNewGraph2D(1, v.spec.PBNSPEC, " ", " ", "x");
    kit::IPgDataStyle(1, 0, 0, 0, kit::ColourBlack, 0);
    kit::IPgSaveAreaMode("P");
    kit::IPgPlotXY(v.spec.PBFREQ.data(), residual ? v.spec.PBRSS.data() : v.spec.PBESD.data());
    kit::IPgSaveAreaMode("G");
  }

  // Ends the hardcopy and clears the pending flag, so the next redraw goes to the screen only.
  if (st.PBPEND) {
    kit::IGrHardcopyOutput("s");
    st.PBPEND = false;
  }
  kit::WindowTextAt(PB_WINTEXT_X, PB_HELP_TEXT_Y, PB_HELP_TEXT);
  kit::WindowTextAt(PB_WINTEXT_X, PB_ESC_TEXT_Y, PB_ESC_TEXT);
}

}  // namespace trx
