#include "democase.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "results/rayclass.h"
#include "trxfoot.h"

namespace democase {

namespace {

double smoothStep(double u) {
  u = std::clamp(u, 0.0, 1.0);
  return u * u * (3.0 - 2.0 * u);
}

// Peak overpressure under the track for a carpet boom, psf: 1.2 at Mach 1.3 to
// 1.9 at Mach 1.6.
double trackPsf(double mach) { return 1.2 + 0.7 * (mach - MACH_START) / (MACH_RAMP + MACH_BURST); }

// The focus band holds the rays whose ground x runs backward from one row to
// the next: the turning rows (where successive rays cross) are the focus, the
// rows in between the post-focus.
int foldClass(float prev, float here, float next) {
  float back = here - prev, ahead = next - here;
  if ((back > 0 && ahead < 0) || (back < 0 && ahead > 0)) return trx::RAY_FOCUS;
  if (back < 0 || ahead < 0) return trx::RAY_POSTFOCUS;
  return trx::RAY_CARPET;
}

}  // namespace

double cutoffDeg(double mach) { return 48.0 + 30.0 * (mach - MACH_START); }

int burstRow(int rows) { return static_cast<int>(0.4 * rows) + 1; }

double machAt(int row, int rows) {
  double u = rows > 1 ? static_cast<double>(row - 1) / (rows - 1) : 0.0;
  double b = static_cast<double>(row - burstRow(rows)) / BURST_STEPS;
  return MACH_START + MACH_RAMP * u + MACH_BURST * smoothStep(b);
}

Params largeParams() {
  Params p;
  p.rows = trx::MAXSTEPS;
  p.rays = trx::MAXRAYS;
  return p;
}

Case makeDemoCase(const Params& p) {
  if (p.rows < 1 || p.rows > trx::MAXSTEPS)
    throw std::invalid_argument("rows must be 1 to " + std::to_string(trx::MAXSTEPS));
  if (p.rays < 1 || p.rays > trx::MAXRAYS)
    throw std::invalid_argument("rays must be 1 to " + std::to_string(trx::MAXRAYS));
  if (p.sigRowStep < 0) throw std::invalid_argument("the signature row step must not be negative");

  const int rows = p.rows, cols = p.rays;
  const std::size_t n = static_cast<std::size_t>(rows) * cols;
  Case out;
  casewriter::CaseData& c = out.data;
  c.rows = rows;
  c.cols = cols;
  for (auto* g : {&c.x, &c.y, &c.z, &c.t, &c.phi, &c.maxp, &c.csel, &c.pl, &c.asel, &c.lfla})
    g->resize(n);
  c.ray.resize(n);
  c.lat.resize(n);
  c.lon.resize(n);
  c.origin = std::make_pair(ORIGIN_LON, ORIGIN_LAT);
  c.originAsDouble = true;

  // The flight: x integrated from the speed, then shifted so that the track is
  // centred on the origin.
  std::vector<double> mach(static_cast<std::size_t>(rows)), ax(static_cast<std::size_t>(rows));
  for (int r = 1; r <= rows; ++r) mach[static_cast<std::size_t>(r - 1)] = machAt(r, rows);
  ax[0] = 0.0;
  for (std::size_t r = 1; r < ax.size(); ++r)
    ax[r] = ax[r - 1] + 0.5 * (mach[r - 1] + mach[r]) * SOUND_SPEED * STEP_SECONDS;
  const double shift = -0.5 * (ax.front() + ax.back());
  for (auto& v : ax) v += shift;
  for (int r = 0; r < rows; ++r) {
    c.trajX.push_back(static_cast<float>(ax[static_cast<std::size_t>(r)]));
    c.trajY.push_back(0.0f);
    c.trajZ.push_back(static_cast<float>(ALTITUDE));
    c.trajT.push_back(static_cast<float>(FIRST_EMISSION + r * STEP_SECONDS));
  }
  // Before row 1 the aircraft comes up from Mach 1.1, at the same altitude.
  {
    double x = ax[0], m = mach[0];
    std::vector<std::array<float, 5>> back;
    for (int k = 1; k <= PRETRAJ_STEPS; ++k) {
      double mk = MACH_START - 0.2 * k / PRETRAJ_STEPS;
      x -= 0.5 * (m + mk) * SOUND_SPEED * STEP_SECONDS;
      m = mk;
      back.push_back({static_cast<float>(x), 0.0f, static_cast<float>(ALTITUDE),
                      static_cast<float>(FIRST_EMISSION - k * STEP_SECONDS), static_cast<float>(mk)});
    }
    c.pretraj.assign(back.rbegin(), back.rend());
  }

  // The rays of each step: straight, normal to the Mach cone, at azimuth phi
  // about the flight direction (0 straight down, positive to the right, which
  // is -y when flying along +x), down to the ground plane z = Z0 + slope * y.
  std::vector<double> sinPhi(static_cast<std::size_t>(cols)), cosPhi(sinPhi.size()), phiDeg(sinPhi.size());
  for (int k = 0; k < cols; ++k) {
    double phi = cols > 1 ? -SWATH_DEG + 2.0 * SWATH_DEG * k / (cols - 1) : 0.0;
    phiDeg[static_cast<std::size_t>(k)] = phi;
    sinPhi[static_cast<std::size_t>(k)] = std::sin(phi / DEG_PER_RAD);
    cosPhi[static_cast<std::size_t>(k)] = std::cos(phi / DEG_PER_RAD);
  }
  struct Ray {
    double nx, ny, nz, len;
  };
  auto rayOf = [&](int r, int k) {
    const double m = mach[static_cast<std::size_t>(r)];
    const double s = std::sqrt(1.0 - 1.0 / (m * m));  // cosine of the Mach angle
    Ray ray{1.0 / m, -s * sinPhi[static_cast<std::size_t>(k)], -s * cosPhi[static_cast<std::size_t>(k)], 0.0};
    // ALTITUDE + len nz = Z0 + slope (0 + len ny): the aircraft flies along y = 0.
    ray.len = (ALTITUDE - GROUND_Z0) / (GROUND_SLOPE_Y * ray.ny - ray.nz);
    return ray;
  };
  for (int r = 0; r < rows; ++r) {
    const double te = FIRST_EMISSION + r * STEP_SECONDS;
    for (int k = 0; k < cols; ++k) {
      const std::size_t i = static_cast<std::size_t>(r) * cols + k;
      const Ray ray = rayOf(r, k);
      const double gx = ax[static_cast<std::size_t>(r)] + ray.len * ray.nx, gy = ray.len * ray.ny;
      c.x[i] = static_cast<float>(gx);
      c.y[i] = static_cast<float>(gy);
      c.z[i] = static_cast<float>(ALTITUDE + ray.len * ray.nz);
      c.t[i] = static_cast<float>(te + ray.len / SOUND_SPEED);
      c.phi[i] = static_cast<float>(phiDeg[static_cast<std::size_t>(k)]);
      // The same flat-earth scaling the viewer uses, latitude first.
      const double lat = gy / FEET_PER_DEGREE + ORIGIN_LAT;
      c.lat[i] = lat;
      c.lon[i] = gx / (std::cos(lat / DEG_PER_RAD) * FEET_PER_DEGREE) + ORIGIN_LON;
    }
  }

  // Ray classes from the order of the ground positions along the track, column
  // by column; rays beyond the cut-off carry nothing. The class stands in the
  // ray word until the record numbers are known.
  std::vector<bool> foldRow(static_cast<std::size_t>(rows), false);
  for (int r = 0; r < rows; ++r) {
    const double cut = cutoffDeg(mach[static_cast<std::size_t>(r)]) + 1e-9;
    for (int k = 0; k < cols; ++k) {
      const std::size_t i = static_cast<std::size_t>(r) * cols + k;
      if (std::fabs(phiDeg[static_cast<std::size_t>(k)]) > cut) {
        c.ray[i] = trx::RAY_NONE;
        continue;
      }
      const float here = c.x[i];
      const float prev = r > 0 ? c.x[i - static_cast<std::size_t>(cols)] : here;
      const float next = r + 1 < rows ? c.x[i + static_cast<std::size_t>(cols)] : here;
      // At the first and last rows the missing neighbour continues the trend.
      c.ray[i] = foldClass(r > 0 ? prev : here - (next - here), here, r + 1 < rows ? next : here + (here - prev));
      if (c.ray[i] != trx::RAY_CARPET) {
        foldRow[static_cast<std::size_t>(r)] = true;
        if (out.foldFirstRow == 0) out.foldFirstRow = r + 1;
        out.foldLastRow = r + 1;
      }
    }
  }

  // Signatures: every row when the case is small enough, else every k-th row,
  // and always the rows of the focus band.
  int step = p.sigRowStep;
  if (step == 0) step = static_cast<int>(std::max<long>(1, (static_cast<long>(n) + SIG_BUDGET - 1) / SIG_BUDGET));
  out.sigRowStep = step;
  auto withSig = [&](int r) { return r % step == 0 || foldRow[static_cast<std::size_t>(r)]; };
  std::size_t nrec = 0;
  for (int r = 0; r < rows; ++r)
    if (withSig(r))
      for (int k = 0; k < cols; ++k) nrec += c.ray[static_cast<std::size_t>(r) * cols + k] != trx::RAY_NONE;
  out.ind.reserve(nrec);
  out.ens.reserve(nrec);
  out.sigDuration.reserve(nrec);
  if (p.keepSignatures) out.sig.reserve(nrec);

  // Metrics: an N-wave's peak that falls off to the sides, boosted in the focus
  // band; the levels follow from the peak and the duration.
  for (int r = 0; r < rows; ++r) {
    const double m = mach[static_cast<std::size_t>(r)];
    const double p0 = trackPsf(m);
    const double downLen = (ALTITUDE - GROUND_Z0) / std::sqrt(1.0 - 1.0 / (m * m));
    const double dur0 = 0.14 + 0.1 * (m - MACH_START) / (MACH_RAMP + MACH_BURST);
    const bool sigRow = withSig(r);
    for (int k = 0; k < cols; ++k) {
      const std::size_t i = static_cast<std::size_t>(r) * cols + k;
      const int cls = c.ray[i];
      if (cls == trx::RAY_NONE) continue;  // every metric stays 0: the footprint's edge
      const Ray ray = rayOf(r, k);
      const double q = phiDeg[static_cast<std::size_t>(k)] / SWATH_DEG;
      double psf = p0 * (1.0 - 0.6 * q * q);
      if (cls == trx::RAY_FOCUS) psf *= 2.5;
      if (cls == trx::RAY_POSTFOCUS) psf *= 1.4;
      const double dur = dur0 * std::pow(ray.len / downLen, 0.25);
      const double lp = 20.0 * std::log10(psf), ld = 10.0 * std::log10(dur / 0.2);
      c.maxp[i] = static_cast<float>(psf);
      c.pl[i] = static_cast<float>(100.0 + lp);
      c.asel[i] = static_cast<float>(72.0 + lp + ld);
      c.csel[i] = static_cast<float>(97.0 + lp + ld);
      c.lfla[i] = static_cast<float>(106.0 + lp + ld);
      if (!sigRow) continue;

      casewriter::IndRecord rec;
      rec.tac = c.trajT[static_cast<std::size_t>(r)];
      rec.mach = static_cast<float>(m);
      rec.acx = c.trajX[static_cast<std::size_t>(r)];
      rec.acy = c.trajY[static_cast<std::size_t>(r)];
      rec.acz = c.trajZ[static_cast<std::size_t>(r)];
      rec.phi = c.phi[i];
      rec.type = cls;
      rec.gx = c.x[i];
      rec.gy = c.y[i];
      rec.gt = c.t[i];
      rec.psf = c.maxp[i];
      rec.lflat = c.lfla[i];
      rec.lasel = c.asel[i];
      rec.lcsel = c.csel[i];
      rec.pl = c.pl[i];
      out.ind.push_back(rec);
      out.ens.push_back({static_cast<float>(ray.nx), static_cast<float>(ray.ny), static_cast<float>(ray.nz)});
      out.sigDuration.push_back(static_cast<float>(dur));
      if (p.keepSignatures) out.sig.push_back(signatureOf(out, out.ind.size()));
      c.ray[i] = trx::rayWord(static_cast<int32_t>(out.ind.size()), cls);
    }
  }
  return out;
}

casewriter::SigRecord quietNWave(float dur, float psf) {
  // A short rise at each shock, a straight fall between them, over WAVE_SAMPLES evenly
  // spaced samples; the same spacing runs on through the quiet samples at both ends.
  constexpr int WAVE_SAMPLES = 200 - SIG_QUIET_BEFORE - SIG_QUIET_AFTER;
  const float rise = casewriter::nWaveRise(dur);
  const float length = dur + 2.0f * rise;
  const float step = length / static_cast<float>(WAVE_SAMPLES - 1);
  casewriter::SigRecord s;
  for (int i = 0; i < 200; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    s.t[k] = static_cast<float>(i) * step;
    const int inWave = i - SIG_QUIET_BEFORE;  // 0 at the front shock's foot
    // Quiet, and both feet of the shocks exactly 0.
    const bool quiet = inWave <= 0 || inWave >= WAVE_SAMPLES - 1;
    s.p[k] = quiet ? 0.0f : casewriter::nWaveAt(static_cast<float>(inWave) * step, dur, psf);
  }
  return s;
}

casewriter::SigRecord signatureOf(const Case& c, std::size_t record) {
  const casewriter::IndRecord& rec = c.ind.at(record - 1);
  return quietNWave(c.sigDuration.at(record - 1), rec.psf);
}

std::vector<std::string> saveDemoCase(const Case& c, const std::string& dir, const std::string& name) {
  const std::string base = (dir.empty() ? std::string(".") : dir) + "/" + name;
  std::vector<std::string> paths = {base + ".qwk", base + ".ind", base + ".sig", base + ".ens"};
  casewriter::streamCase(paths[0], c.data);
  {
    casewriter::FileSink out(paths[1]);
    for (const auto& r : c.ind) casewriter::appendInd(out, r);
    out.close();
  }
  {
    casewriter::FileSink out(paths[2]);
    if (c.sig.size() == c.ind.size()) {
      for (const auto& r : c.sig) casewriter::appendSig(out, r);
    } else {
      for (std::size_t k = 1; k <= c.ind.size(); ++k) casewriter::appendSig(out, signatureOf(c, k));
    }
    out.close();
  }
  {
    casewriter::FileSink out(paths[3]);
    for (const auto& r : c.ens) casewriter::appendEns(out, r);
    out.close();
  }
  return paths;
}

}  // namespace democase
