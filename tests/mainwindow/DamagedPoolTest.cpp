// Damaged pool documents on the whole open path: out-of-range team IDs, stated counts far
// beyond the records, files cut short, and hostile shapes that cost far more than their size.
#include "PoolFiles.h"
#include "common/ScriptedFeedback.h"
#include "document/PoolDocument.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "model/ReportListTable.h"
#include "reports/service/ReportService.h"
#include "sample/HostilePools.h"
#include "standings/Possibilities.h"
#include "store/ArrayElementIndex.h"
#include "store/KeyValueMap.h"
#include "store/ListBoxContents.h"
#include "store/ZrCrypt.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

using HostilePools::Shape;

namespace {

const QString kWarning = QStringLiteral("The following brackets produced some warnings:");

// What opening a pool document built.
struct Built {
  qsizetype characters = 0; // of the document text
  qsizetype entries = 0;
  qsizetype reports = 0;
  qsizetype listed = 0; // rows of the report list
  qsizetype bases = 0;  // of the store's element index
  qsizetype elements = 0;
  qsizetype stepCharacters = 0;
  QStringList warnings; // the explanations of the bracket warnings
};

// A pool saved by the program itself: the built-in reports and the manager's custom reports (9
// on), its rows in the order the program gave them.
struct SavedReports {
  QString text;
  QStringList names; // by report number
  QStringList rows;  // the report list, top down
};

QStringList listedNames(ReportManager &manager) {
  const ReportListTable &list = manager.pane().reportList();
  QStringList rows;
  for (int row = 0; row < list.rowCount(); ++row)
    rows << list.cell(row, 0);
  return rows;
}

std::string joined(const QStringList &names) {
  return names.join(QStringLiteral(" | ")).toStdString();
}

// The pool's reports' names, by number.
QStringList reportNames(const PoolDocument &doc) {
  QStringList names;
  for (const ReportRef &report : doc.reports())
    names << report->name;
  return names;
}

// The document text stating `count` reports, whatever records it holds.
QString statingReports(const QString &text, int count) {
  return PoolFiles::withoutKeys(text, QStringLiteral("Reports NElements\t")) +
         QStringLiteral("Reports NElements\t%1\r").arg(count - 1);
}

// The document text of the nine built-in reports cut to the first `count`, and stating them.
QString cutToReports(QString text, int count) {
  for (int report = count; report < 9; ++report)
    text = PoolFiles::withoutReport(text, report);
  return statingReports(text, count);
}

// The names over the compare report's entry columns, in their order.
QStringList comparedNames(ReportService &service) {
  const ReportClass *compare = service.manager().Report(4);
  QStringList names;
  for (qsizetype f = 2; compare && f < compare->fields.size(); ++f)
    names << compare->fields[f]->name;
  return names;
}

class DamagedPool : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    prefs = std::make_unique<FileClass>(QFileInfo(dir.filePath(QStringLiteral("prefs.txt"))));
    KestrovaGlobals::setSystemPrefs(prefs.get());
  }
  void TearDown() override { KestrovaGlobals::setSystemPrefs(nullptr); }

  // Opens the document text and scores it as the window does; every message on the way.
  QStringList open(const QString &text, PoolDocument &doc, bool expectOpen = true,
                   const QString &name = QStringLiteral("pool.kvl")) {
    ScriptedFeedback feedback;
    const QString file = dir.filePath(name);
    EXPECT_TRUE(PoolFiles::writeEnciphered(file, text));
    const bool opened = doc.OpenFileData(file);
    EXPECT_EQ(opened, expectOpen);
    if (opened)
      doc.prepareScoring();
    QStringList messages = feedback.notices;
    for (const Question &question : feedback.questions)
      messages << question.message;
    return messages;
  }

  // Opens the shape as the program does: the file read, the pool scored, its reports read as
  // the reports pane reads them and every report table rebuilt.
  Built openHostile(Shape shape, int size) {
    Built built;
    const QString text = HostilePools::documentText(shape, size);
    built.characters = text.size();
    KeyValueMap keys;
    for (const QStringView line : QStringView(text).split(u'\r', Qt::SkipEmptyParts)) {
      const qsizetype tab = line.indexOf(u'\t');
      keys.set(line.left(tab).toString(), line.mid(tab + 1).toString());
    }
    const ArrayElementIndex index(keys);
    built.bases = index.baseCount();
    built.elements = index.elementCount();
    built.stepCharacters = index.stepCharacters();

    PoolDocument doc;
    ReportService service(doc);
    open(text, doc);
    ScriptedFeedback feedback;
    service.manager().definitions().SetReports(*doc.fc());
    EXPECT_TRUE(service.rebuild()) << HostilePools::name(shape);
    built.entries = doc.poolEntries().size();
    built.reports = service.manager().Reports().size();
    built.listed = service.manager().pane().reportList().rowCount();
    for (const Question &question : feedback.questions)
      if (question.message == kWarning)
        built.warnings << question.explanation;
    return built;
  }

  // Everything an open pool holds that a file feeds, as text: what a save must write back.
  static QStringList held(const PoolDocument &doc) {
    QStringList out;
    for (const EntryRef &entry : doc.poolEntries())
      out << FileClass::EntryRecord(*entry) + QStringLiteral(" finish %1").arg(entry->finish.size());
    for (const TeamRef &team : doc.poolTeams())
      out << QStringLiteral("team %1 %2 %3 %4").arg(team->ID).arg(team->name).arg(team->seed).arg(team->abbr);
    out << doc.regionName();
    const FileClass &fc = *doc.fc();
    for (const StoreKey &key : {PoolSettings::kPayoutPercentages, PoolSettings::kScoringBasic}) {
      QList<double> values;
      fc.GetArrayDouble(key, values);
      for (const double v : values)
        out << key.name() + QString::number(v);
    }
    QList<int> compare;
    fc.GetArrayInteger(PoolSettings::kReportsCompareIndexArray, compare);
    for (const int v : compare)
      out << QStringLiteral("compare %1").arg(v);
    ListBoxTable baselines(1, QString());
    fc.GetListBox(PoolSettings::kBaselineListboxContents, baselines);
    for (int r = 0; r < baselines.rowCount(); ++r)
      out << QStringLiteral("baseline ") + baselines.cell(r, 0);
    for (const ReportRef &report : doc.reports())
      out << report->name + QStringLiteral(" columns %1").arg(report->fields.size());
    return out;
  }

  // Opens the document text as the program opens a pool without a window: its reports read as
  // the reports pane reads them and rebuilt.
  bool openAndRebuild(const QString &text, PoolDocument &doc, ReportService &service,
                      QStringList *messages = nullptr) {
    const QStringList told = open(text, doc);
    if (messages)
      *messages = told;
    service.manager().definitions().SetReports(*doc.fc());
    return service.rebuild();
  }

  // `arrange` works on the reports as the manager would before the pool is saved.
  SavedReports savedByTheProgram(const QStringList &customTexts,
                                 const std::function<void(ReportManager &)> &arrange = {}) {
    PoolSpec spec;
    spec.seed = 7;
    spec.entries = 8;
    spec.reports = 0; // the built-in reports, as a new pool gets them
    PoolDocument doc;
    ReportService service(doc);
    SavedReports saved;
    if (!openAndRebuild(PoolFiles::documentText(PoolGenerator(7).Generate(spec)), doc, service))
      return saved;
    for (const QString &customText : customTexts)
      service.manager().definitions().AddCustomReport(customText);
    if (arrange)
      arrange(service.manager());
    const QString file = dir.filePath(QStringLiteral("saved.kvl"));
    if (!doc.SaveFile(file))
      return saved;
    saved.text = ZrCrypt::DecryptFile(file);
    for (const ReportRef &report : doc.reports())
      saved.names << report->name;
    saved.rows = listedNames(service.manager());
    return saved;
  }

  QTemporaryDir dir;
  std::unique_ptr<FileClass> prefs;
  GeneratedPool generated = PoolFiles::generate(8, 1);
};

