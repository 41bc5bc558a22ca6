/*
 * Carries out the commands that change a pool's reports, and the saving of selected bracket pages.
 * Commands on the selected report first turn its row in the pane's list into a report number,
 * because definitions, stored texts and list boxes go by number. A command that changes something
 * also brings the pane up to date and marks the document changed. Both resets ask before they
 * touch anything. The two edit methods share one dialog: they fill it, show it through
 * showEditDialog and write back only when its action is 1.
 */
#include "reports/pane/ReportCommands.h"

#include "base/BundleText.h"
#include "base/Feedback.h"
#include "base/FileTypes.h"
#include "base/NumberText.h"
#include "document/EntryListing.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "reports/data/HTMLDataSource.h"
#include "reports/engine/ReportManager.h"
#include "reports/engine/ReportsPane.h"
#include "reports/pane/ColumnWidthEdit.h"
#include "reports/pane/ReportsPageHost.h"
#include "reports/pane/wEditReport.h"
#include "reports/web/BracketPagesWriter.h"
#include "ui/controls/buttons/SmallControls.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

const QString kLinkTip = QStringLiteral(
    "Entering 'http://' or 'https://' will make this report a link. No Web Report will be created");

// True only when the user picks the action button; any other answer counts as a refusal.
bool confirmReset(const QString &message, const QString &explanation) {
  Question question;
  question.icon = FeedbackIcon::Caution;
  question.message = message;
  question.explanation = explanation;
  question.actionCaption = QStringLiteral("Reset");
  question.cancelCaption = QStringLiteral("Cancel");
  // What a reset replaces cannot be had back: Return keeps it.
  question.cancelIsDefault = true;
  return Feedback::instance().ask(question) == Feedback::kAction;
}

} // namespace

ReportCommands::ReportCommands(ReportsPageHost &page) : page_(page) {
  // A replacement must, like this modal default, return only once the dialog has been answered:
  // the edit methods read its action and fields straight after the call.
  showEditDialog = [this](wEditReport &dialog) { dialog.ShowModalWithin(&page_.poolWindow().widget()); };
}

// ---------------------------------------------------------------------------------------
// Adding, duplicating, deleting and resetting

void ReportCommands::DuplicateReport() {
  // Copies the selected report in one of two ways: a custom report becomes a new custom report
  // with the same text, and reports 0 and 1 are copied from their definition. Any other report, or
  // no selection, leaves everything as it was.
  ReportManager &rc = page_.rc();
  const int row = page_.models().selectedReportRow();
  if (row < 0)
    return;
  const int n = ReportManager::GetReportIndex(row, page_.models().reportList());
  const ReportClass &source = *rc.Reports()[n];
  // The number of reports before the copy is the test for success below: an unchanged count means
  // nothing was added.
  const int before = int(rc.Reports().size());
  // A subreport value of -2 marks a custom report. Its text is not read from the definition but
  // from the pool's strings, under a key made from the report number.
  if (source.subreport == -2)
    rc.definitions().AddCustomReport(
        page_.document().fc()->GetString(ReportManager::editfieldKey(n), QString()));
  else if (n == 0 || n == 1)
    rc.DuplicateReport(source);
  else
    return;
  if (int(rc.Reports().size()) == before)
    return; // the copy failed and was reported
  // The argument is the last report number, not a count: with 12 reports it is 11. The list box is
  // made before the new row is selected, since listbox() gives null for a report without one.
  page_.models().CreateListboxes(int(rc.Reports().size()) - 1);
  // The new report is kept with the pool only when the pool is saved: mark it unsaved.
  page_.document().markReportsChanged();
  selectLastRow();
}

// Whether the report may be removed is checked before the question, so the user is never asked
// about a report that has to stay.
bool ReportCommands::DeleteReport() {
  ReportManager &rc = page_.rc();
  // Built-in reports 0 to 8 stay, whatever calls the command.
  if (!rc.ReportCanBeRemoved() || !page_.document().ConfirmDelete(QStringLiteral("Report(s)")))
    return false;
  rc.DeleteReport(-1);
  // The list is loaded again after the deletion, and the pane then goes back to no selected row
  // (-1), as the old row number may now belong to another report.
  rc.LoadReportList();
  page_.setShownRow(-1);
  page_.selectRow(-1);
  page_.document().markReportsChanged();
  return true;
}

