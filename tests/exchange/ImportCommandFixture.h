#pragma once

#include "MainWindowFixture.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"

#include <memory>

// Pool windows whose import and export commands read program preferences of the test's own.
class ImportCommandFixture : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    prefs = std::make_unique<FileClass>(QFileInfo(dir.filePath(QStringLiteral("prefs.txt"))));
    KestrovaGlobals::setSystemPrefs(prefs.get());
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    KestrovaGlobals::setSystemPrefs(nullptr);
  }

  std::unique_ptr<FileClass> prefs;
};
