#include "contour/cntrace.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/runtime/channels.h"
#include "platform/runtime/fixedcol.h"

namespace trx {

namespace {

CntWork g_work;

// Missing: above the threshold, or not a number at all (NaN, -infinity). A value
// that is not a number would otherwise turn into crossings that are not numbers.
inline bool isValid(float v) { return v <= CNTMISSING && v >= -FLT_MAX; }

constexpr int kMissingSign = 10;

struct Corner {
  float v;  // the value, shifted off the level
  float x, y;
  int s;    // +1 above, -1 below, kMissingSign missing or beyond the grid
};

struct Tracer {
  CntWork& w;
  const float* grid;
  int ld1, nx, ny;
  float x0, y0, dx, dy;
  float lev = 0, eps = 0;
  int lineid, lun;

  // The line being traced.
  int n = 0;             // points in XLINE/YLINE
  bool pieces = false;   // part of the line has been written already (buffer overflow)
  float startX = 0, startY = 0;  // the starting crossing
  float firstX = 0, firstY = 0;  // the first point of the line as it will be written
  std::string rec = std::string(20, ' ');

  float shifted(float v) const {
    // A level within eps of the bottom of the range keeps its shifted values on it.
    if (std::fabs(v - lev) <= eps) return v < lev ? std::max(lev - eps, -FLT_MAX) : lev + eps;
    return v;
  }

  int signOf(int i, int j) const {
    if (i < 1 || i > nx || j < 1 || j > ny) return kMissingSign;
    const float v = grid[static_cast<long>(j - 1) * ld1 + (i - 1)];
    if (!isValid(v)) return kMissingSign;
    return shifted(v) > lev ? 1 : -1;
  }

  int flagDigit(int i, int j) const {
    if (i < 1 || i > nx || j < 1 || j > ny) return 0;
    return (w.EDGEFLAG[(j - 1) / 10][i - 1] >> (2 * ((j - 1) % 10))) & 3;
  }

  // Setting a flag twice leaves it set (an added digit could carry into its neighbour).
  void setFlag(int i, int j, int value) {
    w.EDGEFLAG[(j - 1) / 10][i - 1] |= value << (2 * ((j - 1) % 10));
  }

  // Edges of cell (i, j), counted from 0: bottom, right, top, left.
  bool edgeFlagged(int i, int j, int e) const {
    switch (e) {
      case 0: return (flagDigit(i, j) & 1) != 0;
      case 1: return (flagDigit(i + 1, j) & 2) != 0;
      case 2: return (flagDigit(i, j + 1) & 1) != 0;
      default: return (flagDigit(i, j) & 2) != 0;
    }
  }

  void flagEdge(int i, int j, int e) {
    switch (e) {
      case 0: setFlag(i, j, 1); break;
      case 1: setFlag(i + 1, j, 2); break;
      case 2: setFlag(i, j + 1, 1); break;
      default: setFlag(i, j, 2); break;
    }
  }

  // Corners counted from 0, counter-clockwise: (i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1).
  void load(int i, int j, Corner c[4]) const {
    static constexpr int di[4] = {0, 1, 1, 0}, dj[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
      const int ii = i + di[k], jj = j + dj[k];
      Corner& q = c[k];
      q.x = x0 + static_cast<float>(ii - 1) * dx;
      q.y = y0 + static_cast<float>(jj - 1) * dy;
      q.v = 0.0f;
      q.s = kMissingSign;
      if (ii < 1 || ii > nx || jj < 1 || jj > ny) continue;
      const float v = grid[static_cast<long>(jj - 1) * ld1 + (ii - 1)];
      if (!isValid(v)) continue;
      q.v = shifted(v);
      q.s = q.v > lev ? 1 : -1;
    }
  }

  static bool crosses(const Corner& p, const Corner& q) { return p.s + q.s == 0; }

  void crossing(const Corner& p, const Corner& q, float& x, float& y) const {
    const float num = lev - p.v, den = q.v - p.v;
    // Corners far apart (one near the bottom of the range, one far above it) differ by
    // more than single precision holds; the fraction itself always lies within 0 to 1.
    const float t = std::isfinite(num) && std::isfinite(den)
                        ? num / den
                        : static_cast<float>((static_cast<double>(lev) - p.v) / (static_cast<double>(q.v) - p.v));
    x = p.x + (q.x - p.x) * t;
    y = p.y + (q.y - p.y) * t;
  }

  void writePolyline() {
    cntHeaderRecord(rec, lev, lineid, n);
    rt::writeLine(lun, rec);
    for (int k = 0; k < n; ++k) {
      cntPointRecord(rec, w.XLINE[k], w.YLINE[k]);
      rt::writeLine(lun, rec);
    }
  }

