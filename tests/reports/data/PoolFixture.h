#pragma once

#include "ReportTables.h"
#include "common/ScriptedFeedback.h"

#include "document/PoolDocument.h"
#include "sample/PoolGenerator.h"

// A generated pool loaded into a document and scored on points per round, with the report tables
// beside it.
struct PoolFixture {
  explicit PoolFixture(int entries, int resultsThroughRound, quint32 seed = 11);

  // A fresh snapshot of every entry's picks and scores, to compare before and after.
  QStringList scoreState() const;

  ScriptedFeedback feedback;
  PoolDocument doc;
  ReportTables rc;
};
