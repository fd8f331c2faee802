// The runtime shows nothing itself: its stop boxes and the shut-down at the program's
// end are what the layer above handed down, and the kit hands its own when a host is
// installed or it starts.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kittest.h"
#include "platform/kit/kit.h"
#include "platform/runtime/failures.h"
#include "platform/runtime/runtime.h"

namespace {

// Runs a call that ends the program and returns its exit status (-1: it returned).
int statusOf(const std::function<void()>& call) {
  // The stop is caught as rt::ProgramEnded, so the status it carries becomes a return value and
  // the test binary keeps running.
  try {
    call();
  } catch (const rt::ProgramEnded& e) {
    return e.status;
  }
  // Here -1 means the call came back without stopping, and every status these tests expect differs
  // from it.
  return -1;
}

class RuntimeHooksTest : public testutil::RecordingKitTest {
 protected:
  // Both hooks are cleared first, so a stop falls back to standard error unless the test hands
  // down its own box.
  void SetUp() override {
    rt::setFailureBox(nullptr);
    rt::setShutdown(nullptr);
  }
  // The kit's own box and shut-down back in place for the tests after this one.
  void TearDown() override { testutil::RecordingKitTest::TearDown(); }
};

TEST_F(RuntimeHooksTest, WithNothingHandedDownTheBoxGoesToStandardError) {
  struct Case {
    std::function<void()> stop;
    int status;
    std::string stderrText;
  };
  // A "\r\n" and a lone "\r" each print as "\n", and one more "\n" ends the message. A text of
  // only blanks prints nothing but still ends with its status. A stop without a status ends with
  // 0.
  const std::vector<Case> cases = {
      {[] { rt::fatalStop("one\r\ntwo", 4); }, 4, "STOP message: one\ntwo\n"},
      {[] { rt::fatalStop("one\rtwo\r"); }, 0, "STOP message: one\ntwo\n\n"},
      {[] { rt::fatalStop("   ", 2); }, 2, ""},
      {[] { rt::ioFailureFile(rt::Failure::WriteFailed, "OUT.WMF", "No space left on device"); },
       static_cast<int>(rt::Failure::WriteFailed),
       "Input/output error: Input/output error " + std::to_string(static_cast<int>(rt::Failure::WriteFailed)) +
           ": write error\nFile \"OUT.WMF\"\nNo space left on device\n"},
  };
  // Standard error is captured afresh for each case, so the text compared is only what that one
  // stop printed.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    testing::internal::CaptureStderr();
    const int status = statusOf(cases[i].stop);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), cases[i].stderrText) << "case " << i;
    EXPECT_EQ(status, cases[i].status) << "case " << i;
  }
}

TEST_F(RuntimeHooksTest, AHandedDownBoxGetsTextAndCaptionInsteadOfStandardError) {
  std::vector<std::string> shown;
  rt::setFailureBox([&](const std::string& text, const std::string& caption) {
    shown.push_back(caption + "|" + text);
  });
  testing::internal::CaptureStderr();
  EXPECT_EQ(statusOf([] { rt::fatalStop("stopped\r\nhere", 3); }), 3);
  // An empty stop text reaches no box, which is why three stops leave two entries.
  EXPECT_EQ(statusOf([] { rt::fatalStop(""); }), 0);
  // With an empty detail the box has no third line; the channel and the file name share one line.
  EXPECT_EQ(statusOf([] { rt::ioFailure(rt::Failure::NotOpen, 12, "FILE.DAT", ""); }),
            static_cast<int>(rt::Failure::NotOpen));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "STOP message|stopped\r\nhere") << "the box is handed the text as it is";
  EXPECT_EQ(shown[1], "Input/output error|Input/output error " +
                          std::to_string(static_cast<int>(rt::Failure::NotOpen)) +
                          ": no file is open on the channel\nChannel 12, file \"FILE.DAT\"");
}

TEST_F(RuntimeHooksTest, TheKitHandsDownItsMessageBoxWhenAHostIsInstalled) {
  install();
  startWindow(400, 300, "t");
  // The stop must reach the kit's box, logged as the last host call with the text and the caption
  // "STOP message".
  EXPECT_EQ(statusOf([] { rt::fatalStop("no case", 5); }), 5);
  ASSERT_FALSE(rec->log().empty());
  EXPECT_EQ(rec->log().back(),
            "WMessageBox " + std::to_string(kit::ButtonsOk) + " " + std::to_string(kit::IconStop) +
                " 1 \"no case\" \"STOP message\"");
}

TEST_F(RuntimeHooksTest, TheKitHandsDownItsMessageBoxAgainWhenItStarts) {
  install();
  bool other = false;
  // This box is handed down before startWindow, and the kit's own box replaces it, so it must
  // never be called.
  rt::setFailureBox([&](const std::string&, const std::string&) { other = true; });
  startWindow(400, 300, "t");
  EXPECT_EQ(statusOf([] { rt::fatalStop("no case", 5); }), 5);
  EXPECT_FALSE(other);
  ASSERT_FALSE(rec->log().empty());
  EXPECT_NE(rec->log().back().find("\"no case\" \"STOP message\""), std::string::npos) << rec->log().back();
}

using RuntimeHooksDeathTest = RuntimeHooksTest;

TEST_F(RuntimeHooksDeathTest, TheHandedDownShutdownRunsLastAtTheProgramsEnd) {
  // EXPECT_EXIT runs each block in a child process. With the exit hook cleared, endProgram really
  // exits, and the shut-down's line on standard error shows it ran before the exit.
  EXPECT_EXIT(
      {
        rt::setExitHook(nullptr);
        rt::setShutdown([] { std::fputs("shut down\n", stderr); });
        rt::endProgram(7);
      },
      testing::ExitedWithCode(7), "shut down");
  // With no shut-down handed down, standard error holds only the line written here, as the
  // anchored pattern checks.
  EXPECT_EXIT(
      {
        rt::setExitHook(nullptr);
        rt::setShutdown(nullptr);
        std::fputs("no shut-down\n", stderr);
        rt::endProgram(6);
      },
      testing::ExitedWithCode(6), "^no shut-down\n$");
}

}  // namespace
