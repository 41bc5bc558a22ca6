#pragma once

#include "MainWindowFixture.h"
#include "settings/pool/wPrefsWin.h"
#include "ui/controls/animation/AKCore.h"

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
