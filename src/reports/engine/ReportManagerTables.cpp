#include "reports/engine/ReportManager.h"

#include "base/NumberText.h"
#include "base/Parallel.h"
#include "base/TimeBudget.h"
#include "model/ReportListTable.h"

#include <QMap>

#include <stdexcept>
#include <utility>

namespace {

void fillColumn(HTMLDataSource &table, int column, const QString &text) {
  for (int row = 0; row < table.ListCount(); ++row)
    table.setCell(row, column, text);
}

} // namespace

void ReportManager::addTable(int report, const std::function<void(HTMLDataSource &)> &fill) {
  auto data = std::make_shared<HTMLDataSource>(at(report));
  DataSource.append(data);
  const int number = int(DataSource.size()) - 1;
  fill(*data);
  UpdateReportLoadedStatus(number);
}

void ReportManager::AddDataSource(const QStringList &rows, int report) {
  addTable(report, [&rows](HTMLDataSource &data) { data.AddContent(rows); });
}

void ReportManager::AddCellTables(std::vector<CellTable> tables, int report) {
  std::vector<DataSourceRef> made;
  for (size_t i = 0; i < tables.size(); ++i)
    made.push_back(std::make_shared<HTMLDataSource>(at(report)));
  // Each table is loaded from rows of its own and cells nobody changes any more: side by side.
  std::vector<char> loaded(tables.size(), 0);
  Parallel::forEach(int(tables.size()), [&](int i) {
    HTMLDataSource &data = *made[size_t(i)];
    loaded[size_t(i)] = data.LoadCells(std::move(tables[size_t(i)].rows));
    fillColumn(data, data.ColumnCount() - 1, tables[size_t(i)].lastColumn);
  });
  for (size_t i = 0; i < made.size(); ++i) {
    DataSource.append(made[i]);
    if (!loaded[i])
      DataSourceClass::TellLoadProblem();
    UpdateReportLoadedStatus(int(DataSource.size()) - 1);
  }
}

void ReportManager::ChangeDataSource(const QStringList &rows, int report) {
  const ReportClass &r = at(report);
  const int position = r.index;
  if (position < 0 || position >= DataSource.size())
    throw std::out_of_range("no such report table");
  auto data = std::make_shared<HTMLDataSource>(r);
  DataSource[position] = data;
  data->AddContent(rows);
  UpdateReport(r);
}

void ReportManager::RemoveDataSources() {
  // Large tables take a while to let go of: they are let go of side by side.
  std::vector<DataSourceRef> tables(DataSource.cbegin(), DataSource.cend());
  DataSource.clear();
  Parallel::forEach(int(tables.size()), [&tables](int i) { tables[size_t(i)].reset(); });
}

void ReportManager::SetLastDSColumn(const QString &text) {
  if (DataSource.isEmpty())
    return;
  HTMLDataSource &newest = *DataSource.last();
  fillColumn(newest, newest.ColumnCount() - 1, text);
}

void ReportManager::UpdateReportLoadedStatus(int number) {
  TimeBudget budget;
  for (const ReportRef &report : Reports()) {
    if (report && report->sourceIndex == number)
      report->ReportLoaded = false;
    budget.tick();
  }
}

void ReportManager::UpdateReport(const ReportClass &report) {
  HTMLDataSource &data = table(report.sourceIndex);
  data.LoadReport(report);
  data.LoadDataSource();
  if (ReportTableModel *listbox = pane_->listbox(ReportIndex))
    data.LoadListbox(*listbox);
}

void ReportManager::loadTableInto(int number, int report) {
  if (!sortTable(number, report))
    showSortedTable(number, report);
}

bool ReportManager::sortTable(int number, int report) {
  std::vector<std::function<void()>> sorts;
  const bool listboxLoaded = sortTable(number, report, sorts);
  for (const auto &sort : sorts)
    sort();
  return listboxLoaded;
}