void ReportCommands::AddReport() {
  ReportManager &rc = page_.rc();
  // The new report starts with an empty text.
  rc.definitions().AddCustomReport(QString());
  page_.models().CreateListboxes(int(rc.Reports().size()) - 1);
  page_.document().markReportsChanged();
  selectLastRow();
}

// Sets the user's reports aside, loads the defaults, appends the kept reports under new numbers,
// stores the whole array and rebuilds the data. The order matters: the reports and texts must be
// collected before the defaults replace the definitions.
bool ReportCommands::ResetReports() {
  PoolDocument &doc = page_.document();
  // Without the pool's settings there is nothing to reset, so the question is not asked either.
  if (!doc.fc() ||
      !confirmReset(
          QStringLiteral("Are you sure you want to reset the built-in reports to the Kestrova defaults?"),
          QStringLiteral("This will alter any changes made to report and field names, selections, order "
                         "and column widths.")))
    return false;
  FileClass &fc = *doc.fc();
  ReportManager &rc = page_.rc();
  // The question is about the built-in reports: the user's own reports and their texts are
  // kept, after the defaults.
  struct Kept {
    ReportRef report;
    // Held beside the report because the stored text is found by report number, and that number
    // may change below.
    QString text;
  };
  QList<Kept> kept;
  // Empty places in the array are skipped, so the kept reports close up when they are appended.
  for (int n = ReportManager::kFirstUserReport; n < rc.Reports().size(); ++n)
    if (const ReportRef &report = rc.Reports()[n])
      kept.append({report, fc.GetString(ReportManager::editfieldKey(n), QString())});
  page_.selectRow(-1);
  doc.GetDefaultPreferences();
  // A reference, not a copy: the appends below go straight into the manager's own list.
  ReportArray &reports = rc.Reports();
  // Default preferences without report definitions would leave the pool with none at all;
  // the built-in definitions stand in for them.
  if (reports.size() < ReportManager::kFirstUserReport)
    rc.definitions().SetDefaultReports();
  for (const Kept &k : kept) {
    // The size before the append is the number the report gets. With nine defaults, the first kept
    // report becomes 9 and the second 10. Both index and lbOrder must follow, or they would still
    // hold the old place.
    const int n = int(reports.size());
    k.report->index = n;
    k.report->lbOrder = n;
    reports.append(k.report);
    if (k.report->subreport == -2)
      fc.SetString(ReportManager::editfieldKey(n), k.text);
  }
  // Stored only after the appends, so that the array in the settings holds the user's reports as
  // well as the defaults.
  fc.Set_Report_Array(PoolSettings::kReports, reports);
  page_.models().CreateListboxes(int(reports.size()) - 1);
  // The result is only kept here: the definitions have changed even when the rebuild fails, so the
  // selection is still cleared and the document marked before returning.
  const bool built = page_.CreateDataSources();
  page_.setShownRow(-1);
  page_.selectRow(-1);
  // The reset is kept with the pool only when the pool is saved.
  doc.markReportsChanged();
  // A rebuild that failed has said why, and left the data for the next reader to rebuild.
  return built;
}

// Overwrites each template text in the pool's settings, edited or not. False when there are no
// settings or the user declines.
bool ReportCommands::RestoreDefaultTemplates() {
  PoolDocument &doc = page_.document();
  if (!doc.fc() ||
      !confirmReset(QStringLiteral("Are you sure you want to reset the templates to the Kestrova defaults?"),
                    QStringLiteral("This can not be un-done once you save your file.")))
    return false;
  // Pairs the key a template is stored under with the function that returns its built-in text. The
  // functions are called only in the loop below, after the user has agreed. A further template
  // needs just another row.
  const std::pair<const char *, const QString &(*)()> templates[] = {
      {PoolSettings::kMasterStylesCss.key, &Bundle::MasterStyles1},
      {PoolSettings::kBracketStylesCss.key, &Bundle::BracketStyles1},
      {"ReportTemplate.htm", &Bundle::ReportTemplate},
      {"BracketTemplate_horz.htm", &Bundle::BracketTemplate_horz},
      {"BracketTemplate_vert.htm", &Bundle::BracketTemplate_vert},
      {"BracketJavaTemplate_horz.htm", &Bundle::BracketJavaTemplate_horz},
      {"BracketJavaTemplate_vert.htm", &Bundle::BracketJavaTemplate_vert},
      {"KV_WebEntryForm_Template_2015_Horz.html", &Bundle::KV_WebEntryForm_Template_2015_Horz},
      {"KV_WebEntryForm_Template_2015_Vert.html", &Bundle::KV_WebEntryForm_Template_2015_Vert}};
  for (const auto &[key, text] : templates)
    doc.fc()->SetString(QLatin1String(key), text());
  doc.markReportsChanged();
  return true;
}

