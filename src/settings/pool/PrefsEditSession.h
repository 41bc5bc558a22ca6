#pragma once

#include "model/FileClass.h"

#include <QStringList>

// The settings window edits a copy of the pool's store: what its pages and panes write lands
// in the copy, and only a confirmed window carries the changes into the pool. A cancelled
// window leaves the pool exactly as it was.
class PrefsEditSession {
public:
  explicit PrefsEditSession(const FileClass &pool) : original_(pool), edit_(pool) {}

  FileClass &edit() { return edit_; }
  const FileClass &original() const { return original_; }

  // Writes into the pool every key the copy added or changed and removes the keys the copy
  // dropped since the session began; keys the pool gained meanwhile from elsewhere stay.
  // Returns the keys it changed.
  QStringList commit(FileClass &pool) const;

private:
  FileClass original_;
  FileClass edit_;
};
