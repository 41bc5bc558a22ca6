/*
 * Prepares what the exchange tests share: a preferences file, a generated pool of six brackets
 * with named entry fields, and its scores, all in a temporary folder. SetUp leaves the pool marked
 * as saved, so a test can tell whether its own action changed it.
 */
#include "ExchangeFixture.h"

#include "../mainwindow/PoolFiles.h"
#include "model/KestrovaGlobals.h"

void ExchangeFixture::SetUp() {
  ASSERT_TRUE(dir.isValid());
  prefs = std::make_unique<FileClass>(QFileInfo(dir.filePath(QStringLiteral("prefs.txt"))));
  // Stored as a bare pointer that the fixture still owns, so TearDown has to clear it before prefs
  // is destroyed.
  KestrovaGlobals::setSystemPrefs(prefs.get());
  const QString file = dir.filePath(QStringLiteral("Spring Pool.kvl"));
  const QList<std::pair<QString, QString>> names{
      {QStringLiteral("Entry Field Name 0"), QStringLiteral("Name")},
      {QStringLiteral("Entry Field Name 1"), QStringLiteral("Email")},
      {QStringLiteral("Entry Field Name 2"), QStringLiteral("Favorite Team")},
      {QStringLiteral("Entry Field Name 3"), QStringLiteral("Phone")},
      {QStringLiteral("Entry Field Name 4"), QStringLiteral("City")},
      {QStringLiteral("Entry Field Name 5"), QStringLiteral("Office")},
      {QStringLiteral("Entry Field Name 6"), QStringLiteral("Notes")}};
  ASSERT_TRUE(PoolFiles::writeEnciphered(file, PoolFiles::documentText(PoolFiles::generate(6, 1), names)));
  // The pool goes through a real file, so the tests work on a document opened the usual way.
  ASSERT_TRUE(doc.OpenFileData(file));
  ASSERT_TRUE(doc.CalculateAllScores());
  doc.SetSaved(true);
}

void ExchangeFixture::TearDown() {
  KestrovaGlobals::setSystemPrefs(nullptr);
}

QString ExchangeFixture::carried(const EntryClass &e) {
  QStringList parts{e.name,
                    e.email,
                    e.info.join(u'|'),
                    e.tie,
                    QString::number(e.paid),
                    QString::number(e.quikPik),
                    QString::number(e.bogus)};
  // Games are numbered from 1, up to and including UBoundPicks().
  for (int g = 1; g <= e.UBoundPicks(); ++g)
    parts.append(QString::number(e.picks(g)));
  return parts.join(u'/');
}
