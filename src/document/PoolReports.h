#pragma once

#include <QString>

class ReportManager;

// The pool's reports as the other pages use them: the mail attaches report pages built by
// the reports' manager, the preferences show and set how the web reports are written.
class PoolReports {
public:
  virtual ~PoolReports() = default;
  virtual ReportManager &reportManager() = 0;
  // The extension of the web report files (".htm" until the pool says otherwise).
  virtual QString webExtension() const = 0;
  virtual void PrintSelectedReport() = 0;
};
