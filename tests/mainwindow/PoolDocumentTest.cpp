/*
 * Exercises a pool document from opening to closing, using real files in a temporary folder and
 * scripted answers in place of dialogs. A typical test generates a pool, writes it to disk, opens
 * it and then compares the document, its stored keys and the saved file with the generator's data.
 * Whatever the document asks of its window lands in a recording view, and the questions and
 * notices it raises land in a scripted feedback object, so a test can also assert that nothing was
 * asked. The system preferences are a process-wide pointer, which the fixture sets before each
 * test and clears afterwards. Tables of cases cover the decisions that depend on stored values,
 * file names or answers.
 */
#include "document/PoolDocument.h"
#include "PoolFiles.h"
#include "base/TimeBudget.h"
#include "common/ScriptedFeedback.h"
#include "document/ReportDataHolder.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "secrets/SecretStore.h"
#include "store/ZrCrypt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRect>
#include <QTemporaryDir>

#include <functional>

#include <cerrno>
#include <unistd.h>

namespace {

// The window side of a document and the holder of its report data, recorded.
struct RecordingView : PoolDocumentView, ReportDataHolder {
  QStringList choices; // answers of the save dialog, front first; empty answers cancel
  // One name per save dialog, added even when the dialog is then cancelled. An empty list
  // therefore proves that no dialog was opened.
  QStringList suggestions;
  QStringList recent;
  QList<bool> savedStates;
  int asks = 0;        // readers that asked for current report data
  bool current = true; // what the holder answers
  int baselines = 0;
  // Runs inside showBaselines, so its changes are in place before the call returns to the
  // document. Left empty, the window counts as opened and closed again.
  std::function<void()> inBaselines; // what the manager does in the baselines window

  // The name is recorded before the answer is taken. With no choices left it returns a null
  // string, which counts as a cancelled dialog, so a test that scripts too few answers ends in a
  // cancel and does not hang.
  QString chooseSaveFile(const QString &, const QString &name, const QString &) override {
    suggestions.append(name);
    return choices.isEmpty() ? QString() : choices.takeFirst();
  }
  void addRecentFile(const QString &path) override { recent.append(path); }
  bool updateReportData() override {
    ++asks;
    return current;
  }
  void showBaselines() override {
    ++baselines;
    if (inBaselines)
      inBaselines();
  }
};

// Gives each test its own folder, preferences, feedback, view and document, wired together before
// the test body runs. Tests that need several documents create further ones, which have no view
// unless the test sets it.
class PoolDocumentTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The preferences must be installed before a test opens or creates a pool, because both read
    // defaults through the global pointer.
    prefs = std::make_unique<FileClass>(QFileInfo(dir.filePath(QStringLiteral("prefs.txt"))));
    KestrovaGlobals::setSystemPrefs(prefs.get());
    prefs->SetFolderItem(QStringLiteral("Mac OpenSave Folder"), dir.path());
    doc.setView(&view);
    doc.setReportData(&view);
    // Connected before any pool is opened, so the states signalled during loading are recorded
    // too. A test that compares the list clears it first.
    QObject::connect(&doc, &PoolDocument::savedChanged,
                     [this](bool saved) { view.savedStates.append(saved); });
  }
  // The global holds a plain pointer to the object owned by prefs. It is cleared here because
  // TearDown runs before the fixture's members are destroyed, and the pointer would otherwise
  // dangle.
  void TearDown() override { KestrovaGlobals::setSystemPrefs(nullptr); }

  QString path(const QString &name) const { return dir.filePath(name); }

  // Opens a generated pool written as a container.
  void openGenerated(int entries = 8, int round = 1, const QList<std::pair<QString, QString>> &extra = {}) {
    // The file is always pool.kvl, a name that later expectations on titles, close questions and
    // paths rely on. A failed ASSERT in this helper leaves the helper alone: the test is marked as
    // failed but its body goes on.
    const QString file = path(QStringLiteral("pool.kvl"));
    ASSERT_TRUE(PoolFiles::writeEnciphered(
        file, PoolFiles::documentText(PoolFiles::generate(entries, round), extra)));
    ASSERT_TRUE(doc.OpenFileData(file));
  }

  // Members are destroyed in reverse order, so the document goes first, while the view,
  // preferences and feedback it points to still exist, and the folder is removed last. Keep doc at
  // the end.
  QTemporaryDir dir;
  ScriptedFeedback feedback;
  std::unique_ptr<FileClass> prefs;
  RecordingView view;
  PoolDocument doc;
};

// Turns entries into their stored text form, so two lists can be compared by content although each
// document holds its own entry objects.
QStringList entryRecords(const EntryArray &entries) {
  QStringList records;
  for (const EntryRef &entry : entries)
    records.append(FileClass::EntryRecord(*entry));
  return records;
}

// ---------------------------------------------------------------------------------------
// Opening and round trips

TEST_F(PoolDocumentTest, EncipheredPoolOpensScoresAndSavesBackUnchanged) {
  const GeneratedPool generated = PoolFiles::generate(12, 2);
  const QString file = path(QStringLiteral("Pool 2015.kvl"));
  ASSERT_TRUE(PoolFiles::writeEnciphered(file, PoolFiles::documentText(generated)));

  ASSERT_TRUE(doc.OpenFileData(file));
  EXPECT_EQ(doc.title(), QStringLiteral("Pool 2015"));
  EXPECT_EQ(doc.file(), QFileInfo(file).absoluteFilePath());
  // Twelve generated entries plus the results entry at index 0 make 13. The teams work alike: 68
  // teams plus index 0 make 69, so a team's index equals its ID.
  ASSERT_EQ(doc.poolEntries().size(), 13);
  EXPECT_EQ(doc.poolTeams().size(), 69);
  EXPECT_EQ(entryRecords(doc.poolEntries()), entryRecords(generated.entries));
  EXPECT_EQ(doc.reports().size(), generated.reports.size());
  doc.prepareScoring();
  EXPECT_FALSE(doc.scoresNeedUpdating());
  // Counting starts at 1 because entry 0 is the results themselves, which would match without any
  // scoring having taken place.
  qsizetype correct = 0;
  for (qsizetype i = 1; i < doc.poolEntries().size(); ++i)
    correct += doc.poolEntries()[i]->correctPicks.count(true);
  EXPECT_GT(correct, 0) << "the entries were scored against the results";

  ASSERT_TRUE(doc.MenuAction_SaveFile());
  EXPECT_TRUE(doc.Saved());
  EXPECT_TRUE(view.suggestions.isEmpty()) << "a .kvl file is written in place";

  // A second document reads the file back, so the comparison covers what reached the disk and not
  // what the first document still holds in memory.
  PoolDocument again;
  ASSERT_TRUE(again.OpenFileData(file));
  EXPECT_EQ(entryRecords(again.poolEntries()), entryRecords(generated.entries));
  EXPECT_EQ(again.fc()->GetString(QStringLiteral("Application Name"), {}), QStringLiteral("Kestrova 2015"));
  EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PoolDocumentTest, PlainTextPoolTakesTheDefaultReportsAndStyleSheets) {
  const QString file = path(QStringLiteral("plain.kvl"));
  const GeneratedPool generated = PoolFiles::generate(5);
  // The stored style sheet is given the recognisable value "mine", so the test can tell whether
  // the pool's own text or the default survived the opening.
  ASSERT_TRUE(PoolFiles::writePlain(
      file,
      PoolFiles::documentText(generated, {{QStringLiteral("MasterStyles.css"), QStringLiteral("mine")}})));
  // Only labels set from here on count, which leaves a single progress label for the whole
  // opening.
  feedback.labels.clear();
  ASSERT_TRUE(doc.OpenFileData(file));
  EXPECT_EQ(doc.poolEntries().size(), 6);
  EXPECT_EQ(feedback.labels, QStringList{QStringLiteral("Opening File...")})
      << "the default preferences are read without a progress window";
  // For a plain-text pool the default replaces a style sheet that the file does carry. The next
  // check covers one the test did not supply.
  EXPECT_NE(doc.fc()->GetString(QStringLiteral("MasterStyles.css"), {}), QStringLiteral("mine"));
  EXPECT_FALSE(doc.fc()->GetString(QStringLiteral("BracketStyles.css"), {}).isEmpty());
}