// Relies on the new report standing last in the list. An empty list gives -1, which selects no
// row.
void ReportCommands::selectLastRow() {
  page_.selectRow(page_.models().reportList().rowCount() - 1);
}

// Ignores the text unless a custom report is selected, so that typing cannot store a text under
// the number of a built-in report.
void ReportCommands::customTextEdited(const QString &text) {
  PoolDocument &doc = page_.document();
  const int row = page_.models().selectedReportRow();
  if (row < 0 || !doc.fc())
    return;
  const int n = ReportManager::GetReportIndex(row, page_.models().reportList());
  const ReportClass *report = page_.rc().Report(n);
  if (!report || report->subreport != -2)
    return;
  doc.fc()->SetString(ReportManager::editfieldKey(n), text);
  // The pane's model gets the same text as the settings, so whoever reads the field next sees what
  // was typed.
  page_.models().customField().text = text;
  doc.markReportsChanged();
}

void ReportCommands::SaveSelectedEntries() {
  PoolWindow &window = page_.poolWindow();
  const EntryListing *list = window.entryListing();
  if (!list)
    return;
  // The selected rows in list order, the results row among them when it is selected.
  const QList<int> entries = list->selectedEntries();
  ReportManager &rc = page_.rc();
  // The writer gets each file name through this function: it passes in a suggested name and
  // receives the chosen path, or an empty string when the dialog was cancelled.
  BracketPagesWriter(page_.document(), rc)
      .saveSelectedEntries(entries, rc.webExtension(), [&window](const QString &suggested) {
        QFileDialog dialog(&window.widget(), QStringLiteral("Save Bracket File As..."),
                           KestrovaGlobals::DefaultFileDirectory());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Name your file and choose a location."));
        dialog.setNameFilters(KestrovaGlobals::dialogNameFilters(FileTypesReports::WebPage().toText()));
        dialog.selectFile(suggested);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
          return QString();
        return dialog.selectedFiles().first();
      });
}

// ---------------------------------------------------------------------------------------
// A report's or a column's attributes

void ReportCommands::editSelectedReport() {
  const int row = page_.models().selectedReportRow();
  if (row >= 0)
    EditReport(ReportManager::GetReportIndex(row, page_.models().reportList()));
}

// Needs a selected row in both lists. Only the first selected row of the field list is edited.
void ReportCommands::editSelectedField() {
  ReportsPaneState &models = page_.models();
  const int row = models.selectedReportRow();
  if (row < 0)
    return;
  const ReportListTable &fields = models.fieldList();
  for (int r = 0; r < fields.rowCount(); ++r)
    if (fields.selected(r)) {
      // The third cell holds the column's index in the report definition, which can differ from
      // the row number.
      EditField(ReportManager::GetReportIndex(row, models.reportList()),
                NumberText::ParseInt(fields.cell(r, 2)));
      return;
    }
}

// Searches by the index in the third cell, as column f need not stand in row f. If those cells
// read 2, 0, 1 from the top, f = 0 gives row 1.
int ReportCommands::fieldRow(int f) {
  const ReportListTable &fields = page_.models().fieldList();
  for (int r = 0; r < fields.rowCount(); ++r)
    if (NumberText::ParseInt(fields.cell(r, 2)) == f)
      return r;
  return -1;
}

// Uses the dialog with its first two rows only, relabelled for a report. A number without a report
// does nothing.
void ReportCommands::EditReport(int n) {
  ReportClass *report = page_.rc().Report(n);
  if (!report)
    return;
  wEditReport dialog(&page_.poolWindow().widget());
  dialog.stLabel(wEditReport::NameRow)->setText(QStringLiteral("Name or Link:"));
  dialog.stLabel(wEditReport::NameRow)->setToolTip(kLinkTip);
  dialog.efName()->setToolTip(kLinkTip);
  dialog.stLabel(wEditReport::WebNameRow)->setText(QStringLiteral("Web/Print Title:"));
  dialog.efName()->setText(report->name);
  dialog.efWebName()->setText(report->webName);
  dialog.efName()->selectAll();
  showEditDialog(dialog);
  // With any other action the report keeps its name and title and the document is not marked
  // changed.
  if (dialog.action == 1) {
    report->name = dialog.efName()->text();
    report->webName = dialog.efWebName()->text();
    ReportListTable &list = page_.models().reportList();
    // The list may be in another order than the report numbers, so the row is found by mapping
    // each row back to its number.
    for (int row = 0; row < list.rowCount(); ++row)
      if (ReportManager::GetReportIndex(row, list) == n) {
        list.setCell(row, 0, report->name);
        list.setCell(row, 1, report->webName);
      }
    page_.document().markReportsChanged();
    page_.showModels();
  }
  dialog.Close();
}

