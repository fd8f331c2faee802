/*
 * Builds synthetic input files for the tests: a tagged binary case file and flat files of
 * fixed-size records. QwkWriter collects bytes in memory. Each record it writes is an 8-byte
 * space-padded tag, a 32-bit count, and then at least one value word. writeCase lays the sections
 * out in a fixed order (coordinates row by row, metrics row by row, trajectory, then optional
 * sections) and calls `drain` after each row and once at the end. saveCase keeps the whole file in
 * memory, while streamCase uses the drain to move each finished part into a buffered FileSink and
 * empty the writer.
 */
#include "casewriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "results/metrics.h"
#include "results/rayclass.h"

namespace casewriter {

namespace {
// Copies the value's bytes in host order; the static_assert rejects any type that is not 4 or 8
// bytes at compile time.
template <typename T>
void put(std::vector<std::uint8_t>& out, T v) {
  static_assert(sizeof(T) == 4 || sizeof(T) == 8);
  std::uint8_t b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));  // the build machines are little-endian
  out.insert(out.end(), b, b + sizeof(T));
}

// Truncates any existing file and throws if it cannot be opened or if the write fails.
void writeFile(const std::string& path, const void* p, std::size_t n) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("cannot create " + path);
  f.write(static_cast<const char*>(p), static_cast<std::streamsize>(n));
  if (!f) throw std::runtime_error("cannot write " + path);
}
}  // namespace

// Tags shorter than 8 characters are padded with spaces and longer ones are cut, so "Phi" becomes
// "Phi" plus five spaces; no terminator is written.
void QwkWriter::rawTag(std::string_view tag) {
  char t[8];
  std::memset(t, ' ', 8);
  std::memcpy(t, tag.data(), std::min<std::size_t>(8, tag.size()));
  bytes_.insert(bytes_.end(), t, t + 8);
}
void QwkWriter::rawInt(int32_t v) { put(bytes_, v); }
void QwkWriter::rawFloat(float v) { put(bytes_, v); }
void QwkWriter::raw(const void* p, std::size_t n) {
  auto b = static_cast<const std::uint8_t*>(p);
  bytes_.insert(bytes_.end(), b, b + n);
}

// Writes max(count, 1) floats: missing values become 0 and extra ones are dropped. A count of 0
// with no values still writes one 0.0f, so a marker is 16 bytes.
void QwkWriter::record(std::string_view tag, int32_t count, const std::vector<float>& values) {
  rawTag(tag);
  rawInt(count);
  std::size_t words = static_cast<std::size_t>(std::max(count, 1));
  for (std::size_t i = 0; i < words; ++i) rawFloat(i < values.size() ? values[i] : 0.0f);
}
void QwkWriter::record(std::string_view tag, const std::vector<float>& values) {
  record(tag, static_cast<int32_t>(values.size()), values);
}
// An empty list gets one zero word, keeping the one-word minimum that record() has.
void QwkWriter::recordInts(std::string_view tag, const std::vector<int32_t>& values) {
  rawTag(tag);
  rawInt(static_cast<int32_t>(values.size()));
  if (values.empty()) rawInt(0);
  for (auto v : values) rawInt(v);
}
// The count is in 4-byte words, so each double counts twice; three doubles give a count of 6 and
// 24 bytes.
void QwkWriter::recordDoubles(std::string_view tag, const std::vector<double>& values) {
  rawTag(tag);
  rawInt(static_cast<int32_t>(2 * values.size()));
  if (values.empty()) rawInt(0);
  for (auto v : values) put(bytes_, v);
}
void QwkWriter::marker(std::string_view tag) { record(tag, 0, {}); }

// The ORIGIN record follows its opening marker directly and no closing marker is written.
void QwkWriter::originSingle(float lon, float lat) {
  marker(">LONGLAT");
  rawTag("ORIGIN");
  rawInt(2);
  rawFloat(lon);
  rawFloat(lat);
}
// A count of 4 words covers the two 8-byte doubles.
void QwkWriter::originDouble(double lon, double lat) {
  marker(">LONGLAT");
  rawTag("ORIGIN");
  rawInt(4);
  put(bytes_, lon);
  put(bytes_, lat);
}

void QwkWriter::save(const std::string& path) const { writeFile(path, bytes_.data(), bytes_.size()); }

