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

// The C++ files of src/, relative to it.
QStringList sourceFiles() {
  QStringList files;
  QDirIterator it(kSource,
                  {QStringLiteral("*.h"), QStringLiteral("*.hpp"), QStringLiteral("*.hh"),
                   QStringLiteral("*.hxx"), QStringLiteral("*.cpp"), QStringLiteral("*.cc"),
                   QStringLiteral("*.cxx"), QStringLiteral("*.ipp"), QStringLiteral("*.inl")},
                  QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
    files << it.next().mid(kSource.size());
  files.sort();
  return files;
}

// The text with its comments blanked, line breaks kept: a call in a comment is no use of a key,
// and a "//" inside a string (an address) starts no comment.
QString withoutComments(QString text) {
  QChar *c = text.data();
  const qsizetype n = text.size();
  const auto at = [&](qsizetype j) { return j >= 0 && j < n ? c[j] : QChar(); };
  const auto identifier = [&](qsizetype j) { return at(j).isLetterOrNumber() || at(j) == u'_'; };
  for (qsizetype i = 0; i < n; ++i) {
    if (c[i] == u'/' && at(i + 1) == u'/') {
      for (; i < n && c[i] != u'\n'; ++i)
        c[i] = u' ';
    } else if (c[i] == u'/' && at(i + 1) == u'*') {
      for (; i < n && !(c[i] == u'*' && at(i + 1) == u'/'); ++i)
        if (c[i] != u'\n')
          c[i] = u' ';
      if (i + 1 < n)
        c[i] = c[i + 1] = u' ';
      ++i;
    } else if (c[i] == u'R' && at(i + 1) == u'"' &&
               (!identifier(i - 1) ||
                ((at(i - 1) == u'u' || at(i - 1) == u'8' || at(i - 1) == u'L' || at(i - 1) == u'U') &&
                 !identifier(i - 2)))) {
      // A raw string: its closing is ")" + its delimiter + a quote.
      const qsizetype open = text.indexOf(u'(', i);
      if (open < 0)
        break;
      const QString close = u')' + text.mid(i + 2, open - i - 2) + u'"';
      const qsizetype end = text.indexOf(close, open);
      if (end < 0)
        break;
      i = end + close.size() - 1;
    } else if (c[i] == u'"' || c[i] == u'\'') {
      const QChar quote = c[i];
      for (++i; i < n && c[i] != quote && c[i] != u'\n'; ++i)
        if (c[i] == u'\\')
          ++i;
    }
  }
  return text;
}

struct RawKey {
  int line;
  QString key;
};

// Keys spelled as text where they meet the store: the first argument of a call of the store's
// keyed readers and writers (their names read from its header, so a new one is covered) or of
// the document's change notice, the key of a pool secret, and a setting declared outside the
// two declaration files. Through any of them a key would live with no declaration of it.
QList<RawKey> rawKeys(const QString &source) {
  static const QString literal = QStringLiteral(
      R"re((?:(?:QStringLiteral|QLatin1String|QLatin1StringView|QStringView|QString|QString::fromLatin1|)re"
      R"re(QString::fromUtf8)\s*\(\s*)?(?:u8|u|L)?"((?:[^"\\]|\\.)*)")re");
  static const QRegularExpression uses = [] {
    static const QRegularExpression keyedMember(QStringLiteral(R"re(\b(\w+)\(const QString &key\b)re"));
    QStringList names = {QStringLiteral("markSettingsChanged"), QStringLiteral("setSettingText")};
    auto it = keyedMember.globalMatch(readSource(kSource + QStringLiteral("model/FileClass.h")));
    while (it.hasNext())
      names << it.next().captured(1);
    EXPECT_GT(names.size(), 40) << "the store's keyed members were not found";
    names.removeDuplicates();
    return QRegularExpression(
        QStringLiteral(R"re(\b(?:%1)\s*\(\s*%2|\bPoolSecrets::(?:read|write)\s*\(\s*[^,;()]*,\s*%2|)re"
                       R"re(\b(?:Setting\s*<[^;{}()]*>|TextSetting|StoreKey|SettingFamily\s*<[^;{}()]*>|)re"
                       R"re(TextSettingFamily|KeyPattern)\s+\w+\s*[{(]\s*%2)re")
            .arg(names.join(u'|'), literal));
  }();
  QList<RawKey> keys;
  const QString text = withoutComments(source);
  auto it = uses.globalMatch(text);
  while (it.hasNext()) {
    const auto match = it.next();
    for (int group = 1; group <= match.lastCapturedIndex(); ++group)
      if (match.hasCaptured(group)) {
        keys.append({int(text.left(match.capturedStart(group)).count(u'\n')) + 1, match.captured(group)});
        break;
      }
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
  for (const QString &relative : sourceFiles()) {
    if (kDeclarations.contains(relative))
      continue;
    for (const auto &[line, literal] : literals(readSource(kSource + relative)))
      if (lookFor.contains(literal) && !kSameTextNotAKey.contains({relative, literal}))
        found << QStringLiteral("src/%1:%2: \"%3\"").arg(relative).arg(line).arg(literal);
  }
  EXPECT_TRUE(found.isEmpty()) << "setting keys spelled outside their declaration:\n"
                               << found.join(u'\n').toStdString();
}

// The test above finds only keys that are declared; a key spelled where the store is called
// and declared nowhere (in one file or in several) is found here.
TEST(SettingKeys, TheStoreIsHandedKeysOnlyThroughTheirDeclarations) {
  const QStringList keys = declaredKeys();
  const QSet<QString> declared(keys.begin(), keys.end());
  QStringList found;
  for (const QString &relative : sourceFiles()) {
    if (kDeclarations.contains(relative))
      continue;
    for (const auto &[line, key] : rawKeys(readSource(kSource + relative)))
      found << QStringLiteral("src/%1:%2: \"%3\"%4")
                   .arg(relative)
                   .arg(line)
                   .arg(key, declared.contains(key) ? QString() : QStringLiteral(" (declared nowhere)"));
  }
  EXPECT_TRUE(found.isEmpty()) << "setting keys spelled where the store is called:\n"
                               << found.join(u'\n').toStdString();
}

TEST(SettingKeys, FindsKeysSpelledWhereTheStoreIsCalled) {
  const struct {
    const char *source;
    QList<QPair<int, QString>> expected; // line, key
  } cases[] = {
      {"store.GetBoolean(QStringLiteral(\"Scratch\"), false);", {{1, "Scratch"}}},
      {"fc_->SetString(\n    QLatin1String(\"Split Key\"), text);", {{2, "Split Key"}}},
      {"pool.HasKey(\"Bare\") && pool.DeletePref(u\"Wide\");", {{1, "Bare"}, {1, "Wide"}}},
      {"doc.markSettingsChanged(QStringLiteral(\"Changed\"));", {{1, "Changed"}}},
      {"doc.setSettingText(QStringLiteral(\"Typed\"), text);", {{1, "Typed"}}},
      {"PoolSecrets::read(*fc_, QStringLiteral(\"Secret\"));", {{1, "Secret"}}},
      {"constexpr Setting<bool> kLocal{\"Local\", false};\nconstexpr TextSetting kText{\"Text\"};",
       {{1, "Local"}, {2, "Text"}}},
      {"const auto url = \"https://example.org\"; store.GetInteger(\"After Address\", 0);",
       {{1, "After Address"}}},
      {"auto css = R\"(a { /* \" */ })\"; store.GetInteger(\"After Raw\", 0);", {{1, "After Raw"}}},
      // Through a declaration, in a comment, or not the store's first argument: none.
      {"PoolSettings::kVerifyBrackets.get(store); store.GetBoolean(kKey.name(), false);", {}},
      {"// store.GetBoolean(QStringLiteral(\"Commented\"), false);\n/* fc_->HasKey(\"Block\") */", {}},
      {"store.SetString(key + QStringLiteral(\" Data\"), text); ui->SetTask(QStringLiteral(\"Task\"));", {}},
  };
  for (const auto &c : cases) {
    QList<QPair<int, QString>> got;
    for (const auto &[line, key] : rawKeys(QString::fromUtf8(c.source)))
      got.append({line, key});
    EXPECT_EQ(got, c.expected) << c.source;
  }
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
