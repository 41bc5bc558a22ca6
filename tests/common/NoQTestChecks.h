// Compiled into every source under tests/ (the build force-includes it; see
// tests/CMakeLists.txt). QTest's check macros report to QTest's own log and return from the
// function: inside a GoogleTest case a failing QVERIFY or QCOMPARE leaves the case passing. Here
// they stop the build instead, wherever they hide (a helper in a header, a macro of the test's
// own), and name the GoogleTest check to use. QTest's functions (qWait, qWaitFor, keyClick, ...)
// stay as they are.
#pragma once

// Defined first, so that no later include of <QTest> can bring the real macros back.
#include <QTest>

#define KESTROVA_QTEST_CHECK(qtest, googletest)                                                              \
  static_assert(false, qtest " reports to QTest, not to GoogleTest: the case would pass when it fails; "     \
                             "use " googletest)

#undef QVERIFY
#define QVERIFY(...) KESTROVA_QTEST_CHECK("QVERIFY", "EXPECT_TRUE / ASSERT_TRUE")
#undef QVERIFY2
#define QVERIFY2(...) KESTROVA_QTEST_CHECK("QVERIFY2", "EXPECT_TRUE(...) << message")
#undef QVERIFY_THROWS_EXCEPTION
#define QVERIFY_THROWS_EXCEPTION(...) KESTROVA_QTEST_CHECK("QVERIFY_THROWS_EXCEPTION", "EXPECT_THROW")
#undef QVERIFY_EXCEPTION_THROWN
#define QVERIFY_EXCEPTION_THROWN(...) KESTROVA_QTEST_CHECK("QVERIFY_EXCEPTION_THROWN", "EXPECT_THROW")
#undef QVERIFY_THROWS_NO_EXCEPTION
#define QVERIFY_THROWS_NO_EXCEPTION(...)                                                                     \
  KESTROVA_QTEST_CHECK("QVERIFY_THROWS_NO_EXCEPTION", "EXPECT_NO_THROW")

#undef QCOMPARE
#define QCOMPARE(...) KESTROVA_QTEST_CHECK("QCOMPARE", "EXPECT_EQ / ASSERT_EQ")
#undef QCOMPARE_EQ
#define QCOMPARE_EQ(...) KESTROVA_QTEST_CHECK("QCOMPARE_EQ", "EXPECT_EQ")
#undef QCOMPARE_NE
#define QCOMPARE_NE(...) KESTROVA_QTEST_CHECK("QCOMPARE_NE", "EXPECT_NE")
#undef QCOMPARE_LT
#define QCOMPARE_LT(...) KESTROVA_QTEST_CHECK("QCOMPARE_LT", "EXPECT_LT")
#undef QCOMPARE_LE
#define QCOMPARE_LE(...) KESTROVA_QTEST_CHECK("QCOMPARE_LE", "EXPECT_LE")
#undef QCOMPARE_GT
#define QCOMPARE_GT(...) KESTROVA_QTEST_CHECK("QCOMPARE_GT", "EXPECT_GT")
#undef QCOMPARE_GE
#define QCOMPARE_GE(...) KESTROVA_QTEST_CHECK("QCOMPARE_GE", "EXPECT_GE")

// The waiting checks: TestWait::until in common/WaitUntil.h waits the same way and returns a
// GoogleTest result.
#define KESTROVA_QTEST_WAIT(name)                                                                            \
  KESTROVA_QTEST_CHECK(name, "EXPECT_TRUE(TestWait::until(...)) (common/WaitUntil.h)")
