// Test entry point: a program end inside a test throws rt::ProgramEnded instead of
// ending the test process, so that stops and their exit statuses can be asserted.
// The program's dialog tables are handed to the kit here, as the program's own start
// does, so that every test loads the dialogs the program has.
#include <gtest/gtest.h>

#include "platform/kit/dialogres.h"
#include "platform/runtime/runtime.h"
#include "resources/dialogs.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  rt::setExitHook([](int status) { throw rt::ProgramEnded{status}; });
  kit::setDialogResources(resources::dialogs());
  return RUN_ALL_TESTS();
}
