// Reading the largest legal case (8000 steps x 365 rays, every section) against a
// plain read of the same file's bytes into memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "casewriter.h"
#include "platform/runtime/channels.h"
#include "results/foottables.h"
#include "results/readqp.h"

namespace {

// Writes the case once per process, the first time it is asked for, and returns its path in the
// temporary folder on every later call; every point gets the same latitude and longitude.
const std::string& largeCase() {
  static const std::string path = [] {
    auto p = (std::filesystem::temp_directory_path() / "dral_bench_large.qwk").string();
    auto c = casewriter::simpleCase(trx::MAXSTEPS, trx::MAXRAYS);
    const std::size_t n = c.x.size();
    c.lat.assign(n, 34.9);
    c.lon.assign(n, -117.8);
    // Twenty pre-trajectory entries whose first and fourth values step down with s: s = 3 gives
    // {-3000, 0, 50000, -3, 1.3}.
    for (int s = 0; s < 20; ++s) c.pretraj.push_back({{-1000.0f * s, 0, 50000, -1.0f * s, 1.3f}});
    c.origin = {{-117.8, 34.9}};
    casewriter::saveCase(p, c);
    return p;
  }();
  return path;
}

// Times opening, sizing the buffer to the file, one read of every byte and closing; buf keeps the
// file's size for the byte counts.
double rawReadSeconds(const std::string& path, std::vector<char>& buf) {
  auto t0 = std::chrono::steady_clock::now();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  buf.resize(std::filesystem::file_size(path));
  std::size_t got = std::fread(buf.data(), 1, buf.size(), f);
  std::fclose(f);
  benchmark::DoNotOptimize(got);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_RawRead(benchmark::State& state) {
  const std::string& path = largeCase();
  std::vector<char> buf;
  for (auto _ : state) {
    rawReadSeconds(path, buf);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buf.size()));
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

void BM_READQP(benchmark::State& state) {
  const std::string& path = largeCase();
  std::vector<char> buf;
  double raw = 0, ours = 0;
  for (auto _ : state) {
    // The raw read is left out of the benchmark's timer but its seconds are summed, so both sums
    // cover the same iterations.
    state.PauseTiming();
    raw += rawReadSeconds(path, buf);
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    bool geook = false;
    rt::openInput(trx::CH_RESULT, path, rt::Access::Stream);
    trx::READQP(geook);
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(geook);
  }
  state.counters["rows"] = trx::footTables().TRAJPTS.dim.NROWS;
  // Equal iteration counts cancel: 0.8 s of READQP over 0.4 s of raw reads gives 2.
  state.counters["ratio_to_raw_read"] = ours / raw;  // goal: 2 or less
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buf.size()));
}
BENCHMARK(BM_READQP)->Unit(benchmark::kMillisecond);

}  // namespace