bool ReportManager::sortTable(int number, int report, std::vector<std::function<void()>> &sorts) {
  ReportTableModel *listbox = pane_->listbox(report);
  if (!listbox)
    throw std::out_of_range("no list box for the report");
  HTMLDataSource &data = table(number);
  at(report).ReportLoaded = true;
  if (data.ColumnCount() > listbox->maxColumns()) {
    // Only the columns the list box holds follow its sort.
    data.LoadListbox(*listbox);
    SortReportListbox(*listbox, report);
    data.SyncListboxToDataSource(*listbox);
    return true;
  }
  // The table sorts as its list box would and the list box is loaded sorted: neither copies
  // the other's cells to sort them.
  ReportClass &r = at(report);
  if (r.sortcolumn > data.ColumnCount() - 1 || r.sortcolumn < 0)
    r.sortcolumn = 0;
  sorts.push_back([&data, column = r.sortcolumn, direction = r.sortdirection < 0 ? -1 : 1] {
    data.SortRows(column, direction);
  });
  return false;
}

void ReportManager::showSortedTable(int number, int report) {
  ReportTableModel &listbox = *pane_->listbox(report);
  const ReportClass &r = at(report);
  table(number).LoadListbox(listbox);
  listbox.setSortedColumn(r.sortcolumn, r.sortdirection < 0 ? -1 : 1);
}

void ReportManager::InitializeReports() {
  const int lastReport = int(Reports().size()) - 1;
  if (pane_->listboxCount() - 1 < lastReport)
    pane_->CreateListboxes(lastReport);
  // A list box shows the last table loaded into it: the ones before are only sorted.
  QMap<int, int> shown;
  std::vector<std::function<void()>> sorts;
  for (int t = 0; t < DataSource.size(); ++t) {
    DSIndex = t;
    ReportIndex = table(t).DSReportIndex;
    if (sortTable(t, ReportIndex, sorts))
      shown.remove(ReportIndex);
    else
      shown[ReportIndex] = t;
  }
  // Each table sorts its own rows: the tables are sorted side by side.
  Parallel::forEach(int(sorts.size()), [&sorts](int i) { sorts[size_t(i)](); });
  for (auto it = shown.cbegin(); it != shown.cend(); ++it)
    showSortedTable(it.value(), it.key());
  // Each plain-table user report shows the rows of the table it copies under its own
  // columns and sort, in a table of its own.
  for (int i = kFirstUserReport; i <= lastReport; ++i) {
    ReportClass &r = at(i);
    if (r.subreport >= 0 || r.subreport == -2 || r.subreport == -3)
      continue;
    if (tableRowCount(r.copiedSourceIndex) < 0)
      continue; // copies nothing that exists: shown as holding no data
    const QStringList rows = table(r.copiedSourceIndex).Records();
    r.sourceIndex = GetNextDataSourceIndex();
    AddDataSource(rows, r.index);
    loadTableInto(r.sourceIndex, i);
  }
}

void ReportManager::Refresh() {
  const ReportClass &r = at(ReportIndex);
  const int shown =
      r.subreport >= 0 ? r.sourceIndex + qMax(pane_->subReportMenu().selectedIndex(), 0) : r.sourceIndex;
  HTMLDataSource &data = table(shown);
  data.LoadReport(r);
  // Rebuilding the rows puts them back in the order the report data was made in; the table
  // and everything made from it (preview, web pages, print) show them in the report's sort.
  data.LoadDataSource();
  if (ReportTableModel *listbox = pane_->listbox(ReportIndex)) {
    data.LoadListbox(*listbox);
    SortReportListbox(*listbox, ReportIndex);
    data.SyncListboxToDataSource(*listbox);
  }
}

void ReportManager::ReorderReportFields(const ReportListTable &fieldList) {
  ReportClass &r = at(ReportIndex);
  // The sort is kept as a column position: it has to follow its field to where it now stands.
  FieldClass *sorted = nullptr;
  for (const auto &field : r.fields)
    if (field && field->order == r.sortcolumn)
      sorted = field.get();
  for (int row = 0; row < fieldList.rowCount(); ++row) {
    const int f = NumberText::ParseInt(fieldList.cell(row, 2));
    if (f >= 0 && f < r.fields.size() && r.fields[f])
      r.fields[f]->order = row;
  }
  if (sorted)
    r.sortcolumn = sorted->order;
  Refresh();
}

