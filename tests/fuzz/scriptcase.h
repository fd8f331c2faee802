// The case the event-script target runs on, and what its seeds need to know of it: a
// small demo case with signatures and a geographic origin, an overlay with markers and
// a line (so that End has a box to zoom to), and the sound files the point display
// plays when they are there.
#pragma once
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "democase.h"

namespace fuzz::scriptcase {

constexpr const char* CASENAME = "DEMO";
constexpr const char* SCRIPTFILE = "events.scr";

inline democase::Case demo() {
  democase::Params p;
  p.rows = 24;
  p.rays = 9;
  return democase::makeDemoCase(p);
}

// Points of the case for the seeds: the ground x, y (feet) and longitude, latitude of
// the middle ray of the middle row (where the footprint folds: several booms), of a
// row before the fold (one boom), and a point far outside the footprint.
struct Points {
  float insideX = 0, insideY = 0;
  double insideLon = 0, insideLat = 0;
  float carpetX = 0, carpetY = 0;
  float outsideX = 0, outsideY = 0;
};

inline Points points() {
  const democase::Case c = demo();
  auto at = [&](int row) { return static_cast<std::size_t>((row - 1) * c.data.cols + c.data.cols / 2); };
  const std::size_t i = at(c.data.rows / 2), k = at(3);
  Points p;
  p.insideX = c.data.x[i];
  p.insideY = c.data.y[i];
  p.insideLon = c.data.lon[i];
  p.insideLat = c.data.lat[i];
  p.carpetX = c.data.x[k];
  p.carpetY = c.data.y[k];
  p.outsideX = p.insideX - 5.0e6f;  // west of x = 0 too
  p.outsideY = p.insideY - 5.0e6f;
  return p;
}

// Writes the case's files into dir.
inline void writeCase(const std::filesystem::path& dir) {
  const democase::Case c = demo();
  democase::saveDemoCase(c, dir.string(), CASENAME);
  const Points p = points();
  std::ofstream corr(dir / "corr.txt", std::ios::binary);
  corr << democase::ORIGIN_LAT << ' ' << democase::ORIGIN_LON << "\n"
       << "2\n"
       << p.insideLat << ' ' << p.insideLon << " 3\n"
       << p.insideLat + 0.01 << ", " << p.insideLon - 0.01 << ", 41\n"
       << "route\n3\n"
       << p.insideLat - 0.02 << ' ' << p.insideLon - 0.02 << "\n"
       << p.insideLat << ' ' << p.insideLon << "\n"
       << p.insideLat + 0.02 << ' ' << p.insideLon + 0.03 << "\n";
  // The point display only asks whether these exist; the recording host plays nothing.
  for (const char* wav : {"expshrt.wav", "explode.wav", "splish.wav", "bubble.wav", "whoosh.wav"})
    std::ofstream(dir / wav, std::ios::binary) << "RIFF";
}

}  // namespace fuzz::scriptcase
