/*
 * Sets up the shared fuzz harness. On its first call, setUp moves into a scratch directory for
 * this process, drops the program's standard output, turns the program's exit into a thrown
 * rt::ProgramEnded, and installs a recording host that nobody attends. Every call then clears that
 * host's log and resets the run state. run calls a function, catches that exit and closes every
 * channel.
 */
#include "fuzzrun.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "mapview/runstate.h"
#include "platform/kit/dialogres.h"
#include "platform/kit/kit.h"
#include "platform/runtime/channels.h"
#include "platform/runtime/runtime.h"
#include "resources/dialogs.h"

namespace fuzz {

namespace {
// Points at the host whose unique_ptr was moved into kit::setHost.
kit::RecordingHost* g_host = nullptr;

// A stream that drops what it is given.
struct NullBuf : std::streambuf {
  // Returns c, not EOF, for any character, so the stream never goes into a failed state.
  int overflow(int c) override { return c == EOF ? 0 : c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};
}  // namespace

kit::RecordingHost& setUp() {
  if (!g_host) {
    auto dir = std::filesystem::temp_directory_path() / ("dral_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    static NullBuf nullBuf;
    static std::ostream nullOut(&nullBuf);
    rt::setStdOut(&nullOut);
    // The exit throws, so a run that ends unwinds back to fuzz::run instead of ending the process.
    rt::setExitHook([](int status) { throw rt::ProgramEnded{status}; });
    kit::setDialogResources(resources::dialogs());
    auto h = std::make_unique<kit::RecordingHost>();
    h->setInteractive(false);
    g_host = h.get();
    kit::setHost(std::move(h));
    // The scratch directory goes with the process.
    static struct Cleanup {
      std::filesystem::path dir;
      ~Cleanup() {
        std::error_code ec;
        // Leaves the scratch directory before removing it.
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
        std::filesystem::remove_all(dir, ec);
      }
    } cleanup{dir};
  }
  g_host->clearLog();
  trx::resetRunState();
  return *g_host;
}

void writeInput(const std::string& name, const uint8_t* data, std::size_t size) {
  // A new file each time: ext4 forces a file cut to nothing and written again out to
  // the disk at its close, which costs milliseconds an input.
  std::error_code ec;
  std::filesystem::remove(name, ec);
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

trx::MapState& caseState() {
  trx::MapState& S = trx::mapState();
  S.DATADIR = "./";
  S.RUN = "CASE.qwk";
  S.INDFILE = "CASE.ind";
  S.SIGFILE = "CASE.sig";
  S.ENSFILE = "CASE.ens";
  S.AUXFILE = "CASE.aux";
  S.ORGFILE = "CASE.org";
  S.TITLES[0] = "Case: CASE";
  S.TITLELEN[0] = 10;
  S.SHOWTRACK = S.SHOWPEMPS = S.SHOWCNTR = true;
  return S;
}

int run(const std::function<void()>& f) {
  // Stays -1 when f returns without the program ending; otherwise it becomes the exit status.
  int status = -1;
  try {
    f();
  } catch (const rt::ProgramEnded& e) {
    status = e.status;
  }
  // Runs on both paths, so channels left open by an ended run do not carry into the next input.
  rt::closeAll();
  return status;
}

}  // namespace fuzz
