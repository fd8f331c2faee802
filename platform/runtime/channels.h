// Numbered channels: each remembers the file it was opened on, so that any failure
// can name it. Reads and writes that fail end the program through rt::ioFailure.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/newfile.h"

namespace rt {

constexpr int MAXCHANNEL = 99;

enum class Access {
  Stream,   // bytes from the start of the file, in order
  Direct,   // fixed-length binary records read by number (1-based)
  Text,     // lines of text, read or written in order
};

// Opens an existing file for reading, or creates it empty when it does not exist
// (the program's rule for its inputs). `recordBytes` is the record length of
// Direct access. The name is matched without regard to case when the exact name is
// not there (see resolvePath).
void openInput(int ch, const std::string& name, Access access, int recordBytes = 0);

// Opens a text file that replaces `name` whole, or not at all, through the program's
// one writer of files (NewFile): the lines go to a new file, and only closeChannel, once
// every line is written and on the disk, puts it in place of `name`. A failure at any
// point, or a program end without closeChannel, leaves `name` as it was. A name that
// leads to one of the case's inputs is refused (Failure::OpenFailed, the box saying so);
// every other failure is told with the system's reason. `ownInput`: the case's settings
// file, the one input the program itself keeps up.
void openReplacement(int ch, const std::string& name, bool ownInput = false);

// Files replaced together: while a set holds a channel, closing a replacement on it
// writes its new file whole and to the disk but does not put it in place. commit() puts
// every one of them in place together (NewFile::putAllInPlace): a failure at an open,
// a write or a close leaves every earlier file as it was. A set that ends without
// commit, like the program's end, drops the new files it holds. Made and committed on
// one thread; the writers of runWriters may open, write and close its channels.
class ReplacementSet {
 public:
  explicit ReplacementSet(std::initializer_list<int> channels);
  ~ReplacementSet();
  ReplacementSet(const ReplacementSet&) = delete;
  ReplacementSet& operator=(const ReplacementSet&) = delete;
  void commit();
  // Drops every new file of the set's channels, written whole or not, and closes the
  // channels that wrote them.
  void drop();

 private:
  std::vector<int> channels_;
};

// For tests: called before each line or block written to a replacement file's new
// file; returning false makes that write fail as a full disk would. An empty
// function removes the hook. It is called from the writers of runWriters at once.
void setReplacementWriteHook(std::function<bool(int ch, const std::string& line)> hook);

// Opens an unnamed scratch file for text, written then read back; it is deleted on
// close and whenever the process ends.
void openScratch(int ch);

bool isOpen(int ch);
const std::string& channelFile(int ch);  // the name as opened ("" when not open)

// Stream access: reads n bytes. Returns false when the file ends first (the bytes
// that were there are in buf, their count in *got when given).
bool readBytes(int ch, void* buf, std::size_t n, std::size_t* got = nullptr);

// Direct access: reads record `recno` (1-based) whole into buf, which holds
// `bufBytes`: never more than that is written, and a channel whose records are longer
// than the buffer is refused (Failure::NotOpen). A record that the file does not hold
// whole ends the program (Failure::RecordBeyondEnd).
void readRecord(int ch, std::int64_t recno, void* buf, std::size_t bufBytes);

// Text access. readLine returns false at the end of the file; the line comes
// without its line end (a trailing carriage return is dropped too).
bool readLine(int ch, std::string& line);
// From now until the channel is opened again, readLine keeps at most `keep`
// characters of a line (0: all of them); the rest of a longer line is read and
// dropped, so that the next read starts on the next line.
void limitLineLength(int ch, std::size_t keep);
void writeLine(int ch, const std::string& line);
// Several records at once: `text` holds whole lines, each ending with '\n'.
// Distinct channels may be written from the writers of runWriters at once.
void writeText(int ch, std::string_view text);

// Records of a text channel gathered in a block of memory and written a block at a
// time: for files of millions of records. Each record is reserved whole, filled in
// place, and ends with its line end; flush() (also at destruction) writes the rest.
class BlockWriter {
 public:
  explicit BlockWriter(int ch) : ch_(ch) {}
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;
  // Room for a record of n characters; returns its offset in block().
  std::size_t record(std::size_t n);
  std::string& block() { return buf_; }
  void line(std::string_view text);
  void flush();
  // Room for a record of at most n characters, filled in place from the pointer
  // returned; endRecord(p) ends it at p (within that room) with its line end.
  char* reserve(std::size_t n) {
    const std::size_t at = record(n);
    used_ = at;
    return buf_.data() + at;
  }
  void endRecord(const char* end) {
    used_ = static_cast<std::size_t>(end - buf_.data());
    buf_[used_++] = '\n';
  }

 private:
  int ch_;
  std::string buf_;
  std::size_t used_ = 0;
};

// Back to the start of the file (text and stream access).
void rewindChannel(int ch);

// Closing a channel that is not open does nothing.
void closeChannel(int ch);
// Closes every channel without reporting failures; a replacement file not yet closed
// is dropped, leaving the file it would have replaced as it was.
void closeAll();

// File names on Linux: the name as given when such a file exists; otherwise each
// component of the path is matched without regard to case against the entries of its
// directory (the first match in directory order wins, an exact match first). A name
// that matches nothing comes back unchanged, so a new file is created as formed.
std::string resolvePath(const std::string& name);
bool fileExists(const std::string& name);  // a regular file, by resolvePath

}  // namespace rt
