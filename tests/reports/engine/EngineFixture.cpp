/*
 * Builds small in-memory reports for the engine tests and reads results back as plain lists that
 * can be compared whole. makeReport fills a report's fields through makeColumn; the EngineTest
 * members then work on the reports and pane rows the test has set up.
 */
#include "EngineFixture.h"

#include "base/BundleText.h"

FieldRef makeColumn(const QString &name, int order, int sourceCol) {
  auto column = std::make_shared<FieldClass>();
  column->name = name;
  column->webName = name.toUpper();
  column->order = order;
  column->index = order;
  // A negative sourceCol means the data column follows the position: makeColumn("c2", 2) reads
  // data column 2.
  column->sourceCol = sourceCol < 0 ? order : sourceCol;
  column->width = QStringLiteral("1*");
  column->show = true;
  return column;
}

ReportRef makeReport(int index, int kind, int columns, int sourceIndex) {
  auto report = std::make_shared<ReportClass>();
  report->index = index;
  report->lbOrder = index;
  report->name = QStringLiteral("Report %1").arg(index);
  report->webName = QStringLiteral("Web %1").arg(index);
  report->subreport = kind;
  report->sourceIndex = sourceIndex;
  report->sortdirection = 1;
  for (int c = 0; c < columns; ++c)
    report->fields.append(makeColumn(QStringLiteral("c%1").arg(c), c));
  return report;
}

QList<int> ordersOf(const ReportClass &report) {
  QList<int> orders;
  for (const FieldRef &f : report.fields)
    orders.append(f->order);
  return orders;
}

QStringList EngineTest::listedNames() {
  QStringList names;
  for (int row = 0; row < pane.reportList().rowCount(); ++row)
    names.append(pane.reportList().cell(row, 0));
  return names;
}

// Replaces the empty text set by the constructor, so it has to run before the definitions are
// loaded.
void EngineTest::useShippedList() {
  manager.definitions().definitionListText = [] { return Bundle::ReportsList(); };
}
