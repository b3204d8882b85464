// A test program with one test that writes a scratch file and passes, or fails when
// LINEWRIGHT_PROBE_FAIL is set; scratch_folder_test runs it to see what it leaves behind.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/outside_tools.h"

TEST(ScratchProbe, WritesAFile) {
  linewright::testing::writeTempFile("probe.txt", {'o', 'k'});
  if (std::getenv("LINEWRIGHT_PROBE_FAIL")) ADD_FAILURE() << "failing on purpose";
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
