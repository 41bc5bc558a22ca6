#pragma once

#include "PoolFiles.h"
#include "common/ScriptedFeedback.h"
#include "mainwindow/MainWindow.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

// Pool windows opened by a test: the recent list, the preferences and the secrets go to
// folders of the test's own, questions get scripted answers, and every window still open at
// the end is closed without asking.
class MainWindowFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    savedHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
  }
  void TearDown() override {
    for (MainWindow *window : MainWindow::windows()) {
      window->document().SetSaved(true);
      delete window;
    }
    qputenv("XDG_DATA_HOME", savedHome);
  }

  // A generated pool with extra keys set, written and opened in a window.
  MainWindow *open(int entries, const QList<std::pair<QString, QString>> &extra = {}) {
    const QString file = dir.filePath(QStringLiteral("Window Pool.kvl"));
    if (!PoolFiles::writeEnciphered(file, PoolFiles::documentText(PoolFiles::generate(entries), extra)))
      return nullptr;
    return MainWindow::openFile(file);
  }

  QTemporaryDir dir;
  QByteArray savedHome;
  ScriptedFeedback feedback;
};
