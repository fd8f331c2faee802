#include "platform/runtime/channels.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"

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
  // An output: the file that replaces its target once closed. The stream writes a
  // descriptor of its own onto it.
  NewFile replacement;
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

// A failed read or write is told with the system's reason, on the box's last line.
[[noreturn]] void channelFailure(Failure f, int ch, int err) { ioFailure(f, ch, systemReason(err)); }

// Closes what the channel holds and describes the file it is to hold next; opening
// that file is the caller's.
Channel& claimSlot(int ch, const std::string& name, Access access, int recordBytes, bool output) {
  closeChannel(ch);
  Channel& c = slot(ch);
  c.replacement.drop();
  c.held = false;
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

void openReplacement(int ch, const std::string& name, bool ownInput) {
  Channel& c = claimSlot(ch, name, Access::Text, 0, true);
  if (!c.replacement.open(name, ownInput)) ioFailure(c.replacement.failure(), ch, c.replacement.detail());
  const int streamFd = ::fcntl(c.replacement.fd(), F_DUPFD_CLOEXEC, 0);
  c.f = streamFd >= 0 ? ::fdopen(streamFd, "w") : nullptr;
  if (!c.f) {
    const int err = errno;
    if (streamFd >= 0) ::close(streamFd);
    c.replacement.drop();
    channelFailure(Failure::OpenFailed, ch, err);
  }
  // Tables run to millions of records: written in large pieces.
  giveBuffer(c);
}

void setReplacementWriteHook(std::function<bool(int, const std::string&)> hook) {
  g_replacementHook = std::move(hook);
}

void openScratch(int ch) {
  Channel& c = claimSlot(ch, "(scratch file)", Access::Text, 0, true);
  // tmpfile() unlinks the file at once: nothing is left behind, however the run ends.
  c.f = std::tmpfile();
  if (!c.f) channelFailure(Failure::OpenFailed, ch, errno);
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
  if (c.replacement.writesNewFile() && g_replacementHook && !g_replacementHook(ch, line))
    channelFailure(Failure::WriteFailed, ch, ENOSPC);
  if (std::fwrite(line.data(), 1, line.size(), c.f) != line.size() || std::fputc('\n', c.f) == EOF)
    channelFailure(Failure::WriteFailed, ch, errno);
}

void writeText(int ch, std::string_view text) {
  Channel& c = openSlot(ch);
  writerCheckpoint();
  if (c.replacement.writesNewFile() && g_replacementHook && !g_replacementHook(ch, std::string(text)))
    channelFailure(Failure::WriteFailed, ch, ENOSPC);
  if (std::fwrite(text.data(), 1, text.size(), c.f) != text.size()) channelFailure(Failure::WriteFailed, ch, errno);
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
  if (std::fflush(c.f) != 0) channelFailure(Failure::WriteFailed, ch, errno);
  std::rewind(c.f);
}

void closeChannel(int ch) {
  if (ch < 0 || ch > MAXCHANNEL) return;
  Channel& c = g_channels[ch];
  if (!c.f) return;
  std::FILE* f = c.f;
  c.f = nullptr;
  errno = 0;
  const bool closed = std::fclose(f) == 0;
  const int err = errno;
  c.buffer.reset();
  if (c.replacement.isOpen()) {
    // Every line is on the disk before the file can take the place of the old one.
    if (!closed) c.replacement.fail(Failure::WriteFailed, err);
    if (!closed || !c.replacement.finish()) ioFailure(c.replacement.failure(), ch, c.replacement.detail());
    if (c.inSet) {
      c.held = true;
      return;
    }
    if (!c.replacement.putInPlace()) ioFailure(c.replacement.failure(), ch, c.replacement.detail());
    return;
  }
  if (!closed && c.output) channelFailure(Failure::WriteFailed, ch, err);
}

void closeAll() {
  for (int ch = 0; ch <= MAXCHANNEL; ++ch) {
    Channel& c = g_channels[ch];
    if (c.f) std::fclose(c.f);
    c.f = nullptr;
    c.buffer.reset();
    // An end without closeChannel is an end before every line was written; a new file
    // held for its set was never put in place either.
    c.replacement.drop();
    c.held = false;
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
    if (c.replacement.isOpen()) {
      if (c.f) std::fclose(c.f);
      c.f = nullptr;
      c.buffer.reset();
      c.replacement.drop();
    }
    c.held = false;
    c.inSet = false;
  }
}

void ReplacementSet::commit() {
  // Each file was told at its open whether it is renamed or written over in place, and
  // every target to be written over is open already: a refusal came before any of them
  // was touched. The writer puts them in place together.
  std::vector<NewFile*> files;
  std::vector<int> owners;
  for (const int ch : channels_) {
    Channel& c = g_channels[ch];
    if (c.held) {
      files.push_back(&c.replacement);
      owners.push_back(ch);
    }
    c.held = false;
    c.inSet = false;
  }
  std::size_t failedAt = 0;
  if (!NewFile::putAllInPlace(files, failedAt))
    ioFailure(files[failedAt]->failure(), owners[failedAt], files[failedAt]->detail());
}

}  // namespace rt
