#include "platform/runtime/newfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/runtime/channels.h"

namespace rt {

std::string systemReason(int err) {
  char buf[256];
  return ::strerror_r(err != 0 ? err : EIO, buf, sizeof buf);
}

namespace {

// ---------------------------------------------------------------------------
// The case's inputs

struct InputId {
  dev_t dev = 0;
  ino_t ino = 0;
  std::string name;  // the whole path it was found by, for the box
};
std::vector<InputId> g_inputs;

// Names are found as every open finds them: other letter cases match when the exact
// name is not there.
bool identify(const std::string& name, InputId& id) {
  struct stat st;
  id.name = resolvePath(name);
  if (::stat(id.name.c_str(), &st) != 0) return false;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  return true;
}

// The box names an input by its whole path: a file dialog may have moved the working
// directory since the input was found.
std::string wholePath(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(name, ec);
  return ec ? name : p.lexically_normal().string();
}

// ---------------------------------------------------------------------------
// New files

std::atomic<bool> g_namedOnly{false};

// The new file of a replacement: hidden, and short whatever the name it replaces.
constexpr const char* NEWFILEPREFIX = ".dral.";

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
const char* orDot(const std::string& folder) { return folder.empty() ? "." : folder.c_str(); }

// This machine's name as it goes into the name of a new file: letters, digits and '-'.
std::string hostTag() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  std::string tag;
  for (const char* p = host; *p && tag.size() < 64; ++p)
    tag += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '-';
  return tag.empty() ? std::string("-") : tag;
}

// ".dral.HOST.PID.N" in `folder`: short, and told apart from every other run's.
std::string ownNewName(const std::string& folder) {
  static std::atomic<unsigned> count{0};
  return folder + NEWFILEPREFIX + hostTag() + "." + std::to_string(::getpid()) + "." +
         std::to_string(count.fetch_add(1) + 1);
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A named new file is live while its writer holds the lock on it: the writer takes it
// as soon as the file exists and keeps it until the file is in place or gone. A run
// killed leaves its files unlocked. A process number cannot tell that: a run in another
// process namespace, sharing the folder and the machine's name, is not seen.
// Removes from `folder` the new files of this machine's runs that nobody holds.
void removeLeftNewFiles(const std::string& folder) {
  DIR* d = ::opendir(orDot(folder));
  if (!d) return;
  const std::string prefix = std::string(NEWFILEPREFIX) + hostTag() + ".";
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
    left.push_back(folder + n);
  }
  ::closedir(d);
  for (const std::string& p : left) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held, named;
    // Only a file nobody holds, and still the one under that name (its writer may have
    // renamed it into place meanwhile), is removed.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
        ::lstat(p.c_str(), &named) == 0 && sameFile(held, named))
      ::unlink(p.c_str());
    ::close(fd);
  }
}

// Takes the lock that marks a new file as live. A named file may have been taken by
// another run's clean-up between its making and the lock: it must still be the file
// under its name. False (the descriptor closed) when it is not.
bool lockAsLive(int fd, const std::string& path) {
  struct stat held, named;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      (path.empty() || (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && sameFile(held, named))))
    return true;
  ::close(fd);
  return false;
}

// Makes a new file in `folder`: unnamed where the file system allows it, so that a run
// killed while writing leaves nothing; elsewhere named after the run. The descriptor,
// or -1 with errno set.
int makeNewFile(const std::string& folder, std::string& newPath) {
  // An unnamed file is given its name at the end through /proc/self/fd (unless the
  // process may link a descriptor itself); without it the file gets its name now.
  if (!g_namedOnly.load() && ::access("/proc/self/fd", X_OK) == 0) {
    const int fd = ::open(orDot(folder), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0 && lockAsLive(fd, {})) return fd;
    // Not on this file system, or not in this kernel: a named file instead.
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  }
  for (int tries = 0; tries < 100; ++tries) {
    std::string path = ownNewName(folder);
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    if (!lockAsLive(fd, path)) continue;
    newPath = std::move(path);
    return fd;
  }
  errno = EEXIST;
  return -1;
}

