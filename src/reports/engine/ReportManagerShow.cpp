/*
 * Puts the report selected in the pane's list on screen and hides the one shown before.
 * lbReportListChangeEvent is the way in: it sets ReportIndex from the selected row and then
 * branches on the report's kind, and the loading methods work on that ReportIndex, so it must be
 * set before they run. current_report remembers which report is on show, and DSIndex which table
 * is behind it.
 */
#include "reports/engine/ReportManager.h"

#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"

QString ReportManager::noDataMessage() {
  return QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><StyledQuestion><SectionText Font=\"Arial\" "
      "Size=\"12\" Color=\"990000\" Bold=\"true\" Italic=\"false\" Underline=\"false\"><![CDATA["
      "The selected report does not contain any data.\r\rIf this report will never contain data "
      "be sure to deselect the checkbox so it you do not create this report when building a "
      "Website, for example.]]></SectionText></StyledQuestion>");
}

void ReportManager::lbReportListChangeEvent() {
  const int row = pane_->selectedReportRow();
  if (row == -1) {
    DSIndex = -1;
    ReportIndex = -1;
    pane_->fieldList().deleteAllRows();
    pane_->setSubReportMenuVisible(false);
    pane_->customField().visible = false;
    pane_->customFieldChanged();
    pane_->setFieldListEnabled(false);
  } else {
    ReportIndex = GetReportIndex(row, pane_->reportList());
    ReportClass &r = at(ReportIndex);
    const int lastTable = int(DataSource.size()) - 1;
    // Kinds from -1 up need a table, while custom text and kind -3 may have a negative
    // sourceIndex. With 12 tables the last is 11, so a sourceIndex of 12 shows the notice.
    // current_report is left as it was, so a later choice can still hide the list box of the
    // report shown before.
    if (r.sourceIndex > lastTable || (r.subreport >= -1 && r.sourceIndex < 0)) {
      LoadNoReport();
      return;
    }
    pane_->customField().visible = false;
    pane_->customFieldChanged();
    // Returns early because LoadSubReport hides the previous list box and sets current_report
    // itself.
    if (r.subreport >= 0) {
      LoadSubReport();
      pane_->setFieldListEnabled(true);
      return;
    }
    if (r.subreport == -2) {
      LoadEditfieldReport();
      pane_->setFieldListEnabled(false);
    } else if (r.subreport == -3) {
      pane_->fieldList().deleteAllRows();
      pane_->setFieldListEnabled(false);
    } else if (current_report != ReportIndex) {
      DSIndex = r.sourceIndex;
      r.AddFields(pane_->fieldList());
      // The list box keeps its rows between visits and is filled again only after
      // UpdateReportLoadedStatus has cleared the flag for a new table.
      if (!r.ReportLoaded) {
        if (ReportTableModel *listbox = pane_->listbox(ReportIndex))
          table(DSIndex).LoadListbox(*listbox);
        r.ReportLoaded = true;
      }
      pane_->setListboxVisible(ReportIndex, true);
      pane_->setSubReportMenuVisible(false);
      pane_->setFieldListEnabled(true);
    }
  }
  // The report list may have become shorter since the last call, so the old number is checked
  // before at() sees it. Custom text is skipped because it is shown in the field and not in a list
  // box.
  if (current_report != -1 && current_report != ReportIndex && current_report < Reports().size() &&
      at(current_report).subreport != -2)
    pane_->setListboxVisible(current_report, false);
  current_report = ReportIndex;
}