struct OpeningCase {
  const char *name;
  QList<std::pair<QString, QString>> keys;
  bool accepted;
};

// Combining the fixture with the parameter interface gives every case a newly built document and
// folder, so a refused file cannot influence the next case.
class OpeningCases : public PoolDocumentTest, public ::testing::WithParamInterface<OpeningCase> {};

// The name is accepted in upper case and with an older year, but not when it belongs to another
// program. After a refusal the document must not have taken over the path.
TEST_P(OpeningCases, ApplicationNameDecides) {
  const QString file = path(QStringLiteral("case.kvl"));
  ASSERT_TRUE(
      PoolFiles::writeEnciphered(file, PoolFiles::documentText(PoolFiles::generate(2), GetParam().keys)));
  EXPECT_EQ(doc.OpenFileData(file), GetParam().accepted);
  if (!GetParam().accepted) {
    EXPECT_TRUE(doc.file().isEmpty());
  }
}

// The lambda makes each case's name the test's suffix. GoogleTest requires these to be unique and
// made of letters, digits and underscores, so new names must not contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Names, OpeningCases,
    ::testing::Values(
        OpeningCase{"Current", {{QStringLiteral("Application Name"), QStringLiteral("Kestrova 2015")}}, true},
        OpeningCase{"UpperCaseOlderYear",
                    {{QStringLiteral("Application Name"), QStringLiteral("KESTROVA 2009")}},
                    true},
        OpeningCase{"Missing", {{QStringLiteral("Application Name"), QString()}}, false},
        OpeningCase{"OtherProgram", {{QStringLiteral("Application Name"), QStringLiteral("Teams")}}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PoolDocumentTest, RefusesTeamListsMissingFilesAndPoolsWithoutResults) {
  const QString teams = path(QStringLiteral("Teams.tms"));
  ASSERT_TRUE(PoolFiles::writePlain(teams, QStringLiteral("1\tDuke\r2\tKansas\r")));
  EXPECT_FALSE(doc.OpenFileData(teams));
  EXPECT_TRUE(PoolDocument::incompatibleFileMessage(teams).startsWith(
      QStringLiteral("Teams.tms is not a compatible")));

  // Either form of report is accepted, a notice or a question. What matters is that the missing
  // file is not passed over in silence.
  EXPECT_FALSE(doc.OpenFileData(path(QStringLiteral("absent.kvl"))));
  EXPECT_TRUE(feedback.notices.contains(QStringLiteral("File does not exist")) ||
              !feedback.questions.isEmpty());

  // This file has an acceptable application name and nothing else, so the refusal must come from
  // the absent results and not from the name check.
  FileClass empty;
  empty.SetString(QStringLiteral("Application Name"), QStringLiteral("Kestrova 2015"));
  const QString noResults = path(QStringLiteral("noresults.kvl"));
  ASSERT_TRUE(PoolFiles::writeEnciphered(noResults, empty.WriteDataString()));
  EXPECT_FALSE(doc.OpenFileData(noResults));
  // A refused load must leave the count of games at the value for a 68-team bracket: 63 games plus
  // the four of the First Four make 67.
  EXPECT_EQ(doc.pool().kAppNumberOfGames, 67);
}

struct ResultsNameCase {
  QString url;
  QString existing;
  QString expected;
};

class ResultsDbName : public PoolDocumentTest, public ::testing::WithParamInterface<ResultsNameCase> {};

// The name is the last part of the address without its extension: ".../r/Men_2015.txt" gives
// "Men_2015". An address ending in a slash has no such part and gives an empty name, and a name
// already stored wins over the address.
TEST_P(ResultsDbName, CompletedFromTheResultsAddress) {
  openGenerated(2, 1,
                {{QStringLiteral("The Results URL"), GetParam().url},
                 {QStringLiteral("Results DB Name"), GetParam().existing}});
  // The fallback "unset" differs from every expected value, so a lookup that falls back to it
  // fails the test, even where an empty name is expected.
  EXPECT_EQ(doc.fc()->GetString(QStringLiteral("Results DB Name"), QStringLiteral("unset")),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResultsDbName,
    ::testing::Values(ResultsNameCase{"https://example.org/r/Men_2015.txt", "", "Men_2015"},
                      ResultsNameCase{"", "", ""}, ResultsNameCase{"https://example.org/r/", "", ""},
                      ResultsNameCase{"https://example.org/r/x.txt", "Kept", "Kept"}));

TEST_F(PoolDocumentTest, StoredPageVersionAndPayoutPlaces) {
  struct Case {
    int stored;
    int shown;
  };
  // Stored values 3, 4 and 5 come back as they are. The values 1, 2 and 9 lead to page 0, so a
  // stored number cannot select a page the document does not restore.
  for (const Case &c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{3, 3}, Case{4, 4}, Case{5, 5}, Case{9, 0}}) {
    // A new document for each case, so the page shown cannot be left over from the case before.
    PoolDocument d;
    const QString file = path(QStringLiteral("page.kvl"));
    ASSERT_TRUE(PoolFiles::writeEnciphered(
        file, PoolFiles::documentText(PoolFiles::generate(2),
                                      {{QStringLiteral("Page Panel Value"), QString::number(c.stored)}})));
    ASSERT_TRUE(d.OpenFileData(file));
    EXPECT_EQ(d.page(), c.shown) << c.stored;
  }

  // Opening succeeds here but leaves the document without a file and with an untitled name, so a
  // later save cannot go straight back into pool.kvl.
  openGenerated(2, 1,
                {{QStringLiteral("Kestrova 2015 Version"), QString()},
                 {QStringLiteral("Payout Percentages NElements"), QStringLiteral("2")},
                 {QStringLiteral("Payout Percentages(0)"), QStringLiteral("60")},
                 {QStringLiteral("Payout Percentages(1)"), QStringLiteral("30")},
                 {QStringLiteral("Payout Percentages(2)"), QStringLiteral("10")}});
  EXPECT_TRUE(doc.file().isEmpty());
  EXPECT_EQ(doc.title(), QStringLiteral("Kestrova 2015: Untitled"));
  // The NElements key holds the highest index and not the count: 2 stands for elements 0 to 2,
  // hence three payout places. The finish list has one more element than there are places, hence
  // 4.
  EXPECT_EQ(doc.fc()->GetInteger(QStringLiteral("Payout Places"), 0), 3);
  EXPECT_EQ(doc.poolEntries()[1]->finish.size(), 4);
}

TEST_F(PoolDocumentTest, BadCellPicturePreferencesDoNotStopLoading) {
  // These go into the system preferences, not into the pool, and must be set before openGenerated
  // because loading reads them. Out-of-range numbers may not cost any entries or teams, nor raise
  // a question.
  prefs->SetInteger(QStringLiteral("Bracket Bkgd Empty"), 42);
  prefs->SetInteger(QStringLiteral("Bracket Bkgd With Text"), -3);
  openGenerated(4);
  EXPECT_EQ(doc.poolEntries().size(), 5);
  EXPECT_EQ(doc.poolTeams().size(), 69);
  EXPECT_TRUE(feedback.questions.isEmpty());
}

// ---------------------------------------------------------------------------------------
// Saving and closing

TEST_F(PoolDocumentTest, SaveWritesItsKeysAndKeepsTheCreationDate) {
  openGenerated();
  // Page 1 is stored as 0, while page 4 further down is stored as 4, in line with the pages that
  // opening restores. The fallback -1 shows up if the save did not write the key.
  doc.setPage(1);
  ASSERT_TRUE(doc.SaveFile(doc.file()));
  EXPECT_EQ(doc.fc()->GetInteger(QStringLiteral("Page Panel Value"), -1), 0);
  const QString created = doc.fc()->StoredValue(QStringLiteral("File Created Date"));
  EXPECT_FALSE(created.isEmpty());
  EXPECT_EQ(doc.fc()->StoredValue(QStringLiteral("File Created Date Has Been Set")), QStringLiteral("True"));
  doc.setPage(4);
  // Replaces the date with a value no clock would produce. The flag set by the first save must
  // keep the second one from writing a new date over it.
  doc.fc()->SetString(QStringLiteral("File Created Date"), QStringLiteral("12345"));
  ASSERT_TRUE(doc.SaveFile(doc.file()));
  EXPECT_EQ(doc.fc()->StoredValue(QStringLiteral("File Created Date")), QStringLiteral("12345"));
  EXPECT_EQ(doc.fc()->GetInteger(QStringLiteral("Page Panel Value"), -1), 4);
}

TEST_F(PoolDocumentTest, OlderExtensionGoesThroughSaveAsAndLeavesTheOldFile) {
  const QString old = path(QStringLiteral("Old.kv9"));
  ASSERT_TRUE(PoolFiles::writeEnciphered(old, PoolFiles::documentText(PoolFiles::generate(3))));
  // Reads the bytes before the document touches the file, so the comparison at the end would
  // reveal any rewriting, even one with the same meaning.
  const QByteArray before = [&] {
    QFile f(old);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  ASSERT_TRUE(doc.OpenFileData(old));
  view.choices = {path(QStringLiteral("New.kvl"))};
  ASSERT_TRUE(doc.MenuAction_SaveFile());
  // The dialog is offered the old base name with the current extension, so accepting the
  // suggestion cannot overwrite the .kv9 file.
  EXPECT_EQ(view.suggestions, QStringList{QStringLiteral("Old.kvl")});
  EXPECT_EQ(doc.title(), QStringLiteral("New"));
  // The list holds the new file alone, which also shows that OpenFileData itself adds nothing to
  // the recent files.
  EXPECT_EQ(view.recent, QStringList{QFileInfo(path(QStringLiteral("New.kvl"))).absoluteFilePath()});
  QFile f(old);
  f.open(QIODevice::ReadOnly);
  EXPECT_EQ(f.readAll(), before);
}

TEST_F(PoolDocumentTest, SaveAsGivesANameWithoutExtensionThePools) {
  openGenerated(2);
  struct Case {
    const char *typed;
    const char *written;
  };
  // The extension is added only to a name that has none: "My Pool" becomes "My Pool.kvl".
  // "Upper.KVL" keeps its capitals, and "Season.2015" counts as having an extension and stays as
  // typed.
  for (const Case &c :
       {Case{"My Pool", "My Pool.kvl"}, Case{"Upper.KVL", "Upper.KVL"}, Case{"Season.2015", "Season.2015"}}) {
    view.choices = {path(QLatin1String(c.typed))};
    ASSERT_TRUE(doc.SaveFileAs()) << c.typed;
    EXPECT_EQ(doc.file(), path(QLatin1String(c.written))) << c.typed;
    EXPECT_TRUE(QFileInfo::exists(path(QLatin1String(c.written)))) << c.typed;
    EXPECT_EQ(doc.pool().filePath, doc.file()) << "the pool knows its file for IsFileOpen";
  }
  // The name as typed must not be left behind as a second file next to the one with the extension.
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("My Pool"))));
}

