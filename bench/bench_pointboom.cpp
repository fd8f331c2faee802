// Timing of a point request of the point display: the booms at a ground point of the
// largest footprint (8000 steps x 365 rays; the cell search visits every cell), the
// spectra of a signature resampled to 65,536 points, and the turbulence envelope.
// Goal: BOOMSAT + SIGSPEC + TURBENV under 100 ms together.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "casewriter.h"
#include "platform/channels.h"
#include "pointboom/boomsat.h"
#include "pointboom/cellsearch.h"
#include "pointboom/sigfiles.h"
#include "pointboom/spectrum.h"
#include "pointboom/turbenv.h"
#include "results/foottables.h"

namespace fs = std::filesystem;

namespace {

constexpr float kX = 520.0f, kY = 4.0e6f + 340.0f;  // a ground point mid-footprint

// A fanning footprint: rays spread as the emission steps go on, so that no cell is a
// parallelogram (the quadratic path of the cell search), with rays curving forward.
void buildFootprint() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& xy = trx::footTables().FOOTXY;
  xy.dim = {trx::MAXSTEPS, trx::MAXRAYS};
  for (int r = 1; r <= trx::MAXSTEPS; ++r)
    for (int c = 1; c <= trx::MAXRAYS; ++c) {
      const float s = static_cast<float>(c - 183);
      xy.XGRID(c, r) = s * (1000.0f + 0.05f * static_cast<float>(r));
      xy.YGRID(c, r) = 1000.0f * static_cast<float>(r - 1) + 2.0f * s * s;
      xy.ZGRID(c, r) = 0.0f;
      xy.TGRID(c, r) = 10.0f + static_cast<float>(r);
      xy.RAYGRID(c, r) = (1 + (c + r) % 4) * 256 + 1;
    }
  // Four stored signatures for the corner rays, in a scratch directory.
  const fs::path dir = fs::temp_directory_path() / ("dral_bench_pb_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<casewriter::IndRecord> ind(4);
  std::vector<casewriter::SigRecord> sig;
  std::vector<casewriter::EnsRecord> ens(4, {0.1f, 0.2f, 0.97f});
  for (int k = 0; k < 4; ++k) {
    ind[static_cast<std::size_t>(k)].tac = 100.0f + k;
    ind[static_cast<std::size_t>(k)].phi = 5.0f * k;
    ind[static_cast<std::size_t>(k)].psf = 2.0f;
    ind[static_cast<std::size_t>(k)].lflat = 100.0f + k;
    sig.push_back(casewriter::nWave(0.0f, 0.1f + 0.01f * k, 1.0f));
  }
  casewriter::saveInd((dir / "b.ind").string(), ind);
  casewriter::saveSig((dir / "b.sig").string(), sig);
  casewriter::saveEns((dir / "b.ens").string(), ens);
  rt::openInput(trx::CH_SIGIND, (dir / "b.ind").string(), rt::Access::Direct, trx::IND_RECBYTES);
  rt::openInput(trx::CH_SIGSIG, (dir / "b.sig").string(), rt::Access::Direct, trx::SIG_RECBYTES);
  rt::openInput(trx::CH_SIGENS, (dir / "b.ens").string(), rt::Access::Direct, trx::ENS_RECBYTES);
  fs::remove_all(dir);  // the open files stay readable
}

struct PointOut {
  float Z = 0, TG = 0, TAC = 0, PHI = 0;
  int NPTS = 0, ITYPE = 0;
  std::array<float, trx::MAXCOMBPTS> T{}, P{};
  std::array<float, 3> ENS{}, AC{};
  std::array<float, 8> LEV{};
  void boomsat() {
    trx::BOOMSAT(kX, kY, Z, TG, T, P, NPTS, ENS, TAC, PHI, ITYPE, LEV, AC, false, "BENCH");
  }
};

void BM_GRIDHITS(benchmark::State& state) {
  buildFootprint();
  const auto& xy = trx::footTables().FOOTXY;
  trx::HitList h;
  for (auto _ : state) {
    trx::GRIDHITS(xy.XGRID, xy.YGRID, xy.dim.NROWS, xy.dim.NCOLS, kX, kY, h);
    benchmark::DoNotOptimize(h.NHIT);
  }
  state.counters["hits"] = h.NHIT;
}
BENCHMARK(BM_GRIDHITS)->Unit(benchmark::kMillisecond);

void BM_BOOMSAT(benchmark::State& state) {
  buildFootprint();
  PointOut out;
  for (auto _ : state) {
    out.boomsat();
    benchmark::DoNotOptimize(out.P.data());
  }
  state.counters["booms"] = trx::boomWork().NBOOM;
  state.counters["points"] = out.NPTS;
}
BENCHMARK(BM_BOOMSAT)->Unit(benchmark::kMillisecond);

// A signature whose resampling takes exactly NSMAX points.
struct Spectra {
  std::vector<float> t, p, esd, rss, freq;
  int nlines = 0;
  explicit Spectra(int n) : t(static_cast<std::size_t>(n)), p(t.size()),
        esd(trx::SPECLINES_ROOM), rss(trx::SPECLINES_ROOM), freq(trx::SPECLINES_ROOM) {
    const float span = static_cast<float>(trx::NSMAX - 1);  // steps of DT = 1 at FMAX = 0.5
    for (int i = 0; i < n; ++i) {
      t[static_cast<std::size_t>(i)] = span * static_cast<float>(i) / static_cast<float>(n - 1);
      p[static_cast<std::size_t>(i)] = std::sin(0.01f * static_cast<float>(i));
    }
    t.back() = span;
  }
  void run() { trx::SIGSPEC(t, p, static_cast<int>(t.size()), esd, rss, freq, nlines, 0.5f); }
};

void BM_SIGSPEC_65536(benchmark::State& state) {
  Spectra s(trx::MAXCOMBPTS);
  for (auto _ : state) {
    s.run();
    benchmark::DoNotOptimize(s.esd.data());
  }
  state.counters["lines"] = s.nlines;
}
BENCHMARK(BM_SIGSPEC_65536)->Unit(benchmark::kMillisecond);

void BM_TURBENV(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> t(static_cast<std::size_t>(n)), p(t.size()), lo(t.size()), hi(t.size());
  for (int i = 0; i < n; ++i) {
    const float x = 100.0f * static_cast<float>(i) / static_cast<float>(n - 1);
    t[static_cast<std::size_t>(i)] = x;
    p[static_cast<std::size_t>(i)] = x < 1.0f ? x : 1.0f - 2.0f * (x - 1.0f) / 99.0f;
  }
  for (auto _ : state) {
    trx::TURBENV(t, p, lo, hi, n, 1.0f);
    benchmark::DoNotOptimize(hi.data());
  }
}
BENCHMARK(BM_TURBENV)->Arg(200)->Arg(trx::MAXCOMBPTS)->Unit(benchmark::kMillisecond);

// The whole computation of a point request, with the worst cases of the later parts:
// the spectra at 65,536 points and the envelope over all 2176 samples.
void BM_PointRequest(benchmark::State& state) {
  buildFootprint();
  PointOut out;
  Spectra s(trx::MAXCOMBPTS);
  std::vector<float> lo(trx::MAXCOMBPTS), hi(trx::MAXCOMBPTS);
  for (auto _ : state) {
    out.boomsat();
    s.run();
    trx::TURBENV(s.t, s.p, lo, hi, trx::MAXCOMBPTS, 1.0f);
    benchmark::DoNotOptimize(hi.data());
  }
}
BENCHMARK(BM_PointRequest)->Unit(benchmark::kMillisecond);

}  // namespace
