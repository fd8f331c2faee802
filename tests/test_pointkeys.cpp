/*
 * Tests the point display's event handling. trx::pointDispatch takes a PointDisplayState, an event
 * type, a key code, a mouse button and the sound files on hand, changes the state in place, and
 * returns a PointStep: the next stage, an action, an optional sound and a clear-area flag.
 * Table-driven cases cover each key and event. Further tests check the counter's limits and
 * sounds, scale keys against the axis functions, the per-request reset and the mouse readouts. The
 * PointScript fixture opens a temporary file on CH_SCRIPT, and the script-reading functions
 * consume it line by line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "mapview/eventloop.h"
#include "platform/runtime/channels.h"
#include "pointboom/boomfetch.h"
#include "pointboom/pointaxes.h"
#include "pointboom/pointkeys.h"
#include "testutil.h"

namespace {

using trx::PointAction;
using trx::PointDisplayState;
using trx::PointNext;
using resources::Sound;
using trx::SoundFiles;

// Event type for key presses; every key test dispatches with it and mouse button 0.
constexpr int KEY = kit::KeyPressed;

// The SoundFiles default is empty, so no sound file is available unless a test passes one in.
trx::PointStep key(PointDisplayState& st, int code, const SoundFiles& s = {}) {
  return trx::pointDispatch(st, KEY, code, 0, s);
}

TEST(PointKeys, EachKeyChangesTheStateAndChoosesTheStage) {
  struct Case {
    int code;
    const char* startMode;
    PointNext next;
    PointAction action;
    std::function<void(PointDisplayState&)> expect;  // applied to a copy of the start
  };
  // Worked from the start values set in the loop: PBTSCALE 2 becomes 1 on PageUp and 4 on
  // PageDown; PBTSHIFT 3 becomes 4 on Left and 2 on Right; PBKSHIFT -2 becomes -1 on '.' or '>'
  // and -3 on ',' or '<'; PBYFAC 3 becomes 6 on '-', 1.5 on '+' and 1 on '='. n and m take PBDYN
  // from its default to 10 and 0.1. 'g' gives GroundFile only in time mode. Unknown keys, code 0
  // and KeyScriptLeave change nothing and return StageL.
  const Case cases[] = {
      {kit::KeyPageUp, "time ", PointNext::StageX, PointAction::None, [](auto& s) { s.PBTSCALE = 1.0f; }},
      {kit::KeyPageDown, "time ", PointNext::StageX, PointAction::None, [](auto& s) { s.PBTSCALE = 4.0f; }},
      {kit::KeyCursorLeft, "time ", PointNext::StageX, PointAction::None, [](auto& s) { s.PBTSHIFT = 4; }},
      {kit::KeyCursorRight, "time ", PointNext::StageX, PointAction::None, [](auto& s) { s.PBTSHIFT = 2; }},
      {kit::KeyHome, "time ", PointNext::StageX, PointAction::None,
       [](auto& s) { s.PBTSCALE = 1.0f, s.PBTSHIFT = 0; }},
      {'.', "time ", PointNext::StageX, PointAction::None, [](auto& s) { s.PBKSHIFT = -1; }},
      {'>', "time ", PointNext::StageX, PointAction::None, [](auto& s) { s.PBKSHIFT = -1; }},
      {',', "time ", PointNext::StageX, PointAction::None, [](auto& s) { s.PBKSHIFT = -3; }},
      {'<', "time ", PointNext::StageX, PointAction::None, [](auto& s) { s.PBKSHIFT = -3; }},
      {'n', "spec ", PointNext::StageX, PointAction::None, [](auto& s) { s.PBDYN = 10.0f; }},
      {'m', "spec ", PointNext::StageX, PointAction::None, [](auto& s) { s.PBDYN = 0.1f; }},
      {'-', "time ", PointNext::StageY, PointAction::None, [](auto& s) { s.PBYFAC = 6.0f; }},
      {'+', "time ", PointNext::StageY, PointAction::None, [](auto& s) { s.PBYFAC = 1.5f; }},
      {'=', "time ", PointNext::StageY, PointAction::None, [](auto& s) { s.PBYFAC = 1.0f; }},
      {'T', "spec ", PointNext::StageL, PointAction::None, [](auto& s) { s.PBMODE = "time "; }},
      {'t', "specr", PointNext::StageL, PointAction::None, [](auto& s) { s.PBMODE = "time "; }},
      {'S', "time ", PointNext::StageL, PointAction::None, [](auto& s) { s.PBMODE = "spec "; }},
      {'s', "specr", PointNext::StageL, PointAction::None, [](auto& s) { s.PBMODE = "spec "; }},
      {'R', "time ", PointNext::StageL, PointAction::None, [](auto& s) { s.PBMODE = "specr"; }},
      {'r', "spec ", PointNext::StageL, PointAction::None, [](auto& s) { s.PBMODE = "specr"; }},
      {'C', "time ", PointNext::StageL, PointAction::None,
       [](auto& s) { s.PBTURB = true, s.PBTURBF = 1.0f; }},
      {'c', "time ", PointNext::StageL, PointAction::None,
       [](auto& s) { s.PBTURB = true, s.PBTURBF = 0.5f; }},
      {'g', "time ", PointNext::StageL, PointAction::GroundFile, [](auto&) {}},
      {'g', "spec ", PointNext::StageL, PointAction::None, [](auto&) {}},
      {'g', "specr", PointNext::StageL, PointAction::None, [](auto&) {}},
      {kit::KeyF1, "time ", PointNext::StageL, PointAction::Help, [](auto&) {}},
      {kit::KeyF6, "spec ", PointNext::DrawPass, PointAction::GraphicOutput, [](auto&) {}},
      {kit::KeyF7, "specr", PointNext::StageL, PointAction::Table, [](auto&) {}},
      {kit::KeyF12, "time ", PointNext::StageL, PointAction::SaveImage, [](auto&) {}},
      {kit::KeyEscape, "time ", PointNext::Leave, PointAction::None, [](auto&) {}},
      {trx::KeyScriptLeave, "time ", PointNext::StageL, PointAction::None, [](auto&) {}},
      {'x', "spec ", PointNext::StageL, PointAction::None, [](auto&) {}},
      {0, "time ", PointNext::StageL, PointAction::None, [](auto&) {}},
  };
  // Every case starts from the same non-default values, so a key that changes the wrong field
  // shows up as a mismatch.
  for (const auto& c : cases) {
    PointDisplayState st;
    st.PBMODE = c.startMode;
    st.PBTSCALE = 2.0f;
    st.PBTSHIFT = 3;
    st.PBKSHIFT = -2;
    st.PBYFAC = 3.0f;
    // The expected state is copied before dispatch, because pointDispatch changes st in place.
    PointDisplayState expected = st;
    c.expect(expected);
    const trx::PointStep step = key(st, c.code);
    // The trace is added after the dispatch but still labels every expectation that follows in
    // this iteration.
    SCOPED_TRACE(testing::Message() << "key " << c.code << " in " << c.startMode);
    EXPECT_EQ(step.next, c.next);
    EXPECT_EQ(step.action, c.action);
    // None of these keys asks for a sound or a cleared area; only the counter keys below do.
    EXPECT_FALSE(step.sound.has_value());
    EXPECT_FALSE(step.clearArea);
    EXPECT_EQ(st.PBMODE, expected.PBMODE);
    EXPECT_EQ(st.PBTSCALE, expected.PBTSCALE);
    EXPECT_EQ(st.PBTSHIFT, expected.PBTSHIFT);
    EXPECT_EQ(st.PBKSHIFT, expected.PBKSHIFT);
    // PBDYN comes from multiplying or dividing by ten, and 0.1 has no exact binary value, so it is
    // compared within float tolerance.
    EXPECT_FLOAT_EQ(st.PBDYN, expected.PBDYN);
    EXPECT_EQ(st.PBYFAC, expected.PBYFAC);
    EXPECT_EQ(st.PBTURB, expected.PBTURB);
    // PBTURBF is only part of the expectation when turbulence ends up on.
    if (expected.PBTURB) {
      EXPECT_EQ(st.PBTURBF, expected.PBTURBF);
    }
    EXPECT_EQ(st.PBCOUNT, expected.PBCOUNT);
  }
}

// pointKeyOf turns an event type and button into the key code passed to pointDispatch. Mouse
// clicks lead to readouts only in time mode.
TEST(PointKeys, EventsOtherThanKeys) {
  struct Case {
    int evtype, button;
    const char* mode;
    PointNext next;
    PointAction action;
  };
  const Case cases[] = {
      {kit::MouseButDown, kit::MouseLeft, "time ", PointNext::Wait, PointAction::LeftReadout},
      {kit::MouseButDown, kit::MouseRight, "time ", PointNext::Wait, PointAction::RangeReadout},
      {kit::MouseButDown, kit::MouseMiddle, "time ", PointNext::StageL, PointAction::None},
      {kit::MouseButDown, kit::MouseLeft, "spec ", PointNext::StageL, PointAction::None},
      {kit::MouseButDown, kit::MouseRight, "specr", PointNext::StageL, PointAction::None},
      {kit::Expose, 0, "time ", PointNext::DrawPass, PointAction::None},
      {kit::Resize, 0, "spec ", PointNext::DrawPass, PointAction::None},
      {kit::CloseRequest, 0, "time ", PointNext::Leave, PointAction::CloseHelp},
      {kit::PushButton, 0, "time ", PointNext::StageL, PointAction::None},
      {6, 0, "time ", PointNext::StageL, PointAction::None},
  };
  for (const auto& c : cases) {
    PointDisplayState st;
    st.PBMODE = c.mode;
    const int k = trx::pointKeyOf(c.evtype, c.button);
    const trx::PointStep step = trx::pointDispatch(st, c.evtype, k, c.button, {});
    SCOPED_TRACE(testing::Message() << "event " << c.evtype << " button " << c.button << " in " << c.mode);
    EXPECT_EQ(step.next, c.next);
    EXPECT_EQ(step.action, c.action);
  }
  // A key event keeps its code, a close request becomes Escape whatever the button, and a mouse
  // press gives key 0.
  EXPECT_EQ(trx::pointKeyOf(KEY, kit::KeyPageUp), kit::KeyPageUp);
  EXPECT_EQ(trx::pointKeyOf(kit::CloseRequest, -1), kit::KeyEscape);
  EXPECT_EQ(trx::pointKeyOf(kit::MouseButDown, kit::MouseLeft), 0);
}

// Thirteen presses of CursorDown move PBCOUNT from 0 to 12. The thirteenth press gives no
// CounterUp sound and leaves the count at 12, yet every press still returns StageL with clearArea
// set.
TEST(PointKeys, TheCounterRunsFromZeroToTwelveWithItsSounds) {
  PointDisplayState st;
  SoundFiles sounds;
  sounds.set(Sound::CounterUp);
  sounds.set(Sound::CounterDown);
  int bubbles = 0;
  for (int i = 0; i < 13; ++i) {
    const trx::PointStep step = key(st, kit::KeyCursorDown, sounds);
    EXPECT_EQ(step.next, PointNext::StageL);
    EXPECT_TRUE(step.clearArea);
    // step.sound is an optional; it equals Sound::CounterUp only on presses that asked for that
    // sound.
    bubbles += step.sound == Sound::CounterUp ? 1 : 0;
    EXPECT_LE(st.PBCOUNT, trx::PBCOUNTMAX);
  }
  EXPECT_EQ(bubbles, 12);
  EXPECT_EQ(st.PBCOUNT, 12);
  int splishes = 0;
  // Fourteen presses of CursorUp starting from 12: the first twelve each ask for CounterDown and
  // reach 0, and the last two ask for nothing.
  for (int i = 0; i < 14; ++i) splishes += key(st, kit::KeyCursorUp, sounds).sound == Sound::CounterDown ? 1 : 0;
  EXPECT_EQ(splishes, 12);
  EXPECT_EQ(st.PBCOUNT, 0);
  // At 0: no sound, the counter stays.
  EXPECT_FALSE(key(st, kit::KeyCursorUp, sounds).sound.has_value());
  EXPECT_EQ(st.PBCOUNT, 0);
  // Without the files no sound is asked for.
  EXPECT_FALSE(key(st, kit::KeyCursorDown, SoundFiles{}).sound.has_value());
  EXPECT_EQ(st.PBCOUNT, 1);
  EXPECT_FALSE(key(st, kit::KeyCursorUp, SoundFiles{}).sound.has_value());
}

// openingSounds returns nothing unless both BoomShort and BoomDouble are set; set(x, false) clears
// a file again.
TEST(PointKeys, OpeningSoundsNeedBothFiles) {
  SoundFiles f;
  EXPECT_TRUE(trx::openingSounds(f).empty());
  f.set(Sound::BoomShort);
  EXPECT_TRUE(trx::openingSounds(f).empty());
  f.set(Sound::BoomShort, false);
  f.set(Sound::BoomDouble);
  EXPECT_TRUE(trx::openingSounds(f).empty());
  f.set(Sound::BoomShort);
  // The short-boom file comes first and is flagged wait; the double-boom file follows without
  // wait.
  const auto s = trx::openingSounds(f);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_STREQ(s[0].file, "expshrt.wav");
  EXPECT_TRUE(s[0].wait);
  EXPECT_STREQ(s[1].file, "explode.wav");
  EXPECT_FALSE(s[1].wait);
  // resources::soundFile maps each Sound to its file name.
  EXPECT_STREQ(resources::soundFile(Sound::CounterUp), "bubble.wav");
  EXPECT_STREQ(resources::soundFile(Sound::CounterDown), "splish.wav");
  EXPECT_STREQ(resources::soundFile(Sound::NoBoom), "whoosh.wav");
}

// While PBCOUNT is nonzero, 'C' only switches turbulence off and a second 'C' leaves it off. At
// count 0, 'c' switches it on with factor 0.5, and the following 'C' turns it off and sets the
// factor to 1.0.
TEST(PointKeys, TurbulenceWhileTheCounterRunsCanOnlyBeSwitchedOff) {
  PointDisplayState st;
  st.PBCOUNT = 2;
  st.PBTURB = true;
  key(st, 'C');
  EXPECT_FALSE(st.PBTURB);
  key(st, 'C');
  EXPECT_FALSE(st.PBTURB);  // not toggled back on
  st.PBCOUNT = 0;
  key(st, 'c');
  EXPECT_TRUE(st.PBTURB);
  EXPECT_EQ(st.PBTURBF, 0.5f);
  key(st, 'C');
  EXPECT_FALSE(st.PBTURB);
  EXPECT_EQ(st.PBTURBF, 1.0f);
}

// The factors are kept from request to request and halved or doubled without end by
// their keys; they stop where the axis rules would stop working.
TEST(PointKeys, ScaleKeysStopBeforeTheAxesBreak) {
  PointDisplayState st;
  auto sig = std::make_unique<trx::PbSig>();
  // Two hundred samples 0.5 apart, from -45 up to 54.5, with PBNPTS and PBNG both 200.
  sig->PBNPTS = sig->PBNG = 200;
  for (int i = 0; i < 200; ++i) sig->PBT[static_cast<std::size_t>(i)] = -45.0f + 0.5f * i;
  // Four hundred PageUp presses drive the scale down, then four hundred PageDown presses drive it
  // back up past 1. After each press, timeAxis must still report a span.
  for (int code : {kit::KeyPageUp, kit::KeyPageDown}) {
    for (int i = 0; i < 400; ++i) {
      key(st, code);
      ASSERT_TRUE(trx::timeAxis(*sig, st).hasSpan) << code << " x" << i;
    }
    EXPECT_TRUE(std::isfinite(st.PBTSCALE) && st.PBTSCALE > 0.0f);
  }
  // Home resets the scale to 1 after both runs.
  key(st, kit::KeyHome);
  EXPECT_EQ(st.PBTSCALE, 1.0f);
  for (int code : {'-', '+'}) {
    for (int i = 0; i < 400; ++i) {
      key(st, code);
      // With a pressure peak of 1.2 and each PBYFAC reached, the pressure axis top must stay
      // finite and positive.
      const trx::PressureAxis ax = trx::pressureAxis(1.2f, st.PBYFAC);
      ASSERT_TRUE(std::isfinite(ax.ymax) && ax.ymax > 0.0f) << code << " x" << i;
    }
  }
  for (int code : {'n', 'm'}) {
    for (int i = 0; i < 100; ++i) {
      key(st, code);
      for (bool residual : {false, true}) {
        // Both spectrum kinds are checked after each press: the floor must stay positive and below
        // the top.
        const trx::SpectrumAxis ax = trx::spectrumAxis(0.01f, residual, st.PBDYN);
        ASSERT_GT(ax.ymin, 0.0f);
        ASSERT_LT(ax.ymin, ax.ymax) << code << " x" << i;
      }
    }
  }
  // After the run of m presses PBDYN rests at PBDYNMIN; the 0.999 factor allows for float
  // rounding.
  EXPECT_GE(st.PBDYN, trx::PBDYNMIN * 0.999f);
}

// Key n raises the spectrum floor by ten a press until it stands a decade below the
// top of the spectrum shown: 1e-5 x 1e4 for the energy spectral density, 0.001 x 100
// for the residual shock spectrum. Every press up to there moves the floor on the axis.
TEST(PointKeys, FloorKeyStopsADecadeBelowTheTopOfEachSpectrum) {
  struct Case {
    const char* mode;
    float most;      // the factor where n stops
    bool residual;   // the axis the mode shows
  };
  // Time mode applies the same cap as "spec ", but it shows no spectrum, so the exact-floor check
  // below is skipped for it.
  for (const Case& c : {Case{"spec ", 1.0e4f, false}, Case{"specr", 100.0f, true}, Case{"time ", 1.0e4f, false}}) {
    SCOPED_TRACE(c.mode);
    PointDisplayState st;
    st.PBMODE = c.mode;
    float lastFloor = 0.0f;
    for (int i = 0; i < 10; ++i) {
      const trx::PointStep step = key(st, 'n');
      EXPECT_EQ(step.next, PointNext::StageX);
      // A top value of 0.5 gives an axis top of 1.0, as asserted next. At the stop the floor is
      // therefore 1e4 × 1e-5 = 0.1 for "spec " and 100 × 0.001 = 0.1 for "specr".
      const trx::SpectrumAxis ax = trx::spectrumAxis(0.5f, c.residual, st.PBDYN);
      ASSERT_EQ(ax.ymax, 1.0f);
      // The floor never drops from one press to the next; once the cap is reached it stays put.
      EXPECT_GE(ax.ymin, lastFloor);
      // The 1.0001 slack lets the factor at the cap pass despite float rounding.
      if (st.PBDYN <= c.most * 1.0001f && std::string(c.mode) != "time ") {
        // The axis takes the factor as it is: floor = top x factor x the mode's 1e-5 or 0.001.
        EXPECT_FLOAT_EQ(ax.ymin, st.PBDYN * (c.residual ? 0.001f : 1.0e-5f));
      }
      lastFloor = ax.ymin;
    }
    // Starting from 1, it takes four presses to reach 1e4 and two to reach 100, so ten presses
    // leave the factor resting at the cap.
    EXPECT_FLOAT_EQ(st.PBDYN, c.most);
    if (std::string(c.mode) != "time ") {
      EXPECT_FLOAT_EQ(lastFloor, 0.1f);
    }
    // One m brings it a decade back.
    key(st, 'm');
    EXPECT_FLOAT_EQ(st.PBDYN, c.most / 10.0f);
  }
}

// resetForRequest keeps mode, time scale, time shift, turbulence and coordinate mode. It returns
// PBYFAC and PBDYN to 1, PBKSHIFT and PBCOUNT to 0, and clears PBPEND. spectrumMode is true for
// both spectrum modes.
TEST(PointKeys, PerRequestStateStartsAgainWhileTheRestCarriesOver) {
  PointDisplayState st;
  st.PBMODE = "specr";
  st.PBTSCALE = 0.25f;
  st.PBTSHIFT = 2;
  st.PBTURB = true;
  st.PBTURBF = 0.5f;
  st.PBCOORD = trx::PBCOORD_GEO;
  st.PBYFAC = 4;
  st.PBDYN = 10;
  st.PBKSHIFT = 3;
  st.PBCOUNT = 5;
  st.PBPEND = true;
  st.resetForRequest();
  EXPECT_EQ(st.PBMODE, "specr");
  EXPECT_EQ(st.PBTSCALE, 0.25f);
  EXPECT_EQ(st.PBTSHIFT, 2);
  EXPECT_TRUE(st.PBTURB);
  EXPECT_EQ(st.PBTURBF, 0.5f);
  EXPECT_EQ(st.PBCOORD, trx::PBCOORD_GEO);
  EXPECT_EQ(st.PBYFAC, 1.0f);
  EXPECT_EQ(st.PBDYN, 1.0f);
  EXPECT_EQ(st.PBKSHIFT, 0);
  EXPECT_EQ(st.PBCOUNT, 0);
  EXPECT_FALSE(st.PBPEND);
  EXPECT_TRUE(st.spectrumMode());
  st.PBMODE = "spec ";
  EXPECT_TRUE(st.spectrumMode());
  st.PBMODE = "time ";
  EXPECT_FALSE(st.spectrumMode());
}

// Times 0 to 4 with pressures 0, 5, 3, 7, 1.
TEST(PointKeys, MouseReadouts) {
  trx::PbSig sig;
  const float t[] = {0, 1, 2, 3, 4};
  const float p[] = {0, 5, 3, 7, 1};
  sig.PBNPTS = 5;
  for (int i = 0; i < 5; ++i) {
    sig.PBT[static_cast<std::size_t>(i)] = t[i];
    sig.PBP[static_cast<std::size_t>(i)] = p[i];
  }
  struct Case {
    float mouse;
    int i;
  };
  // readoutSample returns the 1-based index of the first sample later than the mouse time, capped
  // at PBNPTS. For example -1 gives 1, 0 gives 2 (t=1), 1.5 gives 3 (t=2), and 3.5 and 10 both
  // give 5.
  for (const Case c : {Case{-1.0f, 1}, Case{0.0f, 2}, Case{1.5f, 3}, Case{3.5f, 5}, Case{10.0f, 5}})
    EXPECT_EQ(trx::readoutSample(sig, c.mouse), c.i) << c.mouse;

  // Left click right of the last sample: the maximum of the whole signature.
  trx::Readout r = trx::readoutOver(sig, 1, trx::readoutSample(sig, 10.0f));
  EXPECT_EQ(r.P1, 7.0f);
  EXPECT_EQ(r.j1, 4);
  EXPECT_EQ(r.pmaxText, "Pmax =    7.00 psf    ");
  EXPECT_EQ(r.timeText, "@ T =     3.0 msec    ");
  EXPECT_EQ(r.pmaxText.size(), 22u);
  EXPECT_EQ(r.timeText.size(), 22u);
  // Left click at 1.5: samples 1 to 3.
  r = trx::readoutOver(sig, 1, trx::readoutSample(sig, 1.5f));
  EXPECT_EQ(r.P1, 5.0f);
  EXPECT_EQ(r.j1, 2);
  // A range with both clicks between samples 3 and 4: sample 4 alone.
  const int i1 = trx::readoutSample(sig, 2.2f), i2 = trx::readoutSample(sig, 2.8f);
  r = trx::readoutOver(sig, i2, i1);
  EXPECT_EQ(r.j1, 4);
  EXPECT_EQ(r.P1, 7.0f);
  // A range in either order; the first sample with the maximum.
  sig.PBP[4] = 5.0f;
  // The reversed range 5..2 covers pressures 5, 3, 7, 5, so the maximum is still 7 at sample 4.
  r = trx::readoutOver(sig, 5, 2);
  EXPECT_EQ(r.j1, 4);
  // One sample or none.
  sig.PBNPTS = 1;
  EXPECT_EQ(trx::readoutSample(sig, 100.0f), 1);
  sig.PBNPTS = 0;
  EXPECT_EQ(trx::readoutSample(sig, 100.0f), 1);
}

// Runs in a temporary directory. script() writes s.scr in binary, so no newline translation
// happens, and opens it as text on the script channel.
struct PointScript : testutil::InTempDir {
  void script(const std::string& text) {
    std::ofstream("s.scr", std::ios::binary) << text;
    rt::openInput(trx::CH_SCRIPT, "s.scr", rt::Access::Text);
  }
};

// Surrounding blanks still parse as a number: 259 gives KeyCursorDown and 301 gives KeyF1. "F7"
// holds no number, so the read fails, switches script mode off and closes the channel, and 27 is
// never read.
TEST_F(PointScript, KeyLinesUntilALineWithoutANumberEndsTheScript) {
  script("259\n  301  \nF7\n27\n");
  bool on = true;
  int k = 0;
  ASSERT_TRUE(trx::readPointScriptKey(on, k));
  EXPECT_EQ(k, kit::KeyCursorDown);
  ASSERT_TRUE(trx::readPointScriptKey(on, k));
  EXPECT_EQ(k, kit::KeyF1);
  EXPECT_FALSE(trx::readPointScriptKey(on, k));
  EXPECT_FALSE(on);
  EXPECT_FALSE(rt::isOpen(trx::CH_SCRIPT));
}

// Reading past the last line fails in the same way as a line without a number.
TEST_F(PointScript, TheEndOfTheScriptEndsScriptMode) {
  script("27\n");
  bool on = true;
  int k = 0;
  ASSERT_TRUE(trx::readPointScriptKey(on, k));
  EXPECT_TRUE(on);
  EXPECT_FALSE(trx::readPointScriptKey(on, k));
  EXPECT_FALSE(on);
  EXPECT_FALSE(rt::isOpen(trx::CH_SCRIPT));
}

// Trailing blanks are cut and the inner blank is kept. A 300-character name is cut to 255. A third
// read at the end of the file fails with EndOfFile.
TEST_F(PointScript, TheTableNameLine) {
  const std::string longName(300, 'a');
  script("my table.txt   \n" + longName + "\n");
  EXPECT_EQ(trx::readScriptTableName(), "my table.txt");
  EXPECT_EQ(trx::readScriptTableName(), std::string(255, 'a'));
  // A script that ends where the name should be is an input failure.
  EXPECT_EQ(testutil::endStatus([] { trx::readScriptTableName(); }),
            static_cast<int>(rt::Failure::EndOfFile));
}

TEST_F(PointScript, ThreeLinesDroppedAfterAPointWithoutABoom) {
  struct Case {
    std::string text;
    bool onAfter;
    int nextKey;  // -1: none
  };
  const Case cases[] = {
      {"1.5 2.5\nhello\n\n263\n", true, kit::KeyPageDown},
      {"a\nb\nc\n", true, -1},  // the third read succeeded; the next key read ends it
      {"a\nb\n", false, -1},
      {"", false, -1},
  };
  for (const auto& c : cases) {
    // The channel is closed before each case so that script() can open it again.
    rt::closeChannel(trx::CH_SCRIPT);
    script(c.text);
    bool on = true;
    trx::dropScriptLinesAfterNoBoom(on);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(on, c.onAfter);
    EXPECT_EQ(rt::isOpen(trx::CH_SCRIPT), c.onAfter);
    if (on) {
      int k = 0;
      EXPECT_EQ(trx::readPointScriptKey(on, k), c.nextKey >= 0);
      if (c.nextKey >= 0) {
        EXPECT_EQ(k, c.nextKey);
      }
    }
  }
  // Outside script mode nothing is read.
  script("5\n");
  bool on = false;
  trx::dropScriptLinesAfterNoBoom(on);
  on = true;
  int k = 0;
  ASSERT_TRUE(trx::readPointScriptKey(on, k));
  EXPECT_EQ(k, 5);
}

}  // namespace