TEST_F(PoolDocumentTest, SaveAsCopyGetsItsOwnSecrets) {
  openGenerated(2);
  const QString smtp = QStringLiteral("SMTP Password");
  const QString ftp = QStringLiteral("FTP Login Password");
  ASSERT_TRUE(PoolSecrets::write(*doc.fc(), smtp, QStringLiteral("mail-secret")));
  ASSERT_TRUE(PoolSecrets::write(*doc.fc(), ftp, QStringLiteral("ftp-secret")));
  // The save puts the ID of the secrets into the original file. Without it, reopening that file
  // below could not find the same secrets again.
  ASSERT_TRUE(doc.SaveFile(doc.file()));
  const QString original = doc.file();
  const QString originalId = doc.fc()->GetString(PoolSettings::kSecretStoreID.name(), {});
  ASSERT_FALSE(originalId.isEmpty());

  view.choices = {path(QStringLiteral("Copy.kvl"))};
  ASSERT_TRUE(doc.SaveFileAs());
  const QString copyId = doc.fc()->GetString(PoolSettings::kSecretStoreID.name(), {});
  // The copy needs an ID of its own. If both files shared one, a password changed in the copy
  // would change in the original as well. The secrets themselves must be carried over to the new
  // ID.
  EXPECT_FALSE(copyId.isEmpty());
  EXPECT_NE(copyId, originalId);
  EXPECT_EQ(PoolSecrets::read(*doc.fc(), smtp), QStringLiteral("mail-secret"));
  EXPECT_EQ(PoolSecrets::read(*doc.fc(), ftp), QStringLiteral("ftp-secret"));
  // The copy's password changes; the original keeps its own.
  ASSERT_TRUE(PoolSecrets::write(*doc.fc(), smtp, QStringLiteral("copy-secret")));
  // Opened from disk while doc still holds the copy, so both IDs are in use at once and each must
  // lead to its own values.
  PoolDocument first;
  ASSERT_TRUE(first.OpenFileData(original));
  EXPECT_EQ(first.fc()->GetString(PoolSettings::kSecretStoreID.name(), {}), originalId);
  EXPECT_EQ(PoolSecrets::read(*first.fc(), smtp), QStringLiteral("mail-secret"));
  EXPECT_EQ(PoolSecrets::read(*first.fc(), ftp), QStringLiteral("ftp-secret"));
  // The test passwords share the word "secret", so one search of the deciphered text covers them.
  EXPECT_FALSE(ZrCrypt::DecryptFile(doc.file()).contains(QStringLiteral("secret")));

  // Saving to its own file again keeps the link.
  view.choices = {doc.file()};
  ASSERT_TRUE(doc.SaveFileAs());
  EXPECT_EQ(doc.fc()->GetString(PoolSettings::kSecretStoreID.name(), {}), copyId);
}

