// Process-level services of the program: command-line arguments, standard output,
// and the ways the program ends (normal end, fatal stop, input/output failure).
#pragma once
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/runtime/failures.h"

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

// The stop box and the end of whatever shows it, handed down by the layer above (the
// kit hands its message box and its shut-down when a host is installed or it starts),
// since the runtime itself shows nothing. The box gets the text and the caption; with
// none handed down the box goes to standard error as "caption: text", a carriage
// return (or CR LF) ending a line there. The shut-down runs last, just before the
// process ends; with none, nothing runs.
void setFailureBox(std::function<void(const std::string& text, const std::string& caption)> box);
void setShutdown(std::function<void()> shutdown);

// The box as written where nobody can answer it: caption, ": ", the text, a new line;
// a carriage return in the text (with or without a line feed) starts a new line.
void writeBox(std::ostream& os, const std::string& caption, const std::string& text);
// The box text with its line breaks as "\n": "\r\n", "\r" and "\n" each give one.
std::string boxLines(const std::string& text);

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

// Runs the writers at once, each on a thread of its own, and returns when every one
// has ended. Each writes channels of its own and changes nothing that another reads;
// none shows anything. A failure in a writer that would end the program through
// ioFailure ends that writer instead, and the writers after it in the list stop at
// their next write; once all have ended, the failure of the earliest writer in the
// list that failed is reported here, on the calling thread, through ioFailure's box
// (the program ends as it would have with the writers run one after another), after
// `beforeReport` has run (to drop what the writers made). Anything else a writer throws
// is thrown again here, after `beforeReport` too. One writer runs on the caller.
void runWriters(const std::vector<std::function<void()>>& writers,
                const std::function<void()>& beforeReport = nullptr);
// For the channels' writes: in a writer of runWriters after one before it in the list
// has failed, ends the writer at once; elsewhere nothing.
void writerCheckpoint();

// Asks the system to back the memory from p to p + n with large pages where it can:
// a hint for the large static tables, which a big case fills whole, so that their
// first touch takes a few hundred page faults instead of tens of thousands. Only the
// whole large pages inside the range are advised; it changes nothing else, and where
// the system has no such pages nothing at all.
void adviseLargePages(void* p, std::size_t n);

}  // namespace rt
