/*
 * Builds the compare report from chosen entries and keeps a separate table of seed sums. A compare
 * choice is stored in the pool first and the report's rows are then made from the stored choice.
 * The seed sums live in their own model, and its existence is what tells that they are being
 * shown; sorting them leaves the report's data alone.
 */
#include "reports/pane/ReportCompareViews.h"

#include "bracket/entries/wCompareSelect.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "model/PoolSettings.h"
#include "reports/data/ReportRowBuilders.h"
#include "reports/data/ReportTableModel.h"
#include "reports/engine/ReportManager.h"
#include "reports/engine/ReportsPane.h"
#include "reports/pane/ReportsPageHost.h"
#include "reports/pane/SeedSums.h"

ReportCompareViews::ReportCompareViews(ReportsPageHost &page) : page_(page) {}

// Defined here because deleting the held model needs the full ReportTableModel type, which the
// header only declares.
ReportCompareViews::~ReportCompareViews() = default;

void ReportCompareViews::bCompare_Action() {
  wCompareSelect dialog(page_.document());
  dialog.ShowModalWithin(&page_.poolWindow().widget());
  const bool cancelled = dialog.user_canceled;
  // The choice is copied out before the dialog closes.
  const QList<int> positions = dialog.selectedIndexes();
  dialog.Close();
  if (!cancelled)
    setCompareSelection(positions);
}

void ReportCompareViews::setCompareSelection(const QList<int> &positions) {
  PoolDocument &doc = page_.document();
  if (!doc.fc())
    return;
  constexpr int kCompareReport = 4;
  // Stored by entry as well as by place, so the choice follows its entries past a deletion.
  ReportRowBuilders::StoreCompareChoice(doc, positions);
  // The choice is kept with the pool only when the pool is saved.
  doc.markReportsChanged();
  ReportManager &rc = page_.rc();
  ReportRowBuilders builders(doc, rc);
  const QString rows = builders.CreateDScompare();
  // Rows come as one text separated by carriage returns. Splitting an empty text would give one
  // empty row, so that case passes an empty list.
  rc.ChangeDataSource(rows.isEmpty() ? QStringList() : rows.split(u'\r'), kCompareReport);
  if (ReportTableModel *shown = page_.models().listbox(rc.GetReportIndex()))
    rc.UpdateSortColumn(0, *shown);
  page_.showModels();
}

void ReportCompareViews::SumSeeds() {
  // The model is made once and refilled on later calls, so a pointer from seedSums() stays valid
  // until dropSeedSums().
  if (!seedSums_)
    seedSums_ = std::make_unique<ReportTableModel>();
  PoolDocument &doc = page_.document();
  SeedSums::fill(*seedSums_, doc.poolEntries(), doc.poolTeams());
  page_.showReportArea();
}

bool ReportCompareViews::sortSeedSums(ReportTableModel *shown, int column) {
  if (!shown || shown != seedSums_.get())
    return false;
  // Each click turns the direction round, whichever column it is on. The flag starts false, so the
  // very first click sorts ascending.
  seedSumsAscending_ = !seedSumsAscending_;
  shown->sort(column, seedSumsAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
  return true;
}
