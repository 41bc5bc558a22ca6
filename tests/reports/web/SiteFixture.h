#pragma once

#include "common/ScriptedFeedback.h"
#include "document/PoolDocument.h"
#include "reports/engine/PoolDocumentReportHost.h"
#include "reports/engine/ReportManager.h"
#include "reports/engine/ReportsPane.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>

// A pool document with a small set of reports over tiny templates, without a window:
// 0 "Standings" (3 rows), 1 "What If" with sub-reports 0 and 1, 2 "Notes" (custom text),
// 3 a link, 4 "Empty" (a table without rows), 5 to 7 unpublished, 8 the tournament results.
class SiteTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // The report template: every place the report pages fill, once.
  static QString tinyTemplate();
  QString read(const QString &name) const;
  QStringList siteFiles() const;
  void setTicked(int report, bool ticked);

  ScriptedFeedback feedback;
  PoolDocument doc;
  PoolDocumentReportHost host{doc};
  ReportsPaneState pane;
  ReportManager rc{host, pane};
  QTemporaryDir site;
  QLocale savedLocale;
};