// The record of an entry with the stored text of one pick replaced.
QString withPick(const EntryClass &entry, int game, const QString &text) {
  QStringList fields = FileClass::EntryRecord(entry).split(FileClass::kUnitSeparator);
  fields[11 + game] = text;
  return fields.join(FileClass::kUnitSeparator);
}

} // namespace

// A team ID of any size outside the pool is reported and the open goes on, as one just past the
// last team is: no overflow, no crash.
TEST_F(DamagedPool, OutOfRangeTeamIdsOfAnySizeAreReportedAlike) {
  struct Place {
    const char *what;
    std::function<std::pair<QString, QString>(const QString &)> damage;
  };
  const EntryClass &results = *generated.entries[0];
  const EntryClass &entry = *generated.entries[1];
  const Place places[] = {
      {"results pick",
       [&](const QString &v) {
         return std::pair{QStringLiteral("Pool Entries(0) Data"), withPick(results, 1, v)};
       }},
      {"entry pick",
       [&](const QString &v) {
         return std::pair{QStringLiteral("Pool Entries(1) Data"), withPick(entry, 40, v)};
       }},
      {"First Four result",
       [&](const QString &v) {
         return std::pair{QStringLiteral("Pool Entries(0) Data"), withPick(results, 64, v)};
       }},
      {"team ID",
       [](const QString &v) {
         return std::pair{QStringLiteral("Pool Teams(5) ID"), v};
       }},
  };
  for (const Place &place : places) {
    for (const char *sign : {"", "-"}) {
      QStringList reference;
      for (const char *size : {"500", "2147483648", "99999999999", "1e300"}) {
        const QString value = QLatin1String(sign) + QLatin1String(size);
        PoolDocument doc;
        const QStringList messages = open(PoolFiles::documentText(generated, {place.damage(value)}), doc);
        ASSERT_EQ(doc.poolEntries().size(), 9) << place.what << ' ' << value.toStdString();
        if (QLatin1String(size) == QLatin1String("500")) {
          reference = messages;
        } else {
          EXPECT_EQ(messages, reference) << place.what << ' ' << value.toStdString();
        }
      }
      if (*sign == '\0' && QLatin1String(place.what) != QLatin1String("team ID")) {
        EXPECT_FALSE(reference.isEmpty()) << place.what << ": a pick of no team is reported";
      }
    }
  }
}