  void append(float x, float y) {
    if (n == CNTMAXLINE) {
      // The buffer is full: write what it holds and go on with a piece that starts
      // where this one ends, so that no part of the line is lost.
      writePolyline();
      w.XLINE[0] = w.XLINE[n - 1];
      w.YLINE[0] = w.YLINE[n - 1];
      n = 1;
      pieces = true;
    }
    w.XLINE[n] = x;
    w.YLINE[n] = y;
    ++n;
  }

  void finishLine() {
    // A last piece of a single point only repeats the end of the piece before it.
    if (pieces && n < 2) return;
    writePolyline();
  }

  // Traces the line that crosses edge e0 (0 bottom, 3 left) of cell (si, sj).
  void trace(int si, int sj, int e0) {
    enum State { Start, On, AfterReversal };
    n = 0;
    pieces = false;
    int ci = si, cj = sj, entry = e0;
    State state = Start;
    bool second = false;
    Corner c[4];
    for (;;) {
      load(ci, cj, c);
      bool flagged[4];
      for (int e = 0; e < 4; ++e) flagged[e] = edgeFlagged(ci, cj, e);

      const int a = entry, b = (entry + 1) & 3, cc = (entry + 2) & 3, d = (entry + 3) & 3;
      if (state != AfterReversal) {
        float x, y;
        crossing(c[a], c[b], x, y);
        if (state == Start) {
          startX = firstX = x;
          startY = firstY = y;
        }
        append(x, y);
        flagEdge(ci, cj, entry);
      }

      // Exit edges: b-c is edge b, c-d edge cc, d-a edge d.
      const bool bc = crosses(c[b], c[cc]), da = crosses(c[d], c[a]), cd = crosses(c[cc], c[d]);
      int exitEdge = -1;
      if (da && !bc) {
        exitEdge = d;
      } else if (da && bc) {
        // A saddle: all four edges cross.
        const float r1 = (lev - c[a].v) / (c[d].v - lev);
        const float r2 = (lev - c[b].v) / (c[cc].v - lev);
        if (flagged[b]) exitEdge = d;
        else if (r2 < r1) exitEdge = b;
        else if (!flagged[d]) exitEdge = d;
        else exitEdge = b;
      } else if (bc) {
        exitEdge = b;
      } else if (cd) {
        exitEdge = cc;
      }

      if (exitEdge < 0) {
        // This direction ends: a missing corner or the border.
        const bool cMissing = c[cc].s == kMissingSign, dMissing = c[d].s == kMissingSign;
        if (cMissing != dMissing) {
          float x, y;
          if (cMissing) crossing(c[d], c[b], x, y);
          else crossing(c[a], c[cc], x, y);
          append(x, y);
        }
        if (second) {
          finishLine();
          return;
        }
        if (pieces) {
          // The first direction no longer sits whole in the buffer: write its rest
          // and let the second direction start a piece of its own at the start.
          if (n >= 2) writePolyline();
          w.XLINE[0] = startX;
          w.YLINE[0] = startY;
          n = 1;
          firstX = startX;
          firstY = startY;
        } else {
          std::reverse(w.XLINE, w.XLINE + n);
          std::reverse(w.YLINE, w.YLINE + n);
          firstX = w.XLINE[0];
          firstY = w.YLINE[0];
        }
        second = true;
        state = AfterReversal;
        if (e0 == 0) {
          ci = si;
          cj = sj - 1;
          entry = 2;
        } else {
          ci = si - 1;
          cj = sj;
          entry = 1;
        }
        continue;
      }

      if (flagged[exitEdge]) {
        // Back at a crossing already on the line: the line is closed.
        append(firstX, firstY);
        finishLine();
        return;
      }

      state = On;
      switch (exitEdge) {
        case 0: --cj; entry = 2; break;
        case 1: ++ci; entry = 3; break;
        case 2: ++cj; entry = 0; break;
        default: --ci; entry = 1; break;
      }
    }
  }
};

}  // namespace

CntWork& cntWork() { return g_work; }

void cntHeaderRecord(std::string& out, float level, int lineid, int n) {
  out.assign(20, ' ');
  fixedcol::putF(out, 0, level, 10, 3);
  fixedcol::putI(out, 10, lineid, 5);
  fixedcol::putI(out, 15, n, 5);
}

void cntPointRecord(std::string& out, float x, float y) {
  out.assign(20, ' ');
  fixedcol::putF(out, 0, x, 10, 5);
  fixedcol::putF(out, 10, y, 10, 5);
}

void CNTRACE(const float* GRID, int LD1, int /*LD2*/, int NX, int NY, float X0, float Y0,
             float X1, float Y1, const float* CLEVS, int NCLEV, int LINEID, int LUN) {
  CntWork& w = g_work;
  std::memset(static_cast<void*>(&w), 0, sizeof w);
  if (NCLEV < 1) return;
  if (NX < 2 || NY < 2 || NX > MAXRAYS || LD1 < NX || NY > CNTFLAGWORDS * 10) return;

  const float DX = (X1 - X0) / static_cast<float>(NX - 1);
  const float DY = (Y1 - Y0) / static_cast<float>(NY - 1);
  const int BW = std::max(NX / 10 + 1, 5), BH = std::max(NY / 10 + 1, 5);
  const int NBX = (NX + BW - 1) / BW, NBY = (NY + BH - 1) / BH;
  if (BW + 1 > CNTSIGNCOLS || BH + 1 > CNTSIGNROWS || NBX > CNTMAXBLK || NBY > CNTMAXBLK) return;

  // Block extremes over every corner of the block's cells. Rows are walked in storage
  // order, each feeding the column blocks it crosses.
  for (int bi = 0; bi < NBX; ++bi)
    for (int bj = 0; bj < NBY; ++bj) {
      w.BLKMAX[bi][bj] = -1.0e35f;
      w.BLKMIN[bi][bj] = 1.0e35f;
    }
  for (int bj = 0; bj < NBY; ++bj) {
    const int r0 = BH * bj + 1, r1 = std::min(BH * (bj + 1) + 1, NY);
    for (int r = r0; r <= r1; ++r) {
      const float* row = GRID + static_cast<long>(r - 1) * LD1;
      for (int bi = 0; bi < NBX; ++bi) {
        const int c0 = BW * bi + 1, c1 = std::min(BW * (bi + 1) + 1, NX);
        float mx = w.BLKMAX[bi][bj], mn = w.BLKMIN[bi][bj];
        for (int c = c0; c <= c1; ++c) {
          const float v = row[c - 1];
          const float vmax = isValid(v) ? v : -1.0e35f;
          const float vmin = isValid(v) ? v : 1.0e35f;
          mx = vmax > mx ? vmax : mx;
          mn = vmin < mn ? vmin : mn;
        }
        w.BLKMAX[bi][bj] = mx;
        w.BLKMIN[bi][bj] = mn;
      }
    }
  }
  float gmax = -1.0e35f, gmin = 1.0e35f;
  for (int bi = 0; bi < NBX; ++bi)
    for (int bj = 0; bj < NBY; ++bj) {
      gmax = std::max(gmax, w.BLKMAX[bi][bj]);
      gmin = std::min(gmin, w.BLKMIN[bi][bj]);
    }
  const float R = (gmax - gmin) * 1.1f;
  if (R <= 0.0f) return;
  // Valid values reach from the bottom of the single-precision range up to 9.0e34, a
  // spread that single precision cannot hold: the shift off a level must stay a finite
  // number, or every crossing becomes one that is not a number.
  float eps = std::fabs(R * 2.0e-4f);
  if (!std::isfinite(eps))
    eps = static_cast<float>(std::fabs((static_cast<double>(gmax) - static_cast<double>(gmin)) * 1.1 * 2.0e-4));

  Tracer tr{w, GRID, LD1, NX, NY, X0, Y0, DX, DY, 0.0f, eps, LINEID, LUN};

  const int flagWords = (NY - 1) / 10 + 1;
  for (int k = 0; k < NCLEV; ++k) {
    const float L = CLEVS[k];
    // Only levels strictly inside the range of the valid values.
    if (!((gmax - L) * (L - gmin) > 0.0f)) continue;
    tr.lev = L;
    for (int word = 0; word < flagWords; ++word)
      std::memset(w.EDGEFLAG[word], 0, sizeof(int32_t) * static_cast<std::size_t>(NX));

    for (int bi = 0; bi < NBX; ++bi) {
      for (int bj = 0; bj < NBY; ++bj) {
        if (!(w.BLKMIN[bi][bj] <= L && L <= w.BLKMAX[bi][bj])) continue;
        const int ic0 = BW * bi + 1, jr0 = BH * bj + 1;
        const int ic1 = std::min(ic0 + BW, NX + 1), jr1 = std::min(jr0 + BH, NY + 1);
        for (int j = jr0; j <= jr1; ++j)
          for (int i = ic0; i <= ic1; ++i) w.SIGNGRID[i - ic0][j - jr0] = tr.signOf(i, j);

        const int ce = std::min(BW * (bi + 1), NX), re = std::min(BH * (bj + 1), NY);
        for (int i = ic0; i <= ce; ++i) {
          const int32_t* sg = w.SIGNGRID[i - ic0];
          const int32_t* sgRight = w.SIGNGRID[i + 1 - ic0];
          for (int j = jr0; j <= re; ++j) {
            const int s = sg[j - jr0];
            if (s + sgRight[j - jr0] == 0 && (tr.flagDigit(i, j) & 1) == 0) {
              tr.trace(i, j, 0);
            } else if (s + sg[j + 1 - jr0] == 0 && (tr.flagDigit(i, j) & 2) == 0) {
              tr.trace(i, j, 3);
            }
          }
        }
      }
    }
  }
}

}  // namespace trx
