// Small helpers shared by the tests: a scratch working directory and a way to run
// code that may end the program.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/kit/kit.h"
#include "platform/runtime/channels.h"
#include "platform/runtime/runtime.h"

namespace testutil {

// Runs the test inside a fresh directory of its own, made the working directory.
class InTempDir : public ::testing::Test {
 protected:
  std::filesystem::path dir, oldCwd;
  void SetUp() override {
    oldCwd = std::filesystem::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& ch : name)
      if (ch == '/') ch = '_';
    dir = std::filesystem::temp_directory_path() / ("dral_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    rt::closeAll();
    rt::setStdOut(nullptr);
    std::filesystem::current_path(oldCwd);
    std::filesystem::remove_all(dir);
  }
};

// While it stands, files of this process may grow to `bytes` only, as under a batch
// system's ulimit -f with its signal ignored: a write past that fails (File too large)
// rather than ending the process. The limit and the signal's handling come back after.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    if (::getrlimit(RLIMIT_FSIZE, &old_) != 0) ADD_FAILURE() << "getrlimit";
    rlimit small = old_;
    small.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ADD_FAILURE() << "setrlimit";
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*handler_)(int);
};

// The exit status when f ends the program, -1 when it returns.
inline int endStatus(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::ProgramEnded& e) {
    return e.status;
  }
  return -1;
}

// The host name as the program puts it in the names of its new files (letters and
// digits, anything else a '-', at most 64 characters).
inline std::string hostInFileNames() {
  char hostName[256] = {};
  if (::gethostname(hostName, sizeof hostName - 1) != 0) return {};
  std::string host;
  for (const char* c = hostName; *c && host.size() < 64; ++c)
    host += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '-';
  return host;
}

// The number of a process that has run and ended: a child, reaped.
inline pid_t endedProcess() {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  if (gone > 0) ::waitpid(gone, nullptr, 0);
  return gone;
}

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The next event from the kit, as the program's event loop takes it.
struct KitEvent {
  int type;
  kit::EventRecord r;
};
inline KitEvent waitEvent() {
  KitEvent e{};
  kit::WEventWait(e.type, e.r);
  return e;
}

}  // namespace testutil

namespace testutil {

// Runs a shell command line of an external tool; false with a message naming the
// tool and its package when the tool is not installed (tools/setup.sh installs it).
inline ::testing::AssertionResult runTool(const std::string& tool, const std::string& package,
                                          const std::string& commandLine) {
  if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) != 0)
    return ::testing::AssertionFailure() << tool << " is not installed: install the Debian package "
                                         << package << " (tools/setup.sh)";
  const int status = std::system(commandLine.c_str());
  if (status != 0)
    return ::testing::AssertionFailure() << "\"" << commandLine << "\" failed with status " << status;
  return ::testing::AssertionSuccess();
}

// Runs `body` in a child process with its standard error in `errFile`; the child's
// exit status, or 128 + the signal that ended it.
inline int inChild(const std::function<void()>& body, const std::string& errFile,
                    const std::function<void(pid_t)>& whileRunning = nullptr) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd >= 0) ::dup2(fd, 2);
    int status = 0;
    try {
      body();
    } catch (const rt::ProgramEnded& e) {
      status = e.status;
    } catch (...) {
      status = 99;
    }
    std::fflush(nullptr);
    ::_exit(status);
  }
  if (whileRunning) whileRunning(pid);
  int ws = 0;
  ::waitpid(pid, &ws, 0);
  return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
}

}  // namespace testutil
