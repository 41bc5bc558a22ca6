// What stays allowed beside the refused checks: QTest's functions and GoogleTest's checks.
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

TEST(AllowedQTestFunctions, WaitAndCheck) {
  QObject object;
  EXPECT_FALSE(QTest::qWaitFor([&] { return object.parent() != nullptr; }, 1));
}
