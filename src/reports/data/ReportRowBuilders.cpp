#include "reports/data/ReportRowBuilders.h"

#include "base/Feedback.h"
#include "base/LiteralText.h"
#include "base/Parallel.h"
#include "base/TimeBudget.h"
#include "document/PoolDocument.h"
#include "model/BracketModel.h"
#include "model/CellText.h"
#include "model/Globals.h"
#include "model/KestrovaGlobals.h"
#include "model/NumberFormat.h"
#include "model/PoolSettings.h"
#include "reports/data/HTMLDataSource.h"
#include "reports/data/ReportDataTarget.h"
#include "reports/data/ScenarioStandings.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kFirstOutcomeCell = 28;
constexpr int kOutcomeCells = 5;

// The games of each scoring round of the summary (0 the First Four ... 6 the final).
constexpr std::array<std::pair<int, int>, 7> kRoundGames{
    {{64, 67}, {1, 32}, {33, 48}, {49, 56}, {57, 60}, {61, 62}, {63, 63}}};

// Indexes that come from the pool's data are checked before they index anything.
qsizetype checkedIndex(qsizetype index, qsizetype size) {
  if (index < 0 || index >= size)
    throw std::out_of_range("report data index");
  return index;
}

QString blankOutcomeCells(const QString &row) {
  QStringList cells = row.split(u'\t');
  for (int c = kFirstOutcomeCell; c < kFirstOutcomeCell + kOutcomeCells && c < cells.size(); ++c)
    cells[c].clear();
  return cells.join(u'\t');
}

} // namespace

ReportRowBuilders::ReportRowBuilders(PoolDocument &document, ReportDataTarget &manager)
    : doc(document), rc(manager) {
  bracketLink = [this](const EntryClass &entry, QStringList &) {
    const QString ext = doc.fc() ? KestrovaGlobals::WebReportsExtension(*doc.fc()) : QStringLiteral(".htm");
    return QStringLiteral("bracket") + QString::number(entry.ID) + ext;
  };
}

// ---- standings ----

namespace {

// The warning box names the first few brackets, each on one line of its own length at most,
// and counts the rest: thousands of unfinished brackets, or a few long names or names of many
// lines, must not make a box taller than the screen.
QString warnedNames(const QStringList &names) {
  constexpr qsizetype kNamed = 10;
  constexpr qsizetype kLongestName = 60;
  QStringList shown;
  for (qsizetype i = 0; i < std::min(names.size(), kNamed); ++i)
    shown << LiteralText::oneLine(names[i], kLongestName);
  QString text = shown.join(QStringLiteral(", "));
  if (names.size() > kNamed)
    text += QStringLiteral(" and %1 more").arg(names.size() - kNamed);
  return text;
}

} // namespace

QStringList ReportRowBuilders::standingsRows(bool quikPik, bool outcomeColumns, const EntryArray &source) {
  const PoolContext &pool = doc.pool();
  FileClass &fc = *doc.fc();
  auto lease = doc.leaseTempEntries();
  EntryArray &entries = lease.entries();
  KestrovaGlobals::CopyBracketTypes(source, entries, quikPik, PoolSettings::kIncludeKeyOnReports.get(fc),
                                    pool.kAppNumberOfGames);
  QStringList rows;
  const int n = int(entries.size()) - 1;
  if (n < 0)
    return rows;
  KestrovaGlobals::SortEntriesByScore(entries, 0, n);
  KestrovaGlobals::SetRankings2(entries, pool);
  TimeBudget budget;
  const bool marks = PoolSettings::kShowEliminatedOnStandings.get(fc);
  const bool compact = PoolSettings::kFinalFourCompactFormat.get(fc);
  const QString format = PoolSettings::kScoringNumberFormat.checked(fc);
  rows.reserve(entries.size());
  for (const EntryRef &entry : std::as_const(entries)) {
    // The entry's ID rides along behind the target so that a pop-up gets a window of its own.
    const QString link = QStringLiteral("#lnk#") + linkNoting(*entry) + HTMLDataSource::kWindowMarker +
                         QString::number(entry->ID);
    QString row = entry->GetDataSourceStandings(pool.poolTeams, pool.Teams_Left, outcomeColumns, marks, link,
                                                compact, format, pool.movementImages);
    if (outcomeColumns && !outcomesCurrent)
      row = blankOutcomeCells(row);
    rows.append(row);
    budget.tick();
  }
  return rows;
}

