/*
 * Reads the overlay file into the global Overlay, turning each latitude and longitude into feet
 * about an origin. readOverlay clears the overlay, reads an origin from the file's first line
 * (readOrigin may then replace it), and reads the marker part and the polyline part through one
 * ChannelLines, so a line can be looked at and then read again. Entries beyond the fixed tables
 * are read and counted but not stored, and reportDropped prints those counts at the end. Each list
 * read goes through mustRead, so a bad number or an early end stops the run.
 */
#include "mapview/overlay.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "mapview/mapstate.h"
#include "platform/runtime/channels.h"
#include "platform/runtime/fixedcol.h"
#include "platform/runtime/runtime.h"
#include "results/coords.h"

namespace trx {

namespace {

Overlay g_overlay;

// Lines of an open text channel for the list-directed reader, with one line that
// can be given back to be read again.
class ChannelLines {
 public:
  explicit ChannelLines(int ch) : ch_(ch) {}
  // A line given back is returned before any new line, so a peeked line is then read by the list
  // reader as if it were fresh.
  bool next(std::string& line) {
    if (back_) {
      line = std::move(*back_);
      back_.reset();
      return true;
    }
    return rt::readLine(ch_, line);
  }
  void giveBack(std::string line) { back_ = std::move(line); }
  fixedcol::LineSource source() {
    return [this](std::string& line) { return next(line); };
  }

