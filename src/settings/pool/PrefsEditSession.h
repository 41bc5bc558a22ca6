#pragma once

#include "model/FileClass.h"

#include <QStringList>

#include <functional>

// The settings window edits a copy of the pool's store: what its pages and panes write lands
// in the copy, and only a confirmed window carries the changes into the pool. A cancelled
// window leaves the pool exactly as it was, and so does one confirmed with nothing changed:
// what the pages write of their own accord (a value in the form they write it, a default for a
// key the pool lacks, a number read and written back) is no edit.
class PrefsEditSession {
public:
  explicit PrefsEditSession(const FileClass &pool) : original_(pool), edit_(pool), untouched_(pool) {}

  FileClass &edit() { return edit_; }
  const FileClass &original() const { return original_; }

  // Takes what a confirmation with nothing changed would leave in the copy: `write` stores what
  // the pages show as the window's OK does. Only what differs from it is the user's edit.
  void takeUntouched(const std::function<void(FileClass &)> &write);
  // The keys the user's edits changed, added or dropped.
  QStringList edited() const;
  // Writes into the pool every key the user's edits added or changed and removes the keys they
  // dropped; keys the pool gained meanwhile from elsewhere stay. Returns the keys it changed.
  QStringList commit(FileClass &pool) const;

private:
  FileClass original_;
  FileClass edit_;
  FileClass untouched_;
};
