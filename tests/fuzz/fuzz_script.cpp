// The whole program on a small demo case with any bytes as its event script: the map's
// event loop reads key lines and the point requests' value lines, the point display
// its own keys and table names, on a recording host that nobody attends (every dialog
// answers cancel, and a close request comes when no event is left), so every run ends.
//
// Runs must not depend on each other. Before each run the program's state is put back
// as at start and a fresh host installed; the case is read again by the run itself
// (the same files give the same tables, and the program's start cannot be skipped
// from outside). After it, everything the run wrote into the working directory is
// removed and any case file it changed (a table named like it) is written back.
//
// The script names the point display's table files. So that no name can reach outside
// the working directory, this target is linked with fopen wrapped (CMakeLists.txt):
// during a run, a file opened for writing whose name leads into another directory is
// refused, as a full disk would refuse it, and the run ends with the program's failure
// box. Outside a run (libFuzzer writing its corpus) and under libFuzzer's
// -artifact_prefix (a finding written while the run crashes) writes go through. fsync
// is wrapped too: the settings file written at the end of every run would otherwise
// be forced to the disk thousands of times a minute, for files removed straight after.
// Reader files: mapview/eventloop.cpp mapview/pointdisplaycalls.cpp pointboom/pointkeys.cpp pointboom/boomfetch.cpp
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fuzzrun.h"
#include "mapview/boomview.h"
#include "mapview/pointdisplaycalls.h"
#include "mapview/runstate.h"
#include "platform/kit/kit.h"
#include "platform/runtime/runtime.h"
#include "scriptcase.h"
#include "tests/recordinghost/recording_host.h"

// ---- writes kept in the working directory ----------------------------------------------

namespace {
bool g_inRun = false;
char g_workDir[4096] = "";      // the working directory, "/" at its end
char g_artifactDir[4096] = "";  // the directory part of -artifact_prefix, "/" at its end

bool startsWith(const char* s, const char* prefix) {
  return prefix[0] && std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// Plain C: libFuzzer may write a finding from a signal handler. A name in the working
// directory is a plain name, after "./" or the directory's own path (the case's data
// directory, made absolute when the case is picked).
bool leadsElsewhere(const char* path) {
  if (startsWith(path, g_workDir)) path += std::strlen(g_workDir);
  while (path[0] == '.' && path[1] == '/') path += 2;
  return std::strchr(path, '/') != nullptr;
}
bool writes(const char* mode) { return std::strpbrk(mode, "wa+") != nullptr; }
}  // namespace

extern "C" FILE* __real_fopen(const char* path, const char* mode);

extern "C" FILE* __wrap_fopen(const char* path, const char* mode) {
  if (g_inRun && path && mode && writes(mode) && leadsElsewhere(path) && !startsWith(path, g_artifactDir)) {
    errno = EACCES;
    return nullptr;
  }
  return __real_fopen(path, mode);
}

extern "C" int __wrap_fsync(int) { return 0; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  constexpr const char* opt = "-artifact_prefix=";
  for (int i = 1; i < *argc; ++i)
    if (std::strncmp((*argv)[i], opt, std::strlen(opt)) == 0) {
      const char* prefix = (*argv)[i] + std::strlen(opt);
      const char* slash = std::strrchr(prefix, '/');
      const std::size_t n = slash ? static_cast<std::size_t>(slash - prefix + 1) : 0;
      if (n < sizeof g_artifactDir) {
        std::memcpy(g_artifactDir, prefix, n);
        g_artifactDir[n] = '\0';
      }
    }
  return 0;
}

namespace {

namespace fs = std::filesystem;

// The files of the case as written once: their bytes, and the time stamp they are
// given, which every write by a run replaces (so a change is seen without reading).
struct CaseFiles {
  std::map<std::string, std::string> bytes;
  fs::file_time_type stamp;
};

std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void putBack(const CaseFiles& cf, const std::string& name) {
  std::error_code ec;
  fs::remove(name, ec);  // a new file, not one cut to nothing (see fuzz::writeInput)
  {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    const std::string& b = cf.bytes.at(name);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
  }
  fs::last_write_time(name, cf.stamp);
}

const CaseFiles& caseFiles() {
  static const CaseFiles cf = [] {
    fuzz::setUp();  // the working directory, standard output, the program's end
    const std::string dir = fs::current_path().string() + "/";
    if (dir.size() < sizeof g_workDir) std::memcpy(g_workDir, dir.c_str(), dir.size() + 1);
    fuzz::scriptcase::writeCase(".");
    CaseFiles c;
    for (const auto& e : fs::directory_iterator("."))
      if (e.is_regular_file()) c.bytes[e.path().filename().string()] = fileBytes(e.path());
    // A year back, as the file system keeps it (it may round).
    const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    for (const auto& [name, b] : c.bytes) fs::last_write_time(name, old);
    c.stamp = fs::last_write_time(c.bytes.begin()->first);
    return c;
  }();
  return cf;
}

// The working directory as it was after the case was written.
void restoreDirectory(const CaseFiles& cf) {
  std::vector<fs::path> extra;
  for (const auto& e : fs::directory_iterator(".")) {
    const std::string name = e.path().filename().string();
    if (!cf.bytes.contains(name) || !e.is_regular_file()) extra.push_back(e.path());
  }
  std::error_code ec;
  for (const auto& p : extra) fs::remove_all(p, ec);
  for (const auto& [name, b] : cf.bytes) {
    const bool same = fs::is_regular_file(name, ec) && fs::file_size(name, ec) == b.size() &&
                      fs::last_write_time(name, ec) == cf.stamp;
    if (!same) putBack(cf, name);
  }
}

// The program's state as at its start.
void freshProgram() {
  trx::resetRunState();
  // A fresh host: windows, dialogs and queued events of the last run go with the old
  // one. (It replaces the host fuzz::setUp made, so fuzz::setUp is called only once.)
  auto host = std::make_unique<kit::RecordingHost>();
  host->setInteractive(false);
  kit::setHost(std::move(host));
  rt::setArguments(std::vector<std::string>{fuzz::scriptcase::CASENAME,
                                            std::string("-") + fuzz::scriptcase::SCRIPTFILE});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const CaseFiles& cf = caseFiles();
  freshProgram();
  fuzz::writeInput(fuzz::scriptcase::SCRIPTFILE, data, size);
  g_inRun = true;
  fuzz::run([] { trx::BOOMVIEW(); });
  g_inRun = false;
  restoreDirectory(cf);
  return 0;
}