void ReportManager::SortReportListbox(ReportTableModel &listbox, int report) {
  ReportClass &r = at(report);
  if (r.sortcolumn > listbox.columnCount() - 1 || r.sortcolumn < 0)
    r.sortcolumn = 0;
  listbox.setSortedColumn(r.sortcolumn, r.sortdirection < 0 ? -1 : 1);
  listbox.Sort();
}

void ReportManager::UpdateSortColumn(int column, ReportTableModel &listbox) {
  ReportClass &r = at(ReportIndex);
  r.sortcolumn = column;
  r.sortdirection = listbox.ColumnSortDirection(column);
  SortReportListbox(listbox, -1);
  if (DSIndex != -1)
    table(DSIndex).SyncListboxToDataSource(listbox);
}

int ReportManager::GetColumnWidth(const QString &width, int listboxWidth, const QList<int> &columnWidths) {
  int used = 0;
  for (const int w : columnWidths)
    used += w;
  const int free = listboxWidth - 15 - used;
  if (free <= 25)
    return 25;
  const QString text = width.trimmed();
  if (text.contains(u'*') || text.isEmpty())
    return free;
  if (!text.contains(u'%'))
    return int(qMin<double>(free, NumberText::Parse(text)));
  const double percent = NumberText::Parse(QString(text).remove(u'%').trimmed());
  return int(qMin<double>(free, (listboxWidth - 15) * percent / 100));
}

void ReportManager::ChangeReportColumnWidth(int row, int column, const ReportListTable &fieldList) {
  ReportTableModel *listbox = pane_->listbox(ReportIndex);
  if (!listbox)
    throw std::out_of_range("no list box for the report");
  ReportClass &r = at(ReportIndex);
  const int f = NumberText::ParseInt(fieldList.cell(row, 2));
  const bool rowInTable = row >= 0 && row < listbox->columnCount();
  if (rowInTable && (f < 0 || f >= r.fields.size() || !r.fields[f]))
    throw std::out_of_range("no such report column");
  QStringList widths;
  for (int i = 0; i < listbox->columnCount(); ++i) {
    if (i == row) {
      const bool shown = column == 0 ? fieldList.checked(i) : fieldList.cellChecked(i, column);
      widths.append(shown ? fieldList.cell(i, 4) : QStringLiteral("0"));
      r.fields[f]->show = shown;
    } else {
      widths.append(listbox->columnWidth(i));
    }
  }
  listbox->setColumnWidths(widths.join(QStringLiteral(", ")));
  const int last = r.subreport >= 0 ? r.sourceIndex + lastSubreport(ReportIndex) : r.sourceIndex;
  for (int t = r.sourceIndex; t <= last; ++t)
    table(t).ColumnWidths = listbox->columnWidths();
}

void ReportManager::DuplicateReport(const ReportClass &source) {
  const ReportRef copy = definitions_.CopyReport(source);
  if (!copy)
    return;
  ReportArray &reports = Reports();
  const int number = int(reports.size());
  reports.append(copy);
  copy->index = number;
  copy->lbOrder = number;
  // A plain user report's own table is numbered after the what-ifs' tables, whose number
  // follows the teams left: a copy of it copies the table it shows, whose number stays.
  const bool sourceIsCopy =
      source.index >= kFirstUserReport && source.subreport == -1 && source.copiedSourceIndex >= 0;
  copy->copiedSourceIndex = sourceIsCopy ? source.copiedSourceIndex : source.sourceIndex;
  copy->sourceIndex = GetNextDataSourceIndex();
  copy->name = source.name + QStringLiteral(" Copy");
  // The copy's table is laid out by the copy itself (the same columns), so the table records
  // the report it belongs to. Without its source's table (report data not built yet) the
  // copy gets its table at the next rebuild.
  if (tableRowCount(source.sourceIndex) >= 0)
    AddDataSource(table(source.sourceIndex).Records(), number);
  LoadReportList();
}