#undef QTRY_VERIFY
#define QTRY_VERIFY(...) KESTROVA_QTEST_WAIT("QTRY_VERIFY")
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(...) KESTROVA_QTEST_WAIT("QTRY_VERIFY2")
#undef QTRY_VERIFY_WITH_TIMEOUT
#define QTRY_VERIFY_WITH_TIMEOUT(...) KESTROVA_QTEST_WAIT("QTRY_VERIFY_WITH_TIMEOUT")
#undef QTRY_VERIFY2_WITH_TIMEOUT
#define QTRY_VERIFY2_WITH_TIMEOUT(...) KESTROVA_QTEST_WAIT("QTRY_VERIFY2_WITH_TIMEOUT")
#undef QTRY_COMPARE
#define QTRY_COMPARE(...) KESTROVA_QTEST_WAIT("QTRY_COMPARE")
#undef QTRY_COMPARE_WITH_TIMEOUT
#define QTRY_COMPARE_WITH_TIMEOUT(...) KESTROVA_QTEST_WAIT("QTRY_COMPARE_WITH_TIMEOUT")
#undef QTRY_COMPARE_EQ
#define QTRY_COMPARE_EQ(...) KESTROVA_QTEST_WAIT("QTRY_COMPARE_EQ")
#undef QTRY_COMPARE_EQ_WITH_TIMEOUT
#define QTRY_COMPARE_EQ_WITH_TIMEOUT(...) KESTROVA_QTEST_WAIT("QTRY_COMPARE_EQ_WITH_TIMEOUT")
#undef QTRY_COMPARE_NE
#define QTRY_COMPARE_NE(...) KESTROVA_QTEST_WAIT("QTRY_COMPARE_NE")
#undef QTRY_COMPARE_NE_WITH_TIMEOUT
#define QTRY_COMPARE_NE_WITH_TIMEOUT(...) KESTROVA_QTEST_WAIT("QTRY_COMPARE_NE_WITH_TIMEOUT")
#undef QTRY_COMPARE_LT
#define QTRY_COMPARE_LT(...) KESTROVA_QTEST_WAIT("QTRY_COMPARE_LT")
#undef QTRY_COMPARE_LT_WITH_TIMEOUT
#define QTRY_COMPARE_LT_WITH_TIMEOUT(...) KESTROVA_QTEST_WAIT("QTRY_COMPARE_LT_WITH_TIMEOUT")
#undef QTRY_COMPARE_LE
#define QTRY_COMPARE_LE(...) KESTROVA_QTEST_WAIT("QTRY_COMPARE_LE")
#undef QTRY_COMPARE_LE_WITH_TIMEOUT
#define QTRY_COMPARE_LE_WITH_TIMEOUT(...) KESTROVA_QTEST_WAIT("QTRY_COMPARE_LE_WITH_TIMEOUT")
#undef QTRY_COMPARE_GT
#define QTRY_COMPARE_GT(...) KESTROVA_QTEST_WAIT("QTRY_COMPARE_GT")
#undef QTRY_COMPARE_GT_WITH_TIMEOUT
#define QTRY_COMPARE_GT_WITH_TIMEOUT(...) KESTROVA_QTEST_WAIT("QTRY_COMPARE_GT_WITH_TIMEOUT")
#undef QTRY_COMPARE_GE
#define QTRY_COMPARE_GE(...) KESTROVA_QTEST_WAIT("QTRY_COMPARE_GE")
#undef QTRY_COMPARE_GE_WITH_TIMEOUT
#define QTRY_COMPARE_GE_WITH_TIMEOUT(...) KESTROVA_QTEST_WAIT("QTRY_COMPARE_GE_WITH_TIMEOUT")

#undef QFAIL
#define QFAIL(...) KESTROVA_QTEST_CHECK("QFAIL", "FAIL() / ADD_FAILURE()")
#undef QSKIP
#define QSKIP(...) KESTROVA_QTEST_CHECK("QSKIP", "GTEST_SKIP()")
#undef QEXPECT_FAIL
#define QEXPECT_FAIL(...) KESTROVA_QTEST_CHECK("QEXPECT_FAIL", "a check of what should hold")

// QTest's data-driven tests: GoogleTest's are TEST_P with GetParam().
#undef QFETCH
#define QFETCH(...) KESTROVA_QTEST_CHECK("QFETCH", "TEST_P and GetParam()")
#undef QFETCH_GLOBAL
#define QFETCH_GLOBAL(...) KESTROVA_QTEST_CHECK("QFETCH_GLOBAL", "TEST_P and GetParam()")
#undef QTEST
#define QTEST(...) KESTROVA_QTEST_CHECK("QTEST", "TEST_P and EXPECT_EQ")
