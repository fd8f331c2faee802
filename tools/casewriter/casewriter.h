// Builds the binary files of a case for tests, benchmarks and the demo tool:
// the result file (.qwk) record by record or whole, and the signature index,
// signature and ray-direction files (.ind, .sig, .ens). Little-endian throughout.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace casewriter {

// A result file in the making: records appended in order.
class QwkWriter {
 public:
  // A record of single-precision values. `count` is written as given; the value
  // words written are the given values, cut or zero-padded to max(count, 1).
  void record(std::string_view tag, int32_t count, const std::vector<float>& values);
  // The same with the count taken from the values.
  void record(std::string_view tag, const std::vector<float>& values);
  // A "Type" record: 32-bit integers.
  void recordInts(std::string_view tag, const std::vector<int32_t>& values);
  // "RLAT"/"RLON" records: doubles, the count twice the number of values.
  void recordDoubles(std::string_view tag, const std::vector<double>& values);
  // A start or end record (">COOR", "<MET", ...) with count 0 and its one value word.
  void marker(std::string_view tag);
  // The origin section: the ">LONGLAT" record, 8 tag bytes, count 2 and two singles...
  void originSingle(float lon, float lat);
  // ... or count 4 and two doubles.
  void originDouble(double lon, double lat);
  // Anything else, byte for byte.
  void raw(const void* p, std::size_t n);
  void rawInt(int32_t v);
  void rawFloat(float v);
  void rawTag(std::string_view tag);  // 8 characters, blank-padded or cut

  std::size_t size() const { return bytes_.size(); }
  void truncate(std::size_t n) { bytes_.resize(n < bytes_.size() ? n : bytes_.size()); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  void save(const std::string& path) const;

 private:
  std::vector<std::uint8_t> bytes_;
};

// A whole footprint case. Grids are row-major: element (c, r) at (r - 1) * cols + c - 1.
struct CaseData {
  int rows = 0, cols = 0;
  std::vector<float> x, y, z, t, phi;
  std::vector<int32_t> ray;                    // record number * 256 + class
  std::vector<double> lat, lon;                // per ray; empty: no RLAT/RLON records
  std::vector<float> maxp, csel, pl, asel, lfla;
  std::vector<float> trajX, trajY, trajZ, trajT;
  std::vector<std::array<float, 5>> pretraj;   // x, y, z, t, m; empty: no section
  bool markers = false;                        // write a markers section
  std::optional<std::pair<double, double>> origin;  // lon, lat
  bool originAsDouble = true;
};

// Fills every grid with plain values: x = 1000 (c - 1), y = 1000 (r - 1), a
// straight trajectory, ray words of record (r - 1) * cols + c, carpet class, metrics positive.
CaseData simpleCase(int rows, int cols);

// `drain`, when given, is called after every row of the coordinate and metric
// sections and at the end, to take the bytes written so far (it may empty the writer).
void writeCase(QwkWriter& w, const CaseData& c, const std::function<void(QwkWriter&)>& drain = {});
void saveCase(const std::string& path, const CaseData& c);

struct IndRecord {
  float tac = 0, mach = 0, acx = 0, acy = 0, acz = 0, phi = 0;
  int32_t type = 1;
  float gx = 0, gy = 0, gt = 0, psf = 0, lflat = 0, lasel = 0, lcsel = 0, pl = 0;
};
struct SigRecord {
  std::array<float, 200> t{}, p{};
  int32_t word401 = 0;
  std::array<int32_t, 5> tail{};
};
struct EnsRecord {
  float d1 = 0, d2 = 0, d3 = 0;
};

void saveInd(const std::string& path, const std::vector<IndRecord>& recs);
void saveSig(const std::string& path, const std::vector<SigRecord>& recs);
void saveEns(const std::string& path, const std::vector<EnsRecord>& recs);

// An N-wave of 200 points: peak `psf`, duration `dur` seconds, starting at `t0`.
SigRecord nWave(float t0, float dur, float psf);
// The N-wave's shock rise time for a wave of `dur` seconds, and its overpressure `tt`
// seconds after the front shock's foot.
inline float nWaveRise(float dur) { return dur * 0.005f; }
float nWaveAt(float tt, float dur, float psf);

// Writes raw bytes to a file (for truncated or odd files).
void saveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace casewriter

namespace casewriter {

// A binary file written through one buffer of a few megabytes, for cases of
// hundreds of megabytes that should not be built whole in memory first.
// Throws std::runtime_error naming the file when it cannot be created or written.
class FileSink {
 public:
  explicit FileSink(const std::string& path, std::size_t bufferBytes = std::size_t{4} << 20);
  ~FileSink();  // closes without reporting; call close() to learn of a failed write
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  void write(const void* p, std::size_t n);
  void close();
  const std::string& path() const { return path_; }

 private:
  void flush();
  std::string path_;
  std::FILE* f_ = nullptr;
  std::vector<std::uint8_t> buf_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

// One record of .ind, .sig or .ens appended to a sink, laid out as saveInd,
// saveSig and saveEns lay them out.
void appendInd(FileSink& out, const IndRecord& r);
void appendSig(FileSink& out, const SigRecord& r);
void appendEns(FileSink& out, const EnsRecord& r);

// The same bytes as saveCase, written row by row through a sink.
void streamCase(const std::string& path, const CaseData& c);

}  // namespace casewriter
