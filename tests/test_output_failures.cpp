// Metafiles that cannot be written, in whole runs on the recording host: the map's
// (F6, dialog 103) and the point display's (F6, dialog 105). Only a dialog names a
// metafile, and an unattended run cancels dialogs, so these runs answer them here.
// Each run ends with the input/output error box naming the file, its failure number
// as the status, and the settings file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "democase.h"
#include "mapview/boomview.h"
#include "programtest.h"
#include "readdemo.h"
#include "resources/dialogs.h"
#include "tests/recordinghost/recording_host.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;

struct MetafileCase {
  const char* name;
  bool point;        // the point display's F6, else the map's
  const char* file;  // the name given in the save dialog
  int status;
  bool readOnly;     // run in a folder the run may not write (as nobody when root)
};

void PrintTo(const MetafileCase& c, std::ostream* os) { *os << c.name; }

class MetafileFailure : public testutil::ProgramTest, public ::testing::WithParamInterface<MetafileCase> {
 protected:
  // The demo case, its settings file and a script that gives the point display a
  // point of the footprint (then ends, so the rest comes from the host).
  void layOut(const std::string& folder, bool point) {
    fs::create_directories(folder);
    testutil::saveDemoCaseWithKeptSettings(folder);
    std::ofstream(folder + "/s.scr") << (point ? "80\n-115000 15000\n" : "");
    // The point's boom file, written first in script mode, may be written anywhere.
    const std::string bms = folder + "/DEMO_-0115000_00015000.bms";
    std::ofstream{bms};
    ::chmod(bms.c_str(), 0666);
  }
  void answerF6(const MetafileCase& c) {
    host->pushKey(kit::KeyF6);
    if (c.point)
      host->pushEvent(kit::PushButton, resources::kGraphicOutputDialog, resources::kGraphicMetafile);
    else
      host->pushEvent(kit::PushButton, resources::kPrintScaleDialog, resources::kMapMetafile);
    host->pushFileAnswer(c.file);
    if (c.point) host->pushKey(kit::KeyEscape);
    host->pushKey('q');
  }
  int run() {
    rt::setArguments({"demo", "-s.scr"});
    return testutil::endStatus([] { trx::BOOMVIEW(); });
  }
};

TEST_P(MetafileFailure, EndsWithTheBoxNamingTheFile) {
  const MetafileCase& c = GetParam();
  const std::string folder = c.readOnly ? "ro" : ".";
  layOut(folder, c.point);
  answerF6(c);
  std::string log;
  int status;
  if (c.readOnly) {
    ::chmod(folder.c_str(), 0555);
    status = testutil::inChild(
        [&] {
          // Permissions do not bind the superuser: the run is made by nobody.
          if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(98);
          if (::chdir("ro") != 0) ::_exit(97);
          const int st = run();
          for (const std::string& l : host->log()) std::cerr << l << '\n';
          std::cerr.flush();
          ::_exit(st < 0 ? 96 : st);
        },
        "child.log");
    ::chmod(folder.c_str(), 0755);
    log = testutil::slurp("child.log");
  } else {
    status = run();
    for (const std::string& l : host->log()) log += l + '\n';
  }
  EXPECT_EQ(status, c.status) << log;
  // The output was asked for where the case says.
  EXPECT_NE(log.find(c.point ? "WDialogShow 105" : "WDialogShow 103"), std::string::npos) << log;
  const std::size_t box = log.find("WMessageBox 0 1 1 \"Input/output error " + std::to_string(c.status));
  ASSERT_NE(box, std::string::npos) << log;
  const std::string boxLine = log.substr(box, log.find('\n', box) - box);
  EXPECT_NE(boxLine.find(c.file), std::string::npos) << boxLine;
  EXPECT_EQ(log.find("success"), std::string::npos);
  // The run ends before the settings file is written: it stays as it was.
  EXPECT_EQ(testutil::slurp(folder + "/DEMO.aux"), testutil::kKeptDemoSettings);
  for (const auto& e : fs::directory_iterator(folder)) {
    EXPECT_EQ(e.path().filename().string().rfind("DEMO.aux.", 0), std::string::npos) << e.path();
    EXPECT_NE(e.path().extension(), ".wmf") << e.path();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MetafileFailure,
    ::testing::Values(MetafileCase{"MapOnAFullDevice", false, "/dev/full", 33, false},
                      MetafileCase{"MapInAMissingFolder", false, "gone/DEMO_psf.wmf", 31, false},
                      MetafileCase{"MapInAReadOnlyFolder", false, "DEMO_psf.wmf", 31, true},
                      MetafileCase{"PointOnAFullDevice", true, "/dev/full", 33, false},
                      MetafileCase{"PointInAMissingFolder", true, "gone/sig.wmf", 31, false},
                      MetafileCase{"PointInAReadOnlyFolder", true, "sig.wmf", 31, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
