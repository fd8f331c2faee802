#include "platform/channels.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime.h"

namespace rt {

namespace {

struct Channel {
  std::FILE* f = nullptr;
  std::string name;
  Access access = Access::Text;
  int recordBytes = 0;
  bool output = false;
  std::size_t lineKeep = 0;  // text lines kept up to this many characters (0: whole)
  std::unique_ptr<char[]> buffer;
  // A replacement file: the new file being written and the file it replaces. The new
  // file's own descriptor is kept until the file is in place or dropped: an unnamed new
  // file exists only through it.
  int newFd = -1;
  std::string newPath;  // the new file's name; "" while it has none
  std::string targetPath;
  bool held = false;   // closed whole and on the disk, waiting for its set's commit
  bool inSet = false;  // a ReplacementSet holds the channel
};

Channel g_channels[MAXCHANNEL + 1];
const std::string g_noName;

Channel& slot(int ch) {
  if (ch < 0 || ch > MAXCHANNEL) ioFailure(Failure::NotOpen, ch);
  return g_channels[ch];
}

Channel& openSlot(int ch) {
  Channel& c = slot(ch);
  if (!c.f) ioFailure(Failure::NotOpen, ch);
  return c;
}

void discardReplacement(Channel& c);

// Closes what the channel holds and describes the file it is to hold next; opening
// that file is the caller's.
Channel& claimSlot(int ch, const std::string& name, Access access, int recordBytes, bool output) {
  closeChannel(ch);
  Channel& c = slot(ch);
  if (c.held) discardReplacement(c);
  c.name = name;
  c.access = access;
  c.recordBytes = recordBytes;
  c.output = output;
  c.lineKeep = 0;
  return c;
}

bool isRegularFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
bool exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

// Large buffers for the big binary inputs; the result file runs to hundreds of MB.
void giveBuffer(Channel& c) {
  constexpr std::size_t kBuf = 1 << 20;
  c.buffer.reset(new char[kBuf]);
  std::setvbuf(c.f, c.buffer.get(), _IOFBF, kBuf);
}

std::function<bool(int, const std::string&)> g_replacementHook;
std::atomic<bool> g_namedOnly{false};

// The new file of a replacement: hidden, and short whatever the name it replaces.
constexpr const char* REPLACEMENTPREFIX = ".dral.";

std::string reason(int err) {
  char buf[256];
  return ::strerror_r(err, buf, sizeof buf);
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// This machine's name as it goes into the name of a new file: letters, digits and '-'.
std::string hostTag() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  std::string tag;
  for (const char* p = host; *p && tag.size() < 64; ++p)
    tag += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '-';
  return tag.empty() ? std::string("-") : tag;
}

// A name for a new file in `folder`, made after the process that writes it:
// ".dral.HOST.PID.N". A new file left by a run that was killed can so be told from one
// that a run still writes, and removed by the next replacement in its folder.
std::string ownNewName(const std::string& folder) {
  static std::atomic<unsigned> count{0};
  return folder + REPLACEMENTPREFIX + hostTag() + "." + std::to_string(::getpid()) + "." +
         std::to_string(count.fetch_add(1) + 1);
}

// Removes from `folder` the new files that runs on this machine left when they were
// killed: named after a process that no longer runs. Those of a run still going, and
// those of other machines (a shared folder), stay.
void removeLeftNewFiles(const std::string& folder) {
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return;
  const std::string prefix = std::string(REPLACEMENTPREFIX) + hostTag() + ".";
  std::vector<std::string> left;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n.compare(0, prefix.size(), prefix) != 0) continue;
    // PID.N after the prefix, both all digits.
    const std::string rest = n.substr(prefix.size());
    const std::size_t dot = rest.find('.');
    if (dot == 0 || dot == std::string::npos || dot + 1 == rest.size() || dot > 9) continue;
    if (rest.find_first_not_of("0123456789") != dot ||
        rest.find_first_not_of("0123456789", dot + 1) != std::string::npos)
      continue;
    const long pid = std::strtol(rest.c_str(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    left.push_back(folder + n);
  }
  ::closedir(d);
  for (const std::string& p : left) ::unlink(p.c_str());
}

// Makes the new file of a replacement in `folder`: unnamed where the file system allows
// it, so that a run killed while writing leaves nothing; elsewhere named after the
// process. The descriptor, or -1 with errno set.
int makeNewFile(Channel& c, const std::string& folder) {
  // An unnamed file is given its name at the end through /proc/self/fd (unless the
  // process may link a descriptor itself); without it the file gets its name now.
  if (!g_namedOnly.load() && ::access("/proc/self/fd", X_OK) == 0) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    // Not on this file system, or not in this kernel: a named file instead.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  }
  for (int tries = 0; tries < 100; ++tries) {
    std::string path = ownNewName(folder);
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0) {
      c.newPath = std::move(path);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// The new file of a replacement is dropped; the file it would have replaced stays.
void discardReplacement(Channel& c) {
  if (!c.newPath.empty()) ::unlink(c.newPath.c_str());
  if (c.newFd >= 0) ::close(c.newFd);
  c.newFd = -1;
  c.newPath.clear();
  c.targetPath.clear();
  c.held = false;
}

// Writes out the new file of a replacement and closes its stream; the file itself stays
// open through newFd. False when any of it fails.
bool finishNewFile(Channel& c, std::FILE* f) {
  bool ok = std::fflush(f) == 0 && ::fsync(c.newFd) == 0;
  return std::fclose(f) == 0 && ok;
}

// A written new file takes its hidden name, when it has none yet: every step that can
// fail for want of room comes before the first file of a set is put in place. The
// failure's number and the system's errno, or 0.
int nameNewFile(Channel& c, int& err) {
  struct stat st;
  if (::stat(c.targetPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    err = EISDIR;
    return static_cast<int>(Failure::WriteFailed);
  }
  if (!c.newPath.empty()) return 0;
  const std::string folder = folderOf(c.targetPath);
  const std::string viaProc = "/proc/self/fd/" + std::to_string(c.newFd);
  for (int tries = 0; tries < 100; ++tries) {
    std::string path = ownNewName(folder);
    int r = ::linkat(c.newFd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
    if (r != 0 && errno != EEXIST) r = ::linkat(AT_FDCWD, viaProc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
    if (r == 0) {
      c.newPath = std::move(path);
      return 0;
    }
    if (errno != EEXIST) break;
  }
  err = errno;
  return static_cast<int>(errno == ENAMETOOLONG ? Failure::OpenFailed : Failure::WriteFailed);
}

// Where the folder refuses the rename (a shared folder with the sticky bit, where only
// a file's owner may replace it), the file is written over in place from the new one, as
// in a folder that takes no new file. The failure's number and errno, or 0.
int copyInPlace(Channel& c, int& err) {
  const int out = ::open(c.targetPath.c_str(), O_WRONLY | O_CLOEXEC);
  if (out < 0) {
    err = errno;
    return static_cast<int>(Failure::OpenFailed);
  }
  bool ok = copyWholeFile(c.newFd, out);
  const off_t total = ok ? ::lseek(out, 0, SEEK_CUR) : -1;
  ok = ok && total >= 0 && ::ftruncate(out, total) == 0 && ::fsync(out) == 0;
  const int saved = errno;
  ok = ::close(out) == 0 && ok;
  if (ok) return 0;
  err = saved;
  return static_cast<int>(Failure::WriteFailed);
}

// Puts a named, written new file in place of its target. The failure's number and
// errno, or 0; either way the new file is gone afterwards.
int putInPlace(Channel& c, int& err) {
  int failure = 0;
  if (std::rename(c.newPath.c_str(), c.targetPath.c_str()) == 0) {
    c.newPath.clear();
  } else if (errno == EPERM || errno == EACCES) {
    failure = copyInPlace(c, err);
  } else {
    err = errno;
    failure = static_cast<int>(err == ENAMETOOLONG ? Failure::OpenFailed : Failure::WriteFailed);
  }
  // The rename itself reaches the disk with the folder; the file is complete either way.
  if (failure == 0) {
    const std::string folder = folderOf(c.targetPath);
    const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  discardReplacement(c);
  return failure;
}

// Ends the program for a failure of putting the new file in place: a name the file
// cannot take is told with the system's reason.
[[noreturn]] void commitFailure(int failure, int ch, int err) {
  const Failure f = static_cast<Failure>(failure);
  if (f == Failure::OpenFailed) ioFailure(f, ch, reason(err));
  ioFailure(f, ch);
}

// The file that `path` leads to through symbolic links, each relative one taken from
// the folder of its link; a link to nothing gives the name it points to. False on a
// loop of links.
bool followLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string link(std::size_t(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n <= 0) return true;
    link.resize(static_cast<std::size_t>(n));
    const std::size_t slash = target.rfind('/');
    if (link.empty() || link[0] == '/' || slash == std::string::npos)
      target = link;
    else
      target = target.substr(0, slash + 1) + link;
  }
  return false;
}

}  // namespace

std::string resolvePath(const std::string& name) {
  if (name.empty() || exists(name)) return name;
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    std::size_t slash = name.find('/', start);
    parts.push_back(name.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string built;
  // Once a component matches nothing, it and the rest stay as formed, so that a new
  // file is created under the directories that were found.
  auto withRest = [&](std::size_t from) {
    for (std::size_t k = from; k < parts.size(); ++k) {
      built += parts[k];
      if (k + 1 < parts.size()) built += '/';
    }
    return built;
  };
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string piece = parts[i];
    if (!piece.empty() && piece != "." && piece != ".." && !exists(built + piece)) {
      DIR* d = ::opendir(built.empty() ? "." : built.c_str());
      if (!d) return withRest(i);
      bool found = false;
      while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, piece.c_str()) == 0) {
          piece = e->d_name;
          found = true;
          break;
        }
      }
      ::closedir(d);
      if (!found) return withRest(i);
    }
    built += piece;
    if (i + 1 < parts.size()) built += '/';
  }
  return built;
}

bool copyWholeFile(int from, int to) {
  std::vector<char> buf(std::size_t{1} << 20);
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(from, buf.data(), buf.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, buf.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        if (w == 0) errno = EIO;  // nothing taken, and no reason given
        return false;
      }
      done += w;
    }
    at += n;
  }
}

bool fileExists(const std::string& name) { return isRegularFile(resolvePath(name)); }

void openInput(int ch, const std::string& name, Access access, int recordBytes) {
  Channel& c = claimSlot(ch, name, access, recordBytes, false);
  std::string path = resolvePath(name);
  c.f = std::fopen(path.c_str(), "rb");
  if (!c.f && errno == ENOENT) {
    // An input that is not there is created empty, as every open of the program does.
    if (std::FILE* created = std::fopen(path.c_str(), "wb")) {
      std::fclose(created);
      c.f = std::fopen(path.c_str(), "rb");
    }
  }
  if (!c.f) ioFailure(Failure::OpenFailed, ch);
  if (access != Access::Text) giveBuffer(c);
}

void openOutput(int ch, const std::string& name) {
  Channel& c = claimSlot(ch, name, Access::Text, 0, true);
  std::string path = resolvePath(name);
  c.f = std::fopen(path.c_str(), "w");
  if (!c.f) ioFailure(Failure::OpenFailed, ch);
  // Tables run to millions of records: write them in large pieces.
  giveBuffer(c);
}

namespace {

// No new file can be made beside the target (a folder the user may not write, ...):
// an existing file that the user may write is written from its start in place, as
// any output would be. Without such a file the open fails.
void openInPlace(Channel& c, int ch) {
  int fd = -1;
  if (isRegularFile(c.targetPath)) fd = ::open(c.targetPath.c_str(), O_WRONLY | O_CLOEXEC);
  c.targetPath.clear();
  if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) ioFailure(Failure::OpenFailed, ch);
  c.f = ::fdopen(fd, "w");
  if (!c.f) {
    ::close(fd);
    ioFailure(Failure::OpenFailed, ch);
  }
}

}  // namespace