// A valid pool plus junk keys and counts of the largest integer opens as the pool it is.
TEST_F(DamagedPool, StatedCountsBeyondTheRecordsOpenThePoolThatIsThere) {
  QList<std::pair<QString, QString>> damage;
  for (const char *key : {"Pool Entries", "Pool Teams", "Reports", "Region Names", "Payout Percentages"})
    damage.append({QLatin1String(key) + QLatin1String(" NElements"), QStringLiteral("2147483647")});
  QString text = PoolFiles::documentText(generated, damage);
  for (int i = 0; i < 200000; ++i)
    text += QStringLiteral("j%1\t\r").arg(i);
  PoolDocument doc;
  const QStringList messages = open(text, doc);
  EXPECT_EQ(doc.poolEntries().size(), 9);
  EXPECT_EQ(doc.poolTeams().size(), 69);
  EXPECT_EQ(doc.reports().size(), generated.reports.size());
  EXPECT_EQ(doc.regionName().size(), 5);
  ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
  EXPECT_TRUE(messages[0].contains(QStringLiteral("Pool Entries: 9 of 2147483648 records present")))
      << messages[0].toStdString();
}

// A file cut short says so before it is shown, naming what is missing; the notice itself does
// not mark the pool changed.
TEST_F(DamagedPool, CutFileSaysWhichRecordsAreMissing) {
  const GeneratedPool big = PoolFiles::generate(50, 1);
  const QString whole = PoolFiles::documentText(big);
  const qsizetype records = whole.indexOf(QStringLiteral("Pool Entries(26) Data"));
  ASSERT_GT(records, 0);
  const QString cut = whole.left(records);
  PoolDocument doc;
  QList<bool> savedStates;
  QObject::connect(&doc, &PoolDocument::savedChanged, [&](bool saved) { savedStates.append(saved); });
  const QStringList messages = open(cut, doc);
  EXPECT_EQ(doc.poolEntries().size(), 26);
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_TRUE(messages[0].contains(QStringLiteral("\"pool.kvl\""))) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains(QStringLiteral("Pool Entries: 26 of 51 records present")))
      << messages[0].toStdString();
  EXPECT_FALSE(savedStates.contains(false));

  // The whole file opens without a word.
  PoolDocument wholeDoc;
  EXPECT_EQ(open(whole, wholeDoc), QStringList());
}

// A file's name is the user's text: one holding line ends is named on the notice's first line,
// each run of line ends a space, so that the notice cannot be made to show lines of its own.
TEST_F(DamagedPool, TheNoticeNamesTheFileOnOneLine) {
  const QString whole = PoolFiles::documentText(PoolFiles::generate(50, 1));
  const QString cut = whole.left(whole.indexOf(QStringLiteral("Pool Entries(26) Data")));
  const struct {
    const char *file;
    const char *named;
  } cases[] = {{"week 3.kvl", "\"week 3.kvl\""},
               {"week\n3.kvl", "\"week 3.kvl\""},
               {"week\r\n\r\n3\r.kvl", "\"week 3 .kvl\""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    PoolDocument doc;
    const QStringList messages = open(cut, doc, true, QString::fromLatin1(c.file));
    ASSERT_EQ(messages.size(), 1);
    const QString firstLine = messages[0].section(u'\n', 0, 0);
    EXPECT_TRUE(firstLine.startsWith(QStringLiteral("The pool file ") + QLatin1String(c.named)))
        << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(u'\r'));
  }
}

// A results entry full of teams the pool does not have: one message per open and one per
// rescoring, naming the brackets with such picks; the per-outcome recomputations of the
// analysis and the bracket view ask nothing.
TEST_F(DamagedPool, TeamsOutsideThePoolAreReportedOncePerScoring) {
  EntryClass results = *generated.entries[0];
  for (int g = 1; g <= 20; ++g)
    results.setPicks(g, 500 + g);
  const EntryClass &entry = *generated.entries[3];
  const QString hostile = PoolFiles::documentText(
      generated, {{QStringLiteral("Pool Entries(0) Data"), FileClass::EntryRecord(results)},
                  {QStringLiteral("Pool Entries(3) Data"), withPick(entry, 1, QStringLiteral("900"))},
                  {QStringLiteral("Using Upset Seeds"), QStringLiteral("True")}});
  PoolDocument doc;
  const QString kMessage = QStringLiteral("ERROR: Problem in UpsetSeedScore_Buttons method");
  EXPECT_EQ(open(hostile, doc).count(kMessage), 1);

  ScriptedFeedback feedback;
  doc.CalculateAllScores();
  for (int first : {1, 33, 1})
    doc.pool().ScoringSystem->UpdateScoringParameters(first);
  ASSERT_EQ(feedback.questions.size(), 1);
  const Question &question = feedback.questions[0];
  EXPECT_EQ(question.message, kMessage);
  for (const QString &name : {results.name, entry.name})
    EXPECT_TRUE(question.explanation.contains(QLatin1Char('"') + name + QLatin1Char('"')))
        << question.explanation.toStdString();
  EXPECT_FALSE(question.explanation.contains(generated.entries[1]->name))
      << question.explanation.toStdString();
}

// Seeds come from files and feed seed arithmetic: whatever a file says, a seed stays a seed.
TEST_F(DamagedPool, SeedsAreBoundedWhenRead) {
  const struct {
    const char *stored;
    int seed;
  } cases[] = {{"12", 12}, {"2147483647", 16}, {"99999999999", 16}, {"-2147483648", 0}, {"-3", 0}};
  for (const auto &c : cases) {
    PoolDocument doc;
    open(PoolFiles::documentText(generated, {{QStringLiteral("Pool Teams(5) Seed"), QLatin1String(c.stored)},
                                             {QStringLiteral("Using Upset Seeds"), QStringLiteral("True")}}),
         doc);
    ASSERT_GT(doc.poolTeams().size(), 5);
    EXPECT_EQ(doc.poolTeams()[5]->seed, c.seed) << c.stored;
  }
}

