#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class EntryClass;
class PoolDocument;
class ReportDataTarget;

// Rebuilds a pool's report data as a whole: the possible outcomes when 2 to 16 teams are left
// and the counts in the entries no longer hold (asking first when the reports pane shows), then the tables of
// built-in reports 0 to 6 in their fixed order, then the report lists. The pool is busy while it runs.
class ReportDataRebuild {
public:
  ReportDataRebuild(PoolDocument &doc, ReportDataTarget &rc);

  // The reports pane is showing (the question may be asked).
  bool paneVisible = true;
  // Nobody may be at the computer (a scheduled run): a failure shows no box that would wait for
  // a click, and is left to the caller, whom the false result tells.
  bool unattended = false;
  // The bracket page link of an entry; the builders' default when not set.
  std::function<QString(const EntryClass &entry, QStringList &warnings)> bracketLink;
  // Whether that link carries the entry's score or the results' picks.
  bool bracketLinkFollowsScores = false;

  // True when every table was rebuilt.
  bool CreateDataSources();
  // The entries whose bracket links warned in the tables built, each once; the caller tells of
  // them once the rebuild is over.
  QStringList warnedEntries;
  // The outcome analysis ran and was stopped at its progress window: the tables were built
  // without the counts that the user had not chosen to go without.
  bool outcomesCancelled = false;

private:
  // Runs the outcome analysis when it applies and the user agrees; true when the counts in the
  // entries hold for the pool as it is.
  bool computeOutcomes();
  void buildTables(bool outcomesCurrent);

  PoolDocument &doc;
  ReportDataTarget &rc;
};
