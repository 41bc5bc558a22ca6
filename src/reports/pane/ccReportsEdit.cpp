// The reports page's edits of a report's or a column's attributes.

#include "base/NumberText.h"
#include "document/PoolWindow.h"
#include "reports/data/HTMLDataSource.h"
#include "reports/pane/ColumnWidthEdit.h"
#include "reports/pane/ccReports.h"
#include "reports/pane/wEditReport.h"
#include "ui/controls/buttons/SmallControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {
const QString kLinkTip = QStringLiteral(
    "Entering 'http://' or 'https://' will make this report a link. No Web Report will be created");
} // namespace

// A list row is not a report index, so GetReportIndex translates it before EditReport is called;
// with no row selected nothing opens.
void ccReports::editSelectedReport() {
  const int row = selectedReportRow();
  if (row >= 0)
    EditReport(ReportManager::GetReportIndex(row, reportList()));
}

// Only the first selected field row is edited. Column 2 of the field list holds the field's index
// as text, and that number, not the row, is what EditField expects.
void ccReports::editSelectedField() {
  const int row = selectedReportRow();
  if (row < 0)
    return;
  const ReportListTable &fields = fieldList();
  for (int r = 0; r < fields.rowCount(); ++r)
    if (fields.selected(r)) {
      EditField(ReportManager::GetReportIndex(row, reportList()), NumberText::ParseInt(fields.cell(r, 2)));
      return;
    }
}

// Reverse lookup from a field index to its list row; -1 means the field is not listed, so callers
// must check before using the result.
int ccReports::fieldRow(int f) {
  const ReportListTable &fields = fieldList();
  for (int r = 0; r < fields.rowCount(); ++r)
    if (NumberText::ParseInt(fields.cell(r, 2)) == f)
      return r;
  return -1;
}

// The dialog works on copies of the texts, and the report is written only when action is 1 after
// showEditDialog returns. Any other outcome leaves the report and the list as they were.
void ccReports::EditReport(int n) {
  ReportClass *report = rc_->Report(n);
  if (!report)
    return;
  wEditReport dialog(&w_.widget());
  dialog.stLabel(wEditReport::NameRow)->setText(QStringLiteral("Name or Link:"));
  dialog.stLabel(wEditReport::NameRow)->setToolTip(kLinkTip);
  dialog.efName()->setToolTip(kLinkTip);
  dialog.stLabel(wEditReport::WebNameRow)->setText(QStringLiteral("Web/Print Title:"));
  dialog.efName()->setText(report->name);
  dialog.efWebName()->setText(report->webName);
  dialog.efName()->selectAll();
  showEditDialog(dialog);
  if (dialog.action == 1) {
    report->name = dialog.efName()->text();
    report->webName = dialog.efWebName()->text();
    ReportListTable &list = reportList();
    // The report is found again by its index, and the loop runs on after a match so that every row
    // standing for it gets the new texts.
    for (int row = 0; row < list.rowCount(); ++row)
      if (ReportManager::GetReportIndex(row, list) == n) {
        list.setCell(row, 0, report->name);
        list.setCell(row, 1, report->webName);
      }
    markUnsaved();
    showModels();
  }
  dialog.Close();
}

// f is a position in the report's fields; it is range-checked and tested for null before the
// reference is taken.
void ccReports::EditField(int n, int f) {
  ReportClass *report = rc_->Report(n);
  if (!report || f < 0 || f >= report->fields.size() || !report->fields[f])
    return;
  FieldClass &field = *report->fields[f];
  wEditReport dialog(&w_.widget());
  dialog.stLabel(wEditReport::WebNameRow)->setText(QStringLiteral("Column Title:"));
  dialog.efName()->setText(field.name);
  dialog.efWebName()->setText(field.webName);
  dialog.setRowVisible(wEditReport::WidthRow, true);
  dialog.efColumnWidth()->setText(ColumnWidthEdit::shownNumber(field.width));
  {
    // Only the user's choice counts as a change of alignment.
    const QSignalBlocker block(dialog.pmAlign());
    // A stored alignment outside the list's entries shows as entry 0, and accepting the dialog
    // then stores 0.
    dialog.pmAlign()->setCurrentIndex(
        field.align >= 0 && field.align < dialog.pmAlign()->count() ? field.align : 0);
  }
  dialog.setRowVisible(wEditReport::AlignRow, true);
  showEditDialog(dialog);
  if (dialog.action == 1) {
    field.name = dialog.efName()->text();
    field.webName = dialog.efWebName()->text();
    field.width = ColumnWidthEdit::afterEdit(field.width, dialog.efColumnWidth()->text());
    field.align = dialog.pmAlign()->currentIndex();
    // fieldRow matches on the field index alone, so the report must be the current one: editing
    // field 3 of another report would otherwise overwrite field 3's row here.
    if (const int row = fieldRow(f); row >= 0 && n == rc_->ReportIndex) {
      fieldList().setCell(row, 0, field.name);
      fieldList().setCell(row, 1, field.webName);
      fieldList().setCell(row, 4, field.width);
    }
    // The table column is field.order, not f: a field at position 5 with order 2 changes heading
    // 2. The heading comes from webName, not name.
    if (ReportTableModel *table = listbox(n);
        table && field.order >= 0 && field.order < table->columnCount()) {
      table->setHeading(field.order, field.webName);
      // The widths are set as one joined string, so the other columns' present widths are read
      // back and repeated. With order 1 and a new width of 120 between 80 and 60, the string is
      // "80, 120, 60".
      QStringList widths;
      for (int column = 0; column < table->columnCount(); ++column)
        widths.append(column == field.order ? field.width : table->columnWidth(column));
      table->setColumnWidths(widths.join(QStringLiteral(", ")));
    }
    // A new alignment shows only once the table is loaded again from the definition.
    if (dialog.alignmentChanged && n == rc_->ReportIndex)
      rc_->Refresh();
    // Printing, previews and web pages read the report's data, which follows the table as
    // after a sort.
    if (ReportTableModel *table = listbox(n);
        table && n == rc_->ReportIndex && rc_->DSIndex >= 0 && rc_->DSIndex < rc_->DataSource.size())
      rc_->table(rc_->DSIndex).SyncListboxToDataSource(*table);
    markUnsaved();
    showModels();
  }
  dialog.Close();
}