// A pool missing one report's records opens with every other report in its place: a built-in
// report comes back from the program's own list, in its row; a custom report's place is kept by
// an unpublished one, so later custom reports keep their numbers and so their texts; the
// results' bracket stays the Tournament Results report.
TEST_F(DamagedPool, MissingReportRecordsLeaveTheirPlace) {
  for (const QStringList &customTexts : {QStringList{"Pool rules", "Prizes"}, QStringList()}) {
    const SavedReports saved = savedByTheProgram(customTexts);
    const qsizetype count = 9 + customTexts.size();
    ASSERT_EQ(saved.names.size(), count);
    ASSERT_EQ(saved.rows.size(), count);
    ASSERT_EQ(saved.names[8], QStringLiteral("Tournament Results"));
    for (int missing = 0; missing < count; ++missing) {
      SCOPED_TRACE(QStringLiteral("report %1 of %2").arg(missing).arg(count).toStdString());
      const QString text = PoolFiles::withoutReport(saved.text, missing);
      ASSERT_LT(text.size(), saved.text.size());
      PoolDocument doc;
      ReportService service(doc);
      ASSERT_TRUE(openAndRebuild(text, doc, service));
      // The manager's last report is simply gone: nothing after it needs its place.
      const qsizetype kept = missing >= 9 && missing == count - 1 ? count - 1 : count;
      QStringList read;
      for (qsizetype i = 0; i < doc.reports().size(); ++i) {
        const ReportClass &report = *doc.reports()[i];
        read << report.name;
        EXPECT_EQ(report.index, i);
        if (i >= 9) {
          EXPECT_EQ(report.subreport, -2) << i;
          EXPECT_EQ(report.show, i != missing) << i;
          EXPECT_EQ(doc.fc()->GetString(ReportManager::editfieldKey(int(i)), QString()),
                    customTexts.value(i - 9));
        }
      }
      EXPECT_EQ(joined(read), joined(saved.names.mid(0, kept)));
      EXPECT_EQ(joined(listedNames(service.manager())), joined(saved.rows.mid(0, kept)));
    }
  }
}

// A pool that states fewer reports than the program's built-in ones (a file cut short, or one
// written by hand) gets the rest back from the program's own list, each in its place: the
// report data, made for every built-in report, is made.
TEST_F(DamagedPool, APoolStatingFewerReportsThanTheBuiltInOnesGetsTheRestBack) {
  const SavedReports saved = savedByTheProgram({});
  ASSERT_EQ(saved.names.size(), 9);
  for (const int stated : {1, 3, 8}) {
    SCOPED_TRACE(stated);
    PoolDocument doc;
    ReportService service(doc);
    EXPECT_TRUE(openAndRebuild(cutToReports(saved.text, stated), doc, service));
    EXPECT_EQ(joined(reportNames(doc)), joined(saved.names));
    EXPECT_EQ(joined(listedNames(service.manager())), joined(saved.rows));
  }
}

// A pool stating fewer reports than it holds records for (a count cut short): each report
// after the count is read as the file holds it, the manager's own name included, never replaced
// by the program's default; the custom text stays with its report. Saved, the pool states every
// report, and one deleted before the save stays deleted.
TEST_F(DamagedPool, ReportsAfterAStatedCountCutShortAreReadNotReplaced) {
  const SavedReports saved = savedByTheProgram({QStringLiteral("Pool rules")});
  ASSERT_EQ(saved.names.size(), 10);
  const qsizetype whatIfs = saved.names.indexOf(QStringLiteral("What-Ifs"));
  ASSERT_GE(whatIfs, 5) << "the report stands after the count stated below";
  const QString text =
      statingReports(PoolFiles::withoutKeys(saved.text, QStringLiteral("Reports(%1) Name\t").arg(whatIfs)) +
                         QStringLiteral("Reports(%1) Name\tMy What-Ifs\r").arg(whatIfs),
                     5);
  QStringList names = saved.names;
  names[whatIfs] = QStringLiteral("My What-Ifs");
  QStringList rows = saved.rows;
  rows.replace(rows.indexOf(QStringLiteral("What-Ifs")), QStringLiteral("My What-Ifs"));

  PoolDocument doc;
  ReportService service(doc);
  ASSERT_TRUE(openAndRebuild(text, doc, service));
  EXPECT_EQ(joined(reportNames(doc)), joined(names));
  EXPECT_EQ(joined(listedNames(service.manager())), joined(rows));
  EXPECT_EQ(doc.fc()->GetString(ReportManager::editfieldKey(9), QString()), QStringLiteral("Pool rules"));

  service.manager().DeleteReport(9);
  const QString file = dir.filePath(QStringLiteral("again.kvl"));
  ASSERT_TRUE(doc.SaveFile(file));
  const QString again = ZrCrypt::DecryptFile(file);
  EXPECT_TRUE(again.contains(QStringLiteral("\rReports NElements\t8\r")));
  PoolDocument reopened;
  ReportService reopenedService(reopened);
  ASSERT_TRUE(openAndRebuild(again, reopened, reopenedService));
  EXPECT_EQ(joined(reportNames(reopened)), joined(names.mid(0, 9)));
}

