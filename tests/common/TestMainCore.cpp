#include "ThreadsLabel.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return failUnlabelledThreads(RUN_ALL_TESTS(), argv[0]);
}