QString ReportRowBuilders::linkNoting(const EntryClass &entry) {
  QStringList warnings;
  const QString link = bracketLink(entry, warnings);
  // The key row links the results in the standings of both kinds of entry; the what-ifs note
  // nothing, their entries were named by the standings.
  if (!warnings.isEmpty() && !warnedIds_.contains(entry.ID)) {
    warnedIds_.insert(entry.ID);
    warned_ << warnings;
  }
  return link;
}

void ReportRowBuilders::tellWarnedEntries(const QStringList &names) {
  if (names.isEmpty())
    return;
  KestrovaGlobals::MsgBoxZr(
      QStringLiteral("The following brackets produced some warnings:"),
      warnedNames(names) + QStringLiteral("\n\n") +
          QStringLiteral(
              "Most likely cause is the brackets are not filled out completely. If you do not want to "
              "see this message, go to PREFERENCES, Reports tab and uncheck the 'Use Javascript for "
              "Creating Brackets' check box."));
}

void ReportRowBuilders::CreateDSstandings(int report, bool quikPik, bool outcomeColumns) {
  rc.AddDataSource(standingsRows(quikPik, outcomeColumns, doc.pool().poolEntries), report);
}

// ---- summary ----

QString ReportRowBuilders::summaryRow(int t, const QList<QList<int>> &counts, int counted) const {
  const TeamClass &team = *doc.pool().poolTeams[checkedIndex(t, doc.pool().poolTeams.size())];
  QStringList cells{CellText::of(team.name, true), CellText::of(team.abbr, true),
                    CellText::of(team.record, true), QString::number(team.seed),
                    team.eliminated ? QStringLiteral("Eliminated") : QStringLiteral("Still In")};
  for (int c = 0; c < int(kRoundGames.size()); ++c) {
    const int count = counts[t][c];
    // "#%" writes a share of nothing as the bare sign; the cell reads "0 (0%)".
    cells << QString::number(count) + QStringLiteral(" (") +
                 NumberFormat::format(double(count) / counted, u"0%") + u')';
  }
  return cells.join(u'\t');
}

void ReportRowBuilders::CreateDSsummary(bool quikPik) {
  const int report = rc.GetNextDataSourceIndex();
  QStringList rows;
  try {
    FileClass &fc = *doc.fc();
    const bool includeBogus = PoolSettings::kIncludeBogusEntries.get(fc);
    QList<QList<int>> counts(BracketModel::kNumberOfTeams + 1, QList<int>(int(kRoundGames.size()), 0));
    int counted = 0;
    TimeBudget budget;
    const EntryArray &entries = doc.pool().poolEntries;
    for (qsizetype i = 1; i < entries.size(); ++i) {
      const EntryClass &entry = *entries[i];
      if (entry.quikPik != quikPik || (entry.bogus && !includeBogus))
        continue;
      for (int c = 0; c < int(kRoundGames.size()); ++c)
        for (int g = kRoundGames[c].first; g <= kRoundGames[c].second; ++g)
          ++counts[checkedIndex(entry.picks(g), counts.size())][c];
      ++counted;
      budget.tick();
    }
    if (counted > 0) {
      const QList<int> opponents =
          Globals::SplitToIntArray(PoolSettings::kFirstFourNextTeamIndexes.get(fc), QStringLiteral(","));
      for (int t = 1; t <= BracketModel::kNumberOfTeams; ++t) {
        if (t >= 65 && opponents[checkedIndex(t - 65, opponents.size())] == 0)
          continue;
        rows << summaryRow(t, counts, counted);
        budget.tick();
      }
    }
  } catch (const std::exception &) {
    KestrovaGlobals::MsgBoxZr(
        QStringLiteral("Problem in CreateDSsummary procedure. Please report this error message"));
    // The report still gets its (empty) table, so every later table keeps its number.
    rows.clear();
  }
  rc.AddDataSource(rows, report);
}

// ---- compare ----

