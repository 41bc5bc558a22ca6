#pragma once

#include "model/ReportListTable.h"
#include "reports/data/ReportStyledText.h"
#include "reports/data/ReportTableModel.h"
#include "store/ListBoxContents.h"

#include <QString>

#include <memory>

class ReportPrintSurface;
struct ReportPageSetup;
#include <vector>

// The custom report text field of the reports pane: the selected custom report's text, or
// the styled message that a report holds no data.
struct CustomReportField {
  bool visible = false;
  bool enabled = false;
  QString text;       // plain text, while a custom report is shown
  QString styledText; // styled-text XML, while the no-data message is shown
};

// A styled text field the pane makes for a printed header or footer; the engine puts a
// report's stored styled text (XML) into it.
class ReportStyledField : public ReportStyledText {
public:
  virtual void setStyledXml(const QString &xml) = 0;
};

// A custom report's text as the pane's printable text field prints it.
struct CustomTextPrint {
  double headerMargin = 0.5; // inches
  double footerMargin = 0.5;
  const ReportStyledText *header = nullptr;
  const ReportStyledText *footer = nullptr;
  QString title;
  bool showDate = true;
  bool showPageNumbers = false;
  QString text;
};

// What the report engine drives on the reports pane: the report list (four columns: name with
// the published check box, web name, report number, table number), the field list of the
// selected report (six columns: name with its shown check box, heading, column index,
// alignment, width, data column), one table list box per report laid over each other, the
// sub-report menu and the custom report text field. The pane's widgets
// render these models; the engine never reads a widget.
class ReportsPane {
public:
  virtual ~ReportsPane() = default;

  virtual ReportListTable &reportList() = 0;
  virtual ReportListTable &fieldList() = 0;
  virtual void setFieldListEnabled(bool enabled) = 0;

  // The table list box of a report; null when the report has none.
  virtual ReportTableModel *listbox(int report) = 0;
  virtual int listboxCount() const = 0;
  virtual void setListboxVisible(int report, bool visible) = 0;
  // Appends list boxes until every report up to `lastReport` has one.
  virtual void CreateListboxes(int lastReport) = 0;
  // Hides and drops the table list box of a deleted report; later list boxes move down one.
  virtual void removeReportListbox(int report) = 0;

  virtual PopupMenuList &subReportMenu() = 0;
  virtual void setSubReportMenuVisible(bool visible) = 0;
  virtual CustomReportField &customField() = 0;
  // Tells the pane's views that the custom field's state changed.
  virtual void customFieldChanged() {}
  // Prints a custom report's text through the pane's printable text field, which shows its
  // own text again afterwards.
  virtual void printCustomText(ReportPrintSurface *graphics, const ReportPageSetup *setup,
                               const CustomTextPrint &job) = 0;

  // ---- around the pool's long report work (the report service tells the attached pane) ----
  // True while the pane is on screen: only then may a rebuild ask its question first.
  virtual bool onScreen() const { return false; }
  // The tables are about to be replaced: views of the old ones let go of them.
  virtual void reportDataRebuilding() {}
  // The tables were rebuilt (true) or the rebuild gave up (false): the pane shows what it holds
  // now.
  virtual void reportDataRebuilt(bool) {}
  // The web site is being written (true) or done (false).
  virtual void siteBuilding(bool) {}

  // The selected row of the report list; -1 for none.
  int selectedReportRow() {
    ReportListTable &list = reportList();
    for (int row = 0; row < list.rowCount(); ++row)
      if (list.selected(row))
        return row;
    return -1;
  }
};

// The pane's models held in memory: what the pane's widgets show and what tests inspect.
class ReportsPaneState : public ReportsPane {
public:
  ReportListTable &reportList() override { return reportList_; }
  ReportListTable &fieldList() override { return fieldList_; }
  void setFieldListEnabled(bool enabled) override { fieldListEnabled = enabled; }

  ReportTableModel *listbox(int report) override;
  int listboxCount() const override { return int(listboxes_.size()); }
  void setListboxVisible(int report, bool visible) override;
  void CreateListboxes(int lastReport) override;
  void removeReportListbox(int report) override;
  bool listboxVisible(int report) const;

  PopupMenuList &subReportMenu() override { return subReportMenu_; }
  void setSubReportMenuVisible(bool visible) override { subReportMenuVisible = visible; }
  CustomReportField &customField() override { return customField_; }
  void printCustomText(ReportPrintSurface *, const ReportPageSetup *, const CustomTextPrint &job) override {
    printedTexts.push_back(job);
  }
  std::vector<CustomTextPrint> printedTexts;

  bool fieldListEnabled = false;
  bool subReportMenuVisible = false;

private:
  struct Listbox {
    std::unique_ptr<ReportTableModel> model;
    bool visible = false;
  };
  ReportListTable reportList_{4, QStringLiteral(",0,0,0")};
  ReportListTable fieldList_{6, QStringLiteral(",0,0,0,0,0")};
  std::vector<Listbox> listboxes_;
  PopupMenuList subReportMenu_;
  CustomReportField customField_;
};
