/*
 * Adapts a pool document to the ReportHost interface; it holds only a reference, so the document
 * must outlive the adapter.
 */
#pragma once

#include "reports/engine/ReportHost.h"

class PoolDocument;

// The report engine's view of an open pool document.
class PoolDocumentReportHost : public ReportHost {
public:
  explicit PoolDocumentReportHost(PoolDocument &document) : document_(document) {}

  FileClass &store() override;
  ReportArray &reports() override;
  bool displayReportDate() const override;
  bool displayReportTime() const override;
  bool displayWebTitle() const override;
  QString shortVersion() const override;
  BusyGuard holdBusy() override;

private:
  PoolDocument &document_;
};
