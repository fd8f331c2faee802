#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "casewriter.h"
#include "platform/channels.h"
#include "platform/runtime.h"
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
  rt::openOutput(trx::CH_MAPTABLE, p("t.txt"));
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
  EXPECT_EQ(endStatus([&] { rt::openOutput(trx::CH_MAPTABLE, p("no/such/dir/x.pdx")); }),
            static_cast<int>(rt::Failure::OpenFailed));
}

}  // namespace
