#include "common/ThreadsLabel.h"

#include <QApplication>

#include <gtest/gtest.h>

// The gallery wants a real display when one is there (the test run provides one), so that
// the screenshot shows the controls as a user would see them.
int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return ThreadsLabel::runAllTests(argv[0]);
}