void ReportRowBuilders::StoreCompareChoice(PoolDocument &doc, const QList<int> &poolIndexes) {
  QList<int> ids;
  for (int index : poolIndexes.mid(0, kMaxCompared))
    if (index >= 0 && index < doc.pool().poolEntries.size())
      ids << doc.pool().poolEntries[index]->ID;
  doc.setSetting(PoolSettings::kReportsCompareEntryIDs, ids);
  // Older versions read the pool indexes; they stay in step for them.
  doc.setSetting(PoolSettings::kReportsCompareIndexArray, poolIndexes.mid(0, kMaxCompared));
}

QList<int> ReportRowBuilders::compareChoice() const {
  FileClass &fc = *doc.fc();
  // A place of the choice without a value names no entry: it is no column of the report.
  if (fc.GetInteger(PoolSettings::kReportsCompareEntryIDs.name() + QStringLiteral(" NElements"), -2) == -2)
    return fc.heldIntegers(PoolSettings::kReportsCompareIndexArray)
        .mid(0, kMaxCompared); // a pool saved before entry IDs were stored
  const QList<int> ids = fc.heldIntegers(PoolSettings::kReportsCompareEntryIDs);
  QList<int> choice;
  const EntryArray &entries = doc.pool().poolEntries;
  for (int id : ids.mid(0, kMaxCompared))
    for (qsizetype i = 0; i < entries.size(); ++i)
      if (entries[i]->ID == id) {
        choice << int(i);
        break;
      }
  return choice;
}

QString ReportRowBuilders::CreateDScompare() {
  try {
    QList<int> choice = compareChoice();
    ReportClass *report = rc.Report(4);
    if (!report)
      throw std::out_of_range("compare report");
    report->fields = report->fields.mid(0, 2);
    const qsizetype last = doc.pool().poolEntries.size() - 1;
    choice.removeIf([last](int index) { return index > last; });
    for (int index : std::as_const(choice)) {
      auto field = std::make_shared<FieldClass>();
      field->index = int(report->fields.size());
      const EntryRef &entry = doc.pool().poolEntries[checkedIndex(index, last + 1)];
      field->name = entry->name;
      field->webName = entry->name;
      field->show = true;
      field->order = field->index;
      field->align = 2;
      field->width = QStringLiteral("2*");
      field->sourceCol = field->index;
      field->columnType = 0;
      report->fields.append(field);
    }
    return CompareReportCreateDS(choice);
  } catch (const std::exception &) {
    KestrovaGlobals::MsgBoxZr(
        QStringLiteral("ERROR: Problem in creating Compare Report. Please report this error."));
    return {};
  }
}

QString ReportRowBuilders::CompareReportCreateDS(const QList<int> &choice) const {
  struct Round {
    int first, perRegion;
    const char *label;
  };
  static constexpr Round kRounds[] = {
      {1, 8, " Rnd of 32 ("}, {33, 4, " Sweet 16 ("}, {49, 2, " Great 8 ("}, {57, 1, " Final 4 ("}};
  const EntryArray &entries = doc.pool().poolEntries;
  const TeamArray &teams = doc.pool().poolTeams;
  QStringList rows;
  auto addRow = [&](int game, const QString &label) {
    QString row = QString::number(game) + u'\t' + label;
    for (int index : choice) {
      const EntryClass &entry = *entries[checkedIndex(index, entries.size())];
      row += u'\t';
      CellText::append(row, teams[checkedIndex(entry.picks(game), teams.size())]->abbr, true);
    }
    rows << row;
  };
  for (const Round &round : kRounds)
    for (int region = 0; region < 4; ++region) {
      QString label = QLatin1String(round.label);
      CellText::append(label, doc.regionName().value(region).left(3));
      label += u')';
      for (int k = 0; k < round.perRegion; ++k)
        addRow(round.first + region * round.perRegion + k, label);
    }
  addRow(61, QStringLiteral(" Finals (Left)"));
  addRow(62, QStringLiteral(" Finals (Right)"));
  addRow(63, QStringLiteral(" Champion"));
  return rows.join(u'\r');
}

// ---- what-ifs ----

namespace {

// One final of a what-if: its results, bracket and scoring set up where the pool's settings
// are read, then its entries copied, scored and ranked on a thread of its own.
struct Scenario {
  EntryRef results;
  BracketModel bracket;
  std::unique_ptr<ScoringSystemClass> scoring;
  QString name;
  ScenarioStandings::Table table;
  int unscored = 0;
};

} // namespace