// Example with rows 2 and cols 3, cell r=2, col=3: i=5, x=2000, y=1000, t=12.03, phi=90, p=1.32,
// csel=91.32. With one column, max(1, 0) keeps phi at -90 and avoids dividing by zero. Ray numbers
// run from 1 to rows*cols in row order.
CaseData simpleCase(int rows, int cols) {
  CaseData c;
  c.rows = rows;
  c.cols = cols;
  std::size_t n = static_cast<std::size_t>(rows) * cols;
  c.x.resize(n), c.y.resize(n), c.z.resize(n), c.t.resize(n), c.phi.resize(n), c.ray.resize(n);
  c.maxp.resize(n), c.csel.resize(n), c.pl.resize(n), c.asel.resize(n), c.lfla.resize(n);
  for (int r = 1; r <= rows; ++r) {
    for (int col = 1; col <= cols; ++col) {
      std::size_t i = static_cast<std::size_t>(r - 1) * cols + (col - 1);
      c.x[i] = 1000.0f * (col - 1);
      c.y[i] = 1000.0f * (r - 1);
      c.z[i] = 0.0f;
      c.t[i] = 10.0f + r + 0.01f * col;
      c.phi[i] = -90.0f + 180.0f * (col - 1) / std::max(1, cols - 1);
      c.ray[i] = trx::rayWord((r - 1) * cols + col, trx::RAY_CARPET);
      float p = 1.0f + 0.1f * static_cast<float>(col) + 0.01f * static_cast<float>(r);
      c.maxp[i] = p;
      c.csel[i] = 90.0f + p;
      c.pl[i] = 80.0f + p;
      c.asel[i] = 70.0f + p;
      c.lfla[i] = 100.0f + p;
    }
  }
  // One trajectory point per row, all at the same height.
  for (int r = 1; r <= rows; ++r) {
    c.trajX.push_back(500.0f * (r - 1));
    c.trajY.push_back(1000.0f * (r - 1));
    c.trajZ.push_back(50000.0f);
    c.trajT.push_back(static_cast<float>(r));
  }
  return c;
}

namespace {

// The case's values of a metric that has records of its own in the result file.
const std::vector<float>& recordedValues(const CaseData& c, trx::MetricPlane plane) {
  // MET_DB breaks out of the switch to the throw.
  switch (plane) {
    case trx::MET_PSF: return c.maxp;
    case trx::MET_DBC: return c.csel;
    case trx::MET_PLDB: return c.pl;
    case trx::MET_DBA: return c.asel;
    case trx::MET_DBE: return c.lfla;
    case trx::MET_DB: break;
  }
  throw std::logic_error("the peak level has no record of its own");
}

}  // namespace

