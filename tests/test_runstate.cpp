// The reset that every whole-run test and fuzz target starts from: whatever an earlier
// run left in the run's state, the next one starts as a new process would.
#include <gtest/gtest.h>

#include "mapview/cursorpanel.h"
#include "mapview/eventloop.h"
#include "mapview/mapstate.h"
#include "mapview/overlay.h"
#include "mapview/runstate.h"
#include "mapview/sigindex.h"
#include "mapview/tablefile.h"
#include "platform/channels.h"
#include "pointboom/pointdata.h"
#include "results/readqp.h"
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

}  // namespace