TEST_F(PoolDocumentTest, SignalsSayWhatChanged) {
  // Collects the signals in the order they arrive, because listeners depend on the order as well
  // as on the set: on loading, the teams are announced before the entries that refer to them.
  QStringList heard;
  QObject::connect(&doc, &PoolDocument::titleChanged,
                   [&](const QString &title) { heard << "title " + title; });
  QObject::connect(&doc, &PoolDocument::entriesChanged, [&] { heard << QStringLiteral("entries"); });
  QObject::connect(&doc, &PoolDocument::teamsChanged, [&] { heard << QStringLiteral("teams"); });
  QObject::connect(&doc, &PoolDocument::scoresChanged, [&] { heard << QStringLiteral("scores"); });
  openGenerated(2);
  EXPECT_EQ(heard,
            QStringList({QStringLiteral("title pool"), QStringLiteral("teams"), QStringLiteral("entries")}));
  heard.clear();
  view.savedStates.clear();
  // This first call does emit, which shows that a pool just opened counts as unsaved. The recorded
  // states are therefore true here and false from the pane's call below.
  doc.SetSaved(true);
  doc.SetSaved(true); // no change, no signal
  doc.prepareScoring();
  doc.poolForEditing().SetSaved(false); // a pane marking the pool through its context reaches the document
  EXPECT_EQ(view.savedStates, QList<bool>({true, false}));
  EXPECT_FALSE(doc.Saved());
  EXPECT_FALSE(doc.pool().Saved());
  doc.SetSaved(true);
  KestrovaGlobals::ReAssignIDs(doc.poolForEditing());
  doc.markScoresChanged();
  doc.markTeamsChanged();
  // In order: prepareScoring reports scores, ReAssignIDs reports entries, and the two mark calls
  // report scores and teams. The changes to the saved state add nothing to this list.
  EXPECT_EQ(heard, QStringList({QStringLiteral("scores"), QStringLiteral("entries"), QStringLiteral("scores"),
                                QStringLiteral("teams")}));
  EXPECT_TRUE(doc.scoresNeedUpdating());
  EXPECT_FALSE(doc.Saved());
}

// A setting written through the document marks the pool unsaved every time and names its key
// only when the stored value is a new one.
TEST_F(PoolDocumentTest, SettingWritesSayWhichKeyChanged) {
  openGenerated(2);
  QStringList heard;
  QObject::connect(&doc, &PoolDocument::settingChanged, [&](const QString &key) { heard << key; });
  const QString payouts = PoolSettings::kPayoutPlaces.name();
  const QString pages = PoolSettings::kUseJavascriptBrackets.name();
  const QString title = PoolSettings::kWebPoolTitle.name();
  // Removes the key so that writing its default later starts from a missing key. If it were
  // present with the same value, no signal would be expected.
  doc.fc()->DeletePref(pages);
  // The cases build on each other and must run in this order: 3 is new, 3 again is not, 4 is new
  // again.
  const struct {
    std::function<void()> write;
    QStringList heard;
  } cases[] = {
      {[&] { doc.setSetting(PoolSettings::kPayoutPlaces, 3); }, {payouts}},
      {[&] { doc.setSetting(PoolSettings::kPayoutPlaces, 3); }, {}},
      {[&] { doc.setSetting(PoolSettings::kPayoutPlaces, 4); }, {payouts}},
      // Storing the default over a missing key is a change: the file now holds the key.
      {[&] { doc.setSetting(PoolSettings::kUseJavascriptBrackets, true); }, {pages}},
      {[&] { doc.setSetting(PoolSettings::kWebPoolTitle, QStringLiteral("Office")); }, {title}},
  };
  for (const auto &c : cases) {
    heard.clear();
    // Starting from saved each time means the write itself has to mark the pool unsaved, including
    // the repeated write that sends no signal.
    doc.SetSaved(true);
    c.write();
    EXPECT_EQ(heard, c.heard);
    EXPECT_FALSE(doc.Saved());
  }
  EXPECT_EQ(PoolSettings::kPayoutPlaces.get(*doc.fc()), 4);
  EXPECT_EQ(doc.fc()->StoredValue(pages), QStringLiteral("True"));
}

// Every shape of setting goes through the same door: one signal under the setting's own key
// when the stored value changed (an array is one setting), none otherwise, and the pool marked
// unsaved unless the declaration says the write keeps it saved or nothing changed.
TEST_F(PoolDocumentTest, SettingWritesMarkThePoolAsTheirDeclarationSays) {
  openGenerated(2);
  QStringList heard;
  QObject::connect(&doc, &PoolDocument::settingChanged, [&](const QString &key) { heard << key; });
  const QString payouts = PoolSettings::kPayoutPlaces.name();
  const QString splitter = PoolSettings::kSplitterBracketPosition.name();
  const QString regions = PoolSettings::kRegionNames.name();
  const QString window = PoolSettings::kCSSStylesWindow.name();
  // One item of a family has a key of its own, built from its index, and it is this key that the
  // signal must carry.
  const QString multiLine = PoolSettings::kEntryFieldMultLines.key(3);
  const QStringList names = {QStringLiteral("East"), QStringLiteral("West"), QStringLiteral("South")};
  // Builds a write that edits two settings in one step. The flag is captured by value because the
  // inner function runs later, when the parameter of the outer one no longer exists; the rest
  // outlives the loop and is captured by reference.
  const auto editTwo = [&](bool confirmed) {
    return [&, confirmed] {
      doc.editSettings([&](FileClass &fc) {
        fc.SetString(PoolSettings::kWebPoolTitle.name(),
                     confirmed ? QStringLiteral("A") : QStringLiteral("B"));
        // The confirmed case removes this key, so the cancelled case after it finds nothing to
        // remove. That is why the first reports two keys and the second the title alone.
        fc.DeletePref(PoolSettings::kPayoutPlaces.name());
        // The returned value decides about the saved state: true marks the pool unsaved, false
        // leaves it saved. The changed title is signalled in both cases.
        return confirmed;
      });
    };
  };
  // The rows depend on the state left by earlier ones, so their order matters. Each "same value"
  // row repeats the one before, "window removed" needs the stored window, and "dialog confirmed"
  // needs the payout places stored by the first row.
  const struct {
    const char *what;
    std::function<void()> write;
    QStringList heard;
    bool saved;
  } cases[] = {
      {"plain", [&] { doc.setSetting(PoolSettings::kPayoutPlaces, 3); }, {payouts}, false},
      {"plain, same value", [&] { doc.setSetting(PoolSettings::kPayoutPlaces, 3); }, {}, false},
      {"splitter", [&] { doc.setSetting(PoolSettings::kSplitterBracketPosition, 321); }, {splitter}, true},
      {"splitter, same value",
       [&] { doc.setSetting(PoolSettings::kSplitterBracketPosition, 321); },
       {},
       true},
      {"array", [&] { doc.setSetting(PoolSettings::kRegionNames, names); }, {regions}, false},
      {"array, same values", [&] { doc.setSetting(PoolSettings::kRegionNames, names); }, {}, false},
      {"array, shorter",
       [&] { doc.setSetting(PoolSettings::kRegionNames, names.mid(0, 1)); },
       {regions},
       false},
      {"window",
       [&] { doc.setWindowSetting(PoolSettings::kCSSStylesWindow, QRect(10, 20, 300, 200)); },
       {window},
       true},
      {"window removed",
       [&] { doc.setWindowSetting(PoolSettings::kCSSStylesWindow, std::nullopt); },
       {window},
       true},
      {"family item",
       [&] { doc.setSetting(PoolSettings::kEntryFieldMultLines, 3, true); },
       {multiLine},
       false},
      {"dialog confirmed", editTwo(true), {PoolSettings::kWebPoolTitle.name(), payouts}, false},
      {"dialog cancelled", editTwo(false), {PoolSettings::kWebPoolTitle.name()}, true},
      {"settings carried over",
       [&] {
         // Here the callback itself names the keys it changed. Those names become the signals, and
         // an empty list neither signals nor marks the pool.
         doc.writeSettings([&](FileClass &fc) {
           fc.SetString(PoolSettings::kWebPoolTitle.name(), QStringLiteral("C"));
           return QStringList{PoolSettings::kWebPoolTitle.name()};
         });
       },
       {PoolSettings::kWebPoolTitle.name()},
       false},
      {"settings carried over, none changed",
       [&] { doc.writeSettings([](FileClass &) { return QStringList(); }); },
       {},
       true},
  };
  for (const auto &c : cases) {
    heard.clear();
    doc.SetSaved(true);
    c.write();
    EXPECT_EQ(heard, c.heard) << c.what;
    EXPECT_EQ(doc.Saved(), c.saved) << c.what;
  }
  // After the shorter write only "East" may come back. Elements left over from the three-name
  // array would show up here.
  QStringList stored;
  doc.fc()->GetArrayString(regions, stored);
  EXPECT_EQ(stored, names.mid(0, 1));
  EXPECT_FALSE(doc.fc()->HasKey(window));
  EXPECT_TRUE(PoolSettings::kEntryFieldMultLines.get(*doc.fc(), 3));
}

