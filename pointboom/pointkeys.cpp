/*
 * Turns each event of the point display into a PointStep, changing the shared PointDisplayState so
 * that the stage the caller runs next sees the new values. pointDispatch tests in a fixed order:
 * mouse buttons in mode "time ", F1, a close request, the key table, expose and resize, and last
 * Esc, F12 and the counter keys. scaleBy and the PBDYN tests keep the carried-over factors within
 * their bounds. readoutSample and readoutOver serve the mouse readouts over the 1-based samples of
 * the signature block. The two script reads take keys and table names from the event script.
 */
#include "pointboom/pointkeys.h"

#include <algorithm>

#include "platform/kit/kit.h"
#include "platform/runtime/fixedcol.h"
#include "platform/runtime/runtime.h"
#include "results/eventscript.h"

namespace trx {

namespace {

// Halving and doubling stop at the bounds, so the axis rules see finite positive
// numbers however often a key is pressed (the factors are kept from call to call).
void scaleBy(float& f, float by) {
  // A product out of range is dropped, not clamped, so the factor stays on its powers-of-two steps
  // from 1.
  const float v = f * by;
  if (v >= PBSCALEMIN && v <= PBSCALEMAX) f = v;
}

}  // namespace

std::vector<SoundPlay> openingSounds(const SoundFiles& sounds) {
  using resources::Sound;
  if (!(sounds.has(Sound::BoomShort) && sounds.has(Sound::BoomDouble))) return {};
  return {{resources::soundFile(Sound::BoomShort), true}, {resources::soundFile(Sound::BoomDouble), false}};
}

int pointKeyOf(int evtype, int value1) {
  if (evtype == kit::KeyPressed) return value1;
  if (evtype == kit::CloseRequest) return kit::KeyEscape;
  return 0;
}

PointStep pointDispatch(PointDisplayState& st, int evtype, int key, int button,
                        const SoundFiles& sounds) {
  PointStep step;
  const bool timeMode = st.PBMODE == PBMODE_TIME;
  // Mouse readouts exist only in mode "time "; in a spectrum mode a button event falls through to
  // the tests below.
  if (evtype == kit::MouseButDown && timeMode && button == kit::MouseLeft) {
    step.action = PointAction::LeftReadout;
    step.next = PointNext::Wait;
    return step;
  }
  if (evtype == kit::MouseButDown && timeMode && button == kit::MouseRight) {
    step.action = PointAction::RangeReadout;
    step.next = PointNext::Wait;
    return step;
  }
  if (key == kit::KeyF1) {  // no later test matches F1: stage L
    step.action = PointAction::Help;
    return step;
  }
  // Tested before the key table, so a close request leaves the display whatever key code came with
  // it.
  if (evtype == kit::CloseRequest) {  // the remaining tests with Esc: the display is left
    step.action = PointAction::CloseHelp;
    step.next = PointNext::Leave;
    return step;
  }
  switch (key) {
    case kit::KeyF6:
      step.action = PointAction::GraphicOutput;
      step.next = PointNext::DrawPass;
      return step;
    case kit::KeyF7:
      step.action = PointAction::Table;
      return step;
    case kit::KeyPageUp:
      scaleBy(st.PBTSCALE, 0.5f);
      step.next = PointNext::StageX;
      return step;
    case kit::KeyPageDown:
      scaleBy(st.PBTSCALE, 2.0f);
      step.next = PointNext::StageX;
      return step;
    case kit::KeyCursorLeft:
      ++st.PBTSHIFT;
      step.next = PointNext::StageX;
      return step;
    case kit::KeyCursorRight:
      --st.PBTSHIFT;
      step.next = PointNext::StageX;
      return step;
    case kit::KeyHome:
      st.PBTSCALE = 1.0f;
      st.PBTSHIFT = 0;
      step.next = PointNext::StageX;
      return step;
    // PBKSHIFT starts from 0 at every request (resetForRequest), unlike the time shift, which
    // carries over.
    case '.':
    case '>':
      ++st.PBKSHIFT;
      step.next = PointNext::StageX;
      return step;
    case ',':
    case '<':
      --st.PBKSHIFT;
      step.next = PointNext::StageX;
      return step;
    case 'n': {
      // The floor stops a decade below the top of the spectrum shown. The signature
      // mode shows none: there the bound of the energy spectral density holds.
      const float most = st.PBMODE == PBMODE_SPECR ? PBDYNMAX_RSS : PBDYNMAX_ESD;
      // The factors 1.0001 here and 0.9999 below allow for rounding in repeated tenfold steps, so
      // a bound that is a power of ten can still be reached.
      if (st.PBDYN * 10.0f <= most * 1.0001f) st.PBDYN *= 10.0f;
      step.next = PointNext::StageX;
      return step;
    }
    case 'm':
      if (st.PBDYN / 10.0f >= PBDYNMIN * 0.9999f) st.PBDYN /= 10.0f;
      step.next = PointNext::StageX;
      return step;
    case '-':
      scaleBy(st.PBYFAC, 2.0f);
      step.next = PointNext::StageY;
      return step;
    case '+':
      scaleBy(st.PBYFAC, 0.5f);
      step.next = PointNext::StageY;
      return step;
    case '=':
      st.PBYFAC = 1.0f;
      step.next = PointNext::StageY;
      return step;
    // A mode change alone leaves next at its default, stage L, because the time and pressure axes
    // stay as they are.
    case 'T':
    case 't':
      st.PBMODE = PBMODE_TIME;
      return step;
    case 'S':
    case 's':
      st.PBMODE = PBMODE_SPEC;
      return step;
    case 'R':
    case 'r':
      st.PBMODE = PBMODE_SPECR;
      return step;
    case 'C':
    case 'c':
      // While the counter runs, turbulence can only be switched off.
      st.PBTURB = st.PBCOUNT != 0 ? false : !st.PBTURB;
      st.PBTURBF = key == 'C' ? 1.0f : 0.5f;
      return step;
    case 'g':
      if (timeMode) step.action = PointAction::GroundFile;
      return step;
    default:
      break;
  }
  // Exposing and resizing only redraw; the axes are kept.
  if (evtype == kit::Expose || evtype == kit::Resize) {
    step.next = PointNext::DrawPass;
    return step;
  }
  switch (key) {
    case kit::KeyEscape:
      step.next = PointNext::Leave;
      return step;
    case kit::KeyF12:
      step.action = PointAction::SaveImage;
      return step;
    case kit::KeyCursorDown:
      ++st.PBCOUNT;
      // The sound depends on the count before the clamp. At PBCOUNTMAX a further press gives
      // PBCOUNTMAX + 1, so no sound, and the clamp puts it back; likewise Up at 0 gives -1, no
      // sound, and back to 0.
      if (st.PBCOUNT <= PBCOUNTMAX && sounds.has(resources::Sound::CounterUp)) step.sound = resources::Sound::CounterUp;
      break;
    case kit::KeyCursorUp:
      --st.PBCOUNT;
      if (st.PBCOUNT >= 0 && sounds.has(resources::Sound::CounterDown)) step.sound = resources::Sound::CounterDown;
      break;
    default:
      return step;
  }
  // Counter step end: held within its range; the area is cleared before stage L,
  // which puts the ray line back on line 4 when the counter is 0.
  st.PBCOUNT = std::clamp(st.PBCOUNT, 0, PBCOUNTMAX);
  step.clearArea = true;
  return step;
}

// The result is 1-based like the display. With times -1, 0 and 1 ms, a mouse at -0.5 gives sample
// 2, and one at 0.5 gives 3 because no earlier time is above it.
int readoutSample(const PbSig& sig, float mouseTime) {
  const int n = std::min(sig.PBNPTS, PBSIGROOM);
  if (n <= 1) return 1;
  for (int j = 1; j <= n - 1; ++j)
    if (sig.PBT[static_cast<std::size_t>(j - 1)] > mouseTime) return j;
  return n;
}

Readout readoutOver(const PbSig& sig, int i1, int i2) {
  // Both ends are held to 1..PBSIGROOM. The strict comparison below keeps the first sample of a
  // repeated maximum.
  const int lo = std::clamp(std::min(i1, i2), 1, PBSIGROOM);
  const int hi = std::clamp(std::max(i1, i2), 1, PBSIGROOM);
  Readout r;
  r.j1 = lo;
  r.P1 = sig.PBP[static_cast<std::size_t>(lo - 1)];
  for (int j = lo + 1; j <= hi; ++j)
    if (sig.PBP[static_cast<std::size_t>(j - 1)] > r.P1) {
      r.P1 = sig.PBP[static_cast<std::size_t>(j - 1)];
      r.j1 = j;
    }
  r.T1 = sig.PBT[static_cast<std::size_t>(r.j1 - 1)];
  // Each format yields one record line, taken by at(0).
  r.pmaxText = fixedcol::format("('Pmax =',F8.2,' psf ')", {r.P1}).at(0) + "   ";
  r.timeText = fixedcol::format("('@ T =',F8.1,' msec ')", {r.T1}).at(0) + "   ";
  return r;
}

bool readPointScriptKey(bool& scriptOn, int& key) {
  return readScriptKeyCode(scriptOn, key, LineWithoutNumber::EndsScript);
}

std::string readScriptTableName() {
  std::string line;
  if (!readScriptLine(line)) rt::ioFailure(rt::Failure::EndOfFile, CH_SCRIPT);
  // The line is cut to PBTABLENAME characters before trailing blanks are dropped, so only blanks
  // inside that length can be trimmed.
  if (line.size() > static_cast<std::size_t>(PBTABLENAME)) line.resize(PBTABLENAME);
  return fixedcol::trimRight(line);
}

}  // namespace trx
