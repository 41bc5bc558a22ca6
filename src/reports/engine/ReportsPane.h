#pragma once

#include "model/ReportListTable.h"
#include "store/ListBoxContents.h"

#include <QString>

// What the report engine drives on the reports pane: the report list (four columns: name with
// the published check box, web name, report number, table number), the field list of the
// selected report (six columns: name with its shown check box, heading, column index,
// alignment, width, data column), the sub-report menu, the custom report text field and the
// web extension. The pane's widgets render these models; the engine never reads a widget.
class ReportsPane {
public:
  virtual ~ReportsPane() = default;

  virtual ReportListTable &reportList() = 0;
  virtual ReportListTable &fieldList() = 0;
  // The extension of web report page files, dot included (pool setting "Web Reports Extension").
  virtual QString webExtension() const = 0;
  // Hides and drops the table list box of a deleted report; later list boxes move down one.
  virtual void removeReportListbox(int report) { (void)report; }
};

// The pane's models held in memory: what the pane's widgets show and what tests inspect.
class ReportsPaneState : public ReportsPane {
public:
  ReportListTable &reportList() override { return reportList_; }
  ReportListTable &fieldList() override { return fieldList_; }
  QString webExtension() const override { return htmlExt; }

  QString htmlExt = QStringLiteral(".htm");

private:
  ReportListTable reportList_{4, QStringLiteral(",0,0,0")};
  ReportListTable fieldList_{6, QStringLiteral(",0,0,0,0,0")};
};
