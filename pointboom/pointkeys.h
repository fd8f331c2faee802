// The point display's event dispatch as state transitions: what each key or event
// does to the display state, which axis stage the display runs next, which action of
// its own (help, output dialog, table, files, readouts) it takes, and which sound it
// starts. Also the event script reads of the point display.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "pointboom/pointdata.h"

namespace trx {

// Where the display goes on after an event. The stages run on into each other and
// into the draw pass: X, then Y, then L, then the draw pass.
enum class PointNext {
  Wait,      // next event, no redraw (mouse readouts)
  StageX,
  StageY,
  StageL,
  DrawPass,
  Leave,     // back to the map (ESC, a close request)
};

// What the display does itself before going on.
enum class PointAction {
  None,
  LeftReadout,      // left button in mode "time "
  RangeReadout,     // right button in mode "time "
  Help,             // F1: open or raise the help window
  CloseHelp,        // a close request: close the help window when it is the event's
                    // window and open; the display is left in any case
  GraphicOutput,    // F6: dialog 105 and its choice
  Table,            // F7: the signature or spectrum table
  GroundFile,       // g in mode "time ": "ac2grnd.txt"
  SaveImage,        // F12: "test.pcx"
};

struct PointStep {
  PointAction action = PointAction::None;
  PointNext next = PointNext::StageL;
  std::optional<resources::Sound> sound;  // the counter keys' sounds
  bool clearArea = false;  // the counter keys clear the graphics area before stage L
};

struct SoundPlay {
  const char* file;
  bool wait;  // the display goes on after the sound has played
};
// The sounds that open the display of a boom, in order: the short boom, waited for,
// then the double boom, not waited for; both only when both files exist.
std::vector<SoundPlay> openingSounds(const SoundFiles& sounds);

// PBKEY of a kit event: value 1 of a key event, Esc for a close request, 0 otherwise.
int pointKeyOf(int evtype, int value1);

// The dispatch of one event (evtype kit::KeyPressed for a script line) with its PBKEY and,
// for a mouse-button event, the button (kit::MouseLeft, kit::MouseRight, ...). Changes the display state
// as the key asks; sounds only for files that exist.
PointStep pointDispatch(PointDisplayState& st, int evtype, int key, int button,
                        const SoundFiles& sounds);

// Mouse readouts of mode "time ". The sample of a mouse time: the first sample j from
// 1 to PBNPTS - 1 whose time is above it, else PBNPTS (1 when PBNPTS <= 1).
int readoutSample(const PbSig& sig, float mouseTime);

struct Readout {
  float P1 = 0;     // the largest overpressure of the samples
  int j1 = 0;       // the first sample that has it (1-based)
  float T1 = 0;     // its time, ms
  std::string pmaxText;  // "Pmax =" F8.2 " psf " and three blanks: 22 characters
  std::string timeText;  // "@ T =" F8.1 " msec " and three blanks: 22 characters
};
// Over samples i1..i2 (either order); the left readout is readoutOver(sig, 1, i).
Readout readoutOver(const PbSig& sig, int i1, int i2);
// Where the two readout texts stand, in window-text units.
constexpr int PBREADOUT_X = 7000, PBREADOUT_Y1 = 3100, PBREADOUT_Y2 = 3400;

// A key line of the event script (channel CH_SCRIPT) read as one integer. At the end
// of the script or on a line that holds no integer, script mode ends (scriptOn false,
// the script closed) and false is returned: the display then waits for the user.
bool readPointScriptKey(bool& scriptOn, int& key);

// The table file name of F7 from the script: the next line, up to PBTABLENAME
// characters, trailing blanks dropped. The end of the script here ends the program
// with the input failure naming the script.
std::string readScriptTableName();

}  // namespace trx
