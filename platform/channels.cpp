#include "platform/channels.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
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
  // A replacement file: the new file being written, and the file it replaces.
  std::string tempPath, targetPath;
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

// Closes what the channel holds and describes the file it is to hold next; opening
// that file is the caller's.
Channel& claimSlot(int ch, const std::string& name, Access access, int recordBytes, bool output) {
  closeChannel(ch);
  Channel& c = slot(ch);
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

// The new file of a replacement: hidden, and short whatever the name it replaces.
constexpr const char* REPLACEMENTPREFIX = ".dral.";

// The new file of a replacement is dropped; the file it would have replaced stays.
void discardReplacement(Channel& c) {
  if (c.tempPath.empty()) return;
  ::unlink(c.tempPath.c_str());
  c.tempPath.clear();
  c.targetPath.clear();
}

// Flushes a replacement file to the disk, closes it and renames it over its target;
// false (the new file removed) when any step fails.
bool commitReplacement(Channel& c, std::FILE* f) {
  bool ok = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(c.tempPath.c_str(), c.targetPath.c_str()) == 0;
  if (!ok) {
    discardReplacement(c);
    return false;
  }
  // The rename itself reaches the disk with the folder; the file is complete either way.
  const std::size_t slash = c.targetPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : c.targetPath.substr(0, slash + 1);
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  c.tempPath.clear();
  c.targetPath.clear();
  return true;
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
  if (isRegularFile(c.targetPath)) fd = ::open(c.targetPath.c_str(), O_WRONLY);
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
    ioFailure(Failure::OpenFailed, ch, std::strerror(ELOOP));
  }
  // A device or a pipe has no contents to keep and cannot be renamed over: it is
  // written as it is, as any output would be. A pipe that nobody reads cannot be
  // opened rather than holding the run for good.
  struct stat target;
  if (::stat(c.targetPath.c_str(), &target) == 0 && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
    const int fd = ::open(c.targetPath.c_str(), O_WRONLY | O_NONBLOCK);
    c.targetPath.clear();
    if (fd < 0) ioFailure(Failure::OpenFailed, ch, std::strerror(errno));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    c.f = ::fdopen(fd, "w");
    if (!c.f) {
      ::close(fd);
      ioFailure(Failure::OpenFailed, ch);
    }
    return;
  }
  // The new file must sit in the target's folder, or the rename could not replace
  // it in one step. Its name is short whatever the target's: a name close to the
  // longest a folder allows would leave no room for a suffix. mkstemp creates it
  // exclusively, never reusing a file that is there.
  const std::size_t slash = c.targetPath.rfind('/');
  std::string templ = (slash == std::string::npos ? std::string() : c.targetPath.substr(0, slash + 1)) +
                      REPLACEMENTPREFIX + "XXXXXX";
  const int fd = ::mkstemp(templ.data());
  if (fd < 0) {
    openInPlace(c, ch);
    return;
  }
  c.tempPath = templ;
  // mkstemp gives owner-only access; the file keeps the permissions that the one it
  // replaces had, or that a newly created file would get.
  struct stat st;
  mode_t mode;
  if (::stat(c.targetPath.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  c.f = ::fdopen(fd, "w");
  if (!c.f) {
    ::close(fd);
    discardReplacement(c);
    ioFailure(Failure::OpenFailed, ch);
  }
}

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
  if (!c.tempPath.empty() && g_replacementHook && !g_replacementHook(ch, line)) {
    errno = ENOSPC;
    ioFailure(Failure::WriteFailed, ch);
  }
  if (std::fwrite(line.data(), 1, line.size(), c.f) != line.size() || std::fputc('\n', c.f) == EOF)
    ioFailure(Failure::WriteFailed, ch);
}

void writeText(int ch, std::string_view text) {
  Channel& c = openSlot(ch);
  if (!c.tempPath.empty() && g_replacementHook && !g_replacementHook(ch, std::string(text))) {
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
  if (!c.tempPath.empty()) {
    if (!commitReplacement(c, f)) ioFailure(Failure::WriteFailed, ch);
    return;
  }
  const bool failed = std::fclose(f) != 0;
  c.buffer.reset();
  if (failed && c.output) ioFailure(Failure::WriteFailed, ch);
}

void closeAll() {
  for (int ch = 0; ch <= MAXCHANNEL; ++ch) {
    Channel& c = g_channels[ch];
    if (!c.f) continue;
    std::fclose(c.f);
    c.f = nullptr;
    c.buffer.reset();
    // An end without closeChannel is an end before every line was written.
    discardReplacement(c);
  }
}

}  // namespace rt