// Built-in reports restored to a pool that lacks their records come after the reports it holds
// in the list: the order the manager gave those stays as it was, whatever rows the lost ones had,
// and no restored report takes a row the pool gives one of its own, whichever comes first by
// number.
TEST_F(DamagedPool, RestoredReportsFollowTheManagersOwnOrder) {
  const struct {
    const char *what;
    QList<std::pair<int, int>> moves; // (to row, from row), as the manager dragged them
    QList<int> lost;                  // the reports whose records the file lacks
    int stated;                       // the count of reports the file states
  } cases[] = {
      {"reports 5 to 8 moved to the top, the file cut after report 4",
       {{0, 5}, {1, 6}, {2, 7}, {3, 8}},
       {5, 6, 7, 8},
       5},
      {"the last report moved into the row of report 2, whose records are lost", {{2, 8}}, {2}, 9},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const SavedReports saved = savedByTheProgram({}, [&](ReportManager &manager) {
      for (const auto &[to, from] : c.moves) {
        manager.SetReportOrder(to, from);
        manager.LoadReportList();
      }
    });
    ASSERT_EQ(saved.names.size(), 9);
    QString text = saved.text;
    for (const int report : c.lost)
      text = PoolFiles::withoutReport(text, report);
    text = statingReports(text, c.stated);
    // The rows as saved, the restored reports after the others in their own order.
    QStringList rows = saved.rows;
    for (const int report : c.lost) {
      rows.removeOne(saved.names[report]);
      rows.append(saved.names[report]);
    }
    ASSERT_NE(joined(rows), joined(saved.rows)) << "the lost reports stood after the others already";

    PoolDocument doc;
    ReportService service(doc);
    ASSERT_TRUE(openAndRebuild(text, doc, service));
    EXPECT_EQ(joined(reportNames(doc)), joined(saved.names));
    EXPECT_EQ(joined(listedNames(service.manager())), joined(rows));
  }
}

// Hostile shapes cost memory and time in proportion to their size: each, opened and its reports
// rebuilt at two sizes, builds no more at the larger than the file grew.
TEST_F(DamagedPool, HostileShapesBuildNoMoreThanTheFileGrew) {
  const GeneratedPool clean = HostilePools::cleanPool();
  const qsizetype cleanReports = clean.reports.size();
  const struct Case {
    Shape shape;
    int small;
    int large;
  } cases[] = {
      {Shape::NestedKey, 2000, 4000}, {Shape::DeepNesting, 300, 600},   {Shape::StrayReport, 1000, 10000},
      {Shape::ManyReports, 100, 200}, {Shape::GappedReports, 100, 200}, {Shape::WarnedNames, 30, 60},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(HostilePools::name(c.shape));
    const Built small = openHostile(c.shape, c.small);
    const Built large = openHostile(c.shape, c.large);
    const qsizetype grown = large.characters - small.characters;
    ASSERT_GT(grown, 0);
    EXPECT_LE(large.bases - small.bases, grown);
    EXPECT_LE(large.elements - small.elements, grown);
    EXPECT_LE(large.stepCharacters - small.stepCharacters, grown);

    switch (c.shape) {
    case Shape::NestedKey:
    case Shape::DeepNesting:
      // One base and one element for each level of nesting, the levels' text held once.
      EXPECT_EQ(large.bases - small.bases, c.large - c.small);
      EXPECT_EQ(large.elements - small.elements, c.large - c.small);
      for (const Built &built : {small, large}) {
        EXPECT_EQ(built.entries, clean.entries.size());
        EXPECT_EQ(built.reports, cleanReports);
      }
      break;
    case Shape::StrayReport:
      // A report for each record present, whatever its index and the count stated.
      EXPECT_EQ(small.reports, cleanReports + 1);
      EXPECT_EQ(large.reports, cleanReports + 1);
      EXPECT_EQ(large.listed, small.listed);
      break;
    case Shape::ManyReports:
      // Every report present is made and listed, each in a row of its own.
      EXPECT_EQ(small.reports, cleanReports + c.small);
      EXPECT_EQ(large.reports, cleanReports + c.large);
      EXPECT_EQ(large.listed - small.listed, c.large - c.small);
      break;
    case Shape::GappedReports:
      // Every report present keeps its place, and each place between holds a listed report.
      EXPECT_EQ(small.reports, cleanReports + 2 * c.small - 1);
      EXPECT_EQ(large.reports, cleanReports + 2 * c.large - 1);
      EXPECT_EQ(large.listed - small.listed, 2 * (c.large - c.small));
      break;
    case Shape::WarnedNames: {
      // The box names the first ten brackets, shortened, and counts the rest.
      // Every entry is a plain one: one box, from the standings of the plain entries.
      ASSERT_EQ(small.warnings.size(), 1);
      ASSERT_EQ(large.warnings.size(), 1);
      for (const Built &built : {small, large}) {
        for (const QString &explanation : built.warnings) {
          EXPECT_LT(explanation.size(), 1000) << explanation.left(200).toStdString();
          const QString names = explanation.section(QStringLiteral("\n\n"), 0, 0);
          EXPECT_EQ(names.count(QStringLiteral(", ")), 9) << names.toStdString();
          EXPECT_TRUE(names.endsWith(QStringLiteral(" more"))) << names.toStdString();
          EXPECT_TRUE(explanation.endsWith(QStringLiteral(
              "Reports tab and uncheck the 'Use Javascript for Creating Brackets' check box.")));
        }
      }
      const QString counted = QStringLiteral(" and %1 more").arg(c.large - 10);
      EXPECT_TRUE(large.warnings.first().section(QStringLiteral("\n\n"), 0, 0).endsWith(counted))
          << large.warnings.first().left(700).toStdString();
      // A few are all named, with nothing counted.
      const Built few = openHostile(c.shape, 3);
      ASSERT_EQ(few.warnings.size(), 1);
      const QString names = few.warnings.first().section(QStringLiteral("\n\n"), 0, 0);
      EXPECT_EQ(names.count(QStringLiteral(", ")), 2) << names.toStdString();
      EXPECT_FALSE(names.contains(QStringLiteral(" more"))) << names.toStdString();
      break;
    }
    default:
      break; // the far elements: FarElementsCostWhatTheFileHolds
    }
  }
}

