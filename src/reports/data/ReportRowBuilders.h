#pragma once

#include "model/EntryClass.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class PoolDocument;
class ReportDataTarget;

// Builders of the built-in reports' rows: standings, summary, compare and what-ifs. Each hands
// its rows to the report manager as tables of its report. They run inside the report rebuild,
// which holds the pool's busy guard, and yield to the event loop on a time budget.
class ReportRowBuilders {
public:
  static constexpr int kMaxCompared = 61;
  // Compared entries by entry ID, so deleting entries never swaps in others.

  ReportRowBuilders(PoolDocument &doc, ReportDataTarget &rc);

  // The link to an entry's bracket page; the warnings list gets the names of entries whose
  // picks make no link. The default links "bracket" + ID + the web reports extension.
  std::function<QString(const EntryClass &entry, QStringList &warnings)> bracketLink;
  // Whether that link carries the entry's score or the results' picks, which differ between
  // what-if scenarios: only then is it asked for again in every scenario.
  bool bracketLinkFollowsScores = false;
  // The names of the entries whose links warned in the tables built so far, each entry once,
  // in the order met. The builders show no window: the rebuild's owner tells of them once,
  // after the rebuild, with tellWarnedEntries.
  const QStringList &warnedEntries() const { return warned_; }
  static void tellWarnedEntries(const QStringList &names);
  // The entries' finish counts belong to the current scores and teams left. Without that the
  // outcome cells of the standings stay blank rather than show counts of other outcomes.
  bool outcomesCurrent = false;

  void CreateDSstandings(int report, bool quikPik, bool outcomeColumns);
  void CreateDSsummary(bool quikPik);
  // Rebuilds the compare report's entry columns and returns its rows joined by CR; empty after
  // a failure (which was reported).
  QString CreateDScompare();
  QString CompareReportCreateDS(const QList<int> &poolIndexes) const;
  void CreateDSwhatIfs(bool quikPik);
  // The same for both kinds, worked out beside the tables built meanwhile: StartWhatIfs sets
  // both up here, where the pool's settings and links are read, and scores them on a thread of
  // their own; FinishWhatIfs then adds each kind in the place CreateDSwhatIfs would.
  struct WhatIfs;
  std::shared_ptr<WhatIfs> StartWhatIfs();
  void FinishWhatIfs(WhatIfs &whatIfs, bool quikPik);

  // Stores the compared entries (pool indexes, in column order) by their entry IDs.
  static void StoreCompareChoice(PoolDocument &doc, const QList<int> &poolIndexes);
  // The compared entries as pool indexes of today's pool.
  QList<int> compareChoice() const;

private:
  // The standings rows of `source` (the pool's entries, or a what-if's scored copies).
  QStringList standingsRows(bool quikPik, bool outcomeColumns, const EntryArray &source);
  // The entry's bracket link, its warnings noted.
  QString linkNoting(const EntryClass &entry);
  QString summaryRow(int team, const QList<QList<int>> &counts, int counted) const;
  struct WhatIfRun;
  // The finals a what-if plays out at this stage: winners of games 61 and 62 and the champion.
  QList<std::array<int, 3>> whatIfScenarios() const;
  // Gives the what-if report its place among the tables; false at a stage without what-ifs,
  // whose table is then added empty.
  bool setUpWhatIfReport(int number);
  std::unique_ptr<WhatIfRun> prepareScenarios(int report, bool quikPik,
                                              const QList<std::array<int, 3>> &scenarios, bool fourLeft);
  // Reads only what prepareScenarios set up: it may run on any thread.
  static void computeScenarios(WhatIfRun &what);
  void finishScenarios(WhatIfRun &what);

  PoolDocument &doc;
  ReportDataTarget &rc;
  QStringList warned_;
  QSet<int> warnedIds_;
};
