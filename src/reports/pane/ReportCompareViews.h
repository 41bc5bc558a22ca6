#pragma once

#include <QList>

#include <memory>

class ReportTableModel;
class ReportsPageHost;

// The reports page's two views on the entries beside the reports: the compare report built
// from the entries the user chooses, and each entry's seed sums shown in place of the summary
// report's rows.
class ReportCompareViews {
public:
  explicit ReportCompareViews(ReportsPageHost &page);
  ~ReportCompareViews();

  // Lets the user choose the entries of the compare report and rebuilds it from the choice.
  void bCompare_Action();
  // Stores a compare choice (at most 61 entries, in the order given) and rebuilds the compare
  // report from it.
  void setCompareSelection(const QList<int> &positions);

  // Shows each entry's seed sums in place of the summary report's rows, until the report data
  // is next rebuilt; the summary data itself is left as it is.
  void SumSeeds();
  // The sums while they are shown; nullptr otherwise.
  ReportTableModel *seedSums() const { return seedSums_.get(); }
  // The report data is rebuilt: the summary's own rows come back.
  void dropSeedSums() { seedSums_.reset(); }
  // A click on a heading of the shown table: the sums sort on their own, the report's data and
  // sort order stay untouched. False when `shown` is not the sums.
  bool sortSeedSums(ReportTableModel *shown, int column);

private:
  ReportsPageHost &page_;
  std::unique_ptr<ReportTableModel> seedSums_;
  bool seedSumsAscending_ = false;
};
