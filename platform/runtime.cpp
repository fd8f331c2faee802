/*
 * Keeps process-wide state: the arguments after the program's name, a replaceable output stream
 * and an exit hook. endProgram is the only way out: fatalStop and each ioFailure variant show a
 * modal box first, then call it. endProgram closes every channel, flushes output, runs the hook,
 * shuts the kit down and exits. The shorter ioFailure overloads pass on to the four-argument one,
 * filling in the channel's file name. The failure's number becomes the exit status.
 */
#include "platform/runtime.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/channels.h"
#include "platform/kit.h"

namespace rt {

namespace {
std::vector<std::string> g_args;  // after the program's name
std::ostream* g_out = nullptr;
std::function<void(int)> g_exitHook;
}  // namespace

void setArguments(int argc, const char* const* argv) {
  g_args.clear();
  for (int i = 1; i < argc; ++i) g_args.emplace_back(argv[i]);
}
void setArguments(const std::vector<std::string>& args) { g_args = args; }
int argumentCount() { return static_cast<int>(g_args.size()); }
// Arguments are 1-based. With {"a","b"}, argument(1) is "a" and argument(2) is "b"; 0 or 3 give an
// empty string.
std::string argument(int i) {
  if (i < 1 || i > argumentCount()) return {};
  return g_args[static_cast<std::size_t>(i - 1)];
}

std::ostream& stdOut() { return g_out ? *g_out : std::cout; }
void setStdOut(std::ostream* os) { g_out = os; }

void setExitHook(std::function<void(int)> hook) { g_exitHook = std::move(hook); }

void endProgram(int status) {
  // Channels close before the hook runs, so a hook that throws still leaves every file closed; it
  // does skip WShutDown and std::exit.
  closeAll();
  stdOut().flush();
  if (g_exitHook) g_exitHook(status);
  // The kit ends before the process does (a stop or a failure skips the program's
  // own shut-down): its sounds still playing are heard to their end while the audio
  // libraries still stand, not among the destructors of the process's statics.
  kit::WShutDown();
  std::exit(status);
}

void fatalStop(const std::string& text, int status) {
  // A blank text, like an empty one, has nothing to show: no box.
  if (text.find_first_not_of(' ') != std::string::npos) kit::WMessageBox(kit::ButtonsOk, kit::IconStop, 1, text, "STOP message");
  endProgram(status);
}

const char* failureText(Failure f) {
  switch (f) {
    case Failure::OpenFailed: return "the file cannot be opened";
    case Failure::ReadFailed: return "read error";
    case Failure::WriteFailed: return "write error";
    case Failure::EndOfFile: return "end of file";
    case Failure::BadNumber: return "a number cannot be read";
    case Failure::RecordBeyondEnd: return "record beyond the end of the file";
    case Failure::NotOpen: return "no file is open on the channel";
  }
  // Reached only for a Failure value outside the listed enumerators.
  return "input/output error";
}

void ioFailure(Failure f, int channel) { ioFailure(f, channel, {}); }

void ioFailure(Failure f, int channel, const std::string& detail) {
  ioFailure(f, channel, channelFile(channel), detail);
}

void ioFailure(Failure f, int channel, const std::string& file, const std::string& detail) {
  const int number = static_cast<int>(f);
  std::string text = "Input/output error " + std::to_string(number) + ": " + failureText(f) +
                     "\nChannel " + std::to_string(channel) + ", file " +
                     (file.empty() ? std::string("(none)") : "\"" + file + "\"");
  if (!detail.empty()) text += "\n" + detail;
  kit::WMessageBox(kit::ButtonsOk, kit::IconStop, 1, text, "Input/output error");
  endProgram(number);
}

void ioFailureFile(Failure f, const std::string& file, const std::string& detail) {
  const int number = static_cast<int>(f);
  std::string text = "Input/output error " + std::to_string(number) + ": " + failureText(f) +
                     "\nFile \"" + file + "\"";
  if (!detail.empty()) text += "\n" + detail;
  kit::WMessageBox(kit::ButtonsOk, kit::IconStop, 1, text, "Input/output error");
  endProgram(number);
}

void adviseLargePages(void* p, std::size_t n) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
  // kLarge is 2 MiB. from rounds p up and to rounds p+n down to a boundary: p=0x1F0000 with
  // n=0x500000 gives 0x200000 to 0x600000, so 4 MiB is advised.
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + kLarge - 1) & ~(kLarge - 1);
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(kLarge - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);  // a hint: a refusal changes nothing
#else
  (void)p;
  (void)n;
#endif
}

}  // namespace rt
