#pragma once

#include <QList>
#include <QString>

#include <memory>

class ReportListTable;

// One column of a report definition.
class FieldClass {
public:
  int align = 0;      // 2 centred, 3 right, else left
  int columnType = 0; // 1 number, 2 date, else text; 3 is left out of the field list
  int index = 0;
  QString name;
  int order = 0;
  bool show = false;
  int sourceCol = 0;
  QString webName;
  QString width;
};

using FieldRef = std::shared_ptr<FieldClass>;

// One report definition. `subreport` holds the report kind: 0 or more a report with
// sub-reports (the one shown), -1 a plain table, -2 a custom text report, -3 neither.
class ReportClass {
public:
  // Report numbers 0 to 8 are the built-in reports, each fixed to its place; the user's own
  // reports follow them.
  static constexpr int kBuiltInReports = 9;

  int copiedSourceIndex = -1;
  QList<FieldRef> fields;
  QString footer; // styled text, XML form
  bool GroupWithNext = false;
  QString header; // styled text, XML form
  int index = 0;
  int lbOrder = 0;
  QString name;
  bool ReportLoaded = false;
  bool show = false;
  int sortcolumn = 0;
  int sortdirection = 0;
  int sourceIndex = 0;
  int subreport = 0;
  int subreportCount = 0;
  QString webName;

  // Writes the report into an existing row of the report list (name with its check box,
  // web name, index, data source); false when the row does not exist.
  bool AddReportRow(int row, ReportListTable &list) const;
  // Replaces the field list by the report's listed columns in display order.
  void AddFields(ReportListTable &list) const;
};

using ReportRef = std::shared_ptr<ReportClass>;
using ReportArray = QList<ReportRef>;
