// The signature index read at the start and the signature files opened for the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "casewriter.h"
#include "mapview/mapstate.h"
#include "mapview/sigindex.h"
#include "platform/kit/kit.h"
#include "platform/runtime/channels.h"
#include "pointboom/sigfiles.h"
#include "programtest.h"
#include "tests/recordinghost/recording_host.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;

class SignatureIndex : public testutil::ProgramTest {
 protected:
  std::ostringstream out;
  void SetUp() override {
    ProgramTest::SetUp();
    kit::WStartUp();
    trx::MapState& S = trx::mapState();
    fs::create_directory("data");
    S.DATADIR = "data/";
    S.INDFILE = "CASE.ind";
    S.SIGFILE = "CASE.sig";
    S.ENSFILE = "CASE.ens";
    rt::setStdOut(&out);
  }
  static casewriter::IndRecord rec(int i) {
    casewriter::IndRecord r;
    r.tac = 10.0f * static_cast<float>(i);
    r.mach = 1.0f + 0.01f * static_cast<float>(i);
    r.acx = 100.0f * static_cast<float>(i);
    r.acy = -50.0f * static_cast<float>(i);
    r.acz = 40000.0f + static_cast<float>(i);
    r.phi = static_cast<float>(i) - 90.0f;
    r.type = 1;
    r.gx = 7.0f;  // ground data is not kept
    return r;
  }
  static std::vector<casewriter::IndRecord> recs(int n) {
    std::vector<casewriter::IndRecord> v;
    for (int i = 1; i <= n; ++i) v.push_back(rec(i));
    return v;
  }
};

TEST_F(SignatureIndex, WholeRecordsAreKeptAndAShortLastOneIsNot) {
  // 600 bytes give ten records; 630 bytes ten as well.
  for (std::size_t extra : {std::size_t{0}, std::size_t{30}, std::size_t{59}}) {
    SCOPED_TRACE(extra);
    casewriter::saveInd("data/CASE.ind", recs(11));
    fs::resize_file("data/CASE.ind", 600 + extra);
    trx::readSignatureIndex();
    const trx::SigIdx& T = trx::sigIdx();
    ASSERT_EQ(T.NSIGREC, 10);
    for (int n = 1; n <= 10; ++n) {
      const auto r = rec(n);
      EXPECT_EQ(T.tac(n), r.tac);
      EXPECT_EQ(T.mach(n), r.mach);
      EXPECT_EQ(T.ac(1, n), r.acx);
      EXPECT_EQ(T.ac(2, n), r.acy);
      EXPECT_EQ(T.ac(3, n), r.acz);
      EXPECT_EQ(T.IDXPHI[n - 1], r.phi);
    }
    EXPECT_TRUE(out.str().empty());
    rt::closeAll();
  }
}

