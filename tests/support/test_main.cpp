#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/framework/runtime.h"
#include "tests/support/dialogs.h"
#include "tests/support/tempdir.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  platform::Runtime runtime(argc, argv);
  // The palette reads and writes its session state under the data folder:
  // never the user's own.
  const testing_support::TempDir data;
  setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  testing_support::AnswerDialogsByDefault();
  return RUN_ALL_TESTS();
}
