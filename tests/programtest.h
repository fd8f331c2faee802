// Tests of the program's routines on the recording host: each runs in a fresh working
// directory, with the footprint tables and the run's state as at program start.
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mapview/boomview.h"
#include "mapview/mapstate.h"
#include "mapview/runstate.h"
#include "results/foottables.h"
#include "tests/recordinghost/recording_host.h"
#include "testutil.h"

namespace testutil {

class ProgramTest : public InTempDir {
 protected:
  kit::RecordingHost* host = nullptr;
  void SetUp() override {
    InTempDir::SetUp();
    fresh();
  }
  void TearDown() override {
    kit::setHost(nullptr);
    InTempDir::TearDown();
  }
  // A new run's tables, state and host, as a new process would have them.
  void fresh() {
    trx::resetFootTables();
    trx::resetRunState();
    auto h = std::make_unique<kit::RecordingHost>();
    host = h.get();
    kit::setHost(std::move(h));
  }
  // Runs the whole program with these arguments: the exit status when it ends the
  // program, -1 when it returns.
  int run(const std::vector<std::string>& args = {"case"}) {
    rt::setArguments(args);
    return endStatus([] { trx::BOOMVIEW(); });
  }
  // How many lines of the host's log are this line.
  long count(const std::string& line) const { return std::count(host->log().begin(), host->log().end(), line); }
};

}  // namespace testutil
