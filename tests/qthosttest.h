// Tests on the Qt host in an offscreen window: the host made and installed as the
// kit's, the kit started; shut down and uninstalled after each test.
#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "mapview/mapstate.h"
#include "mapview/runstate.h"
#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/qthost/qt_host.h"
#include "readdemo.h"
#include "results/foottables.h"

namespace testutil {

// The command line handed to the Qt application object, which keeps it to the end of
// the process.
inline int& qtArgc() {
  static int argc = 1;
  return argc;
}
inline char** qtArgv() {
  static char arg0[] = "dral_qt_tests";
  static char* argv[] = {arg0, nullptr};
  return argv;
}

// Base: the fixture the test needs around the host (a fresh working directory, say).
template <class Base = ::testing::Test>
class QtHostFixture : public Base {
 protected:
  kit::Host* qtHost = nullptr;

  void SetUp() override {
    Base::SetUp();
    auto h = kit::makeQtHost(qtArgc(), qtArgv());
    qtHost = h.get();
    kit::setHost(std::move(h));
    kit::WStartUp(" ");
  }
  void TearDown() override {
    kit::WShutDown();
    kit::setHost(nullptr);
    Base::TearDown();
  }

  // The window's backing image as it stands.
  QImage image() { return *static_cast<QImage*>(kit::qtBackingImage(*qtHost)); }

  // Works off what a newly opened window brings, and the error number it may leave:
  // whatever they are, they are not the test's. Gives the event's type.
  int settle() {
    int type;
    kit::EventRecord r;
    kit::WEventWait(type, r);
    (void)kit::WErrorNumber(kit::LatestError);
    return type;
  }
};

class QtHostTest : public QtHostFixture<> {};

// The map's tests on the Qt host: the demonstration case read as the program reads
// it, into tables and a run's state as at program start, with the track, isopemps and
// contours shown. The metric set-up is the test's.
class QtDemoCaseTest : public QtHostTest {
 protected:
  void SetUp() override {
    QtHostTest::SetUp();
    trx::resetFootTables();
    trx::resetRunState();
    testutil::readDemoCase();
    auto& S = trx::mapState();
    S.RUN = "DEMO.qwk";
    S.SHOWTRACK = S.SHOWPEMPS = S.SHOWCNTR = true;
  }
};

}  // namespace testutil
