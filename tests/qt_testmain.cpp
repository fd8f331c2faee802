// Entry point of the Qt tests: the program's dialog tables are handed to the kit here,
// as the program's own start does, so that every test loads the dialogs the program has.
#include <gtest/gtest.h>

#include "platform/kit/dialogres.h"
#include "resources/dialogs.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  kit::setDialogResources(resources::dialogs());
  return RUN_ALL_TESTS();
}
