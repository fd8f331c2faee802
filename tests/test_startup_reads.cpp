// The main routine reads the signature index and the overlay at the start, after the
// result file and before the first map.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "casewriter.h"
#include "mapview/boomview.h"
#include "mapview/mapstate.h"
#include "mapview/overlay.h"
#include "mapview/sigindex.h"
#include "platform/kit/kit.h"
#include "programtest.h"
#include "results/foottables.h"
#include "tests/recordinghost/recording_host.h"
#include "testutil.h"

namespace {

// Each test writes a 3-by-3 case as CASE.qwk and runs the whole program on it, then checks through
// the shared tables what the start of the run read.
class StartupReads : public testutil::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    casewriter::saveCase("CASE.qwk", casewriter::simpleCase(3, 3));
  }
  // Returns the program's status either way: what BOOMVIEW returns, or the status carried by
  // rt::ProgramEnded when the run is ended early, as the bad overlay ends it with 35.
  int run() {
    rt::setArguments({"case"});
    host->pushKey('q');
    try {
      return trx::BOOMVIEW();
    } catch (const rt::ProgramEnded& e) {
      return e.status;
    }
  }
};

TEST_F(StartupReads, IndexAndOverlayAreReadBeforeTheMap) {
  std::vector<casewriter::IndRecord> recs(4);
  for (int i = 0; i < 4; ++i) recs[static_cast<std::size_t>(i)].tac = static_cast<float>(i);
  casewriter::saveInd("CASE.ind", recs);
  // The overlay file gives the counts the asserts below expect: one mark (NMARK 1) and one line
  // (NOVL 1).
  std::ofstream("corr.txt") << "0 0\n1\n0.5 0.5 2\nline\n2\n0 0\n0.01 0.01\n";
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(trx::sigIdx().NSIGREC, 4);
  // No signature file was written, so finding one shows it was created beside the index.
  EXPECT_TRUE(std::filesystem::exists("CASE.sig"));  // created empty beside the index
  EXPECT_TRUE(trx::overlay().OVLON);
  EXPECT_EQ(trx::overlay().NMARK, 1);
  EXPECT_EQ(trx::overlay().NOVL, 1);
  EXPECT_TRUE(trx::overlayHasBox());
}

TEST_F(StartupReads, WithoutEitherFileNothingIsCreated) {
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(trx::sigIdx().NSIGREC, 0);
  EXPECT_FALSE(trx::overlay().OVLON);
  // With no index the start creates no signature files at all.
  EXPECT_FALSE(std::filesystem::exists("CASE.sig"));
  EXPECT_FALSE(std::filesystem::exists("CASE.ens"));
}

TEST_F(StartupReads, BadOverlayEndsTheRunBeforeTheWindowOpens) {
  // A word where a number belongs makes the overlay read fail on channel 17, and no WindowOpen may
  // appear anywhere in the log.
  std::ofstream("corr.txt") << "0 0\nseveral\n";
  EXPECT_EQ(run(), 35);
  const auto& log = host->log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().rfind("WMessageBox 0 1 1 \"Input/output error 35", 0), 0u) << log.back();
  EXPECT_NE(log.back().find("Channel 17, file \\\"corr.txt\\\""), std::string::npos) << log.back();
  EXPECT_TRUE(std::none_of(log.begin(), log.end(),
                           [](const std::string& l) { return l.rfind("WindowOpen", 0) == 0; }));
}

}  // namespace
