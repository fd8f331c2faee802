// F7 on the largest case (8000 rows by 365 rays): the table file holds every point of
// every row, the grid files every point inside the grid-minimum contour and every
// isopemp. Measured against writing the same bytes, in the same run, for the ratio;
// and the formatting of each file alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "benchhost.h"
#include "democase.h"
#include "mapview/gridfiles.h"
#include "mapview/mapstate.h"
#include "mapview/metricsetup.h"
#include "mapview/tablefile.h"
#include "platform/runtime/channels.h"
#include "readdemo.h"
#include "results/foottables.h"

namespace {

// Removed when the run ends, whichever of the benchmarks a filter selected: the files
// of one F7 on this case are some 450 MB.
struct WorkDir {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("dral_bench_table_" + std::to_string(::getpid()));
  ~WorkDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

std::filesystem::path workDir() {
  static const WorkDir dir;
  return dir.path;
}

void buildLargestCase() {
  static bool built = false;
  if (built) return;
  built = true;
  std::filesystem::create_directories(workDir());
  const bool geook = testutil::readDemoCase(democase::largeParams());
  auto& S = trx::mapState();
  S.RUN = "LARGE.qwk";
  S.NRUN = 5;
  S.DATADIR = workDir().string() + "/";
  S.SCRIPTON = true;
  S.GEOOK = geook;
  trx::metricSetupFirst();
}

double secondsOf(void (*f)()) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::string g_bytes;

void plainWrite() {
  std::FILE* f = std::fopen((workDir() / "plain.txt").c_str(), "wb");
  std::fwrite(g_bytes.data(), 1, g_bytes.size(), f);
  std::fclose(f);
}

// The table file alone, against one buffered write of the same bytes.
void BM_TableFile(benchmark::State& state) {
  buildLargestCase();
  trx::writeTableFile();
  const std::string pdx = (workDir() / trx::tableFileState().PDXNAME).string();
  {
    std::FILE* f = std::fopen(pdx.c_str(), "rb");
    g_bytes.assign(std::filesystem::file_size(pdx), '\0');
    if (std::fread(g_bytes.data(), 1, g_bytes.size(), f) != g_bytes.size()) state.SkipWithError("read");
    std::fclose(f);
  }
  double plain = 1e9;
  for (int k = 0; k < 3; ++k) plain = std::min(plain, secondsOf(plainWrite));
  double total = 0.0;
  for (auto _ : state) total += secondsOf(trx::writeTableFile);
  state.counters["bytes"] = static_cast<double>(g_bytes.size());
  state.counters["plain_write_ms"] = plain * 1e3;
  state.counters["speed_vs_plain"] = plain / (total / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TableFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// The three files of an F7 after one F7 into workDir(): paths, and their bytes.
struct F7Files {
  std::string path[3];
  std::string bytes[3];
  std::size_t total = 0;
};

const F7Files& f7Files() {
  static F7Files files;
  if (files.total != 0) return files;
  buildLargestCase();
  trx::tableFileCommand();
  const trx::TableFileState& T = trx::tableFileState();
  files.path[0] = (workDir() / T.PDXNAME).string();
  files.path[1] = T.GRIDBASE + ".grd";
  files.path[2] = T.GRIDBASE + "_CART.grd";
  for (int i = 0; i < 3; ++i) {
    std::FILE* f = std::fopen(files.path[i].c_str(), "rb");
    files.bytes[i].assign(std::filesystem::file_size(files.path[i]), '\0');
    if (!f || std::fread(files.bytes[i].data(), 1, files.bytes[i].size(), f) != files.bytes[i].size()) std::abort();
    std::fclose(f);
    files.total += files.bytes[i].size();
  }
  return files;
}

const F7Files* g_files = nullptr;

// The bytes of the three files written the way F7 writes them: each replaces its file
// through a new file that is flushed to the disk and renamed over it.
void writeBytesOnly() {
  for (int i = 0; i < 3; ++i) {
    rt::openReplacement(trx::CH_GRID, g_files->path[i]);
    rt::writeText(trx::CH_GRID, g_files->bytes[i]);
    rt::closeChannel(trx::CH_GRID);
  }
}

// The whole F7 (table file, grid-minimum contour, the two grid files) against writing
// its bytes the same way, in the same run: the ratio is F7 / write. afterQt: on the
// program's own Qt host, each F7 after Qt has painted the window and taken its events,
// as F7 follows the map in the program's process.
void f7Bench(benchmark::State& state, bool afterQt) {
  g_files = &f7Files();
  static benchhost::QtHost* qt = nullptr;
  if (afterQt && !benchhost::installed(qt)) qt = &benchhost::installQt();
  double write = 1e9;
  for (int k = 0; k < 3; ++k) write = std::min(write, secondsOf(writeBytesOnly));
  double total = 0.0;
  for (auto _ : state) {
    if (afterQt) benchhost::afterQtPainted(state, *qt);
    total += secondsOf(trx::tableFileCommand);
  }
  const double f7 = total / static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(g_files->total);
  state.counters["write_ms"] = write * 1e3;
  state.counters["f7_over_write"] = f7 / write;
}
void BM_F7AgainstItsWrite(benchmark::State& state) { f7Bench(state, false); }
BENCHMARK(BM_F7AgainstItsWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
// The same, one F7 a run, for the paired runs of bench/largest.sh.
void BM_F7(benchmark::State& state) { f7Bench(state, false); }
BENCHMARK(BM_F7)->Unit(benchmark::kMillisecond);
void BM_F7_AfterQt(benchmark::State& state) { f7Bench(state, true); }
BENCHMARK(BM_F7_AfterQt)->Unit(benchmark::kMillisecond);

// The formatting of each file alone, on one thread: its name is a symbolic link to
// /dev/null, which the writers write in place, so that nothing reaches a disk.
// Argument: 0 the table file, 1 the grid file, 2 the Cartesian grid file.
void BM_F7FormatOneFile(benchmark::State& state) {
  namespace fs = std::filesystem;
  const F7Files& files = f7Files();
  const int which = static_cast<int>(state.range(0));
  const fs::path nullDir = workDir() / "null";
  fs::create_directories(nullDir);
  const fs::path link = nullDir / fs::path(files.path[which]).filename();
  fs::remove(link);
  fs::create_symlink("/dev/null", link);
  auto& S = trx::mapState();
  const std::string dataDir = S.DATADIR;
  S.DATADIR = nullDir.string() + "/";
  const trx::TableFileState& T = trx::tableFileState();
  const auto& tr = trx::footTables().TRAJPTS;
  const int nr = std::clamp(tr.NTRAJ, 0, trx::MAXSTEPS);
  for (auto _ : state) {
    if (which == 0) {
      trx::writeTableFile();
    } else {
      std::string unit = T.GRIDUNIT, desc = T.GRIDDESC;
      trx::WRGRID(link.string(), T.PTX.data(), T.PTY.data(), T.PTV.data(), static_cast<int>(T.PTX.size()), unit,
                  trx::CH_GRID, T.GRIDORIG.data(), nr, tr.XTRAJ, tr.YTRAJ, nr, T.PEMPLINES.data(), desc, which == 2);
    }
  }
  S.DATADIR = dataDir;
  state.counters["bytes"] = static_cast<double>(files.bytes[which].size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(files.bytes[which].size()));
}
BENCHMARK(BM_F7FormatOneFile)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole F7: table file, grid-minimum contour and the two grid files.
void BM_TableAndGridFiles(benchmark::State& state) {
  buildLargestCase();
  for (auto _ : state) trx::tableFileCommand();
  state.counters["grid_points"] = static_cast<double>(trx::tableFileState().PTX.size());
}
BENCHMARK(BM_TableAndGridFiles)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