TEST_F(PoolDocumentTest, PasswordsNeverReachThePoolFile) {
  openGenerated(2, 1,
                {{QStringLiteral("FTP Login Password"), QStringLiteral("older-secret")},
                 {QStringLiteral("DB password"), QStringLiteral("older-db-secret")}});
  // Passwords found in the file's own keys must be readable from the secret store as soon as the
  // pool is open, before any save.
  EXPECT_EQ(PoolSecrets::read(*doc.fc(), QStringLiteral("FTP Login Password")),
            QStringLiteral("older-secret"));
  EXPECT_EQ(PoolSecrets::read(*doc.fc(), QStringLiteral("DB password")), QStringLiteral("older-db-secret"));
  // Written as an ordinary setting, past the secret store, to show that saving also keeps such a
  // value out of the file while it can still be read as a secret.
  doc.fc()->SetString(QStringLiteral("SMTP Password"), QStringLiteral("mail-secret"));
  ASSERT_TRUE(doc.SaveFile(doc.file()));
  const QString text = ZrCrypt::DecryptFile(doc.file());
  EXPECT_FALSE(text.contains(QStringLiteral("older-secret")));
  EXPECT_FALSE(text.contains(QStringLiteral("older-db-secret")));
  EXPECT_FALSE(text.contains(QStringLiteral("mail-secret")));
  EXPECT_EQ(PoolSecrets::read(*doc.fc(), QStringLiteral("SMTP Password")), QStringLiteral("mail-secret"));
}

// A target that cannot be written is named with the system's reason before another file is
// asked for; nothing is written and the pool stays unsaved.
TEST_F(PoolDocumentTest, UnwritableTargetIsNamedWithTheSystemsReason) {
  openGenerated(2);
  // Makes a folder whose name looks like a pool file, so the name check passes and the system's
  // own error comes from trying to write to it.
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder.kvl"))));
  struct Case {
    const char *label;
    QString target;
    int error;
  };
  // Each target fails for its own reason. The third uses pool.kvl, which openGenerated has just
  // written as a plain file, as if it were a folder.
  QList<Case> cases{
      {"a missing folder", path(QStringLiteral("gone/pool.kvl")), ENOENT},
      {"a folder where the file should be", path(QStringLiteral("folder.kvl")), EISDIR},
      {"a file where the folder should be", path(QStringLiteral("pool.kvl/inner.kvl")), ENOTDIR},
  };
  // Permissions do not hold the superuser back, so the read-only file is tried for other users.
  if (::geteuid() != 0) {
    const QString readOnly = path(QStringLiteral("read-only.kvl"));
    ASSERT_TRUE(QFile::copy(doc.file(), readOnly));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
    cases.append({"a read-only file", readOnly, EACCES});
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    // Both are reset for every case, so the single question counted below belongs to this target.
    doc.SetSaved(false);
    feedback.questions.clear();
    EXPECT_FALSE(doc.SaveFile(c.target));
    ASSERT_EQ(feedback.questions.size(), 1);
    EXPECT_TRUE(feedback.questions[0].message.startsWith(
        QStringLiteral("File does not exist or file is not writeable.")));
    // The explanation is the full target, a colon and the system's text for the error number. Both
    // sides are converted to std::string so that a failure prints readable text.
    EXPECT_EQ(feedback.questions[0].explanation.toStdString(),
              (c.target + QStringLiteral(": ") + qt_error_string(c.error)).toStdString());
    EXPECT_FALSE(doc.Saved());
  }
  // No choices are scripted, so each of these dialogs is cancelled, which is what makes SaveFile
  // return false instead of writing elsewhere.
  EXPECT_EQ(view.suggestions.size(), cases.size()) << "another file is asked for each time";
}

TEST_F(PoolDocumentTest, SaveStopsOnAFileErrorOrWhileThePoolIsBusy) {
  openGenerated(2);
  doc.SetSaved(false);
  // A name longer than the file system allows: the file error check reports it, nothing is
  // written, no other file is asked for and the document stays unsaved.
  const QString tooLong = path(QString(300, QLatin1Char('n')) + QStringLiteral(".kvl"));
  EXPECT_FALSE(doc.SaveFile(tooLong));
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_TRUE(feedback.questions[0].message.startsWith(QStringLiteral("105  InvalidName")));
  EXPECT_TRUE(feedback.questions[0].message.endsWith(tooLong));
  EXPECT_TRUE(view.suggestions.isEmpty());
  EXPECT_FALSE(doc.Saved());

  {
    // Holds the pool busy until the end of this block. The guard must be gone before the save
    // further down, which is expected to succeed.
    const BusyGuard busy = doc.holdBusy();
    EXPECT_FALSE(doc.SaveFile(doc.file()));
    EXPECT_FALSE(doc.Saved());
  }
  // While the text is built (and the progress lets other events run) the pool is busy.
  struct BusyWatch : ScriptedFeedback {
    // Must be set before the save starts, since the progress callback reads the document's busy
    // state through it.
    PoolDocument *doc = nullptr;
    QList<bool> busyWhileSaving;
    // Samples the busy state from inside the save. The check on the last label keeps progress
    // steps of other work out of the list.
    void progressSetValue(int value) override {
      ScriptedFeedback::progressSetValue(value);
      if (labels.endsWith(QStringLiteral("Saving File...")))
        busyWhileSaving.append(doc->busy());
    }
  } watch;
  watch.doc = &doc;
  EXPECT_TRUE(doc.SaveFile(doc.file()));
  EXPECT_TRUE(doc.Saved());
  EXPECT_FALSE(doc.busy());
  // Without this check the next one would also pass for an empty list, that is, if no progress had
  // been reported at all.
  ASSERT_FALSE(watch.busyWhileSaving.isEmpty());
  EXPECT_FALSE(watch.busyWhileSaving.contains(false));
}

TEST_F(PoolDocumentTest, EveryLoadResetsThePageSetup) {
  int resets = 0;
  // The callback is shared by all documents and refers to a local counter. It is replaced with an
  // empty one before the test ends, as a later load would otherwise write to a variable that is
  // gone.
  PoolDocument::setPageSetupReset([&resets] { ++resets; });
  openGenerated(2);
  PoolDocument other;
  other.OpenNewFile();
  PoolDocument::setPageSetupReset({});
  // One reset comes from opening the generated pool and one from the new pool in a second
  // document.
  EXPECT_EQ(resets, 2);
}

