#pragma once

// Whoever holds a pool's report data (the pool's report service). The document registers it and
// asks it for new data when it finds its reports out of date; the holder clears the document's
// reportsNeedUpdating once every table was rebuilt.
class ReportDataHolder {
public:
  virtual ~ReportDataHolder() = default;
  virtual void updateReportData() = 0;
};
