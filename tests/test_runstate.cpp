// The reset that every whole-run test and fuzz target starts from: whatever an earlier
// run left in the run's state, the next one starts as a new process would.
#include <gtest/gtest.h>

#include <string>

#include "casewriter.h"
#include "kittest.h"
#include "mapview/cursorpanel.h"
#include "mapview/eventloop.h"
#include "mapview/mapstate.h"
#include "mapview/metricsetup.h"
#include "mapview/overlay.h"
#include "mapview/pointdisplaycalls.h"
#include "mapview/runstate.h"
#include "mapview/sigindex.h"
#include "mapview/tablefile.h"
#include "platform/kit/hardcopy.h"
#include "platform/kit/kit.h"
#include "platform/runtime/channels.h"
#include "pointboom/pointdata.h"
#include "programtest.h"
#include "results/readqp.h"
#include "tests/recordinghost/recording_host.h"
#include "testutil.h"

namespace {

class RunState : public testutil::InTempDir {};

TEST_F(RunState, ResetPutsBackWhatARunLeft) {
  // What a run may leave behind, in each part of the state.
  trx::mapState().RUN = "CASE.qwk";
  trx::mapState().SHOWFILL = true;
  trx::cursorState().ICASE = 7;
  trx::cursorState().EMITON = true;
  trx::mapEvent().KEYCODE = 27;
  trx::overlay().OVLON = true;
  trx::overlay().NOVL = 3;
  trx::tableFileState().PDXNAME = "CASE_psf.pdx";
  trx::tableFileState().GRIDBOX = {0.0, 0.0, 1.0, 1.0};
  trx::sigIdx().NSIGREC = 12;
  trx::sigIdx().IDXDROPPED = 5;
  trx::pointDisplayState().PBMODE = trx::PBMODE_SPEC;
  trx::pointDisplayState().PBTURB = true;
  trx::pbSig().PBNPTS = 40;
  trx::pbSig().PBP[trx::PBSIGROOM - 1] = 2.5f;  // past the samples a request clears
  trx::pbSpec().PBNSPEC = 9;
  trx::pbSpec().PBESD[0] = 1.0f;
  rt::openScratch(trx::CH_RESULT);

  trx::resetRunState();

  EXPECT_EQ(trx::mapState().RUN, "");
  EXPECT_FALSE(trx::mapState().SHOWFILL);
  EXPECT_EQ(trx::cursorState().ICASE, 0);
  EXPECT_FALSE(trx::cursorState().EMITON);
  EXPECT_EQ(trx::mapEvent().KEYCODE, 0);
  EXPECT_FALSE(trx::overlay().OVLON);
  EXPECT_EQ(trx::overlay().NOVL, 0);
  EXPECT_EQ(trx::tableFileState().PDXNAME, "");
  EXPECT_EQ(trx::tableFileState().GRIDBOX, (std::array<double, 4>{9.0e8, 9.0e8, -9.0e8, -9.0e8}));
  EXPECT_EQ(trx::sigIdx().NSIGREC, 0);
  EXPECT_EQ(trx::sigIdx().IDXDROPPED, 0);
  EXPECT_EQ(trx::pointDisplayState().PBMODE, trx::PBMODE_TIME);
  EXPECT_FALSE(trx::pointDisplayState().PBTURB);
  EXPECT_EQ(trx::pbSig().PBNPTS, 0);
  EXPECT_EQ(trx::pbSig().PBP[trx::PBSIGROOM - 1], 0.0f);
  EXPECT_EQ(trx::pbSpec().PBNSPEC, 0);
  EXPECT_EQ(trx::pbSpec().PBESD[0], 0.0f);
  EXPECT_FALSE(rt::isOpen(trx::CH_RESULT));
}

// What a whole run leaves behind, and what only a kit call or a test puts in place.
class RunStateAfterARun : public testutil::ProgramTest {
 protected:
  // 6 rows of 5 rays; one stored record, of the ray under the cursor before any mouse
  // move (row 1, ray 1: emitted at 1 s, azimuth -90).
  static void saveCaseWithARecord() {
    casewriter::saveCase("CASE.qwk", casewriter::simpleCase(6, 5));
    casewriter::IndRecord rec;
    rec.tac = 1.0f;
    rec.phi = -90.0f;
    rec.mach = 1.4f;
    rec.acz = 50000.0f;
    casewriter::saveInd("CASE.ind", {rec});
    casewriter::saveSig("CASE.sig", {casewriter::nWave(0.0f, 0.1f, 1.0f)});
    casewriter::saveEns("CASE.ens", {{0.0f, 0.0f, 1.0f}});
  }
};

TEST_F(RunStateAfterARun, ResetPutsBackTheSmallFieldsOfTheMapTables) {
  casewriter::saveCase("CASE.qwk", casewriter::simpleCase(6, 5));
  host->pushKey('q');
  ASSERT_EQ(run({"case"}), -1);
  const trx::MapTables& mt = trx::mapTables();
  ASSERT_NE(mt.VALMIN, trx::NOVALMIN);
  ASSERT_NE(mt.VALMAX, trx::NOVALMAX);
  ASSERT_EQ(mt.METUNIT, " psf ");
  ASSERT_GT(mt.CNTLINES.NCLINE, 0);
  trx::mapTables().CNTLINES.CLDROPPED = 3;  // as a tracing too large for the store leaves it

  trx::resetRunState();

  EXPECT_EQ(mt.VALMIN, trx::NOVALMIN);
  EXPECT_EQ(mt.VALMAX, trx::NOVALMAX);
  EXPECT_EQ(mt.METUNIT, "");
  EXPECT_EQ(mt.METNAME, "");
  EXPECT_EQ(mt.CNTLINES.NCLINE, 0);
  EXPECT_EQ(mt.CNTLINES.CLDROPPED, 0);
}

// A stand-in put in the point display's place does not outlive the run: after the
// reset, R shows the stored boom in the point display itself.
TEST_F(RunStateAfterARun, ResetPutsThePointDisplayBack) {
  int standInCalls = 0;
  trx::setPointDisplay([&standInCalls](int&, float&, float&, float&, bool&, int&, bool&, const std::string&, bool,
                                       const std::string&) { ++standInCalls; });
  fresh();
  saveCaseWithARecord();
  host->pushKey('R');
  host->pushKey(kit::KeyEscape);
  host->pushKey('q');
  EXPECT_EQ(run({"case"}), -1);
  trx::setPointDisplay({});
  EXPECT_EQ(standInCalls, 0);
  EXPECT_GT(count("WindowTextAt 7000 2700 \"ESC: Back to Map\""), 0) << "the point display was not shown";
}

// A driver confirmed in the hardcopy options dialog and not yet taken up by an output
// would count as the next run's selection.
class RunStateOfTheKit : public testutil::RecordingKitFixture<testutil::InTempDir> {};

TEST_F(RunStateOfTheKit, ResetForgetsAHardcopyChoiceNotTakenUp) {
  install();
  startWindow(800, 600, "Run state");
  rec->pushOptionsAnswer(true);
  kit::WHardcopyOptions();
  ASSERT_EQ(kit::WDialogInfo(kit::InfoExitWord), kit::ExitConfirmed);

  trx::resetRunState();

  EXPECT_EQ(kit::takeHardcopyChoice(), 0);
}

}  // namespace
