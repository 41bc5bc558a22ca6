#pragma once

#include "MainWindowFixture.h"
#include "settings/pool/wPrefsWin.h"
#include "ui/controls/animation/AKCore.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>

// Opens the pool's Preferences as Edit > "Preferences..." does, lets `edit` work on the window
// once it shows and presses OK; false when the window never showed.
inline bool confirmPrefsFromMenu(MainWindow &window, const std::function<void(wPrefsWin &)> &edit) {
  bool shown = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto *prefs = qobject_cast<wPrefsWin *>(QApplication::activeModalWidget());
    if (shown || !prefs || !prefs->isVisible())
      return;
    shown = true;
    edit(*prefs);
    prefs->bOK()->click();
  });
  poll.start();
  window.runCommand(QStringLiteral("EditPreferences"));
  return shown;
}

// A pool window with a mail account that passes OK's checks, saved, for the preferences
// window's pages.
class PrefsPagesFixture : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window = open(6);
    ASSERT_NE(window, nullptr);
    doc().fc()->SetString(QStringLiteral("SMTP Email Address"), QStringLiteral("pool@example.org"));
    doc().SetSaved(true);
  }
  void TearDown() override {
    AKCore::instance().reset();
    MainWindowFixture::TearDown();
  }
  PoolDocument &doc() { return window->document(); }
  FileClass &store() { return *doc().fc(); }
  QString storeText() { return doc().fc()->WriteDataString(); }

  MainWindow *window = nullptr;
};
