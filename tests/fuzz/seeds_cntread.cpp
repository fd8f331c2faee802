// Seeds of the contour reader: files as the tracer writes them (through its own record
// writers and from a traced grid), each with the room byte in front, and damaged ones
// that reach the reader's failures.
#include <cmath>
#include <string>
#include <vector>

#include "contour/cntrace.h"
#include "fuzzrun.h"
#include "platform/runtime/channels.h"
#include "trxfoot.h"

namespace {

// Room bytes of fuzz_cntread.cpp: none, 2 points, 3, 100, the map's 2176.
constexpr char ROOM0 = 0, ROOM2 = 2, ROOM3 = 4, ROOM100 = 11, ROOMMAP = 12;

std::string header(float level, int id, int n) {
  std::string rec;
  trx::cntHeaderRecord(rec, level, id, n);
  return rec + "\n";
}

std::string points(int n, float x0 = 0.0f) {
  std::string out, rec;
  for (int k = 0; k < n; ++k) {
    trx::cntPointRecord(rec, x0 + 0.01f * k, 5.0f - 0.02f * k);
    out += rec + "\n";
  }
  return out;
}

std::string polyline(float level, int id, int n) { return header(level, id, n) + points(n); }

// A smooth hill traced at two levels, as the map writes its scratch file.
std::string traced() {
  const int nx = 9, ny = 10;
  std::vector<float> g(static_cast<std::size_t>(nx * ny));
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) g[static_cast<std::size_t>((j - 1) * nx + i - 1)] =
        static_cast<float>(10.0 - std::hypot(i - 5.0, j - 5.5));
  rt::openScratch(trx::CH_AUX);
  const float levels[] = {8.0f, 6.0f, 3.0f};
  for (int k = 0; k < 3; ++k)
    trx::CNTRACE(g.data(), nx, ny, nx, ny, 0, 0, 5, 5, &levels[k], 1, k + 1, trx::CH_AUX);
  rt::rewindChannel(trx::CH_AUX);
  std::string out, line;
  while (rt::readLine(trx::CH_AUX, line)) out += line + "\n";
  rt::closeChannel(trx::CH_AUX);
  return out;
}

void seeds(const std::filesystem::path& dir) {
  using fuzz::writeSeed;
  const std::string two = polyline(1.5f, 1, 4) + polyline(1.5f, 1, 3) + polyline(2.5f, 2, 5);
  writeSeed(dir, "empty", std::string(1, ROOMMAP));
  writeSeed(dir, "no_room", ROOM0 + two);
  writeSeed(dir, "same_and_new_ids", ROOMMAP + two);
  writeSeed(dir, "pieces_of_2", ROOM2 + two);
  writeSeed(dir, "pieces_of_3", ROOM3 + polyline(1.0f, 1, 7) + polyline(1.0f, 2, 2));
  // Longer than the room: with 100 points (the map's own 2176 takes the same path, but
  // a line longer than that would make every input of the run some 50 KB long).
  writeSeed(dir, "long_line", ROOM100 + polyline(4.0f, 3, 250) + polyline(4.0f, 3, 2));
  writeSeed(dir, "zero_points", ROOM3 + header(1.0f, 1, 0) + header(1.0f, 1, 0) + polyline(1.0f, 2, 2));
  writeSeed(dir, "traced", ROOMMAP + traced());
  writeSeed(dir, "traced_small_room", ROOM3 + traced());
  writeSeed(dir, "level_asterisks", ROOMMAP + header(12345678.0f, 3, 2) + points(2));
  writeSeed(dir, "crlf", ROOMMAP + std::string("     1.500    1    2\r\n   0.10000   0.20000\r\n   0.30000   0.40000"));
  writeSeed(dir, "short_records", ROOM2 + std::string("    1    3\n 1\n\n   2.5   3.5\n"));
  // Damaged: the file ends inside a line, a point that is not numbers, a header that
  // is not numbers (first and as the look-ahead), a negative count.
  writeSeed(dir, "ends_inside", ROOMMAP + header(1.0f, 1, 5) + points(2));
  writeSeed(dir, "bad_point", ROOM3 + header(1.0f, 1, 2) + points(1) + "   ***************\n");
  writeSeed(dir, "bad_header", ROOMMAP + std::string("     1.500  abc    1\n") + points(1));
  writeSeed(dir, "bad_lookahead", ROOMMAP + polyline(1.0f, 1, 1) + "     1.500    1  x 1\n");
  writeSeed(dir, "negative_count", ROOMMAP + std::string("     1.500    1   -3\n") + points(3));
}

fuzz::SeedRegistration reg("cntread", seeds);

}  // namespace