TEST_F(SignatureIndex, FilesStayOpenForReadingByRecordNumber) {
  casewriter::saveInd("data/CASE.ind", recs(3));
  casewriter::saveSig("data/CASE.sig", {casewriter::nWave(0, 0.1f, 1), casewriter::nWave(0, 0.1f, 2),
                                        casewriter::nWave(0, 0.1f, 3)});
  casewriter::saveEns("data/CASE.ens", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  trx::readSignatureIndex();
  ASSERT_EQ(trx::sigIdx().NSIGREC, 3);
  for (int ch : {trx::CH_SIGIND, trx::CH_SIGSIG, trx::CH_SIGENS}) EXPECT_TRUE(rt::isOpen(ch));
  trx::SigIndexRecord ir;
  trx::readIndexRecord(2, ir);
  EXPECT_EQ(ir.tac, rec(2).tac);
  EXPECT_EQ(ir.gx, 7.0f);
  trx::RayDirRecord rd;
  trx::readRayDirRecord(3, rd);
  EXPECT_EQ(rd.d[2], 1.0f);
  // A record the index does not hold ends the run with the error box.
  EXPECT_EQ(testutil::endStatus([&] { trx::readIndexRecord(4, ir); }), 36);
}

TEST_F(SignatureIndex, TruncatedIndexRecordIsNotReadByNumberEither) {
  casewriter::saveInd("data/CASE.ind", recs(2));
  fs::resize_file("data/CASE.ind", 60 + 20);
  trx::readSignatureIndex();
  EXPECT_EQ(trx::sigIdx().NSIGREC, 1);
  trx::SigIndexRecord ir;
  EXPECT_EQ(testutil::endStatus([&] { trx::readIndexRecord(2, ir); }), 36);
  ASSERT_FALSE(host->log().empty());
  EXPECT_EQ(host->log().back().rfind("WMessageBox 0 1 1 \"Input/output error 36", 0), 0u);
  EXPECT_NE(host->log().back().find("Channel 8, file \\\"data/CASE.ind\\\""), std::string::npos);
}

TEST_F(SignatureIndex, EmptyIndexOpensAllThreeAndCreatesTheMissingOnes) {
  casewriter::saveBytes("data/CASE.ind", {});
  trx::readSignatureIndex();
  EXPECT_EQ(trx::sigIdx().NSIGREC, 0);
  for (int ch : {trx::CH_SIGIND, trx::CH_SIGSIG, trx::CH_SIGENS}) EXPECT_TRUE(rt::isOpen(ch));
  EXPECT_TRUE(fs::exists("data/CASE.sig"));
  EXPECT_TRUE(fs::exists("data/CASE.ens"));
  EXPECT_EQ(fs::file_size("data/CASE.sig"), 0u);
}

TEST_F(SignatureIndex, NoIndexOpensAndCreatesNothing) {
  // Left over from an earlier case: the count must not survive.
  casewriter::saveInd("data/CASE.ind", recs(4));
  trx::readSignatureIndex();
  ASSERT_EQ(trx::sigIdx().NSIGREC, 4);
  rt::closeAll();
  fs::remove("data/CASE.ind");
  fs::remove("data/CASE.sig");
  fs::remove("data/CASE.ens");

  trx::readSignatureIndex();
  EXPECT_EQ(trx::sigIdx().NSIGREC, 0);
  for (int ch : {trx::CH_SIGIND, trx::CH_SIGSIG, trx::CH_SIGENS}) EXPECT_FALSE(rt::isOpen(ch));
  EXPECT_FALSE(fs::exists("data/CASE.sig"));
  EXPECT_FALSE(fs::exists("data/CASE.ens"));
  EXPECT_FALSE(fs::exists("data/CASE.ind"));
}

// A signature or ray-direction file that is no regular file cannot be read by record
// number; a pipe held the start in its open for good. Beside a real index, such a case
// has no signatures, as without an index, and standard output names the file. Each
// pipe is held open for writing here as well, so that a reader that did open it would
// not wait but read on and fail the test.
TEST_F(SignatureIndex, SignatureFilesThatAreNoFilesLeaveTheCaseWithoutSignatures) {
  struct Case {
    const char* name;
    const char* file;   // in data/, in place of the regular file
    const char* named;  // as standard output names it
    char kind;          // p pipe, d device (/dev/null), f folder
  } cases[] = {
      {"pipe as .sig", "CASE.sig", "CASE.sig", 'p'},
      {"pipe as .ens", "CASE.ens", "CASE.ens", 'p'},
      {"pipe as .sig in other letters", "case.SIG", "CASE.sig", 'p'},
      {"device as .sig", "CASE.sig", "CASE.sig", 'd'},
      {"folder as .ens", "CASE.ens", "CASE.ens", 'f'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("data");
    fs::create_directory("data");
    casewriter::saveInd("data/CASE.ind", recs(2));
    casewriter::saveSig("data/CASE.sig", {casewriter::nWave(0, 0.1f, 1), casewriter::nWave(0, 0.1f, 2)});
    casewriter::saveEns("data/CASE.ens", {{1, 0, 0}, {0, 1, 0}});
    fs::remove(std::string("data/") + c.named);
    const std::string path = std::string("data/") + c.file;
    int holder = -1;
    if (c.kind == 'p') {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      holder = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
      ASSERT_GE(holder, 0);
    } else if (c.kind == 'd') {
      fs::create_symlink("/dev/null", path);
    } else {
      fs::create_directory(path);
    }
    out.str("");
    trx::readSignatureIndex();
    if (holder >= 0) ::close(holder);
    EXPECT_EQ(trx::sigIdx().NSIGREC, 0);
    for (int ch : {trx::CH_SIGIND, trx::CH_SIGSIG, trx::CH_SIGENS}) EXPECT_FALSE(rt::isOpen(ch));
    EXPECT_EQ(out.str(), std::string(" Signature file data/") + c.named + " is not a regular file; no signatures are read\n");
    rt::closeAll();
  }
}

TEST_F(SignatureIndex, IndexLookedForInTheDataDirectoryOnly) {
  casewriter::saveInd("CASE.ind", recs(2));  // in the working directory: not the case's
  trx::readSignatureIndex();
  EXPECT_EQ(trx::sigIdx().NSIGREC, 0);
  EXPECT_FALSE(rt::isOpen(trx::CH_SIGIND));
}

TEST_F(SignatureIndex, MoreRecordsThanTheTableKeepsTheFirstAndSaysSo) {
  {
    casewriter::FileSink sink("data/CASE.ind");
    for (int i = 1; i <= trx::MAXSIGREC + 2; ++i) casewriter::appendInd(sink, rec(i));
    const std::uint8_t half[30] = {};
    sink.write(half, sizeof half);
    sink.close();
  }
  trx::readSignatureIndex();
  const trx::SigIdx& T = trx::sigIdx();
  EXPECT_EQ(T.NSIGREC, trx::MAXSIGREC);
  EXPECT_EQ(T.IDXDROPPED, 2);
  EXPECT_EQ(T.tac(trx::MAXSIGREC), rec(trx::MAXSIGREC).tac);
  EXPECT_EQ(out.str(),
            " Signature index data/CASE.ind holds    584002 records; only the first 584000 are kept\n");
  // The records past the table are still there to be read by number.
  trx::SigIndexRecord ir;
  trx::readIndexRecord(trx::MAXSIGREC + 2, ir);
  EXPECT_EQ(ir.tac, rec(trx::MAXSIGREC + 2).tac);
}

}  // namespace
