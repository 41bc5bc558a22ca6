#pragma once

// Whoever holds a pool's report data (the pool's report service): the one judge of whether that
// data is current. The document registers it and tells it, through its change signals, of every
// edit; readers ask through the document (CheckReportStatus), which brings the scores up to date
// first.
class ReportDataHolder {
public:
  virtual ~ReportDataHolder() = default;
  // Rebuilds the data when it is out of date; true when it is current afterwards.
  virtual bool updateReportData() = 0;
};
