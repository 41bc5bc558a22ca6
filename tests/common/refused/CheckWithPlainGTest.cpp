// Built by a target that links GoogleTest by its plain library names, not through its CMake
// target.
#include <QTest>

#include <gtest/gtest.h>

TEST(RefusedQTestChecks, WithGoogleTestLinkedByName) {
  QVERIFY2(false, "reports to QTest only");
}
