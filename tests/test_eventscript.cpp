// A key-code line of the event script as the map reads it and as the point display
// reads it: the same number from the same line, and the end of the script ends script
// mode for both; a line without a number is dropped by the map but ends the script in
// the point display.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "mapview/eventloop.h"
#include "mapview/mapstate.h"
#include "platform/kit/kit.h"
#include "platform/runtime/channels.h"
#include "pointboom/pointkeys.h"
#include "testutil.h"
#include "trxfoot.h"

namespace {

// What one key read leaves behind.
struct Outcome {
  bool read;         // a code was read
  int code;          // the code, or what it was before when none was read
  bool scriptOn;     // script mode goes on
  std::string next;  // the line the next read starts at ("" once the script is closed)
};

struct KeyLineCase {
  const char* name;
  const char* script;
  Outcome map;
  Outcome point;
};

constexpr int NONE = -1;  // the code before the read

void PrintTo(const KeyLineCase& c, std::ostream* os) { *os << c.name; }

const KeyLineCase CASES[] = {
    {"AKeyCode", "309\n27\n", {true, kit::KeyF9, true, "27"}, {true, kit::KeyF9, true, "27"}},
    {"TheRestOfTheLineIgnored", " 309 81, x\n27\n", {true, kit::KeyF9, true, "27"}, {true, kit::KeyF9, true, "27"}},
    {"CommaAfterTheCode", "-5,7\n27\n", {true, -5, true, "27"}, {true, -5, true, "27"}},
    {"BlankLinesPassedOver", "\n   \n309\n27\n", {true, kit::KeyF9, true, "27"}, {true, kit::KeyF9, true, "27"}},
    {"AWord", "F7\n27\n", {false, NONE, true, "27"}, {false, NONE, false, ""}},
    {"TheLetterQ", "Q 600\n27\n", {false, NONE, true, "27"}, {false, NONE, false, ""}},
    {"ARealNumber", "1.5\n27\n", {false, NONE, true, "27"}, {false, NONE, false, ""}},
    {"DigitsThenLetters", "12x\n27\n", {false, NONE, true, "27"}, {false, NONE, false, ""}},
    {"TheEnd", "", {false, NONE, false, ""}, {false, NONE, false, ""}},
    {"OnlyBlankLinesToTheEnd", "\n  \n", {false, NONE, false, ""}, {false, NONE, false, ""}},
};

class ScriptKeyLine : public testutil::InTempDir, public ::testing::WithParamInterface<KeyLineCase> {
 protected:
  void openScript() {
    rt::closeChannel(trx::CH_SCRIPT);
    std::ofstream("s.scr", std::ios::binary) << GetParam().script;
    rt::openInput(trx::CH_SCRIPT, "s.scr", rt::Access::Text);
  }
  void TearDown() override {
    rt::closeChannel(trx::CH_SCRIPT);
    trx::mapState().SCRIPTON = false;
    InTempDir::TearDown();
  }
  static void expect(const Outcome& want, bool read, int code, bool scriptOn) {
    EXPECT_EQ(read, want.read);
    EXPECT_EQ(code, want.code);
    EXPECT_EQ(scriptOn, want.scriptOn);
    EXPECT_EQ(rt::isOpen(trx::CH_SCRIPT), want.scriptOn);
    std::string next;
    if (rt::isOpen(trx::CH_SCRIPT)) rt::readLine(trx::CH_SCRIPT, next);
    EXPECT_EQ(next, want.next);
  }
};

TEST_P(ScriptKeyLine, AsTheMapReadsIt) {
  openScript();
  trx::mapState().SCRIPTON = true;
  int code = NONE;
  const bool read = trx::readScriptKey(code);
  expect(GetParam().map, read, code, trx::mapState().SCRIPTON);
}

TEST_P(ScriptKeyLine, AsThePointDisplayReadsIt) {
  openScript();
  bool scriptOn = true;
  int code = NONE;
  const bool read = trx::readPointScriptKey(scriptOn, code);
  expect(GetParam().point, read, code, scriptOn);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptKeyLine, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<KeyLineCase>& i) { return std::string(i.param.name); });

}  // namespace
