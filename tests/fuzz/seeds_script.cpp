// Seeds of the event script: every key the map and the point display take from a
// script, the point requests' value lines (inside the footprint, outside it, and
// damaged), the point display's table names, and the forms a list-directed line can
// take. The points come from the case the target runs on (scriptcase.h).
#include <sstream>
#include <string>

#include "fuzzrun.h"
#include "mapview/mapstate.h"
#include "scriptcase.h"

namespace {

std::string lines(std::initializer_list<std::string> ls) {
  std::string out;
  for (const auto& l : ls) out += l + "\n";
  return out;
}

template <class T>
std::string pair(T a, T b, const char* sep = " ") {
  std::ostringstream os;
  os.precision(10);
  os << a << sep << b;
  return os.str();
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

void seeds(const std::filesystem::path& dir) {
  using fuzz::writeSeed;
  const fuzz::scriptcase::Points p = fuzz::scriptcase::points();
  const std::string inside = pair(p.insideX, p.insideY);
  const std::string outside = pair(p.outsideX, p.outsideY);
  const std::string insideLL = pair(p.insideLon, p.insideLat, ", ");

  // The map: layers, zoom and pan, metrics, help, dialogs (all cancelled), tables.
  writeSeed(dir, "end_600", "600\n");
  writeSeed(dir, "end_q", "113");
  writeSeed(dir, "layers", lines({"308", "309", "311", "351", "309", "81"}));
  writeSeed(dir, "zoom_pan", lines({"263", "263", "262", "270", "271", "302", "302", "302", "263", "600"}));
  writeSeed(dir, "metrics", repeat("312\n", 7) + "600\n");
  writeSeed(dir, "help_and_dialogs", lines({"301", "301", "304", "305", "306", "600"}));
  writeSeed(dir, "table_files", lines({"307", "312", "312", "307", "600"}));
  writeSeed(dir, "no_stored_boom_without_cursor", lines({"82", "114", "600"}));

  // The point display from P and L, through its keys; F7 reads the table's name.
  writeSeed(dir, "point_xy_keys",
            lines({"80", inside, "301", "262", "263", "263", "261", "260", "270", "46", "62", "44", "60", "45",
                   "43", "61", "103", "312", "307", "signature.txt", "115", "110", "109", "307", "spectrum.txt",
                   "114", "307", "   rss.txt   ", "84", "306", "27", "600"}));
  writeSeed(dir, "point_counter_sounds",
            lines({"112", inside, "259", "259", "259", "258", "258", "258", "258", "99", "67", "99", "259", "99",
                   "27", "600"}));
  writeSeed(dir, "point_carpet_modes",
            lines({"80", pair(p.carpetX, p.carpetY), "83", "307", "spectrum.txt", "82", "84", "303", "27", "600"}));
  writeSeed(dir, "point_lonlat", lines({"76", insideLL, "116", "103", "27", "108", insideLL, "27", "81"}));
  writeSeed(dir, "point_value_over_two_lines", lines({"80", std::to_string(p.insideX), std::to_string(p.insideY),
                                                      "27", "600"}));
  writeSeed(dir, "point_outside", lines({"80", outside, "dropped 1", "dropped 2", "dropped 3", "600"}));
  writeSeed(dir, "point_outside_script_ends", lines({"80", outside, "1"}));
  writeSeed(dir, "point_script_ends_in_display", lines({"80", inside, "116"}));
  writeSeed(dir, "point_key_line_not_a_number", lines({"80", inside, "t please", "600"}));
  writeSeed(dir, "point_picks", repeat(lines({"80", inside, "27"}), 3) + lines({"309", "600"}));

  // Damaged value lines and names: each ends the run with the failure box.
  writeSeed(dir, "point_bad_value", lines({"80", "east north"}));
  writeSeed(dir, "point_value_missing", "80\n");
  writeSeed(dir, "point_lonlat_bad", lines({"76", "-117.5 x"}));
  writeSeed(dir, "point_table_name_missing", lines({"80", inside, "307"}));

  // Key lines in the forms list-directed input takes, and lines that are no key.
  writeSeed(dir, "key_forms",
            lines({"  308  ", "308,", "", "2*309", "1*", "308/", ",", "/", "-0", "+308", "309 311 trailing",
                   "12.5", "abc", "99999999999999999999", "3*", "'308'", "308\r", "600"}));
  writeSeed(dir, "no_line_end", "308\n309");
  writeSeed(dir, "binary", std::string("\x00\xff\x01\n308\n\x1a\n", 11) + "600\n");
}

// The reads alone take the same scripts, and one that fills the list of picked
// points and goes on past it (too slow for the whole run: a boom display each).
void readsSeeds(const std::filesystem::path& dir) {
  seeds(dir);
  const fuzz::scriptcase::Points p = fuzz::scriptcase::points();
  fuzz::writeSeed(dir, "point_picks_past_full",
                  repeat(lines({"80", pair(p.insideX, p.insideY), "27"}), trx::MAXPICK + 2) + "600\n");
}

fuzz::SeedRegistration reg("script", seeds);
fuzz::SeedRegistration regReads("scriptreads", readsSeeds);

}  // namespace
