// Seeds of the signature files: the six records that the folded case's ray words name,
// from the case writer and from the demo generator, in every mode; then files that
// hold fewer records than the index, a short last index record, and odd signatures.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "casewriter.h"
#include "democase.h"
#include "fuzzrun.h"
#include "sigsplit.h"

namespace {

using casewriter::EnsRecord;
using casewriter::IndRecord;
using casewriter::SigRecord;

struct Files {
  std::string ind, ens, sig;
};

// The bytes the case writer writes for the records, through a scratch file in dir.
template <typename Rec>
std::string bytesOf(const std::filesystem::path& dir, void (*save)(const std::string&, const std::vector<Rec>&),
                    const std::vector<Rec>& recs) {
  const std::filesystem::path tmp = dir / "records.tmp";
  save(tmp.string(), recs);
  std::ifstream in(tmp, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::filesystem::remove(tmp);
  return b;
}

Files filesOf(const std::filesystem::path& dir, const std::vector<IndRecord>& ind,
              const std::vector<EnsRecord>& ens, const std::vector<SigRecord>& sig) {
  return {bytesOf(dir, casewriter::saveInd, ind), bytesOf(dir, casewriter::saveEns, ens),
          bytesOf(dir, casewriter::saveSig, sig)};
}

void seed(const std::filesystem::path& dir, const std::string& name, std::uint8_t flags, const Files& f) {
  fuzz::writeSeed(dir, name, fuzz::joinSigFiles(flags, f.ind, f.ens, f.sig));
}

// Six records of the case writer: booms of growing strength arriving one after another,
// each `seconds` long; the records in `silent` carry no overpressure. The index gives
// the signatures' peaks times `indexPeak`. An `amplitude` other than 0 is every
// signature's peak instead, and the index's.
Files writerFiles(const std::filesystem::path& dir, float seconds = 0.15f, std::vector<int> silent = {},
                  float indexPeak = 1.0f, float amplitude = 0.0f) {
  std::vector<IndRecord> ind;
  std::vector<EnsRecord> ens;
  std::vector<SigRecord> sig;
  for (int i = 1; i <= 6; ++i) {
    IndRecord r;
    r.tac = 10.0f * static_cast<float>(i);
    r.mach = 1.3f + 0.01f * static_cast<float>(i);
    r.acx = 500.0f * static_cast<float>(i);
    r.acy = 100.0f;
    r.acz = 50000.0f;
    r.phi = -30.0f + 10.0f * static_cast<float>(i);
    r.type = 1 + i % 3;
    r.gx = 1000.0f * static_cast<float>(i % 3);
    r.gy = 1000.0f * static_cast<float>(i / 3);
    r.gt = 60.0f + static_cast<float>(i);
    r.psf = amplitude != 0.0f ? amplitude : 1.0f + 0.1f * static_cast<float>(i);
    r.lflat = 110.0f, r.lasel = 95.0f, r.lcsel = 105.0f, r.pl = 100.0f;
    ind.push_back(r);
    ens.push_back({0.2f, -0.3f, -0.93f});
    const bool quiet = std::find(silent.begin(), silent.end(), i) != silent.end();
    sig.push_back(casewriter::nWave(0.01f * static_cast<float>(i), seconds, quiet ? 0.0f : r.psf));
    ind.back().psf = std::fabs(ind.back().psf) * indexPeak;
  }
  return filesOf(dir, ind, ens, sig);
}

// The demo generator's first six records.
Files demoFiles(const std::filesystem::path& dir) {
  democase::Params p;
  p.rows = 10;
  p.rays = 5;
  const democase::Case c = democase::makeDemoCase(p);
  const std::size_t n = std::min<std::size_t>(6, c.ind.size());
  return filesOf(dir, std::vector<IndRecord>(c.ind.begin(), c.ind.begin() + static_cast<std::ptrdiff_t>(n)),
                 std::vector<EnsRecord>(c.ens.begin(), c.ens.begin() + static_cast<std::ptrdiff_t>(n)),
                 std::vector<SigRecord>(c.sig.begin(), c.sig.begin() + static_cast<std::ptrdiff_t>(n)));
}

void seeds(const std::filesystem::path& dir) {
  const Files w = writerFiles(dir);
  const Files d = demoFiles(dir);
  for (std::uint8_t flags = 0; flags < 8; ++flags) {
    seed(dir, "writer_" + std::to_string(flags), flags, w);
    seed(dir, "demo_" + std::to_string(flags), flags, d);
  }

  // Booms long enough to overlap at the fold point, so that they are added into one
  // another; and a later boom there without overpressure, appended silent.
  seed(dir, "overlapping", 0, writerFiles(dir, 3.0f));
  seed(dir, "overlapping_geo", 3, writerFiles(dir, 3.0f));
  seed(dir, "silent_late_boom", 0, writerFiles(dir, 0.15f, {4, 6}));
  // An index whose peaks are below its signatures': the combined boom is scaled down.
  seed(dir, "index_peak_low", 0, writerFiles(dir, 3.0f, {}, 0.5f));

  // Overpressures up to the largest finite numbers, of either sign: the point display's
  // axes, labels, spectra and tables take any finite sample.
  const float top = std::numeric_limits<float>::max();
  seed(dir, "huge_1e34", 0, writerFiles(dir, 0.15f, {}, 1.0f, 1.0e34f));
  seed(dir, "huge_largest", 1, writerFiles(dir, 0.15f, {}, 1.0f, top));
  seed(dir, "huge_lowest_geo", 2, writerFiles(dir, 3.0f, {}, 1.0f, -top));

  // Fewer records than the index in each of the other files, and a short last index record.
  for (std::uint8_t flags : {std::uint8_t{0}, fuzz::SIGFLAG_COMPUTEDFIRST}) {
    const std::string f = std::to_string(flags);
    seed(dir, "sig_short_" + f, flags, {w.ind, w.ens, w.sig.substr(0, 3 * 1624 + 100)});
    seed(dir, "ens_short_" + f, flags, {w.ind, w.ens.substr(0, 2 * 12 + 5), w.sig});
  }
  seed(dir, "ind_partial", 0, {w.ind.substr(0, 2 * 60 + 30), w.ens, w.sig});
  seed(dir, "index_only", 1, {w.ind, "", ""});
  seed(dir, "empty", 0, {"", "", ""});

  // Signatures whose samples share a time, run backward or are not numbers; index
  // records whose levels and times are not numbers.
  {
    std::vector<SigRecord> sig;
    std::vector<IndRecord> ind;
    std::vector<EnsRecord> ens;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 1; i <= 6; ++i) {
      SigRecord s = casewriter::nWave(0.0f, 0.1f, 1.0f);
      if (i == 1) s.t.fill(0.5f);
      if (i == 2) std::reverse(s.t.begin(), s.t.end());
      if (i == 3) s.p[50] = nan;
      if (i == 4) s.t[199] = std::numeric_limits<float>::infinity();
      sig.push_back(s);
      IndRecord r;
      r.tac = i == 5 ? nan : static_cast<float>(i);
      r.gt = i == 6 ? -1.0e30f : 50.0f + static_cast<float>(i);
      r.psf = i == 5 ? nan : 1.0f;
      r.lflat = i == 6 ? 1.0e30f : 100.0f;
      ind.push_back(r);
      ens.push_back({i == 3 ? 2.0f : 0.0f, 0.0f, i == 4 ? nan : -1.0f});
    }
    seed(dir, "odd_values", 3, filesOf(dir, ind, ens, sig));
  }
}

fuzz::SeedRegistration reg("sigindex", seeds);
// The drawing target reads the same input.
fuzz::SeedRegistration regDraw("pointdraw", seeds);

}  // namespace
