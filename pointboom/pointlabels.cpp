/*
 * Builds the texts of the point display. Each label line is one fixed-column record from
 * fixedcol::format, padded with blanks or cut to its PBLINELEN length so every line has a fixed
 * width. stageLine4 is the only routine that changes the display state: it turns turbulence off
 * while the counter runs. labelY and charSizeFactor give the draw pass the positions and text size
 * for each coordinate mode.
 */
#include "pointboom/pointlabels.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/fixedcol.h"

namespace trx {

namespace {

// Pads with blanks, or cuts a longer string, to exactly len characters.
std::string padTo(std::string s, int len) {
  s.resize(static_cast<std::size_t>(len), ' ');
  return s;
}

std::string record(std::string_view fmt, const std::vector<fixedcol::Item>& items) {
  return fixedcol::format(fmt, items).at(0);
}

}  // namespace

std::string boomTypeLabel(int type) {
  static const char* const names[7] = {"Carpet",       "Max Focus",    "Post-focus", "Combined",
                                       "Multiple (3)", "Multiple (4)", "More than 4"};
  if (type < 1 || type > 7) return std::string(12, ' ');
  return padTo(names[type - 1], 12);
}

std::string rayLine(float azimuth, float elevation) {
  return record("('Ray coming from ',F5.1,' degrees, elevation ',F5.1,' degrees')",
                {azimuth, elevation});
}

std::string labelLine1(float tac, float phi, const std::array<float, 3>& acKft, float mach) {
  if (mach >= 1.0f)
    return padTo(record("('Tac =',F9.3,' sec, Phi =',F7.2,' deg, Xac =',3F8.2,' kft, M=',F5.2)",
                        {tac, phi, acKft[0], acKft[1], acKft[2], mach}),
                 PBLINELEN[0]);
  return padTo(record("('Tac =',F9.3,' sec, Phi =',F7.2,' deg, Xac =',3F8.2,' kft')",
                      {tac, phi, acKft[0], acKft[1], acKft[2]}),
               PBLINELEN[0]);
}

// Example: Pmax 0.05 and Pmin -0.04 give A = 0.05, which is not above 0.1, so both print with
// three decimals as 0.050 and -0.040. The ground position goes from feet to kft.
std::string labelLine2(float pmax, float pmin, float tg, float XPT, float YPT) {
  const float A = std::max(std::fabs(pmax), std::fabs(pmin));
  const std::vector<fixedcol::Item> items = {pmax, pmin, tg, XPT / 1000.0f, YPT / 1000.0f};
  if (A > 0.1f)
    return padTo(record("('Pmax, Pmin =',F6.2,',',F6.2,' psf, Tg =',F9.3,' sec, Xg, Yg =',F8.2,"
                        "',',F8.2,' kft')",
                        items),
                 PBLINELEN[1]);
  return padTo(record("('Pmax, Pmin =',F6.3,',',F6.3,' psf, Tg =',F9.3,' sec, Xg, Yg =',F8.2,"
                      "',',F8.2,' kft')",
                      items),
               PBLINELEN[1]);
}

std::string labelLine3(const std::array<float, 5>& lev) {
  // The peak level comes from the record's maximum overpressure, not the signature's.
  const float lpk = lev[0] > 0.0f ? 20.0f * std::log10(lev[0]) + 127.6f : 0.0f;
  return padTo(record("('Lpk =',F6.1,' dB, Lflt =',F6.1,' dB, CSEL =',F6.1,' dB, ASEL =',F6.1,"
                      "' dB, Loud =',F6.1,' PLdB')",
                      {lpk, lev[1], lev[3], lev[2], lev[4]}),
               PBLINELEN[2]);
}

std::string labelLine5(double lon, double lat, float ZPT) {
  return padTo(record("('Longitude =',F12.6,' deg,  Latitude =',F12.6,' deg,  Zgrnd =',F8.1,"
                      "' feet')",
                      {lon, lat, ZPT}),
               PBLINELEN[4]);
}

void stageLine4(PointDisplayState& st, const std::string& PBRAY, std::string& line4) {
  if (st.PBCOUNT != 0) {
    st.PBTURB = false;
    line4 = padTo(line4, PBLINELEN[3]);
    return;
  }
  std::string s = PBRAY;
  if (st.PBMODE == PBMODE_TIME && st.PBTURB) {
    // The keys set only the factors 1.0 ('C') and 0.5 ('c'), which fall on either side of 0.9.
    if (st.PBTURBF > 0.9f)
      s += "  Strong Turbulence";
    else if (st.PBTURBF < 0.9f)
      s += "  Moderate Turbulence";
  }
  line4 = padTo(s, PBLINELEN[3]);
}

float labelY(int line, int PBCOORD) {
  static const float mode1[PBLABELS] = {0.97f, 0.93f, 0.89f, 0.84f, -1.0f};
  static const float mode2[PBLABELS] = {0.97f, 0.94f, 0.87f, 0.84f, 0.91f};
  if (line < 1 || line > PBLABELS) return -1.0f;
  return (PBCOORD == PBCOORD_GEO ? mode2 : mode1)[line - 1];
}

float charSizeFactor(int PBCOORD) { return PBCOORD == PBCOORD_GEO ? 0.8f : 1.0f; }

}  // namespace trx