void openReplacement(int ch, const std::string& name) {
  Channel& c = claimSlot(ch, name, Access::Text, 0, true);
  // A symbolic link stays a link: the file it leads to is the one replaced.
  if (!followLinks(resolvePath(name), c.targetPath)) {
    c.targetPath.clear();
    ioFailure(Failure::OpenFailed, ch, reason(ELOOP));
  }
  // A device or a pipe has no contents to keep and cannot be renamed over: it is
  // written as it is, as any output would be. A pipe that nobody reads cannot be
  // opened rather than holding the run for good.
  struct stat target;
  const bool targetThere = ::stat(c.targetPath.c_str(), &target) == 0;
  if (targetThere && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
    const int fd = ::open(c.targetPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    c.targetPath.clear();
    if (fd < 0) ioFailure(Failure::OpenFailed, ch, reason(errno));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    c.f = ::fdopen(fd, "w");
    if (!c.f) {
      ::close(fd);
      ioFailure(Failure::OpenFailed, ch);
    }
    return;
  }
  // A name longer than the folder allows is told now, before anything is written:
  // the new file could never take it.
  if (!targetThere && errno == ENAMETOOLONG) {
    c.targetPath.clear();
    ioFailure(Failure::OpenFailed, ch, reason(ENAMETOOLONG));
  }
  // The new file must sit in the target's folder, or the rename could not replace
  // it in one step. Its name, when it has one, is short whatever the target's: a name
  // close to the longest a folder allows would leave no room for a suffix.
  const std::string folder = folderOf(c.targetPath);
  removeLeftNewFiles(folder);
  const int fd = makeNewFile(c, folder);
  if (fd < 0) {
    // Only a folder that refuses new files is written in place; any other failure
    // (no room for a new file, ...) leaves the earlier file as it was.
    const int err = errno;
    if (err == EACCES || err == EPERM || err == EROFS) {
      openInPlace(c, ch);
      return;
    }
    c.targetPath.clear();
    ioFailure(Failure::OpenFailed, ch, reason(err));
  }
  c.newFd = fd;
  // The new file keeps the permissions that the one it replaces had; a new name gets
  // what any new file gets (the system applied the umask).
  if (targetThere) ::fchmod(fd, target.st_mode & 07777);
  const int streamFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  c.f = streamFd >= 0 ? ::fdopen(streamFd, "w") : nullptr;
  if (!c.f) {
    if (streamFd >= 0) ::close(streamFd);
    discardReplacement(c);
    ioFailure(Failure::OpenFailed, ch);
  }
}

void setNamedReplacementsOnly(bool namedOnly) { g_namedOnly.store(namedOnly); }

void setReplacementWriteHook(std::function<bool(int, const std::string&)> hook) {
  g_replacementHook = std::move(hook);
}

void openScratch(int ch) {
  Channel& c = claimSlot(ch, "(scratch file)", Access::Text, 0, true);
  // tmpfile() unlinks the file at once: nothing is left behind, however the run ends.
  c.f = std::tmpfile();
  if (!c.f) ioFailure(Failure::OpenFailed, ch);
  giveBuffer(c);
}

bool isOpen(int ch) { return ch >= 0 && ch <= MAXCHANNEL && g_channels[ch].f != nullptr; }

const std::string& channelFile(int ch) {
  if (ch < 0 || ch > MAXCHANNEL) return g_noName;
  return g_channels[ch].name;
}

bool readBytes(int ch, void* buf, std::size_t n, std::size_t* got) {
  Channel& c = openSlot(ch);
  std::size_t r = std::fread(buf, 1, n, c.f);
  if (got) *got = r;
  if (r == n) return true;
  if (std::ferror(c.f)) ioFailure(Failure::ReadFailed, ch);
  return false;
}

void readRecord(int ch, std::int64_t recno, void* buf, std::size_t bufBytes) {
  Channel& c = openSlot(ch);
  if (c.access != Access::Direct || c.recordBytes <= 0 || static_cast<std::size_t>(c.recordBytes) > bufBytes)
    ioFailure(Failure::NotOpen, ch);
  if (recno < 1)
    ioFailure(Failure::RecordBeyondEnd, ch, "record " + std::to_string(recno));
  const std::int64_t len = c.recordBytes;
  if (::fseeko(c.f, static_cast<off_t>((recno - 1) * len), SEEK_SET) != 0)
    ioFailure(Failure::ReadFailed, ch);
  std::size_t r = std::fread(buf, 1, static_cast<std::size_t>(len), c.f);
  if (r != static_cast<std::size_t>(len)) {
    if (std::ferror(c.f)) ioFailure(Failure::ReadFailed, ch);
    ioFailure(Failure::RecordBeyondEnd, ch, "record " + std::to_string(recno));
  }
}

bool readLine(int ch, std::string& line) {
  Channel& c = openSlot(ch);
  line.clear();
  int k;
  bool any = false;
  std::size_t length = 0;  // characters of the line, kept or not
  while ((k = std::fgetc(c.f)) != EOF) {
    any = true;
    if (k == '\n') break;
    if (c.lineKeep == 0 || length < c.lineKeep) line.push_back(static_cast<char>(k));
    ++length;
  }
  if (k == EOF && std::ferror(c.f)) ioFailure(Failure::ReadFailed, ch);
  if (!any) return false;
  // The carriage return of a Windows line end, when it was kept as the line's last.
  if (length == line.size() && !line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void limitLineLength(int ch, std::size_t keep) { openSlot(ch).lineKeep = keep; }

void writeLine(int ch, const std::string& line) {
  Channel& c = openSlot(ch);
  writerCheckpoint();
  if (c.newFd >= 0 && g_replacementHook && !g_replacementHook(ch, line)) {
    errno = ENOSPC;
    ioFailure(Failure::WriteFailed, ch);
  }
  if (std::fwrite(line.data(), 1, line.size(), c.f) != line.size() || std::fputc('\n', c.f) == EOF)
    ioFailure(Failure::WriteFailed, ch);
}

void writeText(int ch, std::string_view text) {
  Channel& c = openSlot(ch);
  writerCheckpoint();
  if (c.newFd >= 0 && g_replacementHook && !g_replacementHook(ch, std::string(text))) {
    errno = ENOSPC;
    ioFailure(Failure::WriteFailed, ch);
  }
  if (std::fwrite(text.data(), 1, text.size(), c.f) != text.size()) ioFailure(Failure::WriteFailed, ch);
}

BlockWriter::~BlockWriter() {
  // A failed write ends the program, which must not happen while unwinding.
  if (used_ > 0 && std::uncaught_exceptions() == 0) flush();
}

std::size_t BlockWriter::record(std::size_t n) {
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  if (used_ + n + 1 > kBlock && used_ > 0) flush();
  if (buf_.size() < used_ + n + 1) buf_.resize(std::max(kBlock, used_ + n + 1));
  const std::size_t at = used_;
  used_ += n + 1;
  buf_[used_ - 1] = '\n';
  return at;
}

void BlockWriter::line(std::string_view text) {
  const std::size_t at = record(text.size());
  text.copy(buf_.data() + at, text.size());
}

void BlockWriter::flush() {
  writeText(ch_, std::string_view(buf_.data(), used_));
  used_ = 0;
}

void rewindChannel(int ch) {
  Channel& c = openSlot(ch);
  if (std::fflush(c.f) != 0) ioFailure(Failure::WriteFailed, ch);
  std::rewind(c.f);
}

void closeChannel(int ch) {
  if (ch < 0 || ch > MAXCHANNEL) return;
  Channel& c = g_channels[ch];
  if (!c.f) return;
  std::FILE* f = c.f;
  c.f = nullptr;
  if (c.newFd >= 0) {
    if (!finishNewFile(c, f)) {
      discardReplacement(c);
      ioFailure(Failure::WriteFailed, ch);
    }
    if (c.inSet) {
      c.held = true;
      return;
    }
    int err = 0;
    int failure = nameNewFile(c, err);
    if (failure == 0) failure = putInPlace(c, err);
    if (failure != 0) {
      discardReplacement(c);
      commitFailure(failure, ch, err);
    }
    return;
  }
  const bool failed = std::fclose(f) != 0;
  c.buffer.reset();
  if (failed && c.output) ioFailure(Failure::WriteFailed, ch);
}

void closeAll() {
  for (int ch = 0; ch <= MAXCHANNEL; ++ch) {
    Channel& c = g_channels[ch];
    if (c.f) std::fclose(c.f);
    c.f = nullptr;
    c.buffer.reset();
    // An end without closeChannel is an end before every line was written; a new file
    // held for its set was never put in place either.
    discardReplacement(c);
    c.inSet = false;
  }
}

ReplacementSet::ReplacementSet(std::initializer_list<int> channels) : channels_(channels) {
  for (const int ch : channels_) slot(ch).inSet = true;
}

ReplacementSet::~ReplacementSet() {
  // Not committed: every new file of the set is dropped, written whole or not.
  drop();
}

void ReplacementSet::drop() {
  for (const int ch : channels_) {
    Channel& c = g_channels[ch];
    if (c.newFd >= 0) {
      if (c.f) std::fclose(c.f);
      c.f = nullptr;
      discardReplacement(c);
    }
    c.inSet = false;
  }
}

void ReplacementSet::commit() {
  // Every new file takes its hidden name first, so that a failure there leaves every
  // earlier file as it was; only then are they put in place, one after another.
  for (const int ch : channels_) {
    Channel& c = g_channels[ch];
    int err = 0;
    if (c.held) {
      if (const int failure = nameNewFile(c, err)) commitFailure(failure, ch, err);
    }
  }
  for (const int ch : channels_) {
    Channel& c = g_channels[ch];
    int err = 0;
    if (c.held) {
      if (const int failure = putInPlace(c, err)) commitFailure(failure, ch, err);
    }
    c.inSet = false;
  }
}

}  // namespace rt