// Uses the same dialog as EditReport(), with the second row relabelled and the width and alignment
// rows made visible. The checks on n, f and the field itself come first because applyFieldEdit()
// does not repeat them.
void ReportCommands::EditField(int n, int f) {
  ReportClass *report = page_.rc().Report(n);
  if (!report || f < 0 || f >= report->fields.size() || !report->fields[f])
    return;
  const FieldClass &field = *report->fields[f];
  wEditReport dialog(&page_.poolWindow().widget());
  dialog.stLabel(wEditReport::WebNameRow)->setText(QStringLiteral("Column Title:"));
  dialog.efName()->setText(field.name);
  dialog.efWebName()->setText(field.webName);
  dialog.setRowVisible(wEditReport::WidthRow, true);
  // Shows the number without its unit; applyFieldEdit() compares against this same form to tell
  // whether the user changed it.
  dialog.efColumnWidth()->setText(ColumnWidthEdit::shownNumber(field.width));
  {
    // Only the user's choice counts as a change of alignment.
    const QSignalBlocker block(dialog.pmAlign());
    // An alignment outside the menu's range is shown as the first item.
    dialog.pmAlign()->setCurrentIndex(
        field.align >= 0 && field.align < dialog.pmAlign()->count() ? field.align : 0);
  }
  dialog.setRowVisible(wEditReport::AlignRow, true);
  showEditDialog(dialog);
  if (dialog.action == 1)
    applyFieldEdit(n, f, dialog);
  dialog.Close();
}

// Expects n and f to have been checked, as EditField() does. The definition is written first,
// because the field list, the headings and the reload below take their values from it.
void ReportCommands::applyFieldEdit(int n, int f, const wEditReport &dialog) {
  ReportManager &rc = page_.rc();
  ReportsPaneState &models = page_.models();
  FieldClass &field = *rc.Report(n)->fields[f];
  field.name = dialog.efName()->text();
  field.webName = dialog.efWebName()->text();
  // The old stored width is an input here: it decides whether the unit survives. "20%" left at
  // "20" stays "20%", while "30" becomes "30*".
  field.width = ColumnWidthEdit::afterEdit(field.width, dialog.efColumnWidth()->text());
  field.align = dialog.pmAlign()->currentIndex();
  // The field list shows one report's columns. If n is not the current report, the row found
  // belongs to another report and must not be written; -1 means the column is not listed.
  if (const int row = fieldRow(f); row >= 0 && n == rc.ReportIndex) {
    models.fieldList().setCell(row, 0, field.name);
    models.fieldList().setCell(row, 1, field.webName);
    models.fieldList().setCell(row, 4, field.width);
  }
  // f counts columns in the definition, whereas field.order is the column's place in the table. A
  // place outside the table leaves its heading and widths alone.
  if (ReportTableModel *table = models.listbox(n);
      table && field.order >= 0 && field.order < table->columnCount()) {
    table->setHeading(field.order, field.webName);
    // The widths are set as one text for the whole table, so the other columns' widths are read
    // back and repeated. With "50", "2*", "20%" and the middle one changed to "3", the text is
    // "50, 3*, 20%".
    QStringList widths;
    for (int column = 0; column < table->columnCount(); ++column)
      widths.append(column == field.order ? field.width : table->columnWidth(column));
    table->setColumnWidths(widths.join(QStringLiteral(", ")));
  }
  // A new alignment shows only once the table is loaded again from the definition.
  if (dialog.alignmentChanged && n == rc.ReportIndex)
    rc.Refresh();
  // Printing, previews and web pages read the report's data, which follows the table as
  // after a sort.
  if (ReportTableModel *table = models.listbox(n);
      table && n == rc.ReportIndex && rc.DSIndex >= 0 && rc.DSIndex < rc.DataSource.size())
    rc.table(rc.DSIndex).SyncListboxToDataSource(*table);
  // An accepted dialog marks the document changed even when no value differs from before.
  page_.document().markReportsChanged();
  page_.showModels();
}
