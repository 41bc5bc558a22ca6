#include "model/FileClass.h"
#include "model/PoolSettings.h"
#include "model/ProgramSettings.h"
#include "model/Setting.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>


namespace {

const QString kSource = QStringLiteral(KESTROVA_SOURCE_DIR "/src/");
const QStringList kDeclarations = {QStringLiteral("model/PoolSettings.h"),
                                   QStringLiteral("model/ProgramSettings.h")};

// Widget captions and exported names that the pool's files happen to share with a key: the
// text is the caption's own and stays spelled where the control is made.
const QList<QPair<QString, QString>> kSameTextNotAKey = {
    {QStringLiteral("ui/window/MenuBars.cpp"), QStringLiteral("Reports")},
    {QStringLiteral("ui/window/Toolbars.cpp"), QStringLiteral("Reports")},
    {QStringLiteral("reports/pane/ccReports.cpp"), QStringLiteral("Reports")},
    {QStringLiteral("bracket/BracketCanvas.cpp"), QStringLiteral("Tiebreaker")},
    {QStringLiteral("exchange/BracketXmlExport.cpp"), QStringLiteral("Tiebreaker")},
    {QStringLiteral("exchange/BracketTextFile.cpp"), QStringLiteral("Tiebreaker")},
    {QStringLiteral("exchange/EntryInfoUpdate.cpp"), QStringLiteral("Tiebreaker")},
    {QStringLiteral("mail/pane/ccEmailManager.cpp"), QStringLiteral("Show Email Addresses")},
    {QStringLiteral("settings/pool/ReportsPage.cpp"), QStringLiteral("Web Reports Extension")},
    {QStringLiteral("settings/pool/ReportsPage.cpp"), QStringLiteral("Include Email Link on Brackets")},
    {QStringLiteral("settings/pool/AppearancePage.cpp"), QStringLiteral("Display Help Tags")},
    {QStringLiteral("settings/pool/TeamsPage.cpp"), QStringLiteral("Display First Four on Top")},
    {QStringLiteral("settings/pool/PrintingPage.cpp"), QStringLiteral("Display Report Title")},
    {QStringLiteral("settings/pool/PrintingPage.cpp"), QStringLiteral("Display Page Numbers")},
    {QStringLiteral("settings/pool/PrintingPage.cpp"), QStringLiteral("Show Email on Bracket")},
    {QStringLiteral("reports/pane/ccReports.cpp"), QStringLiteral("ssReportsVert")}, // splitter names
    {QStringLiteral("reports/pane/ccReports.cpp"), QStringLiteral("ssReportsHorz")},
};

QString readSource(const QString &path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(file.readAll());
}

// The string literals of a source file, each with its line; comments are skipped.
QList<QPair<int, QString>> literals(const QString &text) {
  QList<QPair<int, QString>> out;
  int line = 1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\n') {
      ++line;
    } else if (c == u'/' && text.mid(i, 2) == QLatin1String("//")) {
      while (i + 1 < text.size() && text[i + 1] != u'\n')
        ++i;
    } else if (c == u'/' && text.mid(i, 2) == QLatin1String("/*")) {
      const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
      line += text.mid(i, end - i).count(u'\n');
      i = end + 1;
    } else if (c == u'\'') {
      i = text.indexOf(u'\'', text[i + 1] == u'\\' ? i + 3 : i + 2);
    } else if (c == u'"') {
      QString literal;
      for (++i; i < text.size() && text[i] != u'"'; ++i) {
        if (text[i] == u'\\')
          literal += text[i++];
        literal += text[i];
      }
      out.append({line, literal});
    }
  }
  return out;
}

