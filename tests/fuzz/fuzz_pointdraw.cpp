// The point display drawn from the signature files: the requests of the signature
// target (stored records of the index, computed booms at the points of the small folded
// case) each go through PTBOOM on the recording host's window, and one run of keys takes
// the display through every mode and axis stage: turbulence, the pressure axis zoomed
// out and in, the spectral floors, the tick steps, the time axis scaled and shifted, the
// counter, both spectra, the signature and spectrum tables and the aircraft-to-ground
// file, and back. So whatever a signature holds reaches the axes, the labels, the
// spectra, the turbulence envelope and the tables.
//
// The input is that of the signature target (sigsplit.h), and its flags mean the same;
// in script mode the keys and the table names come from the event script, otherwise the
// keys come as the user's presses, with three mouse readouts (and the table dialogs of
// an unattended run write nothing).
//
// Reader files: pointboom/ptboom.cpp pointboom/pointdraw.cpp pointboom/pointaxes.cpp pointboom/pointkeys.cpp pointboom/pointlabels.cpp pointboom/pointtables.cpp pointboom/pointoutput.cpp pointboom/spectrum.cpp pointboom/turbenv.cpp platform/kit/kit_graphs.cpp
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fixedcase.h"
#include "fuzzrun.h"
#include "mapview/mapstate.h"
#include "mapview/sigindex.h"
#include "platform/kit/kit.h"
#include "platform/runtime/channels.h"
#include "pointboom/pointdata.h"
#include "pointboom/ptboom.h"
#include "sigsplit.h"

namespace {

// Stored records drawn: enough for the short indexes of the seeds, few enough to stay fast.
constexpr int STOREDREQUESTS = 3;

// The keys, in the display's codes; F7 is followed by the table's name in a script.
const std::vector<int> KEYS = {
    67,   // C: strong turbulence
    45,   // -: pressure axis zoomed out, twice
    45,   //
    43,   // +: and in
    110,  // n, m: the spectral floors
    109,  //
    46,   // . , : the time axis's tick step
    44,   //
    kit::KeyPageUp,      // PgUp, PgDn: the time scale
    kit::KeyPageDown,    //
    kit::KeyCursorLeft,  // Left, Right: the time offset
    kit::KeyCursorRight, //
    kit::KeyCursorDown,  // the counter up and down
    kit::KeyCursorUp,    //
    kit::KeyF7,          // F7: the signature table
    103,  // g: the aircraft-to-ground file
    83,   // S: the energy spectral density
    kit::KeyF7,          // F7: the spectrum table
    82,   // R: the residual shock spectrum
    110,  // n
    84,   // T: back to the signature
    99,   // c: moderate turbulence
    kit::KeyHome,        // Home
    61,   // =
};

// The keys as the script's lines, ending with ESC.
void openKeyScript() {
  std::ofstream out("keys.scr", std::ios::binary | std::ios::trunc);
  bool spectrum = false;
  for (int k : KEYS) {
    out << k << '\n';
    if (k == 83 || k == 82) spectrum = true;
    if (k == 84) spectrum = false;
    if (k == kit::KeyF7) out << (spectrum ? "spc.txt" : "sig.txt") << '\n';
  }
  out << "27\n";
  out.close();
  rt::openInput(trx::CH_SCRIPT, "keys.scr", rt::Access::Text);
}

// The keys as presses, with readouts in between, ending with ESC.
void pushKeys(kit::RecordingHost& host) {
  for (int k : KEYS) {
    host.pushKey(k);
    if (k == 84) {
      host.pushMouseDown(kit::MouseLeft, 5000, 5000);
      host.pushMouseDown(kit::MouseRight, 2000, 5000);
      host.pushMouseDown(kit::MouseLeft, 9500, 5000);
    }
  }
  host.pushKey(kit::KeyEscape);
}

// What a request left unread is dropped, so that the next one starts afresh.
void dropEvents(kit::RecordingHost& host) {
  int type = 0;
  kit::EventRecord rec;
  while (host.pendingEvents() > 0) kit::WEventWait(type, rec);
  rt::closeChannel(trx::CH_SCRIPT);
}

void request(kit::RecordingHost& host, int ICASE, float x, float y, bool script, bool geook) {
  bool scriptOn = script;
  if (script)
    openKeyScript();
  else
    pushKeys(host);
  float XPT = x, YPT = y, ZPT = 0.0f;
  bool HELPON = false;
  int HELPWIN = 0;
  trx::PTBOOM(ICASE, XPT, YPT, ZPT, HELPON, HELPWIN, scriptOn, "CASE", geook, "plothelp.rtf", "mirt");
  dropEvents(host);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kit::RecordingHost& host = fuzz::setUp();
  static const bool ready = [] {
    fuzz::loadCase(fuzz::foldCase());
    kit::WStartUp(" ");
    kit::WindowOpen(kit::MainWindowFlags, 1333, 1000, "map");
    return true;
  }();
  (void)ready;

  const fuzz::SigFilesInput in = fuzz::splitSigFiles(data, size);
  fuzz::writeSigFiles(in);
  const bool script = (in.flags & fuzz::SIGFLAG_SCRIPT) != 0;
  const bool geook = (in.flags & fuzz::SIGFLAG_GEO) != 0;

  trx::MapState& S = fuzz::caseState();
  S.GEOOK = geook;

  fuzz::run([&] {
    trx::readSignatureIndex();
    if (trx::sigIdx().NSIGREC == 0) return;
    auto stored = [&] {
      const int n = std::min(trx::sigIdx().NSIGREC, STOREDREQUESTS);
      for (int i = 1; i <= n; ++i) request(host, i, 0.0f, 0.0f, script, geook);
    };
    auto computed = [&] {
      for (const auto& p : fuzz::FOLDPOINTS) request(host, -1, p[0], p[1], script, geook);
    };
    if (in.flags & fuzz::SIGFLAG_COMPUTEDFIRST) {
      computed();
      stored();
    } else {
      stored();
      computed();
    }
  });
  // A request that ended the program leaves its keys behind.
  dropEvents(host);
  return 0;
}
