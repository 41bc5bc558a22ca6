#pragma once

class PoolDocument;
class PoolWindow;
class ReportManager;
class ReportsPaneState;

// What the parts of the reports page (its lists, commands, printing, compare views and
// preview) see of the page: the pool and its window, the report engine, the page's models, and
// how a part has the page show what it changed.
class ReportsPageHost {
public:
  virtual ~ReportsPageHost() = default;

  virtual PoolWindow &poolWindow() = 0;
  virtual PoolDocument &document() = 0;
  virtual ReportManager &rc() = 0;
  virtual ReportsPaneState &models() = 0;

  // Selects a row of the report list (-1 for none) and shows its report.
  virtual void selectRow(int row) = 0;
  // The row whose report the engine now shows, when a part rebuilt the list itself.
  virtual void setShownRow(int row) = 0;
  // Rebuilds every report's data and the report list.
  virtual bool CreateDataSources() = 0;
  // Puts the models' state on the widgets.
  virtual void showModels() = 0;
  virtual void showReportArea() = 0;
  // True while the widgets are being refilled from the models: their signals are not the
  // user's.
  virtual bool showingModels() const = 0;
};
