/*
 * Turns short column lists into report definitions for tests. A column's place in the list becomes
 * the field's index, whatever its display order, and its web name serves as both names;
 * plainReport feeds generated columns through makeReport.
 */
#include "ReportFixtures.h"

ReportClass makeReport(const std::vector<TestColumn> &columns, int index) {
  ReportClass report;
  report.index = index;
  for (size_t i = 0; i < columns.size(); ++i) {
    const TestColumn &c = columns[i];
    auto field = std::make_shared<FieldClass>();
    field->index = int(i);
    field->name = c.webName;
    field->webName = c.webName;
    field->sourceCol = c.sourceCol;
    field->order = c.order;
    field->width = c.width;
    field->show = c.show;
    field->align = c.align;
    field->columnType = c.type;
    report.fields.append(field);
  }
  return report;
}

ReportClass plainReport(int columns, int index) {
  std::vector<TestColumn> list;
  for (int i = 0; i < columns; ++i)
    list.push_back({QStringLiteral("C%1").arg(i), i, i});
  return makeReport(list, index);
}
