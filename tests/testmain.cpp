// Test entry point: a program end inside a test throws rt::ProgramEnded instead of
// ending the test process, so that stops and their exit statuses can be asserted.
#include <gtest/gtest.h>

#include "platform/runtime.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  rt::setExitHook([](int status) { throw rt::ProgramEnded{status}; });
  return RUN_ALL_TESTS();
}
