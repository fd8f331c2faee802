/*
 * Carries out the windowless steps of a point request on the signature and point data held in the
 * function-local statics below. retrievePoint clears the signature, then either reads the stored
 * records of a positive case number or runs BOOMSAT at the ground point; with no boom it sets
 * ICASE to -2 and drops script lines. preparePoint then derives the ray direction, peak
 * overpressures, shifted times and label lines from what retrieval left. It rewrites the times in
 * place, so a second call on the same retrieval would scale them again.
 */
#include "pointboom/boomfetch.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/runtime/channels.h"
#include "pointboom/boomsat.h"
#include "pointboom/pointkeys.h"
#include "pointboom/pointlabels.h"
#include "pointboom/sigfiles.h"
#include "results/eventscript.h"

namespace trx {

// Function-local statics are made on first use, and the same object is shared by every caller.
PbSig& pbSig() {
  static PbSig s;
  return s;
}

PbSpec& pbSpec() {
  static PbSpec s;
  return s;
}

PointDisplayState& pointDisplayState() {
  static PointDisplayState s;
  return s;
}

// Each sound's flag says whether its file exists at the moment of this call.
SoundFiles testSoundFiles() {
  SoundFiles f;
  for (const resources::SoundRow& s : resources::kSounds) f.set(s.id, rt::fileExists(s.file));
  return f;
}

void clearSignature(PbSig& sig) {
  std::fill_n(sig.PBT.begin(), PBCLEARPTS, 0.0f);
  std::fill_n(sig.PBP.begin(), PBCLEARPTS, 0.0f);
}

void retrieveStored(int ICASE, float& XPT, float& YPT, PointData& pd, PbSig& sig) {
  SigIndexRecord ind;
  readIndexRecord(ICASE, ind);
  pd.PBTAC = ind.tac;
  pd.PBMACH = ind.mach;
  for (int k = 0; k < 3; ++k) pd.PBAC[static_cast<std::size_t>(k)] = ind.ac[k];
  pd.PBPHI = ind.phi;
  pd.PBTYPE = ind.type;
  XPT = ind.gx;
  YPT = ind.gy;
  pd.PBTG = ind.tg;
  for (int k = 0; k < 5; ++k) pd.PBLEV[static_cast<std::size_t>(k)] = ind.lev[k];

  SignatureRecord s;
  readSignatureRecord(ICASE, s);
  std::copy(std::begin(s.t), std::end(s.t), sig.PBT.begin());
  std::copy(std::begin(s.p), std::end(s.p), sig.PBP.begin());

  RayDirRecord ens;
  readRayDirRecord(ICASE, ens);
  for (int k = 0; k < 3; ++k) pd.PBDCOS[static_cast<std::size_t>(k)] = ens.d[k];
  sig.PBNPTS = SIGPTS;
  sig.PBNG = SIGPTS;
}

// The scan is bounded by PBSIGROOM, so it never reads past the arrays. For example, with the last
// positive time at sample 230 and a nonzero overpressure at 210, the result is 230; with only
// zeros after SIGPTS, it is SIGPTS.
int drawnSamples(const PbSig& sig) {
  int k = 0;
  for (int i = std::min(sig.PBNPTS, PBSIGROOM); i >= 1; --i)
    if (sig.PBT[static_cast<std::size_t>(i - 1)] > 0.0f) {
      k = i;
      break;
    }
  // No positive time at all leaves k at 0, which also gives SIGPTS.
  if (k <= SIGPTS) return SIGPTS;
  for (int i = SIGPTS + 1; i <= k; ++i)
    if (sig.PBP[static_cast<std::size_t>(i - 1)] != 0.0f) return k;
  return SIGPTS;
}

bool retrieveComputed(float XPT, float YPT, float& ZPT, bool scriptOn,
                      const std::string& runName, PointData& pd, PbSig& sig) {
  BOOMSAT(XPT, YPT, ZPT, pd.PBTG, std::span<float, MAXCOMBPTS>(sig.PBT.data(), MAXCOMBPTS),
          std::span<float, MAXCOMBPTS>(sig.PBP.data(), MAXCOMBPTS), sig.PBNPTS, pd.PBDCOS,
          pd.PBTAC, pd.PBPHI, pd.PBTYPE, pd.PBIREC, pd.PBAC, scriptOn, runName);
  for (int k = 0; k < 5; ++k) pd.PBLEV[static_cast<std::size_t>(k)] = pd.PBIREC[static_cast<std::size_t>(3 + k)];
  pd.PBMACH = 0.0f;
  // BOOMSAT leaves PBNPTS at 0 when no footprint cell holds the point; PBNG is then left as it
  // was.
  if (sig.PBNPTS == 0) return false;
  sig.PBNG = drawnSamples(sig);
  return true;
}

void dropScriptLinesAfterNoBoom(bool& scriptOn) {
  if (!scriptOn) return;
  bool ended = false;
  for (int k = 0; k < 3 && !ended; ++k) {
    std::string line;
    ended = !readScriptLine(line);
  }
  // The script is closed only when it ran out within the three lines.
  if (ended) endScript(scriptOn);
}

PointRetrieval retrievePoint(int& ICASE, float& XPT, float& YPT, float& ZPT, bool& SCRIPTON,
                             const std::string& runName, bool GEOOK, PointDisplayState& st,
                             PointData& pd, PbSig& sig) {
  if (GEOOK) st.PBCOORD = PBCOORD_GEO;
  st.resetForRequest();
  clearSignature(sig);
  if (ICASE >= 1) {
    retrieveStored(ICASE, XPT, YPT, pd, sig);
    return PointRetrieval::Boom;
  }
  if (retrieveComputed(XPT, YPT, ZPT, SCRIPTON, runName, pd, sig)) return PointRetrieval::Boom;
  // -2 tells the display that the computed point had no boom.
  ICASE = -2;
  dropScriptLinesAfterNoBoom(SCRIPTON);
  return PointRetrieval::NoBoom;
}

void rayDirection(const std::array<float, 3>& dcos, float& azimuth, float& elevation) {
  constexpr float DEG = 57.29578f;
  // For example, dcos (1, 0, -0.5): atan2 is 0, so the azimuth is -90, wrapped to 270, and the
  // elevation is -asin(-0.5), giving 30 degrees.
  azimuth = -90.0f - std::atan2(dcos[1], dcos[0]) * DEG;
  if (azimuth < 0.0f) azimuth += 360.0f;
  elevation = -std::asin(dcos[2]) * DEG;
}

PointPrep preparePoint(const PointData& pd, PbSig& sig, float XPT, float YPT, float ZPT,
                       int PBCOORD, double lon, double lat) {
  PointPrep pp;
  rayDirection(pd.PBDCOS, pp.rayAzimuth, pp.rayElevation);
  pp.PBRAY = rayLine(pp.rayAzimuth, pp.rayElevation);

  // Clamping keeps a count beyond the arrays or below zero from reading outside them.
  const int n = std::clamp(sig.PBNPTS, 0, PBSIGROOM);
  for (int i = 0; i < n; ++i) {
    pp.pmax = std::max(pp.pmax, sig.PBP[static_cast<std::size_t>(i)]);
    pp.pmin = std::min(pp.pmin, sig.PBP[static_cast<std::size_t>(i)]);
  }

  // Sample 45 is the zero of every time shown, written or handed on from here.
  const float t45 = sig.PBT[44];
  // Sample 45 is read before the loop because the loop turns it into 0. For example, 0.012 s
  // against 0.010 s becomes 2 ms. Samples past n keep their seconds.
  for (int i = 0; i < n; ++i) {
    float& t = sig.PBT[static_cast<std::size_t>(i)];
    t = (t - t45) * 1000.0f;
  }

  for (int k = 0; k < 3; ++k)
    pp.acKft[static_cast<std::size_t>(k)] = pd.PBAC[static_cast<std::size_t>(k)] * 0.001f;

  pp.PBLINES[0] = labelLine1(pd.PBTAC, pd.PBPHI, pp.acKft, pd.PBMACH);
  pp.PBLINES[1] = labelLine2(pp.pmax, pp.pmin, pd.PBTG, XPT, YPT);
  pp.PBLINES[2] = labelLine3(pd.PBLEV);
  pp.PBLINES[3] = std::string(static_cast<std::size_t>(PBLINELEN[3]), ' ');
  pp.PBLINES[4] = PBCOORD == PBCOORD_GEO ? labelLine5(lon, lat, ZPT)
                               : std::string(static_cast<std::size_t>(PBLINELEN[4]), ' ');
  return pp;
}

}  // namespace trx
