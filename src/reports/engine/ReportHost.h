#pragma once

#include "base/TimeBudget.h"
#include "model/ReportClass.h"

#include <QString>

class FileClass;

// What the report engine needs of its pool document: the store holding the pool's report
// settings, the report definitions (the document keeps them; the engine works on them in
// place), the web display settings the pool settings set, and the pool's busy guard.
class ReportHost {
public:
  virtual ~ReportHost() = default;

  virtual FileClass &store() = 0;
  virtual ReportArray &reports() = 0;
  virtual bool displayReportDate() const = 0;
  virtual bool displayReportTime() const = 0;
  virtual bool displayWebTitle() const = 0;
  // The running program's short version, the default version text of a pool.
  virtual QString shortVersion() const = 0;
  // Holds the pool busy until the guard ends: work that reads the report tables on worker
  // threads holds it, so that no rebuild frees the tables while the work waits. Holds nest.
  [[nodiscard]] virtual BusyGuard holdBusy() = 0;
};
