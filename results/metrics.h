// The six metrics of a footprint, one row each: the only place where their record
// tags, planes, units, names and grid-file texts are written down. The result-file
// reader finds a record's plane here, the map takes the unit and name of the metric
// shown, the table and grid files their texts, and the case writer of the tests the
// tags and the order of its records.
//
// It sits with the reader rather than in trxfoot.h: trxfoot.h holds the sizes and
// channel numbers every part shares, while these rows describe what the result file
// holds and where the reader puts it, and everything that uses them stands on results/.
#pragma once
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "trxfoot.h"

namespace trx {

// The metric planes of METGRID (plane 0 is the working grid of the metric shown).
enum MetricPlane : int {
  MET_PSF = 1,   // maximum overpressure
  MET_DBC = 2,   // C-weighted sound exposure level
  MET_DB = 3,    // peak level, worked out from the maximum overpressure
  MET_PLDB = 4,  // perceived loudness
  MET_DBA = 5,   // A-weighted sound exposure level
  MET_DBE = 6,   // flat-weighted sound exposure level
};

struct Metric {
  MetricPlane plane;
  // The first four characters of its records' tags in the result file's metric
  // section; empty for the peak level, which has no record of its own.
  std::string_view tag;
  bool closesRow;          // its record is the last of a footprint row
  std::string_view unit;   // five characters, a blank first: legend, dialogs, file names
  std::string_view name;   // twenty characters: the legend
  float gridMin;           // the smallest value the grid files write
  std::string_view gridUnit;  // the unit word of the grid files
  std::string_view gridText;  // the description of the grid files
};

inline constexpr std::array<Metric, NMETRICS> kMetrics = {{
    {MET_PSF, "MAXP", false, " psf ", "Max Overpressure    ", 0.01f, "psf", "Max Overpressure"},
    {MET_DBC, "CSEL", true, " dBC ", "C Weighted SEL      ", 30.0f, "dB", "CEXP"},
    {MET_DB, "", false, " dB  ", "Peak Level          ", 30.0f, "dB", "Peak Level"},
    {MET_PLDB, "PL  ", false, " PLdB", "Loudness            ", 30.0f, "PLdB", "Loudness"},
    {MET_DBA, "ASEL", false, " dBA ", "A Weighted SEL      ", 30.0f, "dB", "SEL"},
    {MET_DBE, "LFLA", false, " dBE ", "Flat SEL            ", 30.0f, "dBE", "Flat SEL"},
}};

// Metric 1..NMETRICS.
constexpr const Metric& metric(int k) { return kMetrics[static_cast<std::size_t>(k - 1)]; }

// The metric whose records carry this tag (8 characters); nullptr for any other.
inline const Metric* metricOfTag(const char* tag8) {
  for (const Metric& m : kMetrics)
    if (!m.tag.empty() && std::memcmp(tag8, m.tag.data(), m.tag.size()) == 0) return &m;
  return nullptr;
}

static_assert([] {
  int closing = 0;
  for (std::size_t k = 0; k < kMetrics.size(); ++k) {
    const Metric& m = kMetrics[k];
    if (m.plane != static_cast<int>(k) + 1 || m.unit.size() != 5 || m.unit[0] != ' ' || m.name.size() != 20) return false;
    if (!m.tag.empty() && m.tag.size() != 4) return false;
    if (m.closesRow && m.tag.empty()) return false;
    closing += m.closesRow ? 1 : 0;
  }
  return closing == 1;
}());

}  // namespace trx
