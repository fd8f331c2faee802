// F7 on the largest case (8000 rows by 365 rays): the table file holds every point of
// every row. Measured against writing the same bytes with one buffered write, in the
// same run, for the ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "democase.h"
#include "mapview/mapstate.h"
#include "mapview/metricsetup.h"
#include "mapview/tablefile.h"
#include "readdemo.h"
#include "results/foottables.h"

namespace {

std::filesystem::path workDir() {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("dral_bench_table_" + std::to_string(::getpid()));
  return dir;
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

// The whole F7: table file, grid-minimum contour and the two grid files.
void BM_TableAndGridFiles(benchmark::State& state) {
  buildLargestCase();
  for (auto _ : state) trx::tableFileCommand();
  state.counters["grid_points"] = static_cast<double>(trx::tableFileState().PTX.size());
  std::filesystem::remove_all(workDir());
}
BENCHMARK(BM_TableAndGridFiles)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
