/*
 * A GoogleTest case reaches a failing QTest check through an included helper.
 */
#include "ReadyCheck.h"

#include <gtest/gtest.h>

TEST(RefusedQTestChecks, InAHelperOfAHeader) {
  expectReady(false);
}