struct CloseCase {
  const char *name;
  bool saved;
  bool hasFile;
  int answer;     // -1: no question expected
  QString choice; // save dialog answer ("" cancels; "ro" an unwritable place)
  bool keepsOpen;
  bool savedAfter;
};

class CloseMatrix : public PoolDocumentTest, public ::testing::WithParamInterface<CloseCase> {};

// Covers the three ways out of closing: nothing to save, leaving without saving, and saving. The
// pool stays open after a cancel and also when the save that was asked for does not succeed.
TEST_P(CloseMatrix, DecidesFromTheAnswerAndTheSave) {
  const CloseCase &c = GetParam();
  if (c.hasFile) {
    openGenerated(2);
  } else {
    doc.OpenNewFile();
  }
  // Set after opening, because loading leaves a saved state of its own that would otherwise decide
  // the case.
  doc.SetSaved(c.saved);
  if (c.choice == QLatin1String("ro")) {
    // A place no file can be made in, whoever runs the test: beneath a plain file.
    const QString blocker = path(QStringLiteral("blocker"));
    ASSERT_TRUE(PoolFiles::writePlain(blocker, QStringLiteral("x")));
    view.choices = {blocker + QStringLiteral("/x.kvl")};
  } else if (!c.choice.isEmpty()) {
    view.choices = {path(c.choice)};
  }
  // The second answer serves a question that may follow, as when the chosen place cannot be
  // written. The single scripted choice is used up by then, so the next dialog is cancelled and
  // the pool stays open.
  if (c.answer >= 0)
    feedback.answers = {c.answer, Feedback::kAction};
  EXPECT_EQ(doc.CancelClose(), c.keepsOpen);
  EXPECT_EQ(doc.Saved(), c.savedAfter);
  // Compares only whether a question was asked, not how many, since a failed save may add another.
  EXPECT_EQ(feedback.questions.isEmpty() ? -1 : 0, c.answer >= 0 ? 0 : -1);
  if (!feedback.questions.isEmpty()) {
    // The question names the file with its extension, "pool.kvl", whereas the document's title
    // leaves the extension out.
    EXPECT_EQ(feedback.questions.first().message,
              QStringLiteral("Do you want to save the changes you made in the document '%1'?")
                  .arg(c.hasFile ? QStringLiteral("pool.kvl") : QStringLiteral("Untitled")));
  }
  // The last opened file is expected in the preferences whatever the answer was, even if closing
  // was cancelled.
  if (c.hasFile) {
    EXPECT_EQ(prefs->GetFolderItemNil(QStringLiteral("Last File Opened 2015"), {}), doc.file());
  }
}