 private:
  int ch_;
  std::optional<std::string> back_;
};

// Ok passes through; the other two statuses each go to the runtime's failure routine for the
// channel.
void mustRead(fixedcol::ReadStatus st, int ch) {
  if (st == fixedcol::ReadStatus::EndOfFile) rt::ioFailure(rt::Failure::EndOfFile, ch);
  if (st == fixedcol::ReadStatus::BadNumber) rt::ioFailure(rt::Failure::BadNumber, ch);
}

void readOrigin(bool geook, const std::string& orgFile, double& olat, double& olon) {
  if (geook) {
    const double xyz[3] = {0.0, 0.0, 0.0};
    double alt;
    XY2LL(xyz, alt, olat, olon);
    return;
  }
  if (!rt::fileExists(orgFile)) return;
  rt::openInput(CH_ORIGIN, orgFile, rt::Access::Text);
  ChannelLines org(CH_ORIGIN);
  mustRead(fixedcol::readList(org.source(), {&olon, &olat}), CH_ORIGIN);
  rt::closeChannel(CH_ORIGIN);
}

void reportDropped(const Overlay& O) {
  std::ostream& out = rt::stdOut();
  if (O.MARKDROPPED > 0)
    out << fixedcol::formatText("(1X,A,I8,A,I4,A)", {std::string(OVERLAYFILE) + ":", O.MARKDROPPED,
                                                       std::string(" markers past the first"),
                                                       OVLMARKS, std::string(" not drawn")})
        << '\n';
  if (O.LINESDROPPED > 0)
    out << fixedcol::formatText("(1X,A,I8,A,I4,A)", {std::string(OVERLAYFILE) + ":", O.LINESDROPPED,
                                                       std::string(" lines past the first"),
                                                       OVLLINES, std::string(" not drawn")})
        << '\n';
  if (O.POINTSDROPPED > 0)
    out << fixedcol::formatText("(1X,A,I8,A,I4,A)",
                                {std::string(OVERLAYFILE) + ":", O.POINTSDROPPED,
                                 std::string(" line points past the first"), OVLPOINTS,
                                 std::string(" of their line not drawn")})
        << '\n';
}

}  // namespace

Overlay& overlay() { return g_overlay; }

// North feet come from the latitude difference. East feet are scaled by the cosine of the point's
// latitude: one degree of longitude at 60 degrees gives 0.5 × 364560 = 182280 ft.
void overlayFeet(double lat, double lon, double olat, double olon, float& x, float& y) {
  y = static_cast<float>((lat - olat) * OVLFTPERDEG);
  const float c = std::cos(static_cast<float>(lat / OVLDEGPERRAD));
  const float d = static_cast<float>((lon - olon) * OVLFTPERDEG);
  x = c * d;
}

bool overlayHasBox() {
  const Overlay& O = g_overlay;
  // readOverlay starts OVLBOX inverted (1e10 against -1e10), so min ≤ max holds only once a line
  // point has widened it.
  return O.OVLON && O.OVLBOX[0] <= O.OVLBOX[2] && O.OVLBOX[1] <= O.OVLBOX[3];
}

void readOverlay() {
  Overlay& O = g_overlay;
  O = Overlay{};
  O.OVLON = rt::fileExists(OVERLAYFILE);
  if (!O.OVLON) return;

  rt::openInput(CH_OVERLAY, OVERLAYFILE, rt::Access::Text);
  ChannelLines in(CH_OVERLAY);
  const auto src = in.source();
  double olat = 0.0, olon = 0.0;
  mustRead(fixedcol::readList(src, {&olat, &olon}), CH_OVERLAY);
  readOrigin(mapState().GEOOK, mapState().ORGFILE, olat, olon);

  // The marker part: a line with a decimal point is the one marker itself;
  // anything else is the count of the marker lines that follow.
  std::string text;
  if (!in.next(text)) rt::ioFailure(rt::Failure::EndOfFile, CH_OVERLAY);
  int nmark = 0;
  // Only the first 60 characters are checked. For example, "3" means three marker lines follow,
  // while "45.1 -120.2 2" is itself the single marker and is put back.
  if (text.substr(0, 60).find('.') != std::string::npos) {
    nmark = 1;
    in.giveBack(text);
  } else {
    bool given = false;
    // Hands the truncated line to readList exactly once, so the count is taken from that line
    // alone.
    const fixedcol::LineSource once = [&](std::string& line) {
      if (given) return false;
      given = true;
      line = text.substr(0, 60);
      return true;
    };
    mustRead(fixedcol::readList(once, {&nmark}), CH_OVERLAY);
  }
  for (int j = 1; j <= nmark; ++j) {
    double lat = 0.0, lon = 0.0;
    int sym = 0;
    mustRead(fixedcol::readList(src, {&lat, &lon, &sym}), CH_OVERLAY);
    // Markers past OVLMARKS are still read, so the next read starts at the right line.
    if (j > OVLMARKS) {
      ++O.MARKDROPPED;
      continue;
    }
    overlayFeet(lat, lon, olat, olon, O.MARKX[j - 1], O.MARKY[j - 1]);
    O.MARKSYM[j - 1] = sym;
    O.NMARK = j;
  }

  O.OVLBOX = {1.0e10, 1.0e10, -1.0e10, -1.0e10};
  std::string skipped;
  // One line before each polyline is read and thrown away. The loop ends only at end of file here;
  // an end inside a polyline is a failure.
  while (in.next(skipped)) {
    int npt = 0;
    mustRead(fixedcol::readList(src, {&npt}), CH_OVERLAY);
    // A line past the table is still read through, so that the file stays in step.
    const bool kept = O.NOVL < OVLLINES;
    if (kept) ++O.NOVL;
    else ++O.LINESDROPPED;
    const int i = O.NOVL - 1;
    for (int k = 1; k <= npt; ++k) {
      double lat = 0.0, lon = 0.0;
      mustRead(fixedcol::readList(src, {&lat, &lon}), CH_OVERLAY);
      if (!kept) continue;
      // Points past OVLPOINTS are counted, and OVLNPT keeps the number actually stored.
      if (k > OVLPOINTS) {
        ++O.POINTSDROPPED;
        continue;
      }
      float& x = O.OVLX[i][k - 1];
      float& y = O.OVLY[i][k - 1];
      overlayFeet(lat, lon, olat, olon, x, y);
      O.OVLNPT[i] = k;
      // The box widens only with stored points, so dropped points never change the End key's zoom.
      O.OVLBOX[0] = std::min(O.OVLBOX[0], static_cast<double>(x));
      O.OVLBOX[1] = std::min(O.OVLBOX[1], static_cast<double>(y));
      O.OVLBOX[2] = std::max(O.OVLBOX[2], static_cast<double>(x));
      O.OVLBOX[3] = std::max(O.OVLBOX[3], static_cast<double>(y));
    }
  }
  rt::closeChannel(CH_OVERLAY);
  reportDropped(O);
}

}  // namespace trx
