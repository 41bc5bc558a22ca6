#pragma once

#include "common/ScriptedFeedback.h"
#include "model/FileClass.h"
#include "model/ReportClass.h"
#include "reports/engine/ReportHost.h"
#include "reports/engine/ReportManager.h"
#include "reports/engine/ReportsPane.h"

#include <gtest/gtest.h>

#include <initializer_list>

// A pool's report side without a window: a store, the definitions and the pane's models.
class FakeReportHost : public ReportHost {
public:
  FileClass &store() override { return fc; }
  ReportArray &reports() override { return definitions; }
  bool displayReportDate() const override { return date; }
  bool displayReportTime() const override { return time; }
  bool displayWebTitle() const override { return webTitle; }
  QString shortVersion() const override { return version; }
  BusyGuard holdBusy() override { return BusyGuard(busy); }

  FileClass fc;
  ReportArray definitions;
  bool date = true;
  bool time = true;
  bool webTitle = false;
  QString version = QStringLiteral("2.0.0");
  int busy = 0;
};

// A column whose name is its letter and whose order and data column are its position.
FieldRef makeColumn(const QString &name, int order, int sourceCol = -1);
// A report with `columns` columns named c0, c1, ...
ReportRef makeReport(int index, int kind, int columns, int sourceIndex = 0);
QList<int> ordersOf(const ReportClass &report);

class EngineTest : public ::testing::Test {
protected:
  // Tests build their own reports; the shipped built-in list is taken only when asked for.
  EngineTest() : manager(host, pane) {
    manager.definitions().definitionListText = [] { return QString(); };
  }
  void useShippedList();

  ReportClass &report(int n) { return *host.definitions[n]; }
  // The names in the pane's report list, top to bottom.
  QStringList listedNames();
  // The shipped definitions plus user reports appended by the test.
  void loadBuiltIns() {
    useShippedList();
    manager.definitions().SetDefaultReports();
  }

  ScriptedFeedback feedback;
  FakeReportHost host;
  ReportsPaneState pane;
  ReportManager manager;
};
