#include <dirent.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sched.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "casewriter.h"
#include "platform/formats/pcx.h"
#include "platform/kit/hardcopy.h"
#include "platform/runtime/channels.h"
#include "platform/runtime/runtime.h"
#include "testutil.h"
#include "trxfoot.h"

namespace fs = std::filesystem;

namespace {

// Each test in a scratch directory of its own; its end closes every channel.
struct Channels : testutil::InTempDir {
  std::string p(const std::string& n) { return (dir / n).string(); }
};

using testutil::endStatus;

TEST_F(Channels, MissingInputIsCreatedEmpty) {
  rt::openInput(trx::CH_SIGIND, p("new.ind"), rt::Access::Stream);
  char b[4];
  EXPECT_FALSE(rt::readBytes(trx::CH_SIGIND, b, 4));
  EXPECT_TRUE(fs::exists(p("new.ind")));
  EXPECT_EQ(fs::file_size(p("new.ind")), 0u);
}

TEST_F(Channels, NameMatchesWithoutRegardToCase) {
  fs::create_directories(dir / "Sub");
  std::ofstream(p("Sub/Demo.qwk")) << "x";
  EXPECT_EQ(rt::resolvePath(p("SUB/DEMO.QWK")), p("Sub/Demo.qwk"));
  EXPECT_TRUE(rt::fileExists(p("sub/demo.QWK")));
  // A new file is created as formed, in the directory that matched.
  EXPECT_EQ(rt::resolvePath(p("SUB/OTHER.aux")), p("Sub/OTHER.aux"));
  EXPECT_EQ(rt::resolvePath(p("none/OTHER.aux")), p("none/OTHER.aux"));
  EXPECT_FALSE(rt::fileExists(p("sub")));  // a directory is not a file
}

TEST_F(Channels, DirectRecordsByNumberAndBeyondTheEnd) {
  casewriter::saveEns(p("c.ens"), {{1, 2, 3}, {4, 5, 6}});
  rt::openInput(trx::CH_SIGENS, p("c.ens"), rt::Access::Direct, 12);
  float r[3];
  rt::readRecord(trx::CH_SIGENS, 2, r, sizeof r);
  EXPECT_EQ(r[0], 4.0f);
  rt::readRecord(trx::CH_SIGENS, 1, r, sizeof r);
  EXPECT_EQ(r[2], 3.0f);
  EXPECT_EQ(endStatus([&] { rt::readRecord(trx::CH_SIGENS, 3, r, sizeof r); }),
            static_cast<int>(rt::Failure::RecordBeyondEnd));
  EXPECT_FALSE(rt::isOpen(trx::CH_SIGENS));  // the end closes every channel
  // A buffer shorter than the channel's records is never written past.
  rt::openInput(trx::CH_SIGENS, p("c.ens"), rt::Access::Direct, 12);
  float two[2];
  EXPECT_EQ(endStatus([&] { rt::readRecord(trx::CH_SIGENS, 1, two, sizeof two); }),
            static_cast<int>(rt::Failure::NotOpen));
}

TEST_F(Channels, TextLinesAndScratchFile) {
  rt::openReplacement(trx::CH_MAPTABLE, p("t.txt"));
  rt::writeLine(trx::CH_MAPTABLE, "first");
  rt::writeLine(trx::CH_MAPTABLE, "");
  rt::writeLine(trx::CH_MAPTABLE, "third  ");
  rt::closeChannel(trx::CH_MAPTABLE);
  rt::openInput(trx::CH_MAPTABLE, p("t.txt"), rt::Access::Text);
  std::string l;
  ASSERT_TRUE(rt::readLine(trx::CH_MAPTABLE, l));
  EXPECT_EQ(l, "first");
  ASSERT_TRUE(rt::readLine(trx::CH_MAPTABLE, l));
  EXPECT_EQ(l, "");
  ASSERT_TRUE(rt::readLine(trx::CH_MAPTABLE, l));
  EXPECT_EQ(l, "third  ");
  EXPECT_FALSE(rt::readLine(trx::CH_MAPTABLE, l));

  rt::openScratch(trx::CH_AUX);
  rt::writeLine(trx::CH_AUX, "a");
  rt::rewindChannel(trx::CH_AUX);
  ASSERT_TRUE(rt::readLine(trx::CH_AUX, l));
  EXPECT_EQ(l, "a");
  rt::closeChannel(trx::CH_AUX);
  rt::closeChannel(trx::CH_AUX);  // a second close does nothing
}

// A channel whose lines are kept in part: a longer line is read to its end, only its
// start is kept, and the next read starts on the next line; a Windows line end is
// dropped only when it ends what was kept.
TEST_F(Channels, LongLinesAreKeptInPart) {
  struct Case {
    std::string line;  // as written, before its '\n'
    std::string kept;
  };
  const std::size_t keep = 8;
  const std::vector<Case> cases = {
      {"short", "short"},
      {"12345678", "12345678"},
      {"1234567\r", "1234567"},
      {"12345678\r", "12345678"},       // the carriage return is the first character dropped
      {"123456789\r", "12345678"},
      {std::string(300000, 'x') + "\r", std::string(keep, 'x')},
      {std::string(5, '\0') + "abcdefgh", std::string(5, '\0') + "abc"},
      {"", ""},
  };
  {
    std::ofstream out(p("long.scr"), std::ios::binary);
    for (const Case& c : cases) out << c.line << '\n';
    out << "last without an end";
  }
  rt::openInput(trx::CH_SCRIPT, p("long.scr"), rt::Access::Text);
  rt::limitLineLength(trx::CH_SCRIPT, keep);
  std::string l;
  for (const Case& c : cases) {
    ASSERT_TRUE(rt::readLine(trx::CH_SCRIPT, l)) << c.kept;
    EXPECT_EQ(l, c.kept);
  }
  ASSERT_TRUE(rt::readLine(trx::CH_SCRIPT, l));
  EXPECT_EQ(l, "last wit");
  EXPECT_FALSE(rt::readLine(trx::CH_SCRIPT, l));
  // Opened again, the channel keeps whole lines.
  rt::openInput(trx::CH_SCRIPT, p("long.scr"), rt::Access::Text);
  for (int k = 0; k < 6; ++k) ASSERT_TRUE(rt::readLine(trx::CH_SCRIPT, l));
  EXPECT_EQ(l.size(), 300000u);
}

TEST_F(Channels, OpenFailureNamesTheFile) {
  EXPECT_EQ(endStatus([&] { rt::openReplacement(trx::CH_MAPTABLE, p("no/such/dir/x.pdx")); }),
            static_cast<int>(rt::Failure::OpenFailed));
}

// ---------------------------------------------------------------------------
// Replacement whole or not at all

// The names in a folder, sorted.
std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(folder)) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

