// Tests of the program's routines on the recording host: each runs in a fresh working
// directory, with the footprint tables and the map state as at program start.
#pragma once
#include <memory>

#include "mapview/mapstate.h"
#include "platform/recording_host.h"
#include "results/foottables.h"
#include "testutil.h"

namespace testutil {

class ProgramTest : public InTempDir {
 protected:
  kit::RecordingHost* host = nullptr;
  void SetUp() override {
    InTempDir::SetUp();
    trx::resetFootTables();
    trx::mapState() = trx::MapState{};
    auto h = std::make_unique<kit::RecordingHost>();
    host = h.get();
    kit::setHost(std::move(h));
  }
  void TearDown() override {
    kit::setHost(nullptr);
    InTempDir::TearDown();
  }
};

}  // namespace testutil
