/*
 * Forwards the report engine's requests to the pool document on each call and caches nothing, so a
 * changed preference or replaced store is seen at the next call.
 */
#include "reports/engine/PoolDocumentReportHost.h"

#include "document/PoolDocument.h"

FileClass &PoolDocumentReportHost::store() {
  // fc() must not return null here, since its result is dereferenced without a test.
  return *document_.fc();
}
ReportArray &PoolDocumentReportHost::reports() {
  return document_.reports();
}
bool PoolDocumentReportHost::displayReportDate() const {
  return document_.prefDisplayReportDate();
}
bool PoolDocumentReportHost::displayReportTime() const {
  return document_.prefDisplayReportTime();
}
bool PoolDocumentReportHost::displayWebTitle() const {
  return document_.prefDisplayWebTitle();
}
QString PoolDocumentReportHost::shortVersion() const {
  return PoolDocument::shortVersion();
}
BusyGuard PoolDocumentReportHost::holdBusy() {
  return document_.holdBusy();
}