// Replaces `path` with two lines; the program's end status (-1: it went on).
int replaceWithTwoLines(const std::string& path) {
  return endStatus([&] {
    rt::openReplacement(trx::CH_AUX, path);
    rt::writeLine(trx::CH_AUX, "new one");
    rt::writeLine(trx::CH_AUX, "new two");
    rt::closeChannel(trx::CH_AUX);
  });
}

// A name longer than a file name may be cannot be the new file's name: failure 31 with
// the system's reason, before anything is written; nothing is left behind.
TEST_F(Channels, ReplacementNameTooLongIsFailure31WithTheReason) {
  const std::string name = std::string(251, 'L') + "_psf.pdx";  // 259 characters
  const int status = testutil::inChild([&] { ::_exit(replaceWithTwoLines(p(name))); }, p("child.err"));
  EXPECT_EQ(status, 31);
  const std::string err = testutil::slurp(p("child.err"));
  EXPECT_NE(err.find("Input/output error 31: the file cannot be opened"), std::string::npos) << err;
  EXPECT_NE(err.find(name + "\"\nFile name too long"), std::string::npos) << err;
  EXPECT_EQ(entries(dir.string()), std::vector<std::string>{"child.err"});
}

// Runs `body` in a child process, in a mount namespace of its own with a small tmpfs
// mounted on `folder`: the mount goes with the child. The child's status; kMountRefused
// when no file system can be mounted here.
constexpr int kMountRefused = 254;
int onSmallDisk(const std::string& folder, const std::string& options, const std::function<void()>& body,
                const std::string& errFile) {
  fs::create_directories(folder);
  return testutil::inChild(
      [&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
          ::_exit(kMountRefused);
        body();
      },
      errFile);
}