void ReportManager::showChosenSubreport() {
  ReportClass &r = at(ReportIndex);
  // The chosen number is stored in the same field that tells the report's kind. A menu with no
  // selection gives -1, which would turn the report into a plain table, so it is raised to 0.
  const int k = qMax(pane_->subReportMenu().selectedIndex(), 0);
  r.subreport = k;
  // The partner of a group shows the same sub-report; a partner without sub-reports keeps
  // its kind.
  const ReportArray &reports = Reports();
  // Only the first report of a group carries GroupWithNext, so the second has to look back at the
  // one before it. If report 3 is grouped with 4, choosing sub-report 2 in either sets both to 2.
  if (r.GroupWithNext && ReportIndex + 1 < reports.size()) {
    if (reports[ReportIndex + 1] && reports[ReportIndex + 1]->subreport >= 0)
      reports[ReportIndex + 1]->subreport = k;
  } else if (ReportIndex > 0 && reports[ReportIndex - 1] && reports[ReportIndex - 1]->GroupWithNext &&
             reports[ReportIndex - 1]->subreport >= 0) {
    reports[ReportIndex - 1]->subreport = k;
  }
  // UpdateSortColumn writes the sorted rows back to table DSIndex, so this must be the table the
  // list box is showing.
  DSIndex = r.sourceIndex + k;
  if (ReportTableModel *listbox = pane_->listbox(ReportIndex))
    table(DSIndex).LoadListbox(*listbox);
  pane_->setListboxVisible(ReportIndex, true);
}

void ReportManager::LoadSubReport() {
  try {
    if (current_report != -1 && current_report != ReportIndex && current_report < Reports().size() &&
        at(current_report).subreport >= -1)
      pane_->setListboxVisible(current_report, false);
    // When the report is already on show only the menu's choice can differ, so the fields and the
    // menu are not built again; rebuilding the menu would put back the old selection.
    if (current_report == ReportIndex) {
      showChosenSubreport();
      return;
    }
    at(ReportIndex).AddFields(pane_->fieldList());
    // Set before the menu is filled, so that a call coming in from the menu's change would take
    // the short path above and not start over.
    current_report = ReportIndex;
    LoadSubReportControl();
    pane_->setSubReportMenuVisible(true);
    // The menu's change, which a widget raises when its selection is set, is taken here.
    showChosenSubreport();
  } catch (const std::exception &) {
    KestrovaGlobals::MsgBoxZr(
        QStringLiteral("ERROR: Problem Occured loading Subreport. Please report this bug."));
  }
}

void ReportManager::LoadSubReportControl() {
  try {
    const ReportClass &r = at(ReportIndex);
    PopupMenuList &menu = pane_->subReportMenu();
    // Starts from an empty menu, or the previous report's sub-reports would stay in it. If the
    // report has no tables, lastSubreport gives -1 and no row is added.
    menu = PopupMenuList();
    const int last = lastSubreport(ReportIndex);
    for (int k = 0; k <= last; ++k)
      menu.addRow(tableTitle(r.sourceIndex + k));
    // Opens the menu at the sub-report stored by the last choice, which may have been made in the
    // report's group partner.
    menu.setSelectedIndex(r.subreport);
  } catch (const std::exception &) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral("ERROR: Loading Sub Reports Control"));
  }
}

void ReportManager::LoadEditfieldReport() {
  CustomReportField &field = pane_->customField();
  field.visible = true;
  field.enabled = true;
  // The same field also shows the no-data notice, so the styled text is cleared here, just as
  // LoadNoReport clears the plain text.
  field.styledText.clear();
  field.text = host_.store().GetString(editfieldKey(ReportIndex), ReportDefinitions::customReportHint());
  pane_->customFieldChanged();
  pane_->setSubReportMenuVisible(false);
  pane_->fieldList().deleteAllRows();
}

void ReportManager::LoadNoReport() {
  CustomReportField &field = pane_->customField();
  field.visible = true;
  // Disabled so that the notice can't be edited as if it were a report's text.
  field.enabled = false;
  field.text.clear();
  field.styledText = noDataMessage();
  pane_->customFieldChanged();
}

// Shows again what is already loaded and fills nothing. Like MakeReportsNotVisible it leaves
// current_report alone, so the two can be used to hide the report and bring it back.
void ReportManager::MakeReportVisible() {
  if (pane_->selectedReportRow() == -1)
    return;
  const int kind = at(ReportIndex).subreport;
  if (kind == -2) {
    pane_->customField().visible = true;
    pane_->customField().enabled = true;
    pane_->customFieldChanged();
  } else if (kind != -3) {
    pane_->setListboxVisible(ReportIndex, true);
  }
}

void ReportManager::MakeReportsNotVisible() {
  for (int r = pane_->listboxCount() - 1; r >= 0; --r)
    pane_->setListboxVisible(r, false);
  pane_->customField().visible = false;
  pane_->customFieldChanged();
}
