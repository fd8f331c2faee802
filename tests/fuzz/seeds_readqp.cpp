// Seeds of the result-file reader: whole cases from the case writer and the demo
// generator, each section cut short, each format and limit error, and the odd
// records (counts past the row or the buffer, negative counts, skipped tags).
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "casewriter.h"
#include "democase.h"
#include "fuzzrun.h"

namespace {

using casewriter::QwkWriter;

std::string bytesOf(const QwkWriter& w) { return std::string(w.bytes().begin(), w.bytes().end()); }

std::string caseBytes(const casewriter::CaseData& c) {
  QwkWriter w;
  casewriter::writeCase(w, c);
  return bytesOf(w);
}

casewriter::CaseData fullCase() {
  auto c = casewriter::simpleCase(4, 3);
  c.lat.assign(12, 34.5);
  c.lon.assign(12, -117.5);
  c.pretraj = {{{-2000, -1000, 50000, -1, 1.2f}}, {{-1000, -500, 50000, 0, 1.25f}}};
  c.markers = true;
  c.origin = {{-117.25, 34.75}};
  return c;
}

void coords(QwkWriter& w, int rows, int cols) {
  w.marker(">COORDS");
  for (int r = 1; r <= rows; ++r) {
    std::vector<float> x, y;
    for (int c = 1; c <= cols; ++c) x.push_back(1000.0f * c), y.push_back(1000.0f * r);
    w.record("X G", x);
    w.record("Y G", y);
    w.record("Phi", std::vector<float>(static_cast<std::size_t>(cols), 0.0f));
  }
  w.marker("<COORDS");
}
void metrics(QwkWriter& w, int rows, int cols) {
  w.marker(">METRIC");
  for (int r = 1; r <= rows; ++r) {
    w.record("MAXP", std::vector<float>(static_cast<std::size_t>(cols), 1.5f));
    w.record("CSEL", std::vector<float>(static_cast<std::size_t>(cols), 95.0f));
  }
  w.marker("<METRIC");
}
void trajectory(QwkWriter& w, int nx, int ny, int nz) {
  w.marker(">TRAJ");
  w.record("X T", std::vector<float>(static_cast<std::size_t>(nx), 1.0f));
  w.record("Y T", std::vector<float>(static_cast<std::size_t>(ny), 2.0f));
  w.record("Z T", std::vector<float>(static_cast<std::size_t>(nz), 3.0f));
  w.record("T T", std::vector<float>(static_cast<std::size_t>(nx), 4.0f));
  w.marker("<TRAJ");
}

void seeds(const std::filesystem::path& dir) {
  // Whole cases.
  const std::string full = caseBytes(fullCase());
  fuzz::writeSeed(dir, "full.qwk", full);
  {
    std::string masked = full;
    masked[7] = 'x';  // the option byte of the target
    fuzz::writeSeed(dir, "full_masked.qwk", masked);
  }
  {
    auto c = casewriter::simpleCase(3, 2);
    c.origin = {{-117.25, 34.75}};
    c.originAsDouble = false;
    fuzz::writeSeed(dir, "single_origin.qwk", caseBytes(c));
    c.origin.reset();
    fuzz::writeSeed(dir, "plain.qwk", caseBytes(c));
  }
  {
    democase::Params p;
    p.rows = 24;
    p.rays = 7;
    const auto demo = democase::makeDemoCase(p);
    std::string b = caseBytes(demo.data);
    fuzz::writeSeed(dir, "demo.qwk", b);
    b[7] = 'x';
    fuzz::writeSeed(dir, "demo_masked.qwk", b);
  }
  {
    // Values the masking and the default levels treat apart: not valid, not a number,
    // beyond the integer range once scaled.
    auto c = casewriter::simpleCase(5, 4);
    const float odd[] = {0.0f, -1.0f, 0.005f, std::numeric_limits<float>::quiet_NaN(), 2.0e30f,
                         std::numeric_limits<float>::infinity(), 1.0e9f};
    for (std::size_t i = 0; i < c.maxp.size(); ++i) {
      c.maxp[i] = odd[i % 7];
      c.csel[i] = odd[(i + 3) % 7];
    }
    std::string b = caseBytes(c);
    fuzz::writeSeed(dir, "odd_values.qwk", b);
    b[7] = 'x';
    fuzz::writeSeed(dir, "odd_values_masked.qwk", b);
  }

  // The full case cut short: inside a record and at each section's end.
  for (double f : {0.002, 0.01, 0.2, 0.45, 0.6, 0.8, 0.9}) {
    const auto n = static_cast<std::size_t>(f * static_cast<double>(full.size()));
    fuzz::writeSeed(dir, "cut_" + std::to_string(n) + ".qwk", full.substr(0, n));
  }
  for (std::size_t back : {4u, 20u, 40u, 56u, 80u, 100u}) {
    const std::size_t n = full.size() - back;
    fuzz::writeSeed(dir, "cut_" + std::to_string(n) + ".qwk", full.substr(0, n));
  }

  // Format errors, one for each section's start, and the count checks.
  {
    QwkWriter w;
    w.marker(">COOX");
    fuzz::writeSeed(dir, "bad_coords.qwk", bytesOf(w));
  }
  {
    QwkWriter w;
    coords(w, 2, 3);
    w.marker(">METRICS");
    fuzz::writeSeed(dir, "bad_metrics.qwk", bytesOf(w));
  }
  {
    QwkWriter w;
    coords(w, 2, 3);
    metrics(w, 2, 3);
    w.marker(">TRAX");
    fuzz::writeSeed(dir, "bad_traj.qwk", bytesOf(w));
  }
  {
    QwkWriter w;
    coords(w, 2, 3);
    metrics(w, 2, 3);
    trajectory(w, 2, 3, 2);
    fuzz::writeSeed(dir, "traj_mismatch.qwk", bytesOf(w));
  }
  {
    QwkWriter w;
    coords(w, 2, 3);
    metrics(w, 2, 3);
    trajectory(w, 2, 2, 2);
    w.marker(">PRETRAJ");
    w.record("X PRE", {1, 2, 3});
    w.record("Y PRE", {1, 2});
    w.record("Z PRE", {1, 2, 3});
    w.marker("<PRETRAJ");
    fuzz::writeSeed(dir, "pretraj_mismatch.qwk", bytesOf(w));
  }
  {
    QwkWriter w;
    coords(w, 1, 2);
    metrics(w, 1, 2);
    w.marker(">TRAJ");
    w.record("X T", std::vector<float>(8001, 1.0f));
    fuzz::writeSeed(dir, "traj_too_long.qwk", bytesOf(w));
  }
  {
    // 8001 rows: the coordinate and the metric limits.
    QwkWriter w;
    w.marker(">COORDS");
    for (int r = 0; r <= 8000; ++r) w.marker("Phi");
    fuzz::writeSeed(dir, "too_many_rows.qwk", bytesOf(w));
    QwkWriter m;
    coords(m, 1, 1);
    m.marker(">METRIC");
    for (int r = 0; r <= 8000; ++r) m.marker("CSEL");
    fuzz::writeSeed(dir, "too_many_metric_rows.qwk", bytesOf(m));
  }

  // Odd records: longer than a row and than the buffer, negative counts, a row of
  // integers, tags the reader passes over, pre-trajectory records of each kind.
  {
    QwkWriter w;
    w.marker(">COORDS");
    w.record("X G", std::vector<float>(400, 5.0f));
    w.record("Y G", -3, {});
    w.recordInts("Type", {257, 514, 771, -1});
    w.record("Z G", 10001, {});
    w.record("T G", {1, 2});
    w.record("WHAT", {1});
    w.record("Phi", {0, 0});
    w.record("Phi", -1, {});
    w.marker("<COORDS");
    w.marker(">METRIC");
    w.record("MAXP", std::vector<float>(400, 2.0f));
    w.record("PL", {80, 81});
    w.record("ASEL", {70, 71});
    w.record("LFLA", {100, 101});
    w.record("NONE", {1});
    w.record("CSEL", -5, {});
    w.marker("<METRIC");
    w.marker(">TRAJ");
    w.record("X T", -2, {});
    w.record("Y T", -2, {});
    w.record("Z T", -2, {});
    w.record("Q T", {1});
    w.marker("<TRAJ");
    w.marker(">PRETRAJ");
    w.record("X GEO", {1, 2});
    w.record("X PRE", {1, 2});
    w.record("Y PRE", {3, 4});
    w.record("T PRE", {5, 6});
    w.record("M PRE", {1.1f, 1.2f});
    w.record("Z PRE", {7, 8});
    w.record("Q PRE", {9});
    w.marker("<PRETRAJ");
    w.originSingle(-117.0f, 35.0f);
    fuzz::writeSeed(dir, "odd_records.qwk", bytesOf(w));
  }
  {
    // A pre-trajectory section the file ends in, and a markers section cut short.
    QwkWriter w;
    coords(w, 2, 2);
    metrics(w, 2, 2);
    trajectory(w, 2, 2, 2);
    const std::size_t atPretraj = w.size();
    w.marker(">PRETRAJ");
    w.record("X PRE", {1});
    w.record("Y PRE", {1});
    w.record("Z PRE", {1});
    fuzz::writeSeed(dir, "pretraj_unended.qwk", bytesOf(w));
    w.truncate(atPretraj);
    w.marker(">MARKERS");
    w.record("MKX", {1});
    fuzz::writeSeed(dir, "markers_cut.qwk", bytesOf(w));
  }
  {
    // The origin record's head alone, and an origin of an unexpected count.
    QwkWriter w;
    coords(w, 2, 2);
    metrics(w, 2, 2);
    trajectory(w, 2, 2, 2);
    w.marker(">LONGLAT");
    const std::size_t atHead = w.size();
    fuzz::writeSeed(dir, "origin_marker_only.qwk", bytesOf(w));
    w.rawTag("ORIGIN");
    w.rawInt(3);
    fuzz::writeSeed(dir, "origin_head_only.qwk", bytesOf(w));
    w.truncate(atHead);
    w.rawTag("ORIGIN");
    w.rawInt(2);
    w.rawFloat(-117.0f);
    fuzz::writeSeed(dir, "origin_single_cut.qwk", bytesOf(w));
  }
  fuzz::writeSeed(dir, "empty.qwk", "");
}

fuzz::SeedRegistration reg("readqp", seeds);

}  // namespace
