// Input/output failure numbers. Every read or write failure of the program ends it
// with the input/output error box naming the number, the channel and the file, and
// the process exits with the number as its status. Listed in the README.
#pragma once

namespace rt {

enum class Failure : int {
  OpenFailed = 31,         // the file cannot be opened or created
  ReadFailed = 32,         // the system reported an error while reading
  WriteFailed = 33,        // the system reported an error while writing (disk full, ...)
  EndOfFile = 34,          // the file ended before the data the program needed
  BadNumber = 35,          // a field or item cannot be read as a number
  RecordBeyondEnd = 36,    // a record number past the end of a direct-access file
  NotOpen = 37,            // a channel was used without a file open on it
};

// Short English description of a failure number ("end of file", ...).
const char* failureText(Failure f);

}  // namespace rt