// Every grid must hold rows*cols values, and lat and lon must too when lat is non-empty. The drain
// may empty `w` between calls, so nothing here reads back bytes already written.
void writeCase(QwkWriter& w, const CaseData& c, const std::function<void(QwkWriter&)>& drain) {
  auto handOn = [&] {
    if (drain) drain(w);
  };
  // Copies the r-th run of cols values; the grid must hold at least (r+1)*cols.
  auto rowOf = [&](const std::vector<float>& g, int r) {
    return std::vector<float>(g.begin() + static_cast<std::ptrdiff_t>(r) * c.cols,
                              g.begin() + static_cast<std::ptrdiff_t>(r + 1) * c.cols);
  };
  w.marker(">COORDS");
  for (int r = 0; r < c.rows; ++r) {
    w.record("X G", rowOf(c.x, r));
    w.record("Y G", rowOf(c.y, r));
    w.record("Z G", rowOf(c.z, r));
    w.record("T G", rowOf(c.t, r));
    w.recordInts("Type", std::vector<int32_t>(c.ray.begin() + static_cast<std::ptrdiff_t>(r) * c.cols,
                                              c.ray.begin() + static_cast<std::ptrdiff_t>(r + 1) * c.cols));
    // Only lat is tested; lon is read with the same bounds.
    if (!c.lat.empty()) {
      auto dr = [&](const std::vector<double>& g) {
        return std::vector<double>(g.begin() + static_cast<std::ptrdiff_t>(r) * c.cols,
                                   g.begin() + static_cast<std::ptrdiff_t>(r + 1) * c.cols);
      };
      w.recordDoubles("RLAT", dr(c.lat));
      w.recordDoubles("RLON", dr(c.lon));
    }
    w.record("Phi", rowOf(c.phi, r));
    handOn();
  }
  w.marker("<COORDS");
  w.marker(">METRIC");
  for (int r = 0; r < c.rows; ++r) {
    // The record that closes a row comes last; the others in the order of the metrics.
    for (bool closing : {false, true})
      for (const trx::Metric& m : trx::kMetrics)
        if (!m.tag.empty() && m.closesRow == closing) w.record(m.tag, rowOf(recordedValues(c, m.plane), r));
    // The drain runs after each complete metric row, so it never sees half a row.
    handOn();
  }
  w.marker("<METRIC");
  w.marker(">TRAJ");
  w.record("X T", c.trajX);
  w.record("Y T", c.trajY);
  w.record("Z T", c.trajZ);
  w.record("T T", c.trajT);
  w.marker("<TRAJ");
  // Each pretraj entry is indexed 0 to 4 and is written column-wise as five records.
  if (!c.pretraj.empty()) {
    w.marker(">PRETRAJ");
    const char* tags[5] = {"X PRE", "Y PRE", "Z PRE", "T PRE", "M PRE"};
    for (int k = 0; k < 5; ++k) {
      std::vector<float> v;
      for (auto& s : c.pretraj) v.push_back(s[static_cast<std::size_t>(k)]);
      w.record(tags[k], v);
    }
    w.marker("<PRETRAJ");
  }
  // A fixed two-point block, written without a closing marker.
  if (c.markers) {
    w.marker(">MARKERS");
    w.record("MKX", {1.0f, 2.0f});
    w.record("MKY", {1.0f, 2.0f});
    w.record("MKS", {1.0f, 1.0f});
  }
  // The single-precision form narrows both coordinates to float.
  if (c.origin) {
    if (c.originAsDouble)
      w.originDouble(c.origin->first, c.origin->second);
    else
      w.originSingle(static_cast<float>(c.origin->first), static_cast<float>(c.origin->second));
  }
  // This final drain hands on the trajectory and the optional sections that no row drain covered.
  handOn();
}

void saveCase(const std::string& path, const CaseData& c) {
  QwkWriter w;
  writeCase(w, c);
  w.save(path);
}

// Each record is six floats, the type word, then eight floats, all in host byte order.
void saveInd(const std::string& path, const std::vector<IndRecord>& recs) {
  std::vector<std::uint8_t> b;
  for (auto& r : recs) {
    for (float v : {r.tac, r.mach, r.acx, r.acy, r.acz, r.phi}) put(b, v);
    put(b, r.type);
    for (float v : {r.gx, r.gy, r.gt, r.psf, r.lflat, r.lasel, r.lcsel, r.pl}) put(b, v);
  }
  writeFile(path, b.data(), b.size());
}

// Layout per record: all of t, all of p, word401, then the tail words.
void saveSig(const std::string& path, const std::vector<SigRecord>& recs) {
  std::vector<std::uint8_t> b;
  for (auto& r : recs) {
    for (float v : r.t) put(b, v);
    for (float v : r.p) put(b, v);
    put(b, r.word401);
    for (auto v : r.tail) put(b, v);
  }
  writeFile(path, b.data(), b.size());
}

void saveEns(const std::string& path, const std::vector<EnsRecord>& recs) {
  std::vector<std::uint8_t> b;
  for (auto& r : recs)
    for (float v : {r.d1, r.d2, r.d3}) put(b, v);
  writeFile(path, b.data(), b.size());
}

// With rise R, the value climbs from 0 to psf at tt=R, falls through 0 at R+dur/2 to -psf at
// R+dur, and returns to 0 at 2R+dur.
float nWaveAt(float tt, float dur, float psf) {
  // A short rise at each shock, a straight fall between them.
  const float rise = nWaveRise(dur);
  if (tt < rise) return psf * tt / rise;
  if (tt <= rise + dur) return psf * (1.0f - 2.0f * (tt - rise) / dur);
  return -psf * (1.0f - (tt - rise - dur) / rise);
}

