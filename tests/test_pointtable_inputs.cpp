// The point display's table (F7) named like one of the case's own inputs, in whole
// runs on the recording host: from the event script and from the file dialog, by the
// input's own name, in other letters, through another path, a symbolic link or a hard
// link. Writing the table would have emptied the input first (the result file was lost);
// each such run ends with failure 31, the box saying that the file is one of the case's
// inputs, and every file of the case as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "democase.h"
#include "mapview/boomview.h"
#include "programtest.h"
#include "readdemo.h"
#include "tests/recordinghost/recording_host.h"
#include "testutil.h"
#include "trxfoot.h"

namespace {

namespace fs = std::filesystem;

struct TableCase {
  const char* name;
  bool dialog;        // named in the file dialog, else on the script's line
  const char* table;  // the name given
  const char* input;  // the case's file it leads to, relative to the working directory; "" none
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class PointTableOverInput : public testutil::ProgramTest, public ::testing::WithParamInterface<TableCase> {
 protected:
  // The case in data/ (run as "data/demo"), its settings file, an origin file in the
  // working directory, and the two links.
  void layOut(const TableCase& c) {
    fs::create_directory("data");
    testutil::saveDemoCaseWithKeptSettings("data");
    std::ofstream("DEMO.org") << "34.9 -117.8\n";
    fs::create_symlink("data/DEMO.sig", "sig-link.txt");
    fs::create_hard_link("data/DEMO.ens", "ens-hard.txt");
    std::string script = "80\n-115000 15000\n";
    if (!c.dialog) script += std::string("307\n") + c.table + "\n27\n600\n";
    std::ofstream("s.scr") << script;
    if (c.dialog) {
      host->pushKey(kit::KeyF7);
      host->pushFileAnswer(c.table);
      host->pushKey(kit::KeyEscape);
      host->pushKey('q');
    }
  }
  static std::map<std::string, std::string> caseFiles() {
    std::map<std::string, std::string> files;
    for (const char* f : {"data/DEMO.qwk", "data/DEMO.ind", "data/DEMO.sig", "data/DEMO.ens", "data/DEMO.aux",
                          "DEMO.org"})
      files[f] = testutil::slurp(f);
    return files;
  }
};

TEST_P(PointTableOverInput, IsRefusedWithFailure31AndTheInputKept) {
  const TableCase& c = GetParam();
  layOut(c);
  const auto before = caseFiles();
  const int status = run({"data/demo", "-s.scr"});
  std::string log;
  for (const std::string& l : host->log()) log += l + '\n';
  // The point display was reached: the table was asked for.
  EXPECT_NE(log.find("WindowOpen"), std::string::npos) << log;
  if (*c.input == '\0') {
    EXPECT_EQ(status, -1) << log;  // the run went on to its end
    EXPECT_GT(fs::file_size(c.table), 0u);
  } else {
    EXPECT_EQ(status, static_cast<int>(rt::Failure::OpenFailed)) << log;
    const std::size_t box = log.find("WMessageBox 0 1 1 \"Input/output error 31: the file cannot be opened");
    ASSERT_NE(box, std::string::npos) << log;
    const std::string boxLine = log.substr(box, log.find('\n', box) - box);
    EXPECT_NE(boxLine.find("\\nChannel " + std::to_string(trx::CH_PTTABLE) + ", file \\\"" + c.table + "\\\""),
              std::string::npos)
        << boxLine;
    const std::string input = (fs::current_path() / c.input).string();
    EXPECT_NE(boxLine.find("\\nThe file is one of the case's inputs: \\\"" + input + "\\\""), std::string::npos)
        << boxLine;
  }
  // Every file of the case as it was; the settings file too, which a failed run
  // does not write.
  EXPECT_EQ(caseFiles(), before);
  EXPECT_TRUE(fs::is_symlink("sig-link.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PointTableOverInput,
    ::testing::Values(TableCase{"ResultFileFromTheScript", false, "data/DEMO.qwk", "data/DEMO.qwk"},
                      TableCase{"ResultFileInOtherLetters", false, "DATA/demo.QWK", "data/DEMO.qwk"},
                      TableCase{"ResultFileFromTheDialog", true, "data/DEMO.qwk", "data/DEMO.qwk"},
                      TableCase{"SettingsFileFromTheDialog", true, "data/DEMO.aux", "data/DEMO.aux"},
                      TableCase{"IndexThroughAnotherPath", false, "data/../data/DEMO.ind", "data/DEMO.ind"},
                      TableCase{"SignaturesThroughASymbolicLink", true, "sig-link.txt", "data/DEMO.sig"},
                      TableCase{"RayDirectionsThroughAHardLink", false, "ens-hard.txt", "data/DEMO.ens"},
                      TableCase{"OriginFile", false, "demo.org", "DEMO.org"},
                      TableCase{"AnyOtherNameIsWritten", false, "data/DEMO.txt", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