// No inode left for the new file: the old file is not touched (no fall back to writing
// it in place, which would destroy it when the write fails too); failure 31 and why.
TEST_F(Channels, NoRoomForANewFileLeavesTheOldFileUntouched) {
  const std::string disk = p("disk");
  const int status = onSmallDisk(disk, "size=1m,nr_inodes=8", [&] {
    { std::ofstream(disk + "/CASE.aux") << "old settings\n"; }
    // The inodes left are taken.
    for (int i = 0; i < 100; ++i) {
      std::ofstream f(disk + "/fill" + std::to_string(i));
      if (!f) break;
    }
    const int st = replaceWithTwoLines(disk + "/CASE.aux");
    // The old file is checked inside, where the disk is mounted.
    const bool kept = testutil::slurp(disk + "/CASE.aux") == "old settings\n";
    const bool alone = std::none_of(fs::directory_iterator(disk), fs::directory_iterator(), [](const auto& e) {
      return e.path().filename().string().rfind(".dral.", 0) == 0;
    });
    ::_exit(kept && alone ? st : 100);
  }, p("child.err"));
  if (status == kMountRefused) GTEST_SKIP() << "a tmpfs cannot be mounted here (needs root or a user namespace)";
  const std::string err = testutil::slurp(p("child.err"));
  EXPECT_EQ(status, 31) << err;
  EXPECT_NE(err.find("Input/output error 31: the file cannot be opened"), std::string::npos) << err;
  EXPECT_NE(err.find("CASE.aux\"\nNo space left on device"), std::string::npos) << err;
}

// Runs `body` in a child process as the user nobody (permissions do not bind the
// superuser); the child's status, 98 when the user cannot be taken.
int asNobody(const std::function<void()>& body, const std::string& errFile) {
  return testutil::inChild(
      [&] {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
          ::_exit(98);
        body();
      },
      errFile);
}

