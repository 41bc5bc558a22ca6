#include "reports/engine/ReportManager.h"

#include "base/NumberText.h"
#include "model/ReportListTable.h"

void ReportManager::LoadReportList() {
  ReportListTable &list = pane_->reportList();
  ReportArray &reports = Reports();
  const int n = int(reports.size());
  list.deleteAllRows();
  for (int i = 0; i < n; ++i)
    list.addRow(QString());
  ReportArray defaults;
  definitions_.LoadDefaultReportsArray(defaults);
  SetlbOrdersForReports();
  // A stored position outside the list or already taken (a damaged pool) must not hide a
  // report or overwrite another's row: such reports follow the others.
  QList<int> displaced;
  QList<bool> taken(n, false);
  for (int k = 0; k < n; ++k) {
    ReportClass *report = reports[k].get();
    if (!report)
      continue;
    if (k < defaults.size() && report->fields.size() < defaults[k]->fields.size())
      definitions_.CopyReportFields(*defaults[k], *report);
    if (report->lbOrder == -1)
      continue;
    if (report->lbOrder < 0 || report->lbOrder >= n || taken[report->lbOrder]) {
      displaced.append(k);
      continue;
    }
    taken[report->lbOrder] = true;
    report->AddReportRow(report->lbOrder, list);
  }
  for (int row = n - 1; row >= 0; --row)
    if (list.cell(row, 2).isEmpty())
      list.removeRow(row);
  for (const int k : displaced) {
    list.addRow(QString());
    reports[k]->AddReportRow(list.rowCount() - 1, list);
  }
  for (int row = 0; row < list.rowCount(); ++row)
    at(GetReportIndex(row, list)).lbOrder = row;
}

void ReportManager::SetlbOrdersForReports() {
  for (const ReportRef &report : Reports()) {
    if (!report || report->lbOrder != -1)
      continue;
    if (report->sourceIndex == -1 || tableRowCount(report->sourceIndex) > 0)
      report->lbOrder = GetVacantLbOrder();
  }
}

int ReportManager::GetVacantLbOrder() const {
  QList<int> held;
  for (const ReportRef &report : Reports())
    if (report)
      held.append(report->lbOrder);
  int vacant = 0;
  while (held.contains(vacant))
    ++vacant;
  return vacant;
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
