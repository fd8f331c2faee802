// Tests of the kit on the recording host: each installs a host of its own, which is
// uninstalled after the test.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/kit/kit.h"
#include "tests/recordinghost/recording_host.h"

namespace testutil {

// Base: the fixture the test needs around the host (a fresh working directory, say).
template <class Base = ::testing::Test>
class RecordingKitFixture : public Base {
 protected:
  kit::RecordingHost* rec = nullptr;

  void TearDown() override {
    kit::setHost(nullptr);
    Base::TearDown();
  }
  // A new recording host as the kit's, made with these arguments (the window's client
  // area, the screen).
  template <class... Args>
  void install(Args... args) {
    auto h = std::make_unique<kit::RecordingHost>(args...);
    rec = h.get();
    kit::setHost(std::move(h));
  }
  // The kit started and its main window open, the log and the error number cleared.
  void startWindow(int width, int height, const std::string& title) {
    kit::WStartUp(" ");
    kit::WindowOpen(kit::MainWindowFlags, width, height, title);
    rec->clearLog();
    (void)kit::WErrorNumber(kit::LatestError);
  }
};

class RecordingKitTest : public RecordingKitFixture<> {};

}  // namespace testutil
