/*
 * Checks casewriter's buffered FileSink and its append writers against the whole-file writers.
 * Bytes sent through a sink in pieces of any size must match what saving in one go produces.
 * Failure to create or write raises runtime_error naming the path. Each Sink test runs in its own
 * scratch directory, and sinks are closed before slurp reads the files back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <stdexcept>

#include "casewriter.h"
#include "testutil.h"

namespace fs = std::filesystem;

namespace {

using testutil::slurp;

// Each test in a scratch directory of its own.
struct Sink : testutil::InTempDir {
  // Builds paths inside the test's scratch directory so files never land in the working directory.
  std::string p(const std::string& n) { return (dir / n).string(); }
};

}  // namespace

TEST_F(Sink, PiecesSmallerAndLargerThanTheBufferArriveInOrder) {
  std::vector<char> all(20000);
  std::iota(all.begin(), all.end(), 0);
  {
    casewriter::FileSink out(p("a.bin"), 4096);
    std::size_t pos = 0;
    // The sizes sum to 20000 and fall below, at and above the 4096 buffer: 1 plus 4095 fills it
    // exactly, and 9000 spans it twice.
    for (std::size_t n : {1u, 4095u, 3u, 4096u, 9000u, 7u, 2798u}) {
      ASSERT_LE(pos + n, all.size());
      out.write(all.data() + pos, n);
      pos += n;
    }
    ASSERT_EQ(pos, all.size());
    // The block ends only after close, so the data has been flushed before the file is read back.
    out.close();
  }
  EXPECT_EQ(slurp(p("a.bin")), std::string(all.begin(), all.end()));
}

TEST_F(Sink, StreamedCaseIsTheWholeFileCase) {
  // Every optional section, single-precision origin, and a case with none of them.
  casewriter::CaseData full = casewriter::simpleCase(7, 5);
  full.lat.assign(35, 34.5);
  full.lon.assign(35, -117.5);
  full.pretraj = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}};
  full.markers = true;
  full.origin = std::make_pair(-117.8, 34.9);
  full.originAsDouble = false;
  casewriter::CaseData plain = casewriter::simpleCase(3, 4);
  for (auto* c : {&full, &plain}) {
    casewriter::saveCase(p("whole.qwk"), *c);
    casewriter::streamCase(p("stream.qwk"), *c);
    // Rules out two empty files comparing equal.
    EXPECT_FALSE(slurp(p("whole.qwk")).empty());
    EXPECT_EQ(slurp(p("stream.qwk")), slurp(p("whole.qwk")));
  }
}

TEST_F(Sink, RecordsAppendedAreThoseOfTheWholeFileWriters) {
  casewriter::IndRecord ind;
  ind.tac = 1.5f, ind.type = 3, ind.pl = 99.0f, ind.gx = -4.0f;
  casewriter::SigRecord sig = casewriter::nWave(10.0f, 0.2f, 1.5f);
  sig.word401 = 200;
  sig.tail = {1, 2, 3, 4, 5};
  casewriter::EnsRecord ens{0.5f, -0.25f, -0.8f};
  {
    casewriter::FileSink i(p("s.ind")), s(p("s.sig")), e(p("s.ens"));
    for (int k = 0; k < 3; ++k) {
      casewriter::appendInd(i, ind);
      casewriter::appendSig(s, sig);
      casewriter::appendEns(e, ens);
    }
    i.close(), s.close(), e.close();
  }
  casewriter::saveInd(p("w.ind"), {ind, ind, ind});
  casewriter::saveSig(p("w.sig"), {sig, sig, sig});
  casewriter::saveEns(p("w.ens"), {ens, ens, ens});
  EXPECT_EQ(slurp(p("s.ind")), slurp(p("w.ind")));
  EXPECT_EQ(slurp(p("s.sig")), slurp(p("w.sig")));
  EXPECT_EQ(slurp(p("s.ens")), slurp(p("w.ens")));
  // Three signature records of 1624 bytes each, pinning the record size.
  EXPECT_EQ(slurp(p("s.sig")).size(), 3u * 1624u);
}

TEST_F(Sink, CannotCreateNamesTheFile) {
  const std::string path = p("missing/dir/a.bin");
  try {
    casewriter::FileSink out(path);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot create " + path);
  }
}

TEST(SinkDevice, FailedWriteIsReportedWithTheFile) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Writes to /dev/full fail for lack of space, and 10000 bytes overflow the 4096 buffer.
  casewriter::FileSink out("/dev/full", 4096);
  std::vector<char> block(10000, 'x');
  try {
    out.write(block.data(), block.size());
    // close sits inside the try because the error may appear only when the buffer is flushed.
    out.close();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write /dev/full");
  }
}
