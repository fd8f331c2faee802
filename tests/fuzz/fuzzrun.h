// What every fuzz target shares: a recording host in place of the screen, the
// program's dialog tables handed to the kit, standard output thrown away, a scratch
// working directory of its own, and the program's end (a fatal stop or an
// input/output failure box) taken as a normal outcome of a run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "mapview/mapstate.h"
#include "tests/recordinghost/recording_host.h"

namespace fuzz {

// Sets everything up on the first call; every call clears the host's log, so that a
// long run does not grow it, and puts the run's state back as at the program's start
// (trx::resetRunState), so that no input depends on what an earlier one left; the
// footprint tables and the kit stay as they are. Returns the host.
kit::RecordingHost& setUp();

// Writes the input as the file `name` in the working directory.
void writeInput(const std::string& name, const uint8_t* data, std::size_t size);

// The map state as the program's start leaves it for the case CASE in the working
// directory, set on the fresh state that setUp leaves: its file names, its first
// title, the track, isopemps and contours shown. Targets set what their input decides
// on top of it.
trx::MapState& caseState();

// Runs f. Returns the exit status when f ends the program, -1 when it returns.
// Every channel is closed afterwards either way.
int run(const std::function<void()>& f);

}  // namespace fuzz

// ---- seeds ----
// Each target's seed writer registers itself under the target's name; fuzz_seeds DIR
// calls every writer with DIR/<name>, a directory that exists.
namespace fuzz {

using SeedWriter = void (*)(const std::filesystem::path& dir);
struct SeedRegistration {
  SeedRegistration(const char* target, SeedWriter writer);
};
// Writes bytes as a seed file `name` in dir.
void writeSeed(const std::filesystem::path& dir, const std::string& name, const std::string& bytes);

}  // namespace fuzz