// The what-ifs of one kind of entry: set up, worked out, then added.
struct ReportRowBuilders::WhatIfRun {
  int report = 0;
  EntryArray entries;
  std::unique_ptr<ScenarioStandings> standings;
  std::vector<Scenario> runs;
};

std::unique_ptr<ReportRowBuilders::WhatIfRun>
ReportRowBuilders::prepareScenarios(int report, bool quikPik, const QList<std::array<int, 3>> &scenarios,
                                    bool fourLeft) {
  const PoolContext &pool = doc.pool();
  const TeamArray &teams = pool.poolTeams;
  auto what = std::make_unique<WhatIfRun>();
  what->report = report;
  // Every scenario is scored on copies of the results, the entries and the bracket: nothing
  // outside this build (a page drawn meanwhile, a save, an upload) may see a hypothetical final.
  const int games = pool.kAppNumberOfGames;
  const auto results = std::make_shared<EntryClass>(games);
  KestrovaGlobals::CopyEntry(*pool.poolEntries.at(0), *results);
  EntryArray &entries = what->entries;
  entries = {results};
  KestrovaGlobals::CopyBracketTypes(pool.poolEntries, entries, quikPik, false, games);
  // A scenario is another state of the pool: the live analysis' counts and best possible scores
  // say nothing of it, and a row would raise its best score to them.
  for (const EntryRef &entry : std::as_const(entries))
    entry->forgetOutcomes();
  FileClass &fc = *doc.fc();
  ScenarioStandings::Format format;
  format.marks = PoolSettings::kShowEliminatedOnStandings.get(fc);
  format.compact = PoolSettings::kFinalFourCompactFormat.get(fc);
  format.keyRow = PoolSettings::kIncludeKeyOnReports.get(fc);
  format.numbers = PoolSettings::kScoringNumberFormat.checked(fc);
  format.linksFollowScores = bracketLinkFollowsScores;
  // The standings of the same entries named the brackets whose links warn.
  what->standings = std::make_unique<ScenarioStandings>(pool, format, [this](const EntryClass &entry) {
    QStringList named;
    return QStringLiteral("#lnk#") + bracketLink(entry, named) + HTMLDataSource::kWindowMarker +
           QString::number(entry.ID);
  });
  what->standings->askLinks(entries);
  what->runs.resize(size_t(scenarios.size()));
  for (qsizetype s = 0; s < scenarios.size(); ++s) {
    const auto &[game61, game62, champion] = scenarios[s];
    Scenario &run = what->runs[size_t(s)];
    run.results = std::make_shared<EntryClass>(games);
    KestrovaGlobals::CopyEntry(*results, *run.results);
    if (fourLeft) {
      run.results->setPicks(61, game61);
      run.results->setPicks(62, game62);
    }
    run.results->setPicks(63, champion);
    run.bracket = pool.bracket;
    run.scoring = std::make_unique<ScoringSystemClass>(run.results, &teams, &run.bracket, fc);
    if (!run.scoring->UpdateScoringParameters(1))
      throw std::out_of_range("what-if results");
    const int other = champion == game62 ? game61 : game62;
    run.name = CellText::blanked(teams[checkedIndex(champion, teams.size())]->abbr +
                                 QStringLiteral(" over ") + teams[checkedIndex(other, teams.size())]->abbr);
  }
  return what;
}

void ReportRowBuilders::computeScenarios(WhatIfRun &what) {
  const EntryArray &entries = what.entries;
  ScenarioStandings &standings = *what.standings;
  standings.makeShared(entries);
  Parallel::forEach(int(what.runs.size()), [&](int s) {
    Scenario &run = what.runs[size_t(s)];
    EntryArray copies{run.results};
    copies.reserve(entries.size());
    // The entries were copied for this build, so a plain copy of each is what copying them
    // field by field gives; it shares their arrays until scoring writes its own. The copies lie
    // side by side in one block, which every pointer to one of them keeps alive.
    const auto block = std::make_shared<std::vector<EntryClass>>();
    block->reserve(size_t(entries.size()));
    for (qsizetype i = 1; i < entries.size(); ++i)
      block->push_back(*entries[i]);
    for (EntryClass &copy : *block)
      copies.append(EntryRef(block, &copy));
    for (qsizetype i = 0; i < copies.size(); ++i) {
      EntryClass::PrefetchForScoring(copies, i);
      run.unscored += copies[i]->ScoreQuietly(*run.scoring) ? 0 : 1;
    }
    run.table = standings.rows(copies);
  });
}

