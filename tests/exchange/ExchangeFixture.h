#pragma once

#include "common/ScriptedFeedback.h"
#include "document/PoolDocument.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

// The text files' field separator.
inline const QString kTab = QStringLiteral("\t");

// An open generated pool with named entry fields, for the import and export tests.
class ExchangeFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  EntryClass &entry(int index) { return *doc.poolEntries()[index]; }
  int entryCount() const { return static_cast<int>(doc.pool().poolEntries.size()) - 1; }
  int nextId() const { return doc.fc()->GetInteger(QStringLiteral("Next ID"), -1); }
  // The fields an exchange file carries, IDs and scores aside; picks without their sign.
  static QString carried(const EntryClass &entry);

  QTemporaryDir dir;
  ScriptedFeedback feedback;
  std::unique_ptr<FileClass> prefs;
  PoolDocument doc;
};