// Every key the declarations spell: the first literal of each declaration.
QStringList declaredKeys() {
  QStringList keys;
  static const QRegularExpression declaration(
      QStringLiteral(R"re(constexpr\s+[\w<>]+\s+\w+\s*\{\s*"((?:[^"\\]|\\.)*)")re"));
  for (const QString &file : kDeclarations) {
    auto it = declaration.globalMatch(readSource(kSource + file));
    while (it.hasNext())
      keys << it.next().captured(1);
  }
  return keys;
}

} // namespace

TEST(SettingKeys, EachKeyIsSpelledOnlyInItsDeclaration) {
  const QStringList keys = declaredKeys();
  ASSERT_GT(keys.size(), 150);
  QSet<QString> lookFor(keys.begin(), keys.end());
  // A family's key is also spelled by its text before the item number.
  for (const QString &key : keys)
    if (key.endsWith(QLatin1String("%1")))
      lookFor.insert(key.chopped(2));

  QStringList found;
  QDirIterator it(kSource, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString relative = path.mid(kSource.size());
    if (kDeclarations.contains(relative))
      continue;
    for (const auto &[line, literal] : literals(readSource(path)))
      if (lookFor.contains(literal) && !kSameTextNotAKey.contains({relative, literal}))
        found << QStringLiteral("src/%1:%2: \"%3\"").arg(relative).arg(line).arg(literal);
  }
  EXPECT_TRUE(found.isEmpty()) << "setting keys spelled outside their declaration:\n"
                               << found.join(u'\n').toStdString();
}

TEST(SettingKeys, NoKeyIsDeclaredTwice) {
  QStringList duplicates;
  QSet<QString> seen;
  for (const QString &key : declaredKeys()) {
    if (seen.contains(key))
      duplicates << key;
    seen.insert(key);
  }
  EXPECT_TRUE(duplicates.isEmpty()) << duplicates.join(u',').toStdString();
}

TEST(Setting, ReadsItsDefaultUntilWrittenAndKeepsTheStoredForm) {
  FileClass store;
  EXPECT_EQ(PoolSettings::kVerifyBrackets.get(store), true);
  EXPECT_EQ(PoolSettings::kPayoutPlaces.get(store), 5);
  EXPECT_EQ(PoolSettings::kFirstFourNextTeamIndexes.get(store), QStringLiteral("6,22,34,50"));
  // A caller that keeps a control's value when the key is missing.
  EXPECT_EQ(PoolSettings::kVerifyBrackets.get(store, false), false);

  PoolSettings::kVerifyBrackets.set(store, false);
  PoolSettings::kPayoutPlaces.set(store, 3);
  EXPECT_EQ(store.StoredValue(QStringLiteral("Verify Brackets")), QStringLiteral("False"));
  EXPECT_EQ(store.StoredValue(QStringLiteral("Payout Places")), QStringLiteral("3"));
  EXPECT_EQ(PoolSettings::kVerifyBrackets.get(store, true), false);
}

TEST(Setting, TidyStoresTheCheckedValueOnlyWhenTheCheckChangesIt) {
  const struct {
    const char *stored; // nullptr: absent
    const char *value;
    bool rewritten;
  } cases[] = {
      {nullptr, "6,22,34,50", false},
      {"6,22,34,50", "6,22,34,50", false},
      {" 6, 22,34,50", " 6, 22,34,50", false},
      {"6,6,34,50", ",,,", true},
      {"1,2,3", ",,,", true},
      {",,,", ",,,", false},
  };
  for (const auto &c : cases) {
    FileClass store;
    if (c.stored)
      PoolSettings::kFirstFourNextTeamIndexes.set(store, QString::fromLatin1(c.stored));
    EXPECT_EQ(PoolSettings::kFirstFourNextTeamIndexes.tidy(store), QLatin1String(c.value)) << c.value;
    EXPECT_EQ(store.HasKey(PoolSettings::kFirstFourNextTeamIndexes.name()), c.stored != nullptr) << c.value;
    if (c.stored) {
      EXPECT_EQ(store.StoredValue(PoolSettings::kFirstFourNextTeamIndexes.name()),
                QLatin1String(c.rewritten ? c.value : c.stored));
    }
  }
}
