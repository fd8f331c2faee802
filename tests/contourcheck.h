// Helpers for the contour tests: small grids, tracing into the scratch file and
// reading the records back with a parser of their own, and an independent reckoning
// of which grid edges a level crosses and where.
#pragma once
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "contour/cntrace.h"
#include "platform/runtime/channels.h"

namespace contourcheck {

struct Grid {
  int nx = 0, ny = 0;
  std::vector<float> v;
  Grid(int nx_, int ny_, float fill = 0.0f) : nx(nx_), ny(ny_), v(std::size_t(nx_) * ny_, fill) {}
  float& at(int i, int j) { return v[std::size_t(j - 1) * nx + (i - 1)]; }
  float at(int i, int j) const { return v[std::size_t(j - 1) * nx + (i - 1)]; }
  template <typename F>
  static Grid of(int nx, int ny, F f) {
    Grid g(nx, ny);
    for (int j = 1; j <= ny; ++j)
      for (int i = 1; i <= nx; ++i) g.at(i, j) = static_cast<float>(f(i, j));
    return g;
  }
};

struct Pt {
  float x, y;
  bool operator==(const Pt& o) const { return x == o.x && y == o.y; }
};

struct Line {
  float level = 0;
  int id = 0;
  std::vector<Pt> pts;
  std::vector<std::string> records;  // header first
  bool closed() const { return pts.size() > 1 && pts.front() == pts.back(); }
};

// Reads every record left on channel `ch` from its start.
inline std::vector<Line> readBack(int ch) {
  rt::rewindChannel(ch);
  std::vector<Line> out;
  std::string rec;
  while (rt::readLine(ch, rec)) {
    Line l;
    // A level too wide for its field is written as asterisks.
    l.level = rec.compare(0, 10, std::string(10, '*')) == 0 ? std::numeric_limits<float>::quiet_NaN()
                                                             : std::stof(rec.substr(0, 10));
    l.id = std::stoi(rec.substr(10, 5));
    const int n = std::stoi(rec.substr(15, 5));
    l.records.push_back(rec);
    for (int k = 0; k < n; ++k) {
      if (!rt::readLine(ch, rec)) throw std::runtime_error("file ends inside a polyline");
      l.records.push_back(rec);
      l.pts.push_back({std::stof(rec.substr(0, 10)), std::stof(rec.substr(10, 10))});
    }
    out.push_back(std::move(l));
  }
  return out;
}

// Traces the grid at the levels in one call (frame 0..5 both ways) and reads the lines back.
inline std::vector<Line> trace(const Grid& g, const std::vector<float>& levels, int lineid = 7) {
  rt::openScratch(trx::CH_AUX);
  trx::CNTRACE(g.v.data(), g.nx, g.ny, g.nx, g.ny, 0.0f, 0.0f, 5.0f, 5.0f, levels.data(),
               static_cast<int>(levels.size()), lineid, trx::CH_AUX);
  auto lines = readBack(trx::CH_AUX);
  rt::closeChannel(trx::CH_AUX);
  return lines;
}

inline bool valid(float v) { return v <= 9.0e34f && !std::isnan(v); }

// A grid edge: from node (i, j) to (i + 1, j) (horizontal) or to (i, j + 1).
struct Edge {
  int i, j;
  bool vertical;
  bool operator<(const Edge& o) const {
    return std::tie(i, j, vertical) < std::tie(o.i, o.j, o.vertical);
  }
  bool operator==(const Edge& o) const { return i == o.i && j == o.j && vertical == o.vertical; }
};

inline bool crossesLevel(float a, float b, float L) {
  return valid(a) && valid(b) && ((a >= L) != (b >= L));
}

// Every edge of the grid that the level crosses (a value equal to the level is above it).
inline std::vector<Edge> crossedEdges(const Grid& g, float L) {
  std::vector<Edge> e;
  for (int j = 1; j <= g.ny; ++j)
    for (int i = 1; i <= g.nx; ++i) {
      if (i < g.nx && crossesLevel(g.at(i, j), g.at(i + 1, j), L)) e.push_back({i, j, false});
      if (j < g.ny && crossesLevel(g.at(i, j), g.at(i, j + 1), L)) e.push_back({i, j, true});
    }
  return e;
}

// The range of the valid values times 1.1 times 2e-4: how far the tracer may move a
// value off the level.
inline float shiftOf(const Grid& g) {
  float mx = -1e35f, mn = 1e35f;
  for (float v : g.v)
    if (valid(v)) mx = std::max(mx, v), mn = std::min(mn, v);
  const float shift = std::fabs((mx - mn) * 1.1f * 2.0e-4f);
  // A spread beyond single precision (values near the bottom of its range): the shift
  // is still a finite number.
  if (!std::isfinite(shift)) return static_cast<float>((double(mx) - double(mn)) * 1.1 * 2.0e-4);
  return shift;
}

// Grid position (column, row) of a frame point.
inline double colOf(const Grid& g, float x) { return 1.0 + x * (g.nx - 1) / 5.0; }
inline double rowOf(const Grid& g, float y) { return 1.0 + y * (g.ny - 1) / 5.0; }

// A value moved off the level as the tracer moves it.
inline float shifted(float v, float L, float shift) {
  if (std::fabs(v - L) <= shift) return v < L ? L - shift : L + shift;
  return v;
}

// The crossed edge on which a written point lies: the one whose crossing, linearly
// interpolated at the level between the edge's (shifted) values, is nearest to the
// point and within what five decimals allow. None when no such edge is near.
inline std::optional<Edge> edgeOf(const Grid& g, float L, Pt p, float shift) {
  const double dx = 5.0 / (g.nx - 1), dy = 5.0 / (g.ny - 1);
  const int i0 = static_cast<int>(std::floor(colOf(g, p.x)));
  const int j0 = static_cast<int>(std::floor(rowOf(g, p.y)));
  std::optional<Edge> best;
  double bestD = 1e30;
  for (int j = j0 - 1; j <= j0 + 2; ++j)
    for (int i = i0 - 1; i <= i0 + 2; ++i)
      for (bool vertical : {false, true}) {
        const int i2 = vertical ? i : i + 1, j2 = vertical ? j + 1 : j;
        if (i < 1 || j < 1 || i2 > g.nx || j2 > g.ny) continue;
        if (!crossesLevel(g.at(i, j), g.at(i2, j2), L)) continue;
        const double a = shifted(g.at(i, j), L, shift), b = shifted(g.at(i2, j2), L, shift);
        const double t = (L - a) / (b - a);
        const double xe = (i - 1 + (vertical ? 0.0 : t)) * dx, ye = (j - 1 + (vertical ? t : 0.0)) * dy;
        const double d = std::max(std::fabs(p.x - xe), std::fabs(p.y - ye));
        if (d < bestD) {
          bestD = d;
          best = Edge{i, j, vertical};
        }
      }
  if (bestD > 2e-5) return std::nullopt;
  return best;
}

// Two consecutive points of a line lie on the border of one grid cell.
inline bool shareCell(const Grid& g, Pt a, Pt b) {
  const double tc = 1.2e-5 * (g.nx - 1) / 5.0 + 1e-6, tr = 1.2e-5 * (g.ny - 1) / 5.0 + 1e-6;
  const double c1 = colOf(g, a.x), c2 = colOf(g, b.x), r1 = rowOf(g, a.y), r2 = rowOf(g, b.y);
  auto fits = [](double lo, double hi, double tol) {
    // an integer k with k <= lo + tol and hi - tol <= k + 1
    return std::floor(lo + tol) >= std::ceil(hi - tol - 1.0);
  };
  return fits(std::min(c1, c2), std::max(c1, c2), tc) && fits(std::min(r1, r2), std::max(r1, r2), tr);
}

}  // namespace contourcheck
