// Timing of a point request of the point display: the booms at a ground point of the
// largest demonstration case (8000 steps x 365 rays; the cell search visits every cell), the
// spectra of a signature resampled to 65,536 points, and the turbulence envelope.
// Goal: BOOMSAT + SIGSPEC + TURBENV under 100 ms together.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchcase.h"
#include "casewriter.h"
#include "democase.h"
#include "platform/runtime/channels.h"
#include "pointboom/boomsat.h"
#include "pointboom/cellsearch.h"
#include "pointboom/sigfiles.h"
#include "pointboom/spectrum.h"
#include "pointboom/turbenv.h"
#include "results/foottables.h"
#include "results/rayclass.h"
#include "storedsigs.h"

namespace fs = std::filesystem;

namespace {

float gX = 0, gY = 0;  // the ground point of the requests

// Writes one record at its place in a direct-access file, leaving a hole before it.
void putRecord(std::fstream& f, std::int64_t recno, const void* rec, std::size_t len) {
  f.seekp(static_cast<std::streamoff>((recno - 1) * static_cast<std::int64_t>(len)));
  f.write(static_cast<const char*>(rec), static_cast<std::streamsize>(len));
}

// The largest demonstration case (8000 steps x 365 rays) in the footprint tables, and
// a ground point in its fold, where several booms reach the ground. Only the records
// of that point's corner rays are written to the signature files.
void buildFootprint() {
  static bool done = false;
  if (done) return;
  done = true;
  const democase::Case demo = benchcase::largestFootprint(gX, gY);
  const auto& xy = trx::footTables().FOOTXY;

  const fs::path dir = fs::temp_directory_path() / ("dral_bench_pb_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string ind = (dir / "b.ind").string(), sig = (dir / "b.sig").string(),
                    ens = (dir / "b.ens").string();
  {
    std::fstream fi(ind, std::ios::out | std::ios::binary), fs_(sig, std::ios::out | std::ios::binary),
        fe(ens, std::ios::out | std::ios::binary);
    trx::HitList hits;
    trx::GRIDHITS(xy.XGRID, xy.YGRID, xy.dim.NROWS, xy.dim.NCOLS, gX, gY, hits);
    if (hits.NHIT > 0) trx::UNIQHITS(hits);
    for (int h = 0; h < std::min(hits.NHIT, trx::MAXBOOMS); ++h)
      for (int k = 0; k < 4; ++k) {
        const int rec = trx::rayRecord(xy.RAYGRID(hits.HITCELL[h][0] + (k & 1), hits.HITCELL[h][1] + (k >> 1)));
        if (rec == 0) continue;
        const auto& ir = demo.ind[static_cast<std::size_t>(rec - 1)];
        const float iw[15] = {ir.tac, ir.mach, ir.acx, ir.acy, ir.acz, ir.phi, 0, ir.gx,
                              ir.gy,  ir.gt,   ir.psf, ir.lflat, ir.lasel, ir.lcsel, ir.pl};
        unsigned char ib[trx::IND_RECBYTES];
        std::memcpy(ib, iw, sizeof ib);
        std::memcpy(ib + 24, &ir.type, 4);
        putRecord(fi, rec, ib, sizeof ib);
        const casewriter::SigRecord sr = democase::signatureOf(demo, static_cast<std::size_t>(rec));
        unsigned char sb[trx::SIG_RECBYTES] = {};
        std::memcpy(sb, sr.t.data(), 800);
        std::memcpy(sb + 800, sr.p.data(), 800);
        putRecord(fs_, rec, sb, sizeof sb);
        const auto& er = demo.ens[static_cast<std::size_t>(rec - 1)];
        const float ew[3] = {er.d1, er.d2, er.d3};
        putRecord(fe, rec, ew, sizeof ew);
      }
  }
  testutil::openSignatureFiles((dir / "b").string());
  fs::remove_all(dir);  // the open files stay readable
}

struct PointOut {
  float Z = 0, TG = 0, TAC = 0, PHI = 0;
  int NPTS = 0, ITYPE = 0;
  std::array<float, trx::MAXCOMBPTS> T{}, P{};
  std::array<float, 3> ENS{}, AC{};
  std::array<float, 8> LEV{};
  void boomsat() {
    trx::BOOMSAT(gX, gY, Z, TG, T, P, NPTS, ENS, TAC, PHI, ITYPE, LEV, AC, false, "BENCH");
  }
};

void BM_GRIDHITS(benchmark::State& state) {
  buildFootprint();
  const auto& xy = trx::footTables().FOOTXY;
  trx::HitList h;
  for (auto _ : state) {
    trx::GRIDHITS(xy.XGRID, xy.YGRID, xy.dim.NROWS, xy.dim.NCOLS, gX, gY, h);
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