// A shared folder (sticky, writable by all) holding a file that someone else owns and
// that the user may write: the folder refuses the rename, so the file is written over
// in place; its owner and mode stay, and no new file is left.
TEST_F(Channels, StickyFolderFileOfAnotherOwnerIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to own the file that the user nobody writes";
  const std::string shared = p("shared");
  fs::create_directories(shared);
  ::chmod(shared.c_str(), 01777);
  ::chmod(dir.c_str(), 0755);
  { std::ofstream(shared + "/CASE.aux") << "old settings, longer than the new ones\n"; }
  ::chmod((shared + "/CASE.aux").c_str(), 0666);
  const int status = asNobody([&] { ::_exit(replaceWithTwoLines(shared + "/CASE.aux") == -1 ? 0 : 1); },
                              p("child.err"));
  EXPECT_EQ(status, 0) << testutil::slurp(p("child.err"));
  EXPECT_EQ(testutil::slurp(shared + "/CASE.aux"), "new one\nnew two\n");
  struct stat st;
  ASSERT_EQ(::stat((shared + "/CASE.aux").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_EQ(entries(shared), std::vector<std::string>{"CASE.aux"});
}

// While it is written the new file has no name, where the file system allows that: a
// run killed then leaves nothing behind, and the old file as it was.
TEST_F(Channels, NewFileIsUnnamedWhileWrittenSoAKillLeavesNothing) {
  { std::ofstream(p("CASE.aux")) << "old settings\n"; }
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  std::vector<std::string> whileWriting;
  const int status = testutil::inChild(
      [&] {
        ::close(ready[0]);
        rt::setReplacementWriteHook([&](int, const std::string&) {
          (void)!::write(ready[1], "x", 1);
          for (;;) ::pause();
          return true;
        });
        replaceWithTwoLines(p("CASE.aux"));
      },
      p("child.err"),
      [&](pid_t pid) {
        ::close(ready[1]);
        char c = 0;
        EXPECT_EQ(::read(ready[0], &c, 1), 1);
        whileWriting = entries(dir.string());
        ::kill(pid, SIGKILL);
        ::close(ready[0]);
      });
  EXPECT_EQ(status, 128 + SIGKILL);
  EXPECT_EQ(whileWriting, (std::vector<std::string>{"CASE.aux", "child.err"}));
  EXPECT_EQ(entries(dir.string()), (std::vector<std::string>{"CASE.aux", "child.err"}));
  EXPECT_EQ(testutil::slurp(p("CASE.aux")), "old settings\n");
}

// Where new files must have names, they are named after the process that writes them
// and locked while they exist; a replacement removes those of this machine that nobody
// holds, whatever process they are named after; those held, of another machine, or of
// another program's making stay.
TEST_F(Channels, NewFilesLeftByEndedRunsAreRemovedByTheNextReplacement) {
  const std::string host = testutil::hostInFileNames();
  ASSERT_FALSE(host.empty());
  const pid_t gone = testutil::endedProcess();
  ASSERT_GT(gone, 0);
  const std::string ended = ".dral." + host + "." + std::to_string(gone) + ".1";
  const std::vector<std::string> kept = {
      ".dral." + host + ".1.4",                             // held by its writer (this test)
      ".dral.elsewhere-" + host + "." + std::to_string(gone) + ".1",  // another machine
      ".dral.a1B2c3",                                       // an older run's, whose process is not known
      ".dral." + host + "." + std::to_string(gone) + ".x",  // not of the form
  };
  for (const std::string& n : kept) std::ofstream(p(n)) << "x";
  std::ofstream(p(ended)) << "a part of a file";
  // Named after a process that runs here (1), but nobody holds it: a run of another
  // process namespace, or one killed, left it.
  const std::string unheld = ".dral." + host + ".1.3";
  std::ofstream(p(unheld)) << "a part of a file";
  const int holder = ::open(p(kept[0]).c_str(), O_RDONLY);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  std::ofstream(p("CASE.aux")) << "old settings\n";

  rt::setNamedReplacementsOnly(true);
  std::string named;
  rt::setReplacementWriteHook([&](int, const std::string&) {
    for (const std::string& n : entries(dir.string()))
      if (n.rfind(".dral." + host + "." + std::to_string(::getpid()) + ".", 0) == 0) named = n;
    return true;
  });
  const int status = replaceWithTwoLines(p("CASE.aux"));
  rt::setReplacementWriteHook(nullptr);
  rt::setNamedReplacementsOnly(false);
  ::close(holder);
  EXPECT_EQ(status, -1);
  EXPECT_FALSE(named.empty()) << "the new file is not named after the process";
  EXPECT_EQ(testutil::slurp(p("CASE.aux")), "new one\nnew two\n");
  std::vector<std::string> want = kept;
  want.push_back("CASE.aux");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(entries(dir.string()), want);
}


// ---------------------------------------------------------------------------
// Every output through the one writer

kit::RgbImage noisyPicture(int w, int h) {
  kit::RgbImage pic;
  pic.width = w;
  pic.height = h;
  pic.pixels.resize(std::size_t(w) * std::size_t(h));
  unsigned v = 12345;
  for (kit::Rgb& c : pic.pixels) {
    v = v * 1103515245u + 12345u;
    c = {static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v >> 24)};
  }
  return pic;
}

// A picture or a metafile that cannot be completed leaves the earlier file as it was,
// and no new file beside it: a write past the size limit, a metafile dropped unfinished
// (as by a run killed while it draws).
TEST_F(Channels, ByteOutputsLeaveTheEarlierFileWholeWhenTheyFail) {
  struct Case {
    const char* name;
    std::function<bool(const std::string& path, std::string& error)> write;  // true: written
    const char* reason;  // in the error, "" when none is given
  };
  const std::vector<Case> cases = {
      {"picture past the size limit",
       [](const std::string& path, std::string& error) {
         const testutil::FileSizeLimit limit(64 * 1024);
         return kit::writePcx(path, noisyPicture(400, 300), error) == kit::ImageSave::Saved;
       },
       "File too large"},
      {"metafile dropped before it is finished",
       [](const std::string& path, std::string& error) {
         kit::PageSetup page;
         page.widthPt = 200;
         page.heightPt = 100;
         auto meta = kit::openMetafile(path, page, error);
         if (!meta) return true;  // told as a failure below: the open must succeed
         meta.reset();
         return false;
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = p("out");
    fs::remove_all(out);
    fs::create_directories(out);
    { std::ofstream(out + "/test.pcx") << "OLD"; }
    const int status = testutil::inChild(
        [&] {
          std::string error;
          const bool written = c.write(out + "/test.pcx", error);
          std::fprintf(stderr, "%s\n", error.c_str());
          ::_exit(written ? 1 : 0);
        },
        p("child.err"));
    EXPECT_EQ(status, 0) << testutil::slurp(p("child.err"));
    if (*c.reason) {
      EXPECT_NE(testutil::slurp(p("child.err")).find("cannot write " + out + "/test.pcx: " + c.reason), std::string::npos)
          << testutil::slurp(p("child.err"));
    }
    EXPECT_EQ(testutil::slurp(out + "/test.pcx"), "OLD");
    EXPECT_EQ(entries(out), std::vector<std::string>{"test.pcx"});
  }
}

// Every output that leads to one of the case's inputs is refused before anything is
// written: a text output with failure 31 and the box of the point tables, a picture
// and a metafile with the same line; the input is kept, and so is the link to it.
TEST_F(Channels, EveryOutputLeadingToAnInputIsRefused) {
  { std::ofstream(p("DEMO.qwk")) << "the result file"; }
  fs::create_symlink(p("DEMO.qwk"), p("test.pcx"));
  rt::setProtectedInputs({p("DEMO.qwk")});
  const std::string line = "The file is one of the case's inputs: \"" + p("DEMO.qwk") + "\"";
  std::string error;
  EXPECT_EQ(kit::writePcx(p("test.pcx"), noisyPicture(4, 4), error), kit::ImageSave::NotCreated);
  EXPECT_EQ(error, line);
  error.clear();
  kit::PageSetup page;
  page.widthPt = page.heightPt = 100;
  EXPECT_EQ(kit::openMetafile(p("test.pcx"), page, error), nullptr);
  EXPECT_EQ(error, line);
  const int status = testutil::inChild([&] { ::_exit(replaceWithTwoLines(p("TEST.PCX"))); }, p("child.err"));
  EXPECT_EQ(status, 31);
  EXPECT_NE(testutil::slurp(p("child.err")).find("TEST.PCX\"\n" + line), std::string::npos)
      << testutil::slurp(p("child.err"));
  // The settings file is the one input the program keeps up itself.
  EXPECT_EQ(endStatus([&] {
              rt::openReplacement(trx::CH_AUX, p("test.pcx"), true);
              rt::writeLine(trx::CH_AUX, "settings");
              rt::closeChannel(trx::CH_AUX);
            }),
            -1);
  rt::setProtectedInputs({});
  EXPECT_EQ(testutil::slurp(p("DEMO.qwk")), "settings\n");
  EXPECT_TRUE(fs::is_symlink(p("test.pcx")));
}

// Writes the three files of a set, "new" in each, and commits; the end status.
int replaceThree(const std::string& folder) {
  return endStatus([&] {
    rt::ReplacementSet together({trx::CH_MAPTABLE, trx::CH_GRID, trx::CH_GRIDCART});
    for (const auto& [ch, name] : {std::pair{trx::CH_MAPTABLE, "CASE_psf.pdx"}, std::pair{trx::CH_GRID, "CASE_psf.grd"},
                                   std::pair{trx::CH_GRIDCART, "CASE_psf_CART.grd"}}) {
      rt::openReplacement(ch, folder + "/" + name);
      rt::writeLine(ch, "new");
      rt::closeChannel(ch);
    }
    together.commit();
  });
}

// The files of a set where one of them can be neither renamed over nor written in
// place: a folder that takes no new file, and a shared sticky folder whose files are
// someone else's. The open of that one fails (31, naming it, with the reason) and every
// earlier file stays as it was, the writable ones too.
TEST_F(Channels, ASetWhoseFileCannotBeReplacedLeavesEveryEarlierFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to own the files that the user nobody writes";
  ::chmod(dir.c_str(), 0755);
  for (const mode_t folderMode : {mode_t(0555), mode_t(01777)}) {
    SCOPED_TRACE(folderMode == 0555 ? "read-only folder" : "sticky folder");
    const std::string folder = p(folderMode == 0555 ? "readonly" : "sticky");
    fs::create_directories(folder);
    const std::vector<std::pair<std::string, mode_t>> files = {
        {"CASE_psf.pdx", 0666}, {"CASE_psf.grd", 0644}, {"CASE_psf_CART.grd", 0666}};
    for (const auto& [name, mode] : files) {
      std::ofstream(folder + "/" + name) << "old " << name << "\n";
      ::chmod((folder + "/" + name).c_str(), mode);
    }
    ::chmod(folder.c_str(), folderMode);
    const int status = asNobody([&] { ::_exit(replaceThree(folder)); }, p("child.err"));
    const std::string err = testutil::slurp(p("child.err"));
    EXPECT_EQ(status, 31) << err;
    EXPECT_NE(err.find("CASE_psf.grd\"\nPermission denied"), std::string::npos) << err;
    for (const auto& [name, mode] : files) EXPECT_EQ(testutil::slurp(folder + "/" + name), "old " + name + "\n") << name;
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.first);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(entries(folder), names);
  }
}

// Every failure of a channel's write tells the system's reason on the box's last line:
// the scratch file past the size limit, a replacement on a full disk.
TEST_F(Channels, WriteFailuresOfEveryChannelGiveTheReason) {
  struct Case {
    const char* name;
    std::function<void()> body;
    const char* box;  // the end of the box
  };
  const std::vector<Case> cases = {
      {"scratch file past the size limit",
       [] {
         const testutil::FileSizeLimit limit(64 * 1024);
         rt::openScratch(trx::CH_AUX);
         const std::string line(1000, 'x');
         for (int i = 0; i < 1000; ++i) rt::writeLine(trx::CH_AUX, line);
         rt::rewindChannel(trx::CH_AUX);
       },
       "file \"(scratch file)\"\nFile too large"},
      {"replacement on a full disk",
       [this] {
         rt::setReplacementWriteHook([](int, const std::string&) { return false; });
         ::_exit(replaceWithTwoLines(p("CASE.aux")));
       },
       "CASE.aux\"\nNo space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int status = testutil::inChild([&] { c.body(); }, p("child.err"));
    const std::string err = testutil::slurp(p("child.err"));
    EXPECT_EQ(status, 33) << err;
    EXPECT_NE(err.find("Input/output error 33: write error"), std::string::npos) << err;
    EXPECT_NE(err.find(c.box), std::string::npos) << err;
  }
}

}  // namespace
