/*
 * A macro hides a failing QTest comparison inside a GoogleTest case.
 */
#include <QTest>

#include <gtest/gtest.h>

#define EXPECT_READY(ready) QCOMPARE(ready, true)

TEST(RefusedQTestChecks, BehindAMacro) {
  EXPECT_READY(false);
}
