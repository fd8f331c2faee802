// Process-level services of the program: command-line arguments, standard output,
// and the ways the program ends (normal end, fatal stop, input/output failure).
#pragma once
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/failures.h"

namespace rt {

// Command-line arguments after the program's name; argument(1) is the first.
void setArguments(int argc, const char* const* argv);
void setArguments(const std::vector<std::string>& args);  // for tests: args only, no program name
int argumentCount();
std::string argument(int i);  // "" when there is no such argument

// Standard output of the program's own messages (tests may point it elsewhere).
std::ostream& stdOut();
void setStdOut(std::ostream* os);  // nullptr: back to std::cout

// How the process ends. The default hook calls std::exit; tests install one that
// throws ProgramEnded so that a stop can be asserted in-process.
struct ProgramEnded {
  int status;
};
void setExitHook(std::function<void(int)> hook);  // empty function: std::exit

// Closes every channel and ends the program with the status.
[[noreturn]] void endProgram(int status);

// The fatal stop: a modal box captioned "STOP message" shows the text (an empty
// or blank text shows no box), every file is closed and the program ends with `status`.
[[noreturn]] void fatalStop(const std::string& text, int status = 0);

// The input/output error box: failure number, channel and file name; the program
// ends with the failure number as its exit status.
[[noreturn]] void ioFailure(Failure f, int channel);
[[noreturn]] void ioFailure(Failure f, int channel, const std::string& detail);
// The same box for a file refused before it is opened on the channel: the channel and
// the file as they would have been.
[[noreturn]] void ioFailure(Failure f, int channel, const std::string& file, const std::string& detail);
// The same box for a file written outside the channels (the kit's hardcopy output):
// failure number, the file's name and what the system said.
[[noreturn]] void ioFailureFile(Failure f, const std::string& file, const std::string& detail);

// Asks the system to back the memory from p to p + n with large pages where it can:
// a hint for the large static tables, which a big case fills whole, so that their
// first touch takes a few hundred page faults instead of tens of thousands. Only the
// whole large pages inside the range are advised; it changes nothing else, and where
// the system has no such pages nothing at all.
void adviseLargePages(void* p, std::size_t n);

}  // namespace rt
