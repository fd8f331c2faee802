// The data of the point display: the boom of one point request (emission data, ray,
// levels), its signature block and spectrum block, the label lines, and the display
// state, part of which carries over from one request to the next within the run.
// Times in the signature block are seconds as read or computed until the request's
// preparation, and milliseconds relative to sample 45 from then on.
#pragma once
#include <array>
#include <string>

#include "resources/sounds.h"
#include "trxfoot.h"

namespace trx {

// The boom of one request (single precision unless stated).
struct PointData {
  float PBTAC = 0;                  // emission time, s
  float PBMACH = 0;                 // Mach number; 0 for a computed boom
  std::array<float, 3> PBAC{};      // aircraft x, y, z, ft
  float PBPHI = 0;                  // ray azimuth, deg
  int PBTYPE = 0;                   // boom type 1..7
  float PBTG = 0;                   // ground arrival time, s
  std::array<float, 5> PBLEV{};     // max overpressure, flat, A, C weighted, PLdB
  std::array<float, 8> PBIREC{};    // BOOMSAT's work record; words 4-8 the levels
  std::array<float, 3> PBDCOS{};    // direction cosines of the ray at the ground
};

// The signature block. Only the first PBCLEARPTS samples are cleared by a request;
// the rest keeps what earlier requests left.
struct PbSig {
  std::array<float, PBSIGROOM> PBT{};     // sample times
  std::array<float, PBSIGROOM> PBP{};     // overpressures, psf
  std::array<float, PBSIGROOM> PBLOW{};   // turbulence bounds, filled by TURBENV
  std::array<float, PBSIGROOM> PBHIGH{};
  int PBNPTS = 0;  // samples of the signature
  int PBNG = 0;    // samples drawn and handed to the turbulence envelope
};

// The spectrum block: lines 1..PBNSPEC, the maximum of each spectrum at PBNSPEC + 3
// (1-based). Frequencies in Hz, ESD in psf^2 s/Hz, RSS in psf.
struct PbSpec {
  std::array<float, PBSPECROOM> PBFREQ{};
  std::array<float, PBSPECROOM> PBESD{};
  std::array<float, PBSPECROOM> PBRSS{};
  int PBNSPEC = 0;
};

// What the preparation of a boom works out once per request.
struct PointPrep {
  float pmax = -100.0f, pmin = 100.0f;  // of the whole signature
  std::array<float, 3> acKft{};          // aircraft position, thousands of feet
  float rayAzimuth = 0, rayElevation = 0;
  std::string PBRAY;                     // the ray line, 54 characters
  // Label lines 1..5 (index 0..4), blank-padded to 80, 79, 84, 75, 80 characters;
  // line 5 is set in coordinate mode 2 only (blank otherwise).
  std::array<std::string, PBLABELS> PBLINES;
};

// Display modes.
constexpr const char* PBMODE_TIME = "time ";
constexpr const char* PBMODE_SPEC = "spec ";
constexpr const char* PBMODE_SPECR = "specr";

// Coordinate modes: the point in feet only, or (with geographic data) also in longitude
// and latitude, on a label line of its own with smaller characters.
constexpr int PBCOORD_FEET = 1, PBCOORD_GEO = 2;

// The display state. The first six carry over to the next request within the run;
// the others start from their entry values at every request (resetForRequest).
struct PointDisplayState {
  std::string PBMODE = PBMODE_TIME;
  int PBCOORD = PBCOORD_FEET;
  float PBTSCALE = 1.0f;
  int PBTSHIFT = 0;
  bool PBTURB = false;
  float PBTURBF = 1.0f;  // used only while PBTURB is on; every key that sets it on sets it

  float PBYFAC = 1.0f;
  float PBDYN = 1.0f;
  int PBKSHIFT = 0;
  int PBCOUNT = 0;
  bool PBPEND = false;

  bool spectrumMode() const { return PBMODE.compare(0, 4, "spec") == 0; }
  void resetForRequest() {
    PBYFAC = 1.0f;
    PBDYN = 1.0f;
    PBKSHIFT = 0;
    PBCOUNT = 0;
    PBPEND = false;
  }
};

// Which of the point display's sound files exist in the working directory; tested
// at the start of every request.
struct SoundFiles {
  std::array<bool, resources::kSounds.size()> present{};
  bool has(resources::Sound s) const { return present[resources::soundIndex(s)]; }
  void set(resources::Sound s, bool there = true) { present[resources::soundIndex(s)] = there; }
};
SoundFiles testSoundFiles();

// The run's blocks (static storage).
PbSig& pbSig();
PbSpec& pbSpec();
PointDisplayState& pointDisplayState();

}  // namespace trx
