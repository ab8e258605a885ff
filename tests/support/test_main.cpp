// The main of every test program. However the shell that starts it is set up, a test reads this build's
// content (the bundles and scenes beside the built program) and never plays on a sound card.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/temp_dir.h"

int main(int argc, char** argv) {
  setenv("SF_CONTENT_DIR", (sftest::BuildRoot() / "app").c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