void ReportRowBuilders::finishScenarios(WhatIfRun &what) {
  // What only this thread may do, in the order of the scenarios: tell of entries that could not
  // be scored, ask for the links, and add the tables.
  std::vector<ReportDataTarget::CellTable> tables;
  for (Scenario &run : what.runs) {
    for (int i = 0; i < run.unscored; ++i)
      EntryClass::TellUnscored();
    what.standings->link(run.table);
    tables.push_back({std::move(run.table.rows), run.name});
  }
  // Each scenario scored a copy of every entry: they are let go of side by side too.
  Parallel::forEach(int(what.runs.size()), [&what](int s) { what.runs[size_t(s)].table.ranked.clear(); });
  rc.AddCellTables(std::move(tables), what.report);
}

QList<std::array<int, 3>> ReportRowBuilders::whatIfScenarios() const {
  const int left = doc.pool().Teams_Left;
  const EntryClass &results = *doc.pool().poolEntries.at(0);
  QList<std::array<int, 3>> scenarios;
  if (left == 4) {
    const int a = results.picks(57), b = results.picks(58), c = results.picks(59), d = results.picks(60);
    for (int w61 : {a, b})
      for (int w62 : {c, d})
        for (int champion : {w61, w62})
          scenarios.append({w61, w62, champion});
  } else if (left == 2) {
    const int e = results.picks(61), f = results.picks(62);
    scenarios = {{e, f, e}, {e, f, f}};
  }
  return scenarios;
}

bool ReportRowBuilders::setUpWhatIfReport(int number) {
  ReportClass *report = rc.Report(number);
  if (!report)
    throw std::out_of_range("what-ifs report");
  if (report->subreport < 0)
    report->subreport = 0;
  report->sourceIndex = rc.GetNextDataSourceIndex();
  const int left = doc.pool().Teams_Left;
  if (left != 4 && left != 2) {
    report->subreportCount = 0;
    report->subreport = 0;
    rc.AddDataSource({}, number);
    return false;
  }
  report->subreportCount = (1 << (left - 1)) - 1;
  // A sub-report chosen at an earlier stage of the tournament may no longer exist.
  report->subreport = std::min(report->subreport, report->subreportCount);
  return true;
}

void ReportRowBuilders::CreateDSwhatIfs(bool quikPik) {
  const int number = quikPik ? 6 : 5;
  if (!setUpWhatIfReport(number))
    return;
  const auto what = prepareScenarios(number, quikPik, whatIfScenarios(), doc.pool().Teams_Left == 4);
  computeScenarios(*what);
  finishScenarios(*what);
}

// Both kinds' what-ifs, worked out on a thread of their own. The job is declared last, so it
// goes first: its thread is waited for before the runs it works on go.
struct ReportRowBuilders::WhatIfs {
  std::unique_ptr<WhatIfRun> kinds[2];
  std::unique_ptr<Parallel::Background> job;
};

std::shared_ptr<ReportRowBuilders::WhatIfs> ReportRowBuilders::StartWhatIfs() {
  auto whatIfs = std::make_shared<WhatIfs>();
  const int left = doc.pool().Teams_Left;
  if (left != 4 && left != 2)
    return whatIfs;
  for (const bool quikPik : {false, true})
    whatIfs->kinds[quikPik ? 1 : 0] =
        prepareScenarios(quikPik ? 6 : 5, quikPik, whatIfScenarios(), left == 4);
  whatIfs->job = std::make_unique<Parallel::Background>([kinds = &whatIfs->kinds] {
    for (const auto &what : *kinds)
      computeScenarios(*what);
  });
  return whatIfs;
}

void ReportRowBuilders::FinishWhatIfs(WhatIfs &whatIfs, bool quikPik) {
  if (whatIfs.job)
    whatIfs.job->wait();
  WhatIfRun *what = whatIfs.kinds[quikPik ? 1 : 0].get();
  if (setUpWhatIfReport(quikPik ? 6 : 5) && what)
    finishScenarios(*what);
}
