#include "results/readqp.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "platform/runtime/channels.h"
#include "platform/runtime/fixedcol.h"
#include "platform/runtime/runtime.h"
#include "results/foottables.h"
#include "results/metrics.h"

static_assert(std::endian::native == std::endian::little, "the result files are little-endian");

namespace trx {

namespace {

// One record of the result file: tag, count and the value words that fit the buffer.
struct QwkRecord {
  char QWKTAG[8];
  int32_t count = 0;
  float QWKBUF[QWKBUFWORDS];  // value words as read; integer records are copied out bytewise

  bool tagIs(const char* prefix, std::size_t n) const { return std::memcmp(QWKTAG, prefix, n) == 0; }
  int stored() const { return std::clamp(count, 0, QWKBUFWORDS); }  // values held in QWKBUF
  const float* floats() const { return QWKBUF; }
};

// Reads the next record. False at the end of the file, wherever in the record it
// falls. Value words past the buffer (a record the buffer cannot hold) are read and
// dropped, so the next record is still found where it starts.
bool nextRecord(QwkRecord& rec) {
  unsigned char head[12];
  if (!rt::readBytes(CH_RESULT, head, sizeof head)) return false;
  std::memcpy(rec.QWKTAG, head, 8);
  std::memcpy(&rec.count, head + 8, 4);
  const int64_t words = std::max<int64_t>(rec.count, 1);
  const int64_t inBuffer = std::min<int64_t>(words, QWKBUFWORDS);
  if (!rt::readBytes(CH_RESULT, rec.QWKBUF, static_cast<std::size_t>(inBuffer) * 4)) return false;
  for (int64_t left = words - inBuffer; left > 0;) {
    const int64_t chunk = std::min<int64_t>(left, QWKBUFWORDS);
    float sink[1024];
    for (int64_t done = 0; done < chunk;) {
      const int64_t part = std::min<int64_t>(chunk - done, 1024);
      if (!rt::readBytes(CH_RESULT, sink, static_cast<std::size_t>(part) * 4)) return false;
      done += part;
    }
    left -= chunk;
  }
  return true;
}

void writeStatusFile(int code, const int* counts) {
  rt::openReplacement(CH_STATUS, STATUSFILE);
  rt::writeLine(CH_STATUS, fixedcol::formatText("(1X,I1)", {code}));
  if (counts) rt::writeLine(CH_STATUS, fixedcol::formatText("(3I12)", {counts[0], counts[1], counts[2]}));
  rt::closeChannel(CH_STATUS);
}

// A result-file error is a failure of the run: the exit status is its code, so that a
// batch caller sees it.
[[noreturn]] void formatError(int code, const char* message, const char* stopText) {
  rt::stdOut() << message << '\n';
  writeStatusFile(code, nullptr);
  rt::fatalStop(stopText, code);
}

[[noreturn]] void countError(int code, const char* section, int cx, int cy, int c3, const char* stopText) {
  std::ostream& out = rt::stdOut();
  out << " Error condition\n" << section << '\n';
  out << fixedcol::formatText("(' X counter =',I5,'  Y counter =',I5,'  Z counter =',I5)", {cx, cy, c3})
      << '\n';
  const int counts[3] = {cx, cy, c3};
  writeStatusFile(code, code == QP_PRETCOUNTS ? counts : nullptr);
  rt::fatalStop(stopText, code);
}

// The prompt is shown but never waited for: the program has no console to answer it
// from, and a batch run must not hang on it.
[[noreturn]] void limitError(int code) {
  std::ostream& out = rt::stdOut();
  out << fixedcol::formatText("(1X,A,I5)", {std::string("Fatal problem:  Too many time steps; cannot exceed"),
                                           MAXSTEPS})
      << '\n';
  out << " Please change the TRJ file to comply with this limit.\n";
  out << "Press any key to continue ....\n";
  writeStatusFile(code, nullptr);
  rt::fatalStop(" ", code);
}

float peakLevel(float p) { return p > 0.0f ? 20.0f * std::log10(p) + 127.6f : 0.0f; }

// Values 1..count of a record into a row of 365: what does not fit is not stored.
int rowValues(const QwkRecord& rec) { return std::min(rec.stored(), MAXRAYS); }

int32_t truncToInt(float v) {
  // Out of the integer range the levels are not defined by the file; saturate.
  if (!(v > static_cast<float>(INT_MIN))) return INT_MIN;
  if (!(v < static_cast<float>(INT_MAX))) return INT_MAX;
  return static_cast<int32_t>(v);
}

void defaultLevels(FootTables& T) {
  const int nrows = std::min(T.TRAJPTS.dim.NROWS, MAXSTEPS);
  const int ncols = std::min(T.TRAJPTS.dim.NCOLS, MAXRAYS);
  for (int k = 1; k <= NMETRICS; ++k) {
    float largest = 0.0f, smallest = 100000.0f;
    const FootGrid& g = T.METGRID[k];
    for (int r = 1; r <= nrows; ++r) {
      const float* row = g.row(r);
      for (int c = 0; c < ncols; ++c) {
        const float v = row[c];
        // An infinity is passed over like a value that is not a number: no level can
        // be made from it, and the contours take it as missing.
        if (v > 0.0f && v <= FLT_MAX) {
          smallest = std::min(smallest, v);
          largest = std::max(largest, v);
        }
      }
    }
    const int64_t imin = truncToInt(smallest * 10.0f);
    if (largest * 10.0f < 2147483648.0f) {
      const int64_t imax = truncToInt(largest * 10.0f);
      const int64_t step = (imax - imin) / 5;
      for (int j = 1; j <= NLEVELS; ++j)
        T.LEVELS(j, k) = static_cast<float>(imax - (6 - j) * step) * 0.1f;
    } else {
      // Tenths beyond the 32-bit range (a largest value from about 2.1e8 on): the same
      // steps counted in double precision, so that the levels still follow the values.
      const double imax = std::trunc(static_cast<double>(largest) * 10.0);
      const double step = std::trunc((imax - static_cast<double>(imin)) / 5.0);
      for (int j = 1; j <= NLEVELS; ++j)
        T.LEVELS(j, k) = static_cast<float>(std::min((imax - (6 - j) * step) * 0.1, static_cast<double>(FLT_MAX)));
    }
  }
}

// The end of the reading: no origin, channel closed.
void finishWithoutOrigin(FootTables& T) {
  T.GEOORIG.OLON = NOORIGIN;
  T.GEOORIG.OLAT = NOORIGIN;
  rt::closeChannel(CH_RESULT);
}

void checkTrajectory(FootTables& T, int cx, int cy, int cz) {
  if (cx != cy || cx != cz)
    countError(QP_TRAJCOUNTS, " Mismatch in trajectory section", cx, cy, cz, " ERROR IN SUBROUTINE READQPT");
  T.TRAJPTS.NTRAJ = std::max(cx, 0);
}

void checkPretrajectory(FootTables& T, int cx, int cy, int c3) {
  if (cx != cy || cx != c3)
    countError(QP_PRETCOUNTS, " Mismatch in pre-traj section", cx, cy, c3, " ERROR IN SUBROUTINE READQP");
  // The table holds 8000 steps: a longer section keeps its first 8000.
  T.PRETAB.NPRET = std::clamp(cx, 0, MAXSTEPS);
}

// The file ended before the trajectory section: what was read stands.
void endBeforeTrajectory(FootTables& T) {
  checkTrajectory(T, 0, 0, 0);
  T.PRETAB.NPRET = 0;
  finishWithoutOrigin(T);
}

}  // namespace

void READQP(bool& GEOOK) {
  FootTables& T = footTables();
  static QwkRecord rec;  // 40 KB: kept off the stack
  std::fill_n(T.METGRID[0].data(), MAXRAYS * MAXSTEPS, 0.0f);

  // Coordinate section.
  if (!nextRecord(rec)) return endBeforeTrajectory(T);
  if (!rec.tagIs(">COOR", 5)) formatError(QP_COORDTAG, " Error reading COORDINATE SECTION record", " ERROR IN SUBROUTINE READQP");
  int r = 1;
  for (;;) {
    if (!nextRecord(rec)) return endBeforeTrajectory(T);
    if (rec.tagIs("<COOR", 5)) break;
    // A row holds 365 rays; a longer record keeps what fits, and a negative count gives
    // no columns, as it gives no points to the trajectory.
    T.TRAJPTS.dim.NCOLS = T.FOOTXY.dim.NCOLS = std::clamp(rec.count, 0, MAXRAYS);
    const int n = rowValues(rec);
    const bool inTable = r <= MAXSTEPS;
    FootGrid* target = nullptr;
    if (rec.tagIs("X G ", 4)) target = &T.FOOTXY.XGRID;
    else if (rec.tagIs("Y G ", 4)) target = &T.FOOTXY.YGRID;
    else if (rec.tagIs("Z G ", 4)) target = &T.FOOTXY.ZGRID;
    else if (rec.tagIs("T G ", 4)) target = &T.FOOTXY.TGRID;
    else if (rec.tagIs("Phi ", 4)) target = &T.FOOTXY.PHIGRID;
    if (target && inTable) std::memcpy(target->row(r), rec.QWKBUF, static_cast<std::size_t>(n) * 4);
    if (rec.tagIs("Type", 4) && inTable) std::memcpy(T.FOOTXY.RAYGRID.row(r), rec.QWKBUF, static_cast<std::size_t>(n) * 4);
    if (rec.tagIs("RLON", 4)) GEOOK = true;
    if (rec.tagIs("Phi ", 4)) {
      if (r > MAXSTEPS) limitError(QP_COORDROWS);
      ++r;
    }
  }
  T.TRAJPTS.dim.NROWS = T.FOOTXY.dim.NROWS = r - 1;

  // Metric section.
  if (!nextRecord(rec)) return endBeforeTrajectory(T);
  if (!rec.tagIs(">METRIC ", 8)) formatError(QP_METRICTAG, " Error reading METRICS SECTION record", " ERROR IN SUBROUTINE READQP");
  int m = 1;
  for (;;) {
    if (!nextRecord(rec)) return endBeforeTrajectory(T);
    if (rec.tagIs("<MET", 4)) break;
    const int n = rowValues(rec);
    const bool inTable = m <= MAXSTEPS;
    const float* v = rec.floats();
    const Metric* metric = metricOfTag(rec.QWKTAG);
    if (!metric) continue;
    if (inTable) std::memcpy(T.METGRID[metric->plane].row(m), v, static_cast<std::size_t>(n) * 4);
    if (metric->plane == MET_PSF && inTable) {
      // The overpressure is also the first working grid, and gives the peak level.
      std::memcpy(T.METGRID[0].row(m), v, static_cast<std::size_t>(n) * 4);
      float* peak = T.METGRID[MET_DB].row(m);
      for (int c = 0; c < n; ++c) peak[c] = peakLevel(v[c]);
    }
    if (metric->closesRow) {
      if (m > MAXSTEPS) limitError(QP_METRICROWS);
      ++m;
    }
  }
  defaultLevels(T);

  // Trajectory section.
  if (!nextRecord(rec)) return endBeforeTrajectory(T);
  if (!rec.tagIs(">TRAJ", 5)) formatError(QP_TRAJTAG, " Error reading TRAJECTORY SECTION record", " ERROR IN SUBROUTINE READQP");
  int cx = 0, cy = 0, cz = 0;
  bool more = true;
  for (;;) {
    if (!nextRecord(rec)) {
      more = false;
      break;
    }
    if (rec.count > MAXSTEPS) limitError(QP_TRAJCOUNT);
    if (rec.tagIs("<TRAJ", 5)) break;
    const std::size_t bytes = static_cast<std::size_t>(rec.stored()) * 4;
    if (rec.tagIs("X T ", 4)) std::memcpy(T.TRAJPTS.XTRAJ, rec.QWKBUF, bytes), cx = rec.count;
    else if (rec.tagIs("Y T ", 4)) std::memcpy(T.TRAJPTS.YTRAJ, rec.QWKBUF, bytes), cy = rec.count;
    else if (rec.tagIs("Z T ", 4)) std::memcpy(T.TRAJPTS.ZTRAJ, rec.QWKBUF, bytes), cz = rec.count;
    else if (rec.tagIs("T T ", 4)) std::memcpy(T.TRAJPTS.TTRAJ, rec.QWKBUF, bytes);
  }
  checkTrajectory(T, cx, cy, cz);
  T.PRETAB.NPRET = 0;
  if (!more || !nextRecord(rec)) return finishWithoutOrigin(T);

  // Pre-trajectory section.
  if (rec.tagIs(">PRET", 5)) {
    int px = 0, py = 0, p3 = 0;
    for (;;) {
      if (!nextRecord(rec)) {
        checkPretrajectory(T, px, py, p3);
        return finishWithoutOrigin(T);
      }
      if (rec.tagIs("<PRET", 5)) break;
      if (std::memcmp(rec.QWKTAG + 2, "GEO", 3) == 0) continue;
      int field = 0;
      switch (rec.QWKTAG[0]) {
        case 'X': field = 1, px = rec.count; break;
        case 'Y': field = 2, py = rec.count; break;
        case 'Z': field = 3, p3 = rec.count; break;
        case 'T': field = 4, p3 = rec.count; break;
        case 'M': field = 5, p3 = rec.count; break;
        default: break;
      }
      if (!field) continue;
      const int n = std::min(rec.stored(), MAXSTEPS);
      const float* v = rec.floats();
      for (int s = 1; s <= n; ++s) T.PRETAB.at(field, s) = v[s - 1];
    }
    checkPretrajectory(T, px, py, p3);
    if (!nextRecord(rec)) return finishWithoutOrigin(T);
  }

  // Markers section: read past, contents unused.
  if (rec.tagIs(">MARKERS", 8)) {
    for (int i = 0; i < 4; ++i)
      if (!nextRecord(rec)) return finishWithoutOrigin(T);
  }

  // Origin section.
  T.GEOORIG.OLON = NOORIGIN;
  T.GEOORIG.OLAT = NOORIGIN;
  if (rec.tagIs(">LONGLAT", 8)) {
    unsigned char head[12];
    if (rt::readBytes(CH_RESULT, head, sizeof head)) {
      int32_t count;
      std::memcpy(&count, head + 8, 4);
      if (count == 2) {
        float v[2];
        if (!rt::readBytes(CH_RESULT, v, sizeof v)) rt::ioFailure(rt::Failure::EndOfFile, CH_RESULT);
        T.GEOORIG.OLON = v[0], T.GEOORIG.OLAT = v[1];
        T.GEOORIG.LON0 = v[0], T.GEOORIG.LAT0 = v[1];
      } else {
        double v[2];
        if (!rt::readBytes(CH_RESULT, v, sizeof v)) rt::ioFailure(rt::Failure::EndOfFile, CH_RESULT);
        T.GEOORIG.LON0 = v[0], T.GEOORIG.LAT0 = v[1];
        T.GEOORIG.OLON = static_cast<float>(v[0]), T.GEOORIG.OLAT = static_cast<float>(v[1]);
      }
    }
  }
  rt::closeChannel(CH_RESULT);
}

}  // namespace trx
