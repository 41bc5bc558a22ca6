#pragma once

#include "common/ScriptedFeedback.h"
#include "document/PoolDocument.h"
#include "reports/engine/PoolDocumentReportHost.h"
#include "reports/engine/ReportManager.h"
#include "reports/engine/ReportsPane.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A small generated pool in a document, scored, with the report engine over it: what the
// bracket pages and links read.
class BracketPoolTest : public ::testing::Test {
protected:
  explicit BracketPoolTest(int entries = 6, int resultsThroughRound = 1);

  // Frame, bracket template and style sheets small enough to read in a test.
  void useTinyTemplates(const QString &bracketTemplate);
  EntryClass &entry(int index) { return *doc.pool().poolEntries[index]; }
  EntryClass &results() { return entry(0); }
  FileClass &fc() { return *doc.fc(); }
  QString readFile(const QString &path) const;

  ScriptedFeedback feedback;
  PoolDocument doc;
  PoolDocumentReportHost host{doc};
  ReportsPaneState pane;
  ReportManager rc{host, pane};
  QTemporaryDir site;
};
