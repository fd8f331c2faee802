#include "pointboom/boomsat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "platform/runtime/channels.h"
#include "platform/runtime/fixedcol.h"
#include "pointboom/sigfiles.h"
#include "pointboom/truncint.h"
#include "results/foottables.h"
#include "results/rayclass.h"

namespace trx {

namespace {

BoomWork g_work;

// Class flags of a boom: carpet, focus, post-focus.
enum { FLAG_CARPET = 0, FLAG_FOCUS = 1, FLAG_POSTFOCUS = 2 };

// Reads the corner ray of ray word `word` into cd.
void readCorner(int32_t word, CornerData& cd, bool flags[3], int& ITYPE,
                std::span<float, 8> LEVREC) {
  const int32_t recno = rayRecord(word);
  if (recno == 0) {
    cd.tac = NODATA_TAC;
    cd.phi = NODATA_PHI;
    cd.psf = NODATA_LEVEL;
    for (float& e : cd.energy) e = NODATA_LEVEL;
    // No record, no aircraft position or ray direction: zero rather than whatever an
    // earlier point left, in case no fill reaches this corner.
    for (float& a : cd.ac) a = 0.0f;
    for (float& d : cd.dcos) d = 0.0f;
    std::fill(std::begin(cd.sigt), std::end(cd.sigt), 0.0f);
    std::fill(std::begin(cd.sigp), std::end(cd.sigp), 0.0f);
    return;
  }
  const int cls = rayClassByte(word);
  if (cls == RAY_CARPET) flags[FLAG_CARPET] = true;
  if (cls == RAY_FOCUS) flags[FLAG_FOCUS] = true;
  if (cls == RAY_POSTFOCUS) flags[FLAG_POSTFOCUS] = true;

  SigIndexRecord ind;
  readIndexRecord(recno, ind);
  cd.tac = ind.tac;
  cd.phi = ind.phi;
  for (int k = 0; k < 3; ++k) cd.ac[k] = ind.ac[k];
  ITYPE = ind.type;
  LEVREC[0] = ind.gx;
  LEVREC[1] = ind.gy;
  LEVREC[2] = ind.tg;
  for (int k = 0; k < 5; ++k) LEVREC[3 + k] = ind.lev[k];
  cd.psf = ind.lev[0];
  for (int k = 0; k < 4; ++k) cd.energy[k] = std::pow(10.0f, ind.lev[1 + k] / 10.0f);

  SignatureRecord sig;
  readSignatureRecord(recno, sig);
  std::copy(std::begin(sig.t), std::end(sig.t), cd.sigt);
  std::copy(std::begin(sig.p), std::end(sig.p), cd.sigp);

  RayDirRecord ens;
  readRayDirRecord(recno, ens);
  for (int k = 0; k < 3; ++k) cd.dcos[k] = ens.d[k];
}

// A corner without a record borrows the geometry and time axis (not the pressures or
// levels) of the first corner with data: its row neighbour, else its column
// neighbour, else the diagonal one. Corner index bits: 1 the column, 2 the row.
void fillCorners(CornerData (&c)[4]) {
  for (int ci = 0; ci < 4; ++ci) {
    if (c[ci].phi != NODATA_PHI) continue;
    for (int other : {ci ^ 1, ci ^ 2, ci ^ 3}) {
      const CornerData& s = c[other];
      if (s.phi == NODATA_PHI) continue;
      c[ci].tac = s.tac;
      c[ci].phi = s.phi;
      for (int k = 0; k < 3; ++k) c[ci].dcos[k] = s.dcos[k];
      for (int k = 0; k < 3; ++k) c[ci].ac[k] = s.ac[k];
      std::copy(std::begin(s.sigt), std::end(s.sigt), c[ci].sigt);
      break;
    }
  }
}

inline float blend(const float w[4], float a, float b, float c, float d) {
  return w[0] * a + w[1] * b + w[2] * c + w[3] * d;
}

void writeBoomFile(const BoomWork& bw, float XPT, float YPT, const std::string& CASENAME) {
  using fixedcol::format;
  const std::string name = boomFileName(CASENAME, XPT, YPT);
  rt::openReplacement(CH_BOOMFILE, name);
  auto put = [](const std::vector<std::string>& recs) {
    for (const auto& r : recs) rt::writeLine(CH_BOOMFILE, r);
  };
  put(format("(I1,' booms at x =',F10.0,', y =',F10.0)", {bw.NBOOM, XPT, YPT}));
  for (int b = 1; b <= bw.NBOOM; ++b) {
    const int i = bw.BOOMORDER[b - 1] - 1;
    if (b > 1) rt::writeLine(CH_BOOMFILE, " ");
    float pmax = bw.BSIGP[i][0], pmin = bw.BSIGP[i][0];
    for (int k = 1; k < SIGPTS; ++k) {
      pmax = std::max(pmax, bw.BSIGP[i][k]);
      pmin = std::min(pmin, bw.BSIGP[i][k]);
    }
    put(format("('#',I1,'  Tgrnd =',F10.4,'  Pmax =',F6.2,'  Pmin=',F6.2)",
               {b, bw.TGB[i], pmax, pmin}));
    put(format("('    Tac:',4F12.2)", {bw.CORNERTAC[i][0], bw.CORNERTAC[i][1],
                                       bw.CORNERTAC[i][2], bw.CORNERTAC[i][3]}));
    put(format("('    Phi:',4F12.2)", {bw.CORNERPHI[i][0], bw.CORNERPHI[i][1],
                                       bw.CORNERPHI[i][2], bw.CORNERPHI[i][3]}));
    put(format("(A,3L2)", {std::string("Carpet, MaxFoc, PostFoc:"), bw.CFLAGS[i][FLAG_CARPET],
                           bw.CFLAGS[i][FLAG_FOCUS], bw.CFLAGS[i][FLAG_POSTFOCUS]}));
    for (int k = 0; k < SIGPTS; ++k)
      put(format("(2F15.4)", {bw.BSIGT[i][k], bw.BSIGP[i][k]}));
  }
  rt::closeChannel(CH_BOOMFILE);
}

}  // namespace

const BoomWork& boomWork() { return g_work; }

void resetBoomWork() { new (&g_work) BoomWork(); }

std::string boomFileName(const std::string& CASENAME, float XPT, float YPT) {
  auto field = [](float v) {
    const long long i = truncToInt(v);  // the integer part, toward zero
    std::string s(1, i < 0 ? '-' : '0');
    s += fixedcol::fmtI(std::llabs(i), 7, 7);
    return s;
  };
  const std::string cas = CASENAME.substr(0, CASENAME.find(' '));
  return cas + "_" + field(XPT) + "_" + field(YPT) + ".bms";
}

void SIGADD(std::span<float, MAXCOMBPTS> TSIG, std::span<float, MAXCOMBPTS> PSIG, int& NPTS,
            std::span<const float, SIGPTS> TS, std::span<const float, SIGPTS> PS, float DELAY) {
  const int n = NPTS;
  if (n < SIGPTS || n > MAXCOMBPTS) std::abort();  // the caller's contract
  auto T = [&](int k) -> float& { return TSIG[static_cast<std::size_t>(k - 1)]; };
  auto P = [&](int k) -> float& { return PSIG[static_cast<std::size_t>(k - 1)]; };
  const int first0 = n - (SIGPTS - 1);

  // 1-2. Carry the time axis on at the last block's mean spacing, with zero pressure,
  // to the end of the added signature; never beyond the arrays' room.
  const float f = (T(n) - T(first0)) / static_cast<float>(SIGPTS - 1);
  int nend = n;
  const float over = TS[SIGPTS - 1] + DELAY - T(n);
  if (over > 0) {
    const int g = std::min(truncToInt(over / f), MAXCOMBPTS - n);
    for (int k = 1; k <= g; ++k) {
      T(n + k) = T(n) + static_cast<float>(k) * f;
      P(n + k) = 0.0f;
    }
    nend = n + g;  // below n when the spacing is degenerate: then nothing is added
  }

  // 3. The stretch of the last block and the extension that the added signature covers.
  const float tend = TS[SIGPTS - 1] + DELAY;
  int kfirst = 0, klast = 0;
  for (int k = first0; k <= nend; ++k)
    if (T(k) >= DELAY) {
      kfirst = k;
      break;
    }
  for (int k = nend; k >= first0; --k)
    if (T(k) <= tend) {
      klast = k;
      break;
    }

  // 4. Linear interpolation of the added signature, its interval estimated from its
  // mean spacing.
  if (kfirst != 0 && klast != 0 && kfirst <= klast) {
    const float h = (TS[SIGPTS - 1] - TS[0]) / static_cast<float>(SIGPTS - 1);
    for (int k = kfirst; k <= klast; ++k) {
      const float x = T(k) - DELAY;
      const int j = std::clamp(truncToInt(x / h + 1.0f), 1, SIGPTS - 1);
      const float tj = TS[static_cast<std::size_t>(j - 1)];
      const float tj1 = TS[static_cast<std::size_t>(j)];
      // Two samples at one time leave no interval: take the first of them.
      const float w = (tj1 - tj) != 0.0f ? (x - tj) / (tj1 - tj) : 0.0f;
      P(k) = P(k) + ((1.0f - w) * PS[static_cast<std::size_t>(j - 1)] +
                     w * PS[static_cast<std::size_t>(j)]);
    }
  }

  // 5. The signature now ends with the extension, or where it ended when nothing was
  // added.
  NPTS = std::max(n, nend);
}

void BOOMSAT(float XPT, float YPT, float& ZPT, float& TGP, std::span<float, MAXCOMBPTS> TSIG,
             std::span<float, MAXCOMBPTS> PSIG, int& NPTS, std::span<float, 3> ENSP, float& TACP,
             float& PHIP, int& ITYPE, std::span<float, 8> LEVREC, std::span<float, 3> ACP,
             bool INSCRIPT, const std::string& CASENAME) {
  BoomWork& bw = g_work;
  const FootTables& ft = footTables();
  const FootXY& xy = ft.FOOTXY;

  // 1. The cells that contain the point.
  GRIDHITS(xy.XGRID, xy.YGRID, xy.dim.NROWS, xy.dim.NCOLS, XPT, YPT, bw.hits);
  if (bw.hits.NHIT == 0) {
    NPTS = 0;
    return;
  }

  // 2. One boom for each place found (at most MAXBOOMS), its ray classes cleared of
  // the last point's before its corners set them.
  for (auto& f : bw.CFLAGS) f[0] = f[1] = f[2] = false;
  UNIQHITS(bw.hits);
  bw.NBOOM = std::min(bw.hits.NHIT, MAXBOOMS);

  for (int i = 0; i < bw.NBOOM; ++i) {
    const int m = bw.hits.HITCELL[i][0], l = bw.hits.HITCELL[i][1];
    const float U = bw.hits.HITU[i], V = bw.hits.HITV[i];
    const int col[4] = {m, m + 1, m, m + 1};
    const int row[4] = {l, l, l + 1, l + 1};

    // 3. Corner rays, in corner order.
    bw.HASDATA[i] = false;
    for (int ci = 0; ci < 4; ++ci) {
      const int32_t word = xy.RAYGRID(col[ci], row[ci]);
      if (rayRecord(word) != 0) bw.HASDATA[i] = true;
      readCorner(word, bw.corner[ci], bw.CFLAGS[i], ITYPE, LEVREC);
    }

    // 4. A corner without a record borrows its geometry and time axis from a neighbour.
    fillCorners(bw.corner);

    // 5. Bilinear interpolation with the corner weights.
    const float w[4] = {(1.0f - V) * (1.0f - U), V * (1.0f - U), (1.0f - V) * U, V * U};
    const CornerData* c = bw.corner;
    auto grid = [&](const FootGrid& g) {
      return blend(w, g(col[0], row[0]), g(col[1], row[1]), g(col[2], row[2]), g(col[3], row[3]));
    };
    bw.TGB[i] = grid(xy.TGRID);
    bw.ZGB[i] = grid(xy.ZGRID);
    bw.TACB[i] = blend(w, c[0].tac, c[1].tac, c[2].tac, c[3].tac);
    bw.PHIB[i] = blend(w, c[0].phi, c[1].phi, c[2].phi, c[3].phi);
    bw.LEVB[i][0] = blend(w, c[0].psf, c[1].psf, c[2].psf, c[3].psf);
    for (int k = 0; k < 4; ++k)
      bw.LEVB[i][1 + k] =
          blend(w, c[0].energy[k], c[1].energy[k], c[2].energy[k], c[3].energy[k]);
    for (int k = 0; k < 3; ++k) {
      bw.DCOSB[i][k] = blend(w, c[0].dcos[k], c[1].dcos[k], c[2].dcos[k], c[3].dcos[k]);
      bw.ACB[i][k] = blend(w, c[0].ac[k], c[1].ac[k], c[2].ac[k], c[3].ac[k]);
    }
    for (int k = 0; k < SIGPTS; ++k) {
      bw.BSIGT[i][k] = blend(w, c[0].sigt[k], c[1].sigt[k], c[2].sigt[k], c[3].sigt[k]);
      bw.BSIGP[i][k] = blend(w, c[0].sigp[k], c[1].sigp[k], c[2].sigp[k], c[3].sigp[k]);
    }
    for (int ci = 0; ci < 4; ++ci) {
      bw.CORNERTAC[i][ci] = c[ci].tac;
      bw.CORNERPHI[i][ci] = c[ci].phi;
    }
  }

  auto hasData = [&](int i) { return bw.HASDATA[i]; };

  // 6. The chosen boom: the earliest with data (boom 1 when none has data).
  int chosen = 0;
  float tbest = 1.0e6f;
  for (int i = 0; i < bw.NBOOM; ++i)
    if (hasData(i) && bw.TGB[i] < tbest) {
      chosen = i;
      tbest = bw.TGB[i];
    }
  bw.CHOSEN = chosen + 1;

  // 7. Arrival order by exchange sort.
  for (int i = 0; i < bw.NBOOM; ++i) bw.BOOMORDER[i] = i + 1;
  for (int i = 0; i < bw.NBOOM - 1; ++i)
    for (int j = i + 1; j < bw.NBOOM; ++j)
      if (bw.TGB[bw.BOOMORDER[i] - 1] > bw.TGB[bw.BOOMORDER[j] - 1])
        std::swap(bw.BOOMORDER[i], bw.BOOMORDER[j]);

  // 8. Each boom's own signature, before they are combined.
  if (INSCRIPT) writeBoomFile(bw, XPT, YPT, CASENAME);

  // 9. The chosen boom's data.
  TACP = bw.TACB[chosen];
  PHIP = bw.PHIB[chosen];
  TGP = bw.TGB[chosen];
  ZPT = bw.ZGB[chosen];
  for (int k = 0; k < 3; ++k) {
    ENSP[k] = bw.DCOSB[chosen][k];
    ACP[k] = bw.ACB[chosen][k];
  }
  const int cls = bw.CFLAGS[chosen][FLAG_FOCUS]       ? RAY_FOCUS
                  : bw.CFLAGS[chosen][FLAG_POSTFOCUS] ? RAY_POSTFOCUS
                                                      : RAY_CARPET;

  // 10. Combined levels: the largest maximum overpressure, the energies summed.
  float pmax = 0.0f;
  for (int i = 0; i < bw.NBOOM; ++i) pmax = std::max(pmax, bw.LEVB[i][0]);
  LEVREC[3] = pmax;
  for (int k = 0; k < 4; ++k) {
    float sum = 0.0f;
    for (int i = 0; i < bw.NBOOM; ++i) sum += bw.LEVB[i][1 + k];
    LEVREC[4 + k] = 10.0f * std::log10(sum);
  }

  // 11. The combined signature starts as the chosen boom's own.
  for (int k = 0; k < SIGPTS; ++k) {
    TSIG[static_cast<std::size_t>(k)] = bw.BSIGT[chosen][k];
    PSIG[static_cast<std::size_t>(k)] = bw.BSIGP[chosen][k];
  }
  NPTS = SIGPTS;

  // 12-13. One boom, or one boom with data: its signature alone.
  int withData = 0;
  for (int i = 0; i < bw.NBOOM; ++i) withData += hasData(i) ? 1 : 0;
  if (bw.NBOOM == 1 || withData == 1) {
    ITYPE = cls;
    return;
  }

  // 14. Every other boom joins once, in arrival order, delayed from the chosen boom:
  // appended when it starts after the end, else added in.
  ITYPE = bw.NBOOM + 2;  // 4 for two booms ... 7 for five
  for (int b = 0; b < bw.NBOOM; ++b) {
    const int u = bw.BOOMORDER[b] - 1;
    if (u == chosen) continue;
    const float delay = bw.TGB[u] - bw.TGB[chosen];
    if (delay > TSIG[static_cast<std::size_t>(NPTS - 1)]) {
      const int count = std::min(SIGPTS, MAXCOMBPTS - NPTS);
      for (int k = 0; k < count; ++k) {
        TSIG[static_cast<std::size_t>(NPTS + k)] = bw.BSIGT[u][k] + delay;
        PSIG[static_cast<std::size_t>(NPTS + k)] = bw.BSIGP[u][k];
      }
      NPTS += count;
    } else {
      SIGADD(TSIG, PSIG, NPTS, std::span<const float, SIGPTS>(bw.BSIGT[u]),
             std::span<const float, SIGPTS>(bw.BSIGP[u]), delay);
    }
  }

  // 15. The combined peak may not exceed the largest single maximum overpressure.
  float peak = PSIG[0];
  for (int k = 1; k < NPTS; ++k) peak = std::max(peak, PSIG[static_cast<std::size_t>(k)]);
  if (LEVREC[3] < peak) {
    const float r = LEVREC[3] / peak;
    for (int k = 0; k < NPTS; ++k) PSIG[static_cast<std::size_t>(k)] *= r;
    const float db = 10.0f * std::log10(r);
    for (int k = 4; k < 8; ++k) LEVREC[k] += db;
  }
}

}  // namespace trx
