// The map's event loop and the event script as the map reads it.
#pragma once
#include "platform/kit/kit.h"

namespace trx {

// A code that no key gives: only an event script holds it, and it leaves the map.
constexpr int KeyScriptLeave = 600;

struct MapEvent {
  int EVTYPE = 0;
  kit::EventRecord EVREC;  // static for the run: only the kit's waits change it
  int KEYCODE = 0;
};
MapEvent& mapEvent();

// Runs the loop until the map is left (Q, q, KeyScriptLeave, or a close request of the
// main window).
void mapEventLoop();

// Reads the next key code from the event script. False when there is none to act on:
// the line held no integer (it is dropped) or the script ended (script mode is over).
bool readScriptKey(int& code);

}  // namespace trx
