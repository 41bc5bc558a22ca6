#pragma once

#include "common/TestPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <gtest/gtest.h>

// The program looks for its bundle data in the "resources" folder beside its executable; the
// build puts a link to the repository's folder there, in a folder each test program has to
// itself. This points that link at an empty folder of the test's own while it lives, so files
// can appear and vanish mid-run, and points it back at the repository's folder afterwards (a
// run that crashed in between leaves it to the next configure to put back).
class ScratchBundle {
public:
  ScratchBundle() { point(dir_.path()); }
  ~ScratchBundle() { point(TestPaths::resourcesDir()); }
  ScratchBundle(const ScratchBundle &) = delete;
  ScratchBundle &operator=(const ScratchBundle &) = delete;

  QString path() const { return dir_.path(); }
  QString filePath(const QString &name) const { return dir_.filePath(name); }
  // No resources folder beside the program at all.
  void takeAway() { point(dir_.filePath(QStringLiteral("missing"))); }

private:
  // Replaces the link in one step (rename over it), so it never is missing in between.
  static void point(const QString &target) {
    const QString link = QCoreApplication::applicationDirPath() + QStringLiteral("/resources");
    const QString fresh = link + QStringLiteral(".new");
    QFile::remove(fresh);
    ASSERT_TRUE(QFile::link(target, fresh)) << fresh.toStdString();
    ASSERT_EQ(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(link).constData()), 0)
        << link.toStdString();
  }

  QTemporaryDir dir_;
};