// "DontSave" closes with the pool still unsaved, so a closed pool is not necessarily a saved one.
// The two dialog cases differ only in the choice: a name lets the pool close, an empty answer
// keeps it open.
INSTANTIATE_TEST_SUITE_P(
    Matrix, CloseMatrix,
    ::testing::Values(
        CloseCase{"SavedClosesWithoutQuestion", true, true, -1, "", false, true},
        CloseCase{"DontSave", false, true, Feedback::kAlternate, "", false, false},
        CloseCase{"Cancel", false, true, Feedback::kCancel, "", true, false},
        CloseCase{"SaveIntoItsFile", false, true, Feedback::kAction, "", false, true},
        CloseCase{"SaveNewPoolChosenFile", false, false, Feedback::kAction, "new.kvl", false, true},
        CloseCase{"SaveNewPoolDialogCancelled", false, false, Feedback::kAction, "", true, false},
        CloseCase{"SaveIntoUnwritablePlace", false, false, Feedback::kAction, "ro", true, false}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Migration

TEST_F(PoolDocumentTest, SixtyFourTeamPoolMovesPicksKeepingTheirSign) {
  PoolFiles::OlderPool older;
  older.teams = 64;
  older.scoringValues = {1, 2, 4, 8, 16, 32, 64};
  // The first list is the results, the second an entry. In this older layout game g sits at index
  // g + 1, so 63 games need 65 elements.
  older.picks = {QList<int>(65, 0), QList<int>(65, 0)};
  older.picks[0][2] = 1; // results: game 1 won by team 1
  older.picks[1][2] = 1;
  older.picks[1][3] = -3; // a don't-count pick of game 2
  older.picks[1][64] = 9; // game 63
  const QString file = path(QStringLiteral("old64.kv9"));
  ASSERT_TRUE(PoolFiles::writeEnciphered(file, PoolFiles::olderDocumentText(older)));
  ASSERT_TRUE(doc.OpenFileData(file));

  ASSERT_EQ(doc.poolTeams().size(), 69);
  EXPECT_EQ(doc.poolTeams()[68]->ID, 68);
  EXPECT_TRUE(doc.poolTeams()[66]->name.isEmpty());
  EXPECT_EQ(doc.fc()->GetString(QStringLiteral("First Four Next Team Indexes"), {}), QStringLiteral(",,,"));
  // Every pick moves down by one: index 2 goes to 1, index 3 to 2 and index 64 to 63. The -3 must
  // keep its sign, because a negative pick is one that does not count.
  const EntryClass &entry = *doc.poolEntries()[1];
  // Index 0 is unused and 67 games follow, which makes 68. Games 64 to 67 are the First Four,
  // which the older pool did not have, so they start at 0.
  ASSERT_EQ(entry.picksArray.size(), 68);
  EXPECT_EQ(entry.picksArray[0], 0);
  EXPECT_EQ(entry.picksArray[1], 1);
  EXPECT_EQ(entry.picksArray[2], -3);
  EXPECT_EQ(entry.picksArray[63], 9);
  EXPECT_EQ(entry.picksArray[64], 0);
  QList<double> basic;
  doc.fc()->GetArrayDouble(QStringLiteral("Scoring: Basic"), basic);
  EXPECT_EQ(basic, (QList<double>{1, 2, 4, 8, 16, 32, 64}));
  QList<double> upsets;
  doc.fc()->GetArrayDouble(QStringLiteral("Scoring: Every Upset"), upsets);
  // The older pool has no such values, so migration writes a zero for each of the seven scoring
  // values.
  EXPECT_EQ(upsets, QList<double>(7, 0.0));
  EXPECT_EQ(doc.pool().kAppNumberOfGames, 67);
}

TEST_F(PoolDocumentTest, SixtyFiveTeamPoolPutsThePlayInGameIntoItsRegion) {
  struct Case {
    int nextSeed; // -1: key absent
    QString firstFour;
    int team;
  };
  // The slot decides the region and with it the team number. Without a key the result is slot 2 in
  // the first field and team 65; slot 50 goes into the fourth field and gives team 68; 99 lies
  // outside the bracket, so all four fields stay empty.
  for (const Case &c : {Case{-1, QStringLiteral("2,,,"), 65}, Case{50, QStringLiteral(",,,50"), 68},
                        Case{99, QStringLiteral(",,,"), 0}}) {
    PoolFiles::OlderPool older;
    older.teams = 65;
    older.playIn = true;
    older.playInNextSeed = c.nextSeed;
    older.picks = {QList<int>(65, 0), QList<int>(65, 0)};
    // In a 65-team pool index 1 holds the play-in game, which is why the ordinary games start at
    // index 2.
    older.picks[1][1] = 65; // the play-in pick
    older.picks[1][2] = 2;
    const QString file = path(QStringLiteral("old65.kv9"));
    ASSERT_TRUE(PoolFiles::writeEnciphered(file, PoolFiles::olderDocumentText(older)));
    PoolDocument d;
    ASSERT_TRUE(d.OpenFileData(file));
    EXPECT_EQ(d.fc()->GetString(QStringLiteral("First Four Next Team Indexes"), {}), c.firstFour);
    EXPECT_EQ(d.poolEntries()[1]->picksArray.size(), 68);
    if (c.team == 0)
      continue; // a play-in slot outside the bracket: no First Four, the pick is dropped
    const TeamClass &team = *d.poolTeams()[c.team];
    EXPECT_EQ(team.name, QStringLiteral("Team 65"));
    EXPECT_EQ(team.abbr, QStringLiteral("Team 65"));
    EXPECT_EQ(team.seed, d.poolTeams()[65]->seed);
    const EntryClass &entry = *d.poolEntries()[1];
    // The First Four game of team n has number n - 1, so the play-in pick moves to index 64 for
    // team 65 and to index 67 for team 68. Index 0 must be empty afterwards.
    EXPECT_EQ(entry.picksArray[c.team - 1], 65);
    EXPECT_EQ(entry.picksArray[0], 0);
    EXPECT_EQ(entry.picksArray[1], 2);
    EXPECT_EQ(entry.picksArray.size(), 68);
    EXPECT_EQ(d.pool().kAppNumberOfGames, 67);
  }
}

TEST_F(PoolDocumentTest, CurrentPoolIsNotMigrated) {
  // The empty First Four resembles what migration leaves behind, so it must not be taken for a
  // sign of an older pool. The missing upset key shows that the migration did not run.
  openGenerated(2, 1, {{QStringLiteral("First Four Next Team Indexes"), QStringLiteral(",,,")}});
  EXPECT_FALSE(doc.fc()->HasKey(QStringLiteral("Scoring: Every Upset")));
}

TEST_F(PoolDocumentTest, FillToResultsRepairAsksAndSetsResultsWinners) {
  openGenerated(3, 1);
  const EntryRef results = doc.results();
  const int winner = results->picks(1);
  ASSERT_NE(winner, 0);
  // Picks the other team of game 1, so the pick below is wrong whichever team the generator let
  // win.
  const int loser = winner == 1 ? 2 : 1;
  EntryClass &a = *doc.poolEntries()[1];
  EntryClass &b = *doc.poolEntries()[2];
  // The picks are negative to show that only the team is compared and replaced: -loser has to
  // become -winner, still marked as not counting.
  a.setPicks(1, -loser);  // mismatch against a decided game
  b.setPicks(1, -winner); // equal: no mismatch
  // With just the first round played, games 1 to 32 are decided and game 40 is not, so there is no
  // winner to put in and the pick becomes 0.
  b.setPicks(40, -5);     // undecided game: mismatch, cleared
  b.setPicks(64, -99);    // First Four games are never examined

  // Declining comes first: the question is asked, but the wrong pick has to stay as it was.
  feedback.answers = {Feedback::kCancel};
  doc.CheckFillToResultsBug();
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_EQ(
      feedback.questions[0].message,
      QStringLiteral("Fill To Results Fix: Brackets do not match results, would you like to fix this?"));
  EXPECT_EQ(a.picksArray[1], -loser);

  feedback.answers = {Feedback::kAction};
  doc.CheckFillToResultsBug();
  EXPECT_EQ(a.picksArray[1], -winner);
  EXPECT_EQ(b.picksArray[1], -winner);
  EXPECT_EQ(b.picksArray[40], 0);
  EXPECT_EQ(b.picksArray[64], -99);
  // Asks a third time after the repair. The count remaining at 2 also shows that the odd pick in
  // game 64 does not count as a mismatch.
  doc.CheckFillToResultsBug();
  EXPECT_EQ(feedback.questions.size(), 2) << "nothing left to repair asks nothing";
}

// ---------------------------------------------------------------------------------------
// Bookkeeping and recalculation

TEST_F(PoolDocumentTest, EliminatedTeamsFollowTheResults) {
  struct Case {
    const char *name;
    int round;
    QString firstFour;
    int teamsLeft;
  };
  // Round -1 means no results, so all 68 teams are in, or 64 if the First Four is switched off.
  // Round 0 plays the First Four and removes four teams, round 1 halves 64 to 32, and round 6
  // leaves the champion.
  for (const Case &c :
       {Case{"NoResults", -1, QString(), 68}, Case{"FirstFourOff", -1, QStringLiteral(",,,"), 64},
        Case{"FirstFourPlayed", 0, QString(), 64}, Case{"FirstRound", 1, QString(), 32},
        Case{"Champion", 6, QString(), 1}}) {
    PoolDocument d;
    QList<std::pair<QString, QString>> extra;
    // A null string means that the generator's own First Four is kept. The test is for null
    // because a string of commas is a real value that switches it off.
    if (!c.firstFour.isNull())
      extra.append({QStringLiteral("First Four Next Team Indexes"), c.firstFour});
    const QString file = path(QStringLiteral("b.kvl"));
    ASSERT_TRUE(
        PoolFiles::writeEnciphered(file, PoolFiles::documentText(PoolFiles::generate(2, c.round), extra)));
    ASSERT_TRUE(d.OpenFileData(file));
    // Clears the flags that opening may have set, so the counts below come from this call alone.
    for (const TeamRef &team : d.poolTeams())
      team->eliminated = false;
    d.SetEliminatedForTeams();
    EXPECT_EQ(d.Teams_Left(), c.teamsLeft) << c.name;
    EXPECT_EQ(d.UpdateTeamsLeft(), c.teamsLeft) << c.name;
  }
}

TEST_F(PoolDocumentTest, FirstFourLoserIsOutAndItsWinnerStaysUntilItsNextGame) {
  openGenerated(2, -1);
  // The first field holds the team that plays team 65 in game 64. It must be a real team, or the
  // check for the loser below would look at the unused index 0.
  const int partner =
      doc.fc()->GetString(QStringLiteral("First Four Next Team Indexes"), {}).section(',', 0, 0).toInt();
  ASSERT_GT(partner, 0);
  // Team 65 wins game 64 and nothing else is decided, so exactly one team is out: 68 - 1 = 67.
  doc.results()->setPicks(64, 65);
  // A bracket view showing another entry in the pool's bracket does not change the outcome.
  doc.drawTeams();
  // A game without a slot for its winner yields 0 and is skipped. The others are filled with the
  // entry's picks, so the bracket now disagrees with the results.
  for (int g = 1; g <= 67; ++g)
    if (const int slot = doc.pool().bracket.winnerSlot(g))
      doc.poolForEditing().bracket.setTeamID(slot, doc.poolEntries()[1]->picks(g));
  // A copy, not a reference, so that changes made by the elimination would show in the comparison
  // slot by slot.
  const QList<BracketSlot> shown = doc.pool().bracket.bTeam;
  doc.SetEliminatedForTeams();
  EXPECT_EQ(doc.pool().bracket.bTeam.size(), shown.size());
  for (int slot = 0; slot < shown.size(); ++slot)
    EXPECT_EQ(doc.pool().bracket.bTeam[slot].teamID, shown[slot].teamID) << slot;
  EXPECT_FALSE(doc.poolTeams()[65]->eliminated);
  EXPECT_TRUE(doc.poolTeams()[partner]->eliminated);
  EXPECT_EQ(doc.Teams_Left(), 67);
}

// These functions are static and need no document, so the test does without the fixture. Seeds and
// indexes differ inside the bracket, as with index 18 and seed 32, while 0 and 65 map to
// themselves.
TEST(PoolDocumentTables, SeedTablesParityAndPlayInSetting) {
  EXPECT_EQ(PoolDocument::Index_to_Seed(17), 17);
  EXPECT_EQ(PoolDocument::Index_to_Seed(18), 32);
  EXPECT_EQ(PoolDocument::Convert_Seed_to_Index(32), 18);
  EXPECT_EQ(PoolDocument::Convert_Seed_to_Index(2), 15);
  EXPECT_EQ(PoolDocument::Convert_Seed_to_Index(65), 65);
  EXPECT_EQ(PoolDocument::Index_to_Seed(65), 65);
  EXPECT_EQ(PoolDocument::Index_to_Seed(0), 0);
  EXPECT_TRUE(PoolDocument::odd(3));
  EXPECT_FALSE(PoolDocument::odd(4));
  EXPECT_FALSE(PoolDocument::odd(0));
  // Negative numbers are not odd by this function, although the remainder of -3 by 2 is not zero
  // in C++. Only positive odd numbers give true.
  EXPECT_FALSE(PoolDocument::odd(-3));
  int team = 0;
  EXPECT_EQ(PoolDocument::SetFirstFourFor2011(2, team), QStringLiteral("2,,,"));
  EXPECT_EQ(team, 65);
  EXPECT_EQ(PoolDocument::SetFirstFourFor2011(50, team), QStringLiteral(",,,50"));
  EXPECT_EQ(team, 68);
  // A slot without a region returns an empty string and leaves the output argument alone: 68 is
  // still the value from the call before.
  EXPECT_EQ(PoolDocument::SetFirstFourFor2011(0, team), QString());
  EXPECT_EQ(team, 68);
}

TEST_F(PoolDocumentTest, RecalculationFlagsBusyGuardAndReportStatus) {
  openGenerated(4);
  // Claims that the outcomes are current, so the check after the scoring can show that working out
  // new scores withdraws the claim.
  doc.setOutcomesCurrent(true);
  doc.prepareScoring();
  EXPECT_FALSE(doc.scoresNeedUpdating());
  EXPECT_FALSE(doc.outcomesCurrent()) << "the scores and teams left worked out are not those of the counts";
  {
    const BusyGuard busy = doc.holdBusy();
    doc.setScoresNeedUpdating(true);
    // The refused calculation must leave the flag set. If it were cleared, the pending update
    // would be lost once the pool is free again.
    EXPECT_FALSE(doc.CalculateAllScores());
    EXPECT_TRUE(doc.scoresNeedUpdating());
    EXPECT_FALSE(doc.CheckReportStatus());
    EXPECT_EQ(view.asks, 0) << "no report data while the pool is busy";
  }
  // The scores first, then the holder of the report data, which alone judges whether its data
  // is current: every reader asks it.
  EXPECT_TRUE(doc.CheckReportStatus());
  EXPECT_FALSE(doc.scoresNeedUpdating());
  EXPECT_EQ(view.asks, 1);
  EXPECT_TRUE(doc.CheckReportStatus());
  EXPECT_EQ(view.asks, 2);
  // From here the holder reports failure. The scores are current, so the false result can come
  // only from the holder.
  view.current = false;
  EXPECT_FALSE(doc.CheckReportStatus()) << "the holder could not build its data";
}

TEST_F(PoolDocumentTest, BaselinesOpenOnlyAtListedCountsWithTheResultsSelected) {
  openGenerated(3, 1, {{QStringLiteral("Prompt for Baselines"), QStringLiteral("True")}});
  doc.prepareScoring();
  doc.SetSaved(true);
  doc.setResultsShown(false);
  doc.Check_Baselines();
  EXPECT_EQ(view.baselines, 0);
  // The results must be showing for the window to open, which is the one difference from the call
  // before.
  doc.setResultsShown(true);
  doc.Check_Baselines(); // 32 teams left after the first round
  EXPECT_EQ(view.baselines, 1);
  EXPECT_FALSE(doc.Saved());
  // With 32 in this list, the same number of teams left no longer opens the window, so the count
  // stays at 1.
  doc.fc()->SetString(QStringLiteral("Movement Baseline"), QStringLiteral("32,16,"));
  doc.Check_Baselines();
  EXPECT_EQ(view.baselines, 1);
}

// The baselines window changes the entries only when a baseline is recorded or deleted: closed
// without one it tells no listener of an entry change, though the pool counts as edited.
TEST_F(PoolDocumentTest, BaselinesClosedWithoutAChangeLeaveTheEntriesAsTheyWere) {
  openGenerated(3);
  doc.prepareScoring();
  int heard = 0;
  QObject::connect(&doc, &PoolDocument::entriesChanged, [&heard] { ++heard; });
  const struct {
    const char *name;
    bool recorded;
  } cases[] = {{"closed without a change", false}, {"a baseline recorded", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    heard = 0;
    doc.SetSaved(true);
    // Replaced on every turn because it refers to the current case. It runs within EditBaselines,
    // so the document can compare the entries before and after the window.
    view.inBaselines = [&] {
      if (c.recorded)
        doc.poolEntries()[1]->base.append(QStringLiteral("12"));
    };
    doc.EditBaselines();
    EXPECT_EQ(heard, c.recorded ? 1 : 0);
    // The pool is marked unsaved in both cases, so the entry signal is the thing that tells a real
    // change from a mere visit.
    EXPECT_FALSE(doc.Saved());
  }
}

TEST_F(PoolDocumentTest, NewPoolHoldsTheResultsEntryAndTheDefaults) {
  doc.OpenNewFile();
  EXPECT_TRUE(feedback.labels.isEmpty()) << "no progress window flashes for the default preferences";
  ASSERT_EQ(doc.poolEntries().size(), 1);
  EXPECT_EQ(doc.results()->name, QStringLiteral("The Results"));
  EXPECT_EQ(doc.results()->ID, 0);
  // The fallback -5 tells a stored 0 from a missing key. The results entry has ID 0 as well and so
  // uses up no number.
  EXPECT_EQ(doc.fc()->GetInteger(QStringLiteral("Next ID"), -5), 0);
  EXPECT_EQ(doc.fc()->GetInteger(QStringLiteral("Payout Places"), 0), 5);
  EXPECT_TRUE(doc.fc()->HasKey(QStringLiteral("MasterStyles.css")));
  EXPECT_EQ(doc.title(), QStringLiteral("Untitled"));
  EXPECT_FALSE(doc.Saved());

  const QString copied = doc.CopyDefaultPreferences();
  // The copied text is parsed again to compare single keys. It must carry the defaults but no
  // numbering, which belongs to one particular pool.
  const FileClass parsed(QString(copied), false);
  EXPECT_EQ(parsed.GetString(QStringLiteral("MasterStyles.css"), {}),
            doc.fc()->GetString(QStringLiteral("MasterStyles.css"), {}));
  EXPECT_FALSE(parsed.HasKey(QStringLiteral("Next ID")));
}

TEST_F(PoolDocumentTest, ConfirmDeleteAnswers) {
  // The answers are used from the front, one per question: the first call is cancelled and the
  // second confirmed.
  feedback.answers = {Feedback::kCancel, Feedback::kAction};
  EXPECT_FALSE(doc.ConfirmDelete(QStringLiteral("Item(s)")));
  EXPECT_TRUE(doc.ConfirmDelete(QStringLiteral("Item(s)")));
  EXPECT_EQ(feedback.questions[0].message,
            QStringLiteral("Are you sure you want to delete the selected Item(s)?"));
  EXPECT_TRUE(feedback.questions[0].cancelIsDefault) << "Return keeps what was selected";
}

} // namespace
