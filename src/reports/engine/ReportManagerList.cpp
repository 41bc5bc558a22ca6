#include "reports/engine/ReportManager.h"

#include "base/NumberText.h"
#include "model/KestrovaGlobals.h"
#include "model/ReportListTable.h"

#include <algorithm>

void ReportManager::LoadReportList() {
  try {
    ReportListTable &list = pane_->reportList();
    ReportArray &reports = Reports();
    const int n = int(reports.size());
    ReportArray defaults;
    definitions_.LoadDefaultReportsArray(defaults);
    SetlbOrdersForReports();
    // A stored position outside the list or already taken (a damaged pool) must not hide a
    // report or overwrite another's row: such reports follow the others.
    QList<ReportClass *> placed(n, nullptr);
    QList<ReportClass *> displaced;
    for (int k = 0; k < n; ++k) {
      ReportClass *report = reports[k].get();
      if (!report)
        continue;
      if (k < defaults.size() && report->fields.size() < defaults[k]->fields.size())
        definitions_.CopyReportFields(*defaults[k], *report);
      if (report->lbOrder == -1)
        continue;
      if (report->lbOrder < 0 || report->lbOrder >= n || placed[report->lbOrder]) {
        displaced.append(report);
        continue;
      }
      placed[report->lbOrder] = report;
    }
    list.deleteAllRows();
    for (const QList<ReportClass *> &part : {placed, displaced}) {
      for (ReportClass *report : part) {
        if (!report)
          continue;
        list.addRow(QString());
        report->lbOrder = list.rowCount() - 1;
        report->AddReportRow(report->lbOrder, list);
      }
    }
  } catch (const std::exception &) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral("ERROR: Problem in LoadDefaultReportsArray function."));
  }
}

// Positions are handed out from the smallest up: one pass over those held serves every report.
QList<bool> ReportManager::heldLbOrders() const {
  const ReportArray &reports = Reports();
  // n reports hold at most n positions, so one of 0 to n is always vacant.
  QList<bool> held(reports.size() + 1, false);
  for (const ReportRef &report : reports)
    if (report && report->lbOrder >= 0 && report->lbOrder < held.size())
      held[report->lbOrder] = true;
  return held;
}

void ReportManager::SetlbOrdersForReports() {
  QList<bool> held = heldLbOrders();
  int vacant = 0;
  for (const ReportRef &report : Reports()) {
    if (!report || report->lbOrder != -1)
      continue;
    if (report->sourceIndex == -1 || tableRowCount(report->sourceIndex) > 0) {
      while (held[vacant])
        ++vacant;
      held[vacant] = true;
      report->lbOrder = vacant;
    }
  }
}

int ReportManager::GetVacantLbOrder() const {
  const QList<bool> held = heldLbOrders();
  return int(std::find(held.cbegin(), held.cend(), false) - held.cbegin());
}

void ReportManager::SetReportOrder(int newRow, int oldRow) {
  const ReportListTable &list = pane_->reportList();
  ReportClass &dragged = at(GetReportIndex(oldRow, list));
  if (newRow < oldRow) {
    for (int row = newRow; row < oldRow; ++row)
      ++at(GetReportIndex(row, list)).lbOrder;
  } else {
    for (int row = oldRow + 1; row <= newRow; ++row)
      --at(GetReportIndex(row, list)).lbOrder;
  }
  dragged.lbOrder = newRow;
}

int ReportManager::GetReportIndex(int row, const ReportListTable &list) {
  return NumberText::ParseInt(list.cell(row, 2));
}

bool ReportManager::ReportHasSubreports(int report) const {
  return at(report).subreport >= 0;
}

bool ReportManager::IsLinkName(const QString &name) {
  // Only an address is a link; a name that merely mentions one is a report of its own.
  const QString trimmed = name.trimmed();
  return trimmed.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         trimmed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

bool ReportManager::ReportIsALink(int report) const {
  return IsLinkName(at(report).name);
}

bool ReportManager::ReportIsType(int kind, int report) const {
  return at(report).subreport == kind;
}
