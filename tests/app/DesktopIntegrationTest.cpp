/*
 * Checks that the desktop entry, the type package and the icon in the source tree fit together.
 * The entry claims the pool type and the package gives that type its file ending, so a double
 * click needs both to use the same type name. The package is built in a temporary folder, which
 * leaves the user's own type database alone.
 */
#include "common/ChildProcess.h"
#include "common/TestPaths.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// The folder macro must be a string literal, since it is joined to the rest at compile time.
QString desktopFolder() {
  return QStringLiteral(KESTROVA_SOURCE_DIR "/src/app/desktop");
}
} // namespace

TEST(DesktopIntegration, PoolFilesOpenInTheProgramByDoubleClick) {
  // Read as the desktop entry format has it: "Key=Value" lines, ";" inside values.
  QFile file(desktopFolder() + QStringLiteral("/org.kestrova.Kestrova.desktop"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Lines split at the first "=" only, so a value may hold more of them; a repeated key keeps its
  // last value.
  QMap<QString, QString> entry;
  for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
    if (line.contains(QLatin1Char('=')))
      entry.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
  EXPECT_EQ(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
  EXPECT_EQ(entry.value(QStringLiteral("Exec")), QStringLiteral("kestrova %F"));
  EXPECT_EQ(entry.value(QStringLiteral("Icon")), QStringLiteral("org.kestrova.Kestrova"));
  // The closing ";" matters: without it, "application/x-kestrova-pool-older" would match as well.
  EXPECT_TRUE(
      entry.value(QStringLiteral("MimeType")).contains(QStringLiteral("application/x-kestrova-pool;")));

  // The type database built from our package maps ".kvl" to the pool type.
  QTemporaryDir db;
  // update-mime-database reads its sources from a "packages" folder inside the folder it is given.
  ASSERT_TRUE(QDir(db.path()).mkpath(QStringLiteral("packages")));
  ASSERT_TRUE(QFile::copy(desktopFolder() + QStringLiteral("/org.kestrova.Kestrova.xml"),
                          db.path() + QStringLiteral("/packages/org.kestrova.Kestrova.xml")));
  QProcess update;
  update.start(QStringLiteral("update-mime-database"), {db.path()});
  ASSERT_TRUE(ChildProcess::finishes(update));
  ASSERT_EQ(update.exitCode(), 0) << update.readAllStandardError().toStdString();
  QFile globs(db.path() + QStringLiteral("/globs"));
  ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(globs.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("application/x-kestrova-pool:*.kvl")));
  EXPECT_TRUE(text.contains(QStringLiteral("application/x-kestrova-pool-older:*.kv5")));

  QFile icon(desktopFolder() + QStringLiteral("/org.kestrova.Kestrova.svg"));
  ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
  QDomDocument svg;
  EXPECT_TRUE(svg.setContent(&icon));
  EXPECT_EQ(svg.documentElement().tagName(), QStringLiteral("svg"));
}