// One element of an array placed far beyond the others, at any index: the pool opens holding
// what the clean pool holds (a far bracket kept as one more), built alike whatever the index,
// one notice names the array, and the outcome analysis runs without a word.
TEST_F(DamagedPool, FarElementsCostWhatTheFileHolds) {
  FileClass cleanStore;
  PoolGenerator::Store(HostilePools::cleanPool(), cleanStore);
  PoolDocument cleanDoc;
  ASSERT_EQ(open(cleanStore.WriteDataString(), cleanDoc), QStringList());
  const qsizetype cleanHeld = held(cleanDoc).size();

  const struct Case {
    Shape shape;
    const char *line; // %1 the far index + 1
    qsizetype extra;  // what the pool holds beyond the clean one
    int justBeyond;   // the first index past the tournament's bound, where it has one
  } cases[] = {
      {Shape::FarTeam, "Pool Teams: 1 record out of place, left out", 0, 69},
      {Shape::FarEntry, "Pool Entries: 10 of %1 records present", 1, 0},
      {Shape::FarScoring, "Scoring: Basic: 1 record out of place, left out", 0, 8},
      {Shape::FarPayout, "Payout Percentages: 1 record out of place, left out", 0,
       KestrovaGlobals::kMaxPayoutPlaces},
      {Shape::FarRegionName, "Region Names: 1 record out of place, left out", 0, 5},
      {Shape::FarCompare, "Reports Compare Index Array: 1 record out of place, left out", 2, 61},
      {Shape::FarBaselineRow, "Baseline Listbox Contents: 1 record out of place, left out", 0, 0},
      {Shape::FarColumn, "Reports(0) Fields: 1 record out of place, left out", 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(HostilePools::name(c.shape));
    QStringList reference;
    QList<int> indexes{5000, 500000, 2000000000};
    if (c.justBeyond > 0)
      indexes.prepend(c.justBeyond);
    for (const int index : indexes) {
      SCOPED_TRACE(index);
      PoolDocument doc;
      const QStringList messages = open(HostilePools::documentText(c.shape, index), doc);
      ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
      QString line = QString::fromLatin1(c.line);
      if (line.contains(QLatin1String("%1")))
        line = line.arg(qint64(index) + 1);
      EXPECT_TRUE(messages[0].contains(line)) << messages[0].toStdString();
      // A pool that holds more than it should here is not opened at the next, farther index:
      // what it holds there could grow with the index, to gigabytes.
      const QStringList built = held(doc);
      ASSERT_EQ(built.size(), cleanHeld + c.extra);
      if (reference.isEmpty())
        reference = built;
      ASSERT_EQ(built, reference);
      if (c.shape == Shape::FarEntry) {
        EXPECT_EQ(doc.poolEntries().last()->name, QLatin1String(HostilePools::kFarEntryName));
      }

      ScriptedFeedback analysis;
      EXPECT_EQ(Possibilities().Get_Possibilities(doc.poolForEditing()), Possibilities::Result::Completed);
      EXPECT_EQ(analysis.notices, QStringList());
    }
  }
}

// A pool opened with records out of place and saved holds what was in memory: it reads back
// the same, without a notice, holding none of the far records, and from then on saves byte for
// byte as it was read.
TEST_F(DamagedPool, SavingAfterFarElementsWritesBackWhatWasRead) {
  const auto saved = [&](PoolDocument &doc) {
    const QString path = dir.filePath(QStringLiteral("saved.kvl"));
    EXPECT_TRUE(doc.SaveFile(path));
    QString text = ZrCrypt::DecryptFile(path);
    // The moment of the save is the one value two saves may differ in.
    const QString stamp = PoolSettings::kDateModified.name() + u'\t';
    const qsizetype at = text.indexOf(stamp);
    return at < 0 ? text : text.left(at) + text.mid(text.indexOf(u'\r', at));
  };
  const auto sortedLines = [](const QString &text) {
    QStringList lines = text.split(u'\r');
    lines.sort();
    return lines;
  };
  for (const Shape shape : HostilePools::kFarShapes) {
    SCOPED_TRACE(HostilePools::name(shape));
    PoolDocument doc;
    open(HostilePools::documentText(shape, 2000000000), doc);
    const QStringList before = held(doc);
    const QString first = saved(doc);
    EXPECT_FALSE(first.contains(QStringLiteral("(2000000000")));
    EXPECT_FALSE(first.contains(QStringLiteral("2000000001")));

    PoolDocument again;
    EXPECT_EQ(open(first, again), QStringList());
    EXPECT_EQ(held(again), before);
    // A save lists the keys it rewrites last; what they hold is the same.
    const QString second = saved(again);
    EXPECT_EQ(sortedLines(second), sortedLines(first));
    PoolDocument third;
    open(second, third);
    EXPECT_TRUE(saved(third) == second);
  }
}

// One report's column far beyond its others (within the gap an array may have) costs that
// report alone: every other report keeps the columns the file holds, and a save writes them all
// back, the far column in its place.
TEST_F(DamagedPool, FarColumnCostsNoOtherReportItsColumns) {
  const SavedReports saved = savedByTheProgram({QStringLiteral("Pool rules"), QStringLiteral("Prizes")});
  ASSERT_EQ(saved.names.size(), 11);
  const auto columnCounts = [](const PoolDocument &doc) {
    QList<qsizetype> counts;
    for (const ReportRef &report : doc.reports())
      counts << report->fields.size();
    return counts;
  };
  PoolDocument clean;
  ASSERT_EQ(open(saved.text, clean), QStringList());
  const QList<qsizetype> cleanCounts = columnCounts(clean);
  ASSERT_GT(cleanCounts.value(10), 0);

  const QString fields = QStringLiteral("Reports(0) Fields");
  const int far = int(cleanCounts[0]) + FileClass::kLargestGap;
  const QString column = saved.text.section(fields + QStringLiteral("(0) Fields\t"), 1).section(u'\r', 0, 0);
  ASSERT_FALSE(column.isEmpty());
  const QString damaged =
      PoolFiles::withoutKeys(saved.text, fields + QStringLiteral(" NElements")) +
      QStringLiteral("\r%1 NElements\t%2\r%1(%2) Fields\t%3\r").arg(fields).arg(far).arg(column);
  QList<qsizetype> expected = cleanCounts;
  expected[0] = far + 1;

  PoolDocument doc;
  open(damaged, doc);
  ASSERT_EQ(columnCounts(doc), expected);
  const QString path = dir.filePath(QStringLiteral("saved.kvl"));
  ASSERT_TRUE(doc.SaveFile(path));
  PoolDocument again;
  EXPECT_EQ(open(ZrCrypt::DecryptFile(path), again), QStringList());
  EXPECT_EQ(columnCounts(again), expected);
}

// A stated count beyond what an array holds reads as what it holds, and a save states what was
// read: the pool reopens without a word, holding the same.
TEST_F(DamagedPool, SavingStatesTheCountsThatWereRead) {
  const char *const arrays[] = {"Region Names",
                                "Pool Teams",
                                "Payout Percentages",
                                "Scoring: Basic",
                                "Reports Compare Index Array",
                                "Reports Compare Entry IDs",
                                "Baseline Listbox Contents"};
  for (const char *array : arrays) {
    SCOPED_TRACE(array);
    const QString key = QLatin1String(array);
    QList<std::pair<QString, QString>> damage{
        {key + QStringLiteral(" NElements"), QStringLiteral("2147483647")}};
    if (key.startsWith(QLatin1String("Reports Compare")))
      damage += {{key + QStringLiteral("(0)"), QStringLiteral("2")},
                 {key + QStringLiteral("(1)"), QStringLiteral("3")}};
    const bool rows = key.endsWith(QLatin1String(" Contents"));
    if (rows) // a list box's rows: its count says nothing missing, only how far rows reach
      damage = {{key + QStringLiteral(" NRows"), QStringLiteral("2147483647")},
                {key + QStringLiteral(" NCols"), QStringLiteral("2")},
                {key + QStringLiteral(" Cell(0,0)"), QStringLiteral("Baseline")}};
    PoolDocument doc;
    ASSERT_EQ(open(PoolFiles::documentText(generated, damage), doc).size(), rows ? 0 : 1);
    const QStringList before = held(doc);
    const QString path = dir.filePath(QStringLiteral("saved.kvl"));
    ASSERT_TRUE(doc.SaveFile(path));
    const QString text = ZrCrypt::DecryptFile(path);
    EXPECT_FALSE(text.contains(QStringLiteral("2147483647")));
    PoolDocument again;
    EXPECT_EQ(joined(open(text, again)), "");
    EXPECT_EQ(held(again), before);
  }
}

// An older pool's compare choice names entries by their index in the file. With an entry's
// record missing the later entries move up a place, and the choice follows them; a chosen entry
// that is missing is dropped. A save keeps the choice as it was read.
TEST_F(DamagedPool, CompareChoiceFollowsTheEntriesPastAMissingOne) {
  const struct Case {
    QList<int> stored;   // indexes in the file
    QList<int> compared; // the file indexes of the entries compared
  } cases[] = {{{3, 5, 7}, {3, 5, 7}}, {{2, 5}, {5}}, {{0, 1, 8}, {0, 1, 8}}};
  const SavedReports saved = savedByTheProgram({});
  PoolDocument clean;
  ASSERT_EQ(open(saved.text, clean), QStringList());
  ASSERT_EQ(clean.poolEntries().size(), 9);
  const QString compareKey = PoolSettings::kReportsCompareIndexArray.name();
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.stored));
    QString text =
        PoolFiles::withoutKeys(PoolFiles::withoutKeys(saved.text, QStringLiteral("Reports Compare ")),
                               QStringLiteral("Pool Entries(2) "));
    text += QStringLiteral("\r%1 NElements\t%2").arg(compareKey).arg(c.stored.size() - 1);
    for (qsizetype i = 0; i < c.stored.size(); ++i)
      text += QStringLiteral("\r%1(%2)\t%3").arg(compareKey).arg(i).arg(c.stored[i]);
    QStringList expected;
    for (const int i : c.compared)
      expected << clean.poolEntries()[i]->name;
    for (int opening = 0; opening < 2; ++opening) {
      SCOPED_TRACE(opening);
      PoolDocument doc;
      ReportService service(doc);
      ASSERT_TRUE(openAndRebuild(text, doc, service));
      ASSERT_EQ(doc.poolEntries().size(), 8);
      ASSERT_NE(service.manager().Report(4), nullptr);
      EXPECT_EQ(joined(comparedNames(service)), joined(expected));
      const QString path = dir.filePath(QStringLiteral("saved.kvl"));
      ASSERT_TRUE(doc.SaveFile(path));
      text = ZrCrypt::DecryptFile(path);
    }
  }
}

