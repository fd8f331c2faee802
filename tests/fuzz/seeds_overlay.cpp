// Seeds of the overlay: overlays about the demo generator's origin (its track and the
// corners of its footprint as lines), in both marker forms, with and without the
// origin file and the result file's origin; past every table; and broken files.
#include <cstdio>
#include <string>

#include "democase.h"
#include "fuzzrun.h"
#include "overlayflags.h"
#include "trxfoot.h"

namespace {

std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6f", v);
  return b;
}

// A point at (x, y) feet from the demo case's origin, as latitude and longitude.
std::string latLon(double x, double y, const char* sep = " ") {
  const double lat = democase::ORIGIN_LAT + y / democase::FEET_PER_DEGREE;
  const double lon = democase::ORIGIN_LON + x / democase::FEET_PER_DEGREE;
  return num(lat) + sep + num(lon);
}

// An overlay of `markers` markers (in the counted form) and `lines` lines of `points` points.
std::string overlayText(int markers, int lines, int points) {
  std::string s = latLon(0, 0) + "\n" + std::to_string(markers) + "\n";
  for (int j = 1; j <= markers; ++j) s += latLon(1000.0 * j, -500.0 * j) + " " + std::to_string(j % 45) + "\n";
  for (int i = 1; i <= lines; ++i) {
    s += "line " + std::to_string(i) + "\n" + std::to_string(points) + "\n";
    for (int k = 1; k <= points; ++k) s += latLon(2000.0 * k, 3000.0 * i) + "\n";
  }
  return s;
}

void seed(const std::filesystem::path& dir, const std::string& name, std::uint8_t flags,
          const std::string& corr, const std::string& org = "") {
  fuzz::writeSeed(dir, name, fuzz::joinOverlayInput(flags, org, corr));
}

void seeds(const std::filesystem::path& dir) {
  const std::string org = num(democase::ORIGIN_LON) + ", " + num(democase::ORIGIN_LAT) + "\n";
  const std::string track = overlayText(3, 2, 4);
  for (std::uint8_t flags = 0; flags < 4; ++flags)
    seed(dir, "track_" + std::to_string(flags), flags, track, org);

  // The one marker of a line with a point; commas and blank lines between values; a
  // line of no points and one of a negative count; a name line with anything on it.
  seed(dir, "single_marker", 0,
       latLon(0, 0, ", ") + "\n" + latLon(100, 100) + " 7\n" + "coast, west\n2\n" + latLon(0, 0, ",") +
           "\n\n" + latLon(5000, 0) + "\n" + "empty\n0\n" + "negative\n-3\n" + "'quoted name'\n1\n" +
           latLon(1, 1) + " extra values 9 9\n");
  seed(dir, "repeat_counts", 0, "2*0.0\n1\n3*34.9\n\n");
  seed(dir, "huge", 0, "1e300 -1e300\n1\n1e308 -1e308 2147483647\nname\n2\n1e38 1e38\n-1e38 -1e38\n");
  seed(dir, "slash", 0, "34.9 /\n0\nx\n1\n34.9 -117.8\n");

  // Past the tables: markers, lines and points.
  seed(dir, "many_markers", 0, overlayText(trx::OVLMARKS + 3, 1, 2));
  seed(dir, "many_lines", 0, overlayText(0, trx::OVLLINES + 2, 2));
  seed(dir, "long_line", 0, overlayText(0, 1, trx::OVLPOINTS + 4));

  // Broken files: no marker part, a count that is not a number, a marker line short of
  // its values, a file that ends inside a line's points, an origin file that does not read.
  seed(dir, "origin_only", 0, latLon(0, 0) + "\n");
  seed(dir, "bad_count", 0, latLon(0, 0) + "\nmany\n");
  seed(dir, "short_marker", 0, latLon(0, 0) + "\n1\n34.9\n");
  seed(dir, "bad_marker", 0, latLon(0, 0) + "\n1\n34.9 -117.8 star\n");
  seed(dir, "cut_line", 0, latLon(0, 0) + "\n0\nname\n3\n" + latLon(1, 1) + "\n");
  seed(dir, "bad_point_count", 0, latLon(0, 0) + "\n0\nname\n2.5\n");
  seed(dir, "bad_origin_file", fuzz::OVLFLAG_ORIGINFILE, track, "west, north\n");
  seed(dir, "empty_origin_file", fuzz::OVLFLAG_ORIGINFILE, track, "");
  seed(dir, "bad_origin", 0, "north west\n0\n");
  seed(dir, "empty", 0, "");
  seed(dir, "no_overlay", fuzz::OVLFLAG_NOOVERLAY, "");
}

fuzz::SeedRegistration reg("overlay", seeds);

}  // namespace
