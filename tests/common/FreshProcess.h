#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

// Runs `body` in a new run of this test program that runs only the current case, so what the
// program keeps for a whole run (bundle files once read, for one) starts out empty. The body's
// failures fail the case; its locals are gone before that run ends.
inline void inFreshProcess(const std::function<void()> &body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        body();
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}
