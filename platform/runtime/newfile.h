// The one way the program writes a file: every output (tables, settings, grid files,
// boom files, metafiles, pictures, PDF files) replaces its file whole or not at all.
// The contents go to a new file beside the target, put in place only once complete.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/runtime/failures.h"

namespace rt {

// The system's reason for the error number, as every failure box gives it on a line of
// its own; 0 (a failure that set none) reads as an input/output error.
std::string systemReason(int err);

// The case's inputs, as the files their names lead to now: no output is written over
// one of them, whatever name leads there (other letter cases, another folder's path, a
// symbolic or a hard link). Names that lead to no file are passed over. An empty list
// (a new run) refuses nothing.
void setProtectedInputs(const std::vector<std::string>& names);
// The whole path of the input that `name` leads to, or "" when it leads to none.
std::string protectedInputAt(const std::string& name);

// A file being replaced. open() decides how, before anything is touched:
//  - a new file in the target's folder, unnamed while it is written where the file
//    system allows that, else hidden as ".dral.HOST.PID.N" and locked while it exists;
//    put in place by a rename;
//  - where the folder refuses new files (one the user may not write, a read-only file
//    system) or will refuse the rename (a shared sticky folder, a file of another
//    owner), the existing file is opened for writing at once, left as it is, and the
//    finished contents are copied over it at the end;
//  - a device or a pipe is written as it is.
// A symbolic link is followed: the file it leads to is replaced and the link stays.
// Dropped (by drop() or at destruction) before it is in place, it leaves the target as
// it was. Every failure keeps its number and the system's reason.
class NewFile {
 public:
  NewFile() = default;
  ~NewFile() { drop(); }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // `ownInput`: the file is the one input that the program keeps up itself (the
  // case's settings file), not refused as an input.
  bool open(const std::string& name, bool ownInput = false);
  // Where the contents go, once open.
  int fd() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  // Whether the contents go to a new file (not straight to a device or a pipe).
  bool writesNewFile() const { return mode_ == Mode::Rename || mode_ == Mode::Copy; }
  bool write(const void* data, std::size_t n);
  // Every byte written is on the disk: the file can be put in place.
  bool finish();
  // Puts the finished file in place of its target.
  bool putInPlace();
  // finish() and putInPlace().
  bool complete() { return finish() && putInPlace(); }
  void drop();

  // After a failure: its number, and the line the box gives under the file's name (the
  // system's reason, or that the file is one of the case's inputs).
  Failure failure() const { return failure_; }
  const std::string& detail() const { return detail_; }
  // The kit's texts for a file it writes outside the channels: "cannot create PATH:
  // REASON" for a failure of open(), "cannot write PATH: REASON" after it.
  std::string openMessage(const std::string& shown) const;
  std::string writeMessage(const std::string& shown) const;
  // The failure is the error number `err` (a write made outside write()).
  bool fail(Failure f, int err);

  // Files put in place together: those written over in place first, then each of the
  // others takes its hidden name and is renamed at once, back to back, and the folders
  // are brought to the disk once after the last. A failure before the first rename
  // leaves every target as it was. False with `failedAt` the index of the one that
  // failed; every file is dropped either way.
  static bool putAllInPlace(const std::vector<NewFile*>& files, std::size_t& failedAt);

 private:
  enum class Mode { None, Rename, Copy, Direct };
  bool failWith(Failure f, const std::string& detail);
  bool copyOver();
  bool renameOver();
  bool targetIsFolder();

  Mode mode_ = Mode::None;
  int fd_ = -1;        // the new file, or the device written as it is
  int targetFd_ = -1;  // Copy: the target, opened for writing and not yet touched
  std::string newPath_;  // the new file's name; "" while it has none
  std::string target_;
  Failure failure_ = Failure::WriteFailed;
  std::string detail_;
};

// For tests: every new file is made with its name from the start, as on a file system
// that has no unnamed files.
void setNamedReplacementsOnly(bool namedOnly);

// Copies all that the file open on `from` holds, from its start, to `to` from where it
// stands, each write checked. False, with errno set, when a read or a write fails.
bool copyWholeFile(int from, int to);

}  // namespace rt