// 200 samples are spread evenly over dur+2*rise from t0. Both end samples are then set to exactly
// 0, whatever rounding gave.
SigRecord nWave(float t0, float dur, float psf) {
  SigRecord s;
  const float rise = nWaveRise(dur);
  for (int i = 0; i < 200; ++i) {
    float u = static_cast<float>(i) / 199.0f;
    s.t[static_cast<std::size_t>(i)] = t0 + u * (dur + 2 * rise);
  }
  for (int i = 0; i < 200; ++i)
    s.p[static_cast<std::size_t>(i)] = nWaveAt(s.t[static_cast<std::size_t>(i)] - t0, dur, psf);
  s.p[0] = 0.0f;
  s.p[199] = 0.0f;
  return s;
}

void saveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  writeFile(path, bytes.data(), bytes.size());
}

}  // namespace casewriter

namespace casewriter {

// The buffer is at least 4096 bytes. Throws if the file cannot be created.
FileSink::FileSink(const std::string& path, std::size_t bufferBytes)
    : path_(path), buf_(std::max<std::size_t>(bufferBytes, 4096)) {
  f_ = std::fopen(path.c_str(), "wb");
  if (!f_) throw std::runtime_error("cannot create " + path);
}

// Writes any buffered bytes unless an earlier write failed. Errors here are ignored, and only
// close() reports them.
FileSink::~FileSink() {
  if (!f_) return;
  if (used_ && !failed_) std::fwrite(buf_.data(), 1, used_, f_);
  std::fclose(f_);
}

// Once a write has failed, every later flush with pending bytes throws again.
void FileSink::flush() {
  if (used_ == 0) return;
  if (!f_ || failed_ || std::fwrite(buf_.data(), 1, used_, f_) != used_) {
    failed_ = true;
    throw std::runtime_error("cannot write " + path_);
  }
  used_ = 0;
}

// Flushes first when n does not fit in the free space. A block at least as large as the whole
// buffer then bypasses it: with a 4096-byte buffer and 4000 used, n=200 is copied after a flush,
// while n=5000 is written directly.
void FileSink::write(const void* p, std::size_t n) {
  auto b = static_cast<const std::uint8_t*>(p);
  if (n > buf_.size() - used_) flush();
  if (n >= buf_.size()) {
    if (!f_ || failed_ || std::fwrite(b, 1, n, f_) != n) {
      failed_ = true;
      throw std::runtime_error("cannot write " + path_);
    }
    return;
  }
  std::memcpy(buf_.data() + used_, b, n);
  used_ += n;
}

// f_ is cleared before fclose, so the destructor never closes the file again; a second close()
// does nothing.
void FileSink::close() {
  if (!f_) return;
  flush();
  std::FILE* f = f_;
  f_ = nullptr;
  if (std::fclose(f) != 0) throw std::runtime_error("cannot write " + path_);
}

namespace {
// Only 4-byte values are allowed, unlike put().
template <typename T>
void putTo(FileSink& out, T v) {
  static_assert(sizeof(T) == 4);
  out.write(&v, sizeof v);  // little-endian, as put() above
}
}  // namespace

void appendInd(FileSink& out, const IndRecord& r) {
  for (float v : {r.tac, r.mach, r.acx, r.acy, r.acz, r.phi}) putTo(out, v);
  putTo(out, r.type);
  for (float v : {r.gx, r.gy, r.gt, r.psf, r.lflat, r.lasel, r.lcsel, r.pl}) putTo(out, v);
}

// Writes the same layout as saveSig, one whole array at a time.
void appendSig(FileSink& out, const SigRecord& r) {
  out.write(r.t.data(), sizeof(float) * r.t.size());
  out.write(r.p.data(), sizeof(float) * r.p.size());
  putTo(out, r.word401);
  out.write(r.tail.data(), sizeof(int32_t) * r.tail.size());
}

void appendEns(FileSink& out, const EnsRecord& r) {
  for (float v : {r.d1, r.d2, r.d3}) putTo(out, v);
}

// The drain copies the writer's bytes and then truncates it, so memory holds at most one row or
// one tail section. close() is the call that reports a failed final write.
void streamCase(const std::string& path, const CaseData& c) {
  FileSink out(path);
  QwkWriter w;
  // Each row is handed on as soon as it is formatted, so the whole file never sits
  // in memory.
  writeCase(w, c, [&](QwkWriter& rows) {
    out.write(rows.bytes().data(), rows.size());
    rows.truncate(0);
  });
  out.close();
}

}  // namespace casewriter
