#include "pointboom/spectrum.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/runtime/fixedcol.h"
#include "platform/runtime/runtime.h"
#include "pointboom/truncint.h"

namespace trx {

namespace {

// The transform's work array: no memory is taken per call.
std::complex<float> SPECBUF[NSMAX];

// The complex product as written out, so that every step is a single-precision
// operation in a fixed order.
inline std::complex<float> mul(std::complex<float> a, std::complex<float> b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

inline float abs2(std::complex<float> z) { return z.real() * z.real() + z.imag() * z.imag(); }

}  // namespace

void FFTC(std::span<std::complex<float>> W, int KFFT, int MFFT) {
  auto w = [&](int i) -> std::complex<float>& { return W[static_cast<std::size_t>(i - 1)]; };

  // 1. Scale first.
  const float fm = static_cast<float>(MFFT);
  for (int i = 1; i <= MFFT; ++i) w(i) = {w(i).real() / fm, w(i).imag() / fm};

  // 2. Bit-reversal permutation.
  int j = 1;
  for (int i = 1; i <= MFFT - 1; ++i) {
    if (i < j) std::swap(w(i), w(j));
    int k = MFFT / 2;
    while (k < j) {
      j -= k;
      k /= 2;
    }
    j += k;
  }

  // 3. Butterflies, the twiddle factor carried by recurrence within each stage.
  for (int s = 1; s <= KFFT; ++s) {
    const int le = 1 << s;
    const int le2 = le / 2;
    const float theta = 3.1415927f / static_cast<float>(le2);
    const float c = std::cos(theta);
    const float d = std::sin(theta);
    float ure = 1.0f, uim = 0.0f;
    for (int jj = 1; jj <= le2; ++jj) {
      const std::complex<float> u{ure, uim};
      for (int i = jj; i <= MFFT; i += le) {
        const int ip = i + le2;
        const std::complex<float> t = mul(u, w(ip));
        w(ip) = {w(i).real() - t.real(), w(i).imag() - t.imag()};
        w(i) = {w(i).real() + t.real(), w(i).imag() + t.imag()};
      }
      const float nre = ure * c + uim * d;
      const float nim = uim * c - ure * d;
      ure = nre;
      uim = nim;
    }
  }
}

void SPECT1(std::span<const float> P, std::span<const float> T, int N, float FMAX,
            std::span<float> ESD, int& NLINES, std::span<std::complex<float>> WORK, int NSMAX) {
  auto t = [&](int i) { return T[static_cast<std::size_t>(i - 1)]; };
  auto p = [&](int i) { return P[static_cast<std::size_t>(i - 1)]; };
  auto w = [&](int i) -> std::complex<float>& { return WORK[static_cast<std::size_t>(i - 1)]; };

  // 1-2. Time step and number of steps the signature spans.
  const float DT = 0.5f / FMAX;
  const float steps = (t(N) - t(1)) / DT;
  // A span beyond the integer range needs more points than any transform holds.
  const bool huge = steps >= 2147483647.0f;
  const long long n = !huge ? truncToInt(steps)
                      : steps < 1.0e18f ? static_cast<long long>(steps)
                                        : 1000000000000000000LL;

  // 3. More resampled points than the transform may take (NSMAX) end the program.
  if (huge || n + 1 > NSMAX) {
    std::ostream& out = rt::stdOut();
    out << fixedcol::formatText("(1X,A,I9,A,A,I9)", {std::string("FATAL error in SPECT1: N = "),
                                                     n + 1, std::string(" has exceeded"),
                                                     std::string(" limit of "), NSMAX})
        << '\n'
        << " Increase the parameter NSMAX in trxfoot\n"
        << '\n';
    rt::fatalStop(" ", SPECT1_TOO_MANY_STATUS);
  }
  if (WORK.size() < static_cast<std::size_t>(NSMAX) || ESD.size() < static_cast<std::size_t>(NSMAX / 2))
    throw std::length_error("SPECT1: work or result array too small");

  // 4. The transform length: the smallest power of two, at least 2, holding n + 1.
  int KFFT = 1;
  int MFFT = 2;
  while (MFFT < n + 1) {
    ++KFFT;
    MFFT *= 2;
  }
  // A limit that is not a power of two lets the transform outgrow arrays sized by it.
  if (WORK.size() < static_cast<std::size_t>(MFFT) || ESD.size() < static_cast<std::size_t>(MFFT / 2))
    throw std::length_error("SPECT1: work or result array too small for the transform");

  // 5. Linear resampling; the bracketing index only moves forward.
  w(1) = {p(1), 0.0f};
  int firstFree = static_cast<int>(n) + 2;
  int i = 2;
  for (int j = 2; j <= n + 1; ++j) {
    const float h = static_cast<float>(j - 1) * DT + t(1);
    while (i <= N && t(i) < h) ++i;
    if (i > N) {
      firstFree = j;
      break;
    }
    const float wt = (h - t(i - 1)) / (t(i) - t(i - 1));
    w(j) = {(1.0f - wt) * p(i - 1) + wt * p(i), 0.0f};
  }

  // 6. Zero fill up to the power of two.
  for (int j = std::max(firstFree, 2); j <= MFFT; ++j) w(j) = {0.0f, 0.0f};

  // 7. The fast Fourier transform of the resampled, zero-filled signature, in place.
  FFTC(WORK, KFFT, MFFT);

  // 8. One-sided spectrum: each line with its mirror line.
  const float S = DT * static_cast<float>(MFFT - 1);
  ESD[0] = abs2(w(1)) * S;
  for (int l = 2; l <= MFFT / 2; ++l)
    ESD[static_cast<std::size_t>(l - 1)] = (abs2(w(l)) + abs2(w(MFFT - l + 2))) * S;
  NLINES = MFFT / 2;
}

void SIGSPEC(std::span<const float> T, std::span<const float> P, int N, std::span<float> ESD,
             std::span<float> RSS, std::span<float> FREQ, int& NLINES, float FMAX) {
  if (ESD.size() < SPECLINES_ROOM || RSS.size() < SPECLINES_ROOM || FREQ.size() < SPECLINES_ROOM)
    throw std::length_error("SIGSPEC: result arrays too small");

  // 1. The one-sided energy spectrum of the resampled signature, not yet per unit
  // frequency.
  SPECT1(P, T, N, FMAX, ESD, NLINES, std::span<std::complex<float>>(SPECBUF, NSMAX), NSMAX);

  // 2-3. Per unit frequency; the residual shock spectrum from the density.
  const float df = FMAX / static_cast<float>(NLINES);
  const float rdf = 1.0f / df;
  float esdMax = 0.0f, rssMax = 0.0f;
  for (int k = 1; k <= NLINES; ++k) {
    const std::size_t x = static_cast<std::size_t>(k - 1);
    ESD[x] = ESD[x] * rdf;
    FREQ[x] = static_cast<float>(k - 1) * df;
    RSS[x] = FREQ[x] * 6.2831855f * std::sqrt(ESD[x]);
  }
  // 4. The maxima, after two lines left unwritten.
  for (int k = 1; k <= NLINES; ++k) {
    const std::size_t x = static_cast<std::size_t>(k - 1);
    if (ESD[x] > esdMax) esdMax = ESD[x];
    if (RSS[x] > rssMax) rssMax = RSS[x];
  }
  ESD[static_cast<std::size_t>(NLINES + 2)] = esdMax;
  RSS[static_cast<std::size_t>(NLINES + 2)] = rssMax;
}

}  // namespace trx