// A new file outside the target's folder, for contents copied over the target at the
// end: unnamed, gone however the run ends.
int makeScratch() {
  std::FILE* f = std::tmpfile();
  if (!f) return -1;
  const int fd = ::fcntl(::fileno(f), F_DUPFD_CLOEXEC, 0);
  const int err = errno;
  std::fclose(f);
  errno = err;
  return fd;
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

// A shared folder (sticky) lets only the owner of a file, or of the folder, replace it:
// the rename would be refused.
bool renameRefused(const std::string& folder, const struct stat& target) {
  struct stat f;
  const uid_t me = ::geteuid();
  if (me == 0 || ::stat(orDot(folder), &f) != 0) return false;
  return (f.st_mode & S_ISVTX) != 0 && target.st_uid != me && f.st_uid != me;
}

void syncFolder(const std::string& folder) {
  const int dfd = ::open(orDot(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  ::fsync(dfd);
  ::close(dfd);
}

}  // namespace

void setProtectedInputs(const std::vector<std::string>& names) {
  g_inputs.clear();
  for (const std::string& name : names) {
    InputId id;
    if (!identify(name, id)) continue;
    id.name = wholePath(id.name);
    g_inputs.push_back(std::move(id));
  }
}

std::string protectedInputAt(const std::string& name) {
  InputId id;
  if (g_inputs.empty() || !identify(name, id)) return {};
  for (const InputId& input : g_inputs) {
    if (input.dev != id.dev || input.ino != id.ino) continue;
    // Still the input under its own name: one removed since would have given its
    // number to any new file.
    InputId still;
    if (identify(input.name, still) && still.dev == id.dev && still.ino == id.ino) return input.name;
  }
  return {};
}

void setNamedReplacementsOnly(bool namedOnly) { g_namedOnly.store(namedOnly); }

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

bool NewFile::failWith(Failure f, const std::string& detail) {
  failure_ = f;
  detail_ = detail;
  drop();
  return false;
}

bool NewFile::fail(Failure f, int err) { return failWith(f, systemReason(err)); }

std::string NewFile::openMessage(const std::string& shown) const {
  // The refusal of an input is told as the point tables have always told it.
  if (detail_.rfind("The file is one of the case's inputs", 0) == 0) return detail_;
  return "cannot create " + shown + ": " + detail_;
}

std::string NewFile::writeMessage(const std::string& shown) const { return "cannot write " + shown + ": " + detail_; }

bool NewFile::open(const std::string& name, bool ownInput) {
  drop();
  const std::string path = resolvePath(name);
  // A symbolic link stays a link: the file it leads to is the one replaced.
  if (!followLinks(path, target_)) return fail(Failure::OpenFailed, ELOOP);
  // Writing would lose the case's result or signatures, or the script being read.
  if (const std::string input = ownInput ? std::string() : protectedInputAt(path); !input.empty())
    return failWith(Failure::OpenFailed, "The file is one of the case's inputs: \"" + input + "\"");
  struct stat target;
  const bool there = ::stat(target_.c_str(), &target) == 0;
  const int statErr = errno;
  // A device or a pipe has no contents to keep and cannot be renamed over: it is
  // written as it is. A pipe that nobody reads cannot be opened rather than holding
  // the run for good.
  if (there && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return fail(Failure::OpenFailed, errno);
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    mode_ = Mode::Direct;
    return true;
  }
  // A name longer than the folder allows is told now, before anything is written: the
  // new file could never take it.
  if (!there && statErr == ENAMETOOLONG) return fail(Failure::OpenFailed, ENAMETOOLONG);
  // The new file must sit in the target's folder, or the rename could not replace it
  // in one step. Its name, when it has one, is short whatever the target's.
  const std::string folder = folderOf(target_);
  removeLeftNewFiles(folder);
  const bool copy = there && S_ISREG(target.st_mode) && renameRefused(folder, target);
  fd_ = makeNewFile(folder, newPath_);
  if (fd_ < 0) {
    const int err = errno;
    // Only a folder that refuses new files is written over in place; any other failure
    // (no room for a new file, ...) leaves the earlier file as it was.
    if (err != EACCES && err != EPERM && err != EROFS) return fail(Failure::OpenFailed, err);
    if (!there || !S_ISREG(target.st_mode)) return fail(Failure::OpenFailed, err);
    fd_ = makeScratch();
    if (fd_ < 0) return fail(Failure::OpenFailed, errno);
    mode_ = Mode::Copy;
  } else {
    mode_ = copy ? Mode::Copy : Mode::Rename;
  }
  if (mode_ == Mode::Copy) {
    // Opened now, and touched only once the new contents are complete: a target that
    // cannot be written fails here, before any file of a set is touched.
    targetFd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (targetFd_ < 0) return fail(Failure::OpenFailed, errno);
    return true;
  }
  // The new file keeps the permissions that the one it replaces had; a new name gets
  // what any new file gets (the system applied the umask).
  if (there) ::fchmod(fd_, target.st_mode & 07777);
  return true;
}

bool NewFile::write(const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t w = ::write(fd_, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return fail(Failure::WriteFailed, w == 0 ? EIO : errno);
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool NewFile::finish() {
  if (mode_ == Mode::Direct || mode_ == Mode::None) return true;
  if (::fsync(fd_) != 0) return fail(Failure::WriteFailed, errno);
  return true;
}

bool NewFile::targetIsFolder() {
  struct stat st;
  return mode_ == Mode::Rename && ::stat(target_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The finished contents over the target, in place, from its start: the target keeps
// its owner, its mode and its links.
bool NewFile::copyOver() {
  bool ok = ::lseek(targetFd_, 0, SEEK_SET) == 0 && copyWholeFile(fd_, targetFd_);
  const off_t total = ok ? ::lseek(targetFd_, 0, SEEK_CUR) : -1;
  ok = ok && total >= 0 && ::ftruncate(targetFd_, total) == 0 && ::fsync(targetFd_) == 0;
  const int err = errno;
  const int target = targetFd_;
  targetFd_ = -1;
  ok = ::close(target) == 0 && ok;
  if (!ok) return fail(Failure::WriteFailed, err);
  drop();
  return true;
}

// Gives an unnamed new file its hidden name and renames it over the target at once.
// The folder is not brought to the disk here.
bool NewFile::renameOver() {
  if (newPath_.empty()) {
    const std::string folder = folderOf(target_);
    const std::string fdPath = "/proc/self/fd/" + std::to_string(fd_);
    for (int tries = 0; newPath_.empty(); ++tries) {
      std::string path = ownNewName(folder);
      if (::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        newPath_ = std::move(path);
      } else if (errno != EEXIST || tries >= 100) {
        return fail(errno == ENAMETOOLONG ? Failure::OpenFailed : Failure::WriteFailed, errno);
      }
    }
  }
  if (std::rename(newPath_.c_str(), target_.c_str()) == 0) {
    newPath_.clear();
    return true;
  }
  const int err = errno;
  // Refused by a folder that lets only a file's owner replace it: written over in place.
  if (err == EPERM || err == EACCES) {
    targetFd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (targetFd_ < 0) return fail(Failure::OpenFailed, errno);
    return copyOver();
  }
  return fail(err == ENAMETOOLONG ? Failure::OpenFailed : Failure::WriteFailed, err);
}

bool NewFile::putInPlace() {
  std::size_t at = 0;
  return putAllInPlace({this}, at);
}

bool NewFile::putAllInPlace(const std::vector<NewFile*>& files, std::size_t& failedAt) {
  auto failed = [&](std::size_t i) {
    failedAt = i;
    for (NewFile* f : files) f->drop();
    return false;
  };
  // What can be told before anything is touched.
  for (std::size_t i = 0; i < files.size(); ++i)
    if (files[i]->targetIsFolder()) {
      files[i]->fail(Failure::WriteFailed, EISDIR);
      return failed(i);
    }
  // A device or a pipe, then the contents written over in place: a failure there
  // leaves the files still to be renamed as they were.
  for (std::size_t i = 0; i < files.size(); ++i) {
    NewFile& f = *files[i];
    if (f.mode_ == Mode::Direct) {
      const int fd = f.fd_;
      f.fd_ = -1;
      if (::close(fd) != 0) {
        f.fail(Failure::WriteFailed, errno);
        return failed(i);
      }
      f.drop();
    } else if (f.mode_ == Mode::Copy && !f.copyOver()) {
      return failed(i);
    }
  }
  // The renames back to back: the instant of the swap is as short as it can be.
  std::set<std::string> folders;
  for (std::size_t i = 0; i < files.size(); ++i) {
    NewFile& f = *files[i];
    if (f.mode_ != Mode::Rename) continue;
    folders.insert(folderOf(f.target_));
    if (!f.renameOver()) {
      for (const std::string& folder : folders) syncFolder(folder);
      return failed(i);
    }
    f.drop();
  }
  // The renames reach the disk with their folders.
  for (const std::string& folder : folders) syncFolder(folder);
  return true;
}

void NewFile::drop() {
  if (!newPath_.empty()) ::unlink(newPath_.c_str());
  newPath_.clear();
  if (targetFd_ >= 0) ::close(targetFd_);
  targetFd_ = -1;
  // The lock goes with the descriptor, after the name: nobody removes a live file.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  mode_ = Mode::None;
}

}  // namespace rt
