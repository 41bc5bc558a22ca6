#pragma once

#include "model/ReportClass.h"

#include <QStringList>

#include <tuple>
#include <vector>

// One column of a test report: web name, data column, display order, width, shown, alignment
// and sort type.
struct TestColumn {
  QString webName;
  int sourceCol = 0;
  int order = 0;
  QString width = QStringLiteral("*");
  bool show = true;
  int align = 0;
  int type = 0;
};

ReportClass makeReport(const std::vector<TestColumn> &columns, int index = 0);
// A report whose columns show data columns 0..n-1 in order, all widths "*".
ReportClass plainReport(int columns, int index = 0);