// An older pool's scoring arrays end where the arrays they become end: an element beyond the
// last round is left out, and the pool scores the rounds only.
TEST_F(DamagedPool, OlderScoringBeyondTheLastRoundIsLeftOut) {
  const QList<double> rounds{1, 2, 4, 8, 16, 32, 64};
  PoolFiles::OlderPool older;
  older.scoringValues = rounds;
  older.picks = {QList<int>(65, 0), QList<int>(65, 0)};
  const QString text =
      PoolFiles::withoutKeys(PoolFiles::olderDocumentText(older), QStringLiteral("Scoring Values NElements"));
  for (const int far : {8, 1000}) {
    SCOPED_TRACE(far);
    PoolDocument doc;
    const QStringList messages = open(
        text + QStringLiteral("\rScoring Values NElements\t%1\rScoring Values(%1)\t500\r").arg(far), doc);
    ASSERT_EQ(messages.size(), 1) << joined(messages);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Scoring Values: 1 record out of place, left out")))
        << messages[0].toStdString();
    QList<double> basic;
    doc.fc()->GetArrayDouble(PoolSettings::kScoringBasic, basic);
    EXPECT_EQ(basic, rounds);
  }
}

// Places missing inside an array's stated bound: the open says so, a compare choice leaves its
// empty places out of the report, and a save writes back what the pool held, so that the pool
// reopens without a word, holding every value it held.
TEST_F(DamagedPool, GapsInsideAnArraysBoundAreSavedAsHeld) {
  const SavedReports saved = savedByTheProgram({});
  PoolDocument clean;
  ReportService cleanService(clean);
  ASSERT_TRUE(openAndRebuild(saved.text, clean, cleanService));
  const QStringList cleanCompared = comparedNames(cleanService);
  const EntryArray &entries = clean.poolEntries();
  ASSERT_EQ(entries.size(), 9);
  const auto id = [&](int i) { return QString::number(entries[i]->ID); };
  const struct Case {
    const char *without; // the keys taken out of the pool
    const char *key;     // the array given back these places and values, and the last as its bound
    QList<int> places;
    QStringList values;
    const char *line;
    QStringList compared;
  } cases[] = {
      {"Reports Compare Entry IDs",
       "Reports Compare Entry IDs",
       {0, 1, 2, 60},
       {id(3), id(5), id(1), id(8)},
       "Reports Compare Entry IDs: 4 of 61 records present",
       {entries[3]->name, entries[5]->name, entries[1]->name, entries[8]->name}},
      {"Reports Compare ",
       "Reports Compare Index Array",
       {0, 1, 60},
       {"3", "5", "8"},
       "Reports Compare Index Array: 3 of 61 records present",
       {entries[3]->name, entries[5]->name, entries[8]->name}},
      {"Payout Percentages",
       "Payout Percentages",
       {20},
       {"7.5"},
       "Payout Percentages: 1 of 21 records present",
       cleanCompared},
      {"Scoring: Basic",
       "Scoring: Basic",
       {0, 1, 2, 7},
       {"1", "2", "4", "9"},
       "Scoring: Basic: 4 of 8 records present",
       cleanCompared},
      {"Region Names",
       "Region Names",
       {0, 1, 3, 4},
       {"North", "South", "West", "Finals"},
       "Region Names: 4 of 5 records present",
       cleanCompared},
      {"Pool Teams(6) ", "", {}, {}, "Pool Teams: 68 of 69 records present", cleanCompared},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.without);
    const QString key = QLatin1String(c.key);
    QString text = PoolFiles::withoutKeys(saved.text, QLatin1String(c.without));
    if (!c.places.isEmpty())
      text += QStringLiteral("\r%1 NElements\t%2").arg(key).arg(c.places.last());
    for (qsizetype i = 0; i < c.places.size(); ++i)
      text += QStringLiteral("\r%1(%2)\t%3").arg(key).arg(c.places[i]).arg(c.values[i]);
    PoolDocument doc;
    ReportService service(doc);
    QStringList messages;
    ASSERT_TRUE(openAndRebuild(text, doc, service, &messages));
    ASSERT_EQ(messages.size(), 1) << joined(messages);
    EXPECT_TRUE(messages[0].contains(QLatin1String(c.line))) << messages[0].toStdString();
    EXPECT_EQ(joined(comparedNames(service)), joined(c.compared));
    const QStringList before = held(doc);

    const QString path = dir.filePath(QStringLiteral("saved.kvl"));
    ASSERT_TRUE(doc.SaveFile(path));
    PoolDocument again;
    ReportService againService(again);
    ASSERT_TRUE(openAndRebuild(ZrCrypt::DecryptFile(path), again, againService, &messages));
    EXPECT_EQ(joined(messages), "");
    EXPECT_EQ(held(again), before);
    EXPECT_EQ(joined(comparedNames(againService)), joined(c.compared));
    QStringList stored;
    again.fc()->GetArrayString(key, stored);
    for (qsizetype i = 0; i < c.places.size(); ++i)
      EXPECT_EQ(stored.value(c.places[i]), c.values[i]) << c.places[i];
  }
}
