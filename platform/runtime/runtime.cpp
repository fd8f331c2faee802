#include "platform/runtime/runtime.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "platform/runtime/channels.h"

namespace rt {

namespace {
std::vector<std::string> g_args;  // after the program's name
std::ostream* g_out = nullptr;
std::function<void(int)> g_exitHook;
std::function<void(const std::string&, const std::string&)> g_failureBox;
std::function<void()> g_shutdown;

// The stop box where nothing above has handed one down: standard error.
void showBox(const std::string& text, const std::string& caption) {
  if (g_failureBox)
    g_failureBox(text, caption);
  else
    writeBox(std::cerr, caption, text);
}

// A writer of runWriters: its place in the list, and the place of the earliest writer
// that failed (the list's length while none has).
struct WriterPlace {
  std::size_t index;
  const std::atomic<std::size_t>* earliestFailed;
};
thread_local const WriterPlace* t_writer = nullptr;

// A failure met in a writer, carried to the thread that reports it.
struct WriterFailure {
  int number;
  std::string text;
};
// A writer ended because one before it failed.
struct WriterStopped {};

// The input/output error box and the program's end, or in a writer of runWriters the
// failure carried back to its caller: a writer's thread must neither show anything nor
// close the channels that the others still write.
[[noreturn]] void failureEnd(int number, const std::string& text) {
  if (t_writer) throw WriterFailure{number, text};
  showBox(text, "Input/output error");
  endProgram(number);
}
}  // namespace

void setArguments(int argc, const char* const* argv) {
  g_args.clear();
  for (int i = 1; i < argc; ++i) g_args.emplace_back(argv[i]);
}
void setArguments(const std::vector<std::string>& args) { g_args = args; }
int argumentCount() { return static_cast<int>(g_args.size()); }
std::string argument(int i) {
  if (i < 1 || i > argumentCount()) return {};
  return g_args[static_cast<std::size_t>(i - 1)];
}

std::ostream& stdOut() { return g_out ? *g_out : std::cout; }
void setStdOut(std::ostream* os) { g_out = os; }

void setExitHook(std::function<void(int)> hook) { g_exitHook = std::move(hook); }

void writeBox(std::ostream& os, const std::string& caption, const std::string& text) {
  os << caption << ": " << boxLines(text) << std::endl;
}

std::string boxLines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += ch;
    }
  }
  return out;
}
void setFailureBox(std::function<void(const std::string&, const std::string&)> box) {
  g_failureBox = std::move(box);
}
void setShutdown(std::function<void()> shutdown) { g_shutdown = std::move(shutdown); }

void endProgram(int status) {
  closeAll();
  stdOut().flush();
  if (g_exitHook) g_exitHook(status);
  // Whatever shows the program ends before the process does (a stop or a failure
  // skips the program's own shut-down): sounds still playing are heard to their end
  // while the audio libraries still stand, not among the destructors of the
  // process's statics.
  if (g_shutdown) g_shutdown();
  std::exit(status);
}

void fatalStop(const std::string& text, int status) {
  // A blank text, like an empty one, has nothing to show: no box.
  if (text.find_first_not_of(' ') != std::string::npos) showBox(text, "STOP message");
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
  failureEnd(number, text);
}

void ioFailureFile(Failure f, const std::string& file, const std::string& detail) {
  const int number = static_cast<int>(f);
  std::string text = "Input/output error " + std::to_string(number) + ": " + failureText(f) +
                     "\nFile \"" + file + "\"";
  if (!detail.empty()) text += "\n" + detail;
  failureEnd(number, text);
}

void runWriters(const std::vector<std::function<void()>>& writers, const std::function<void()>& beforeReport) {
  const std::size_t n = writers.size();
  std::atomic<std::size_t> earliestFailed{n};
  std::vector<std::optional<WriterFailure>> failed(n);
  std::vector<std::exception_ptr> thrown(n);
  auto noteFailure = [&](std::size_t i) {
    std::size_t seen = earliestFailed.load();
    while (i < seen && !earliestFailed.compare_exchange_weak(seen, i)) {
    }
  };
  auto runOne = [&](std::size_t i) {
    const WriterPlace place{i, &earliestFailed};
    t_writer = &place;
    try {
      writers[i]();
    } catch (const WriterFailure& f) {
      failed[i] = f;
      noteFailure(i);
    } catch (const WriterStopped&) {
    } catch (...) {
      thrown[i] = std::current_exception();
      noteFailure(i);
    }
    t_writer = nullptr;
  };
  std::vector<std::thread> threads;
  std::vector<std::size_t> notStarted;  // no thread to be had: run here afterwards
  threads.reserve(n);
  // A single writer runs here: it ends the same way, without a thread.
  if (n == 1) notStarted.push_back(0);
  for (std::size_t i = 0; n > 1 && i < n; ++i) {
    try {
      threads.emplace_back(runOne, i);
    } catch (const std::system_error&) {
      notStarted.push_back(i);
    }
  }
  for (std::thread& t : threads) t.join();
  for (const std::size_t i : notStarted) runOne(i);
  // The writers before the earliest failure ran to their end; those after it stopped
  // or failed too. Only the earliest is told, as a run one after another would.
  if (earliestFailed.load() == n) return;
  if (beforeReport) beforeReport();
  for (std::size_t i = 0; i < n; ++i) {
    if (failed[i]) failureEnd(failed[i]->number, failed[i]->text);
    if (thrown[i]) std::rethrow_exception(thrown[i]);
  }
}

void writerCheckpoint() {
  if (t_writer && t_writer->earliestFailed->load(std::memory_order_relaxed) < t_writer->index) throw WriterStopped{};
}

void adviseLargePages(void* p, std::size_t n) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + kLarge - 1) & ~(kLarge - 1);
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(kLarge - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);  // a hint: a refusal changes nothing
#else
  (void)p;
  (void)n;
#endif
}

}  // namespace rt
