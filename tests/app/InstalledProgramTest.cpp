// The program as `cmake --install` lays it out, started from its installed place: it finds its
// data in share/kestrova/resources beside its bin folder, on its own, with nothing in its
// environment pointing there. The build tree is out of its reach (no resources link beside the
// installed executable).
#include "common/ChildProcess.h"
#include "common/TestPaths.h"
#include "sample/PoolGenerator.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Pixels of the Teams button's basketball (a bundle picture) in the top of the display, where
// the program's window shows its toolbar.
int orangePixels(const QImage &image) {
  int orange = 0;
  for (int y = 0; y < qMin(image.height(), 160); ++y)
    for (int x = 0; x < qMin(image.width(), 1000); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() > 80 && c.green() < 170 && c.blue() < 80)
        ++orange;
    }
  return orange;
}

TEST(InstalledProgram, FindsItsPicturesInTheInstalledShareFolder) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  ASSERT_FALSE(env.value(QStringLiteral("DISPLAY")).isEmpty()) << "the test needs an X display (xvfb-run)";
  QTemporaryDir prefix;
  ASSERT_TRUE(prefix.isValid());

  QProcess install;
  install.setProcessChannelMode(QProcess::MergedChannels);
  install.start(QStringLiteral(KESTROVA_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(KESTROVA_BINARY_DIR), QStringLiteral("--prefix"),
                 prefix.path()});
  ASSERT_TRUE(install.waitForFinished(600000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
  const QString program = prefix.filePath(QStringLiteral("bin/kestrova"));
  ASSERT_TRUE(QFileInfo(program).isExecutable());
  ASSERT_TRUE(QFileInfo(prefix.filePath(QStringLiteral("share/kestrova/resources/logo.png"))).isFile());
  ASSERT_FALSE(QFileInfo::exists(prefix.filePath(QStringLiteral("bin/resources"))));

  QTemporaryDir home;
  const QString pool = home.filePath(QStringLiteral("Office.kvl"));
  PoolSpec spec;
  spec.entries = 20;
  spec.dontCountShare = 0; // no repair question over the window
  ASSERT_TRUE(PoolGenerator::WriteDocumentFile(PoolGenerator(spec.seed).Generate(spec), pool));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  QProcess kestrova;
  kestrova.setProcessEnvironment(env);
  // Started from elsewhere, so nothing is found relative to the working folder either.
  kestrova.setWorkingDirectory(home.path());
  kestrova.start(program, {pool});
  ASSERT_TRUE(kestrova.waitForStarted(TestWait::kHangBoundMs));

  // The display is looked at until the window has painted its toolbar; the bound only stops a
  // hang (a sanitized program starts slowly on a loaded machine).
  const QString shot = TestPaths::outputDir() + QStringLiteral("/installed-program-on-display.png");
  int orange = 0;
  for (QDeadlineTimer bound(TestWait::kHangBound); orange <= 20 && !bound.hasExpired();) {
    ASSERT_EQ(kestrova.state(), QProcess::Running) << kestrova.readAllStandardError().toStdString();
    QFile::remove(shot);
    QProcess grab;
    grab.setProcessEnvironment(env);
    grab.start(QStringLiteral(KESTROVA_SCREEN_GRAB), {shot});
    ASSERT_TRUE(ChildProcess::finishes(grab));
    ASSERT_EQ(grab.exitCode(), 0) << grab.readAllStandardError().toStdString();
    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    orange = orangePixels(image);
    if (orange <= 20)
      QTest::qWait(250);
  }
  EXPECT_GT(orange, 20) << "no toolbar pictures on the display: see " << shot.toStdString();
  EXPECT_TRUE(ChildProcess::endWithoutThreadSanitizerReport(kestrova));
}

} // namespace
