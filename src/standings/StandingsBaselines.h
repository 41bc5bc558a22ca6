#pragma once

#include "model/EntryClass.h"

#include <QList>
#include <QString>
#include <QStringList>

class FileClass;

// The pool settings that the baselines read and write.
class BaselineStore {
public:
  virtual ~BaselineStore() = default;
  virtual bool promptUserBaseline() const = 0; // "Prompt User Baseline", default true
  virtual void setPromptUserBaseline(bool on) = 0;
  virtual void storeBaselineList(const QStringList &labels) = 0; // "Baseline Listbox Contents"
};

// Those settings in a pool document's store.
class PoolBaselineStore : public BaselineStore {
public:
  explicit PoolBaselineStore(FileClass &store) : store_(store) {}
  bool promptUserBaseline() const override;
  void setPromptUserBaseline(bool on) override;
  void storeBaselineList(const QStringList &labels) override;
  // The baseline labels stored in the pool, oldest first.
  QStringList storedLabels() const;

private:
  FileClass &store_;
};

// Told around each change of the baselines' label list, so that a list view follows it row by
// row instead of being refilled.
class BaselineLabelsWatcher {
public:
  enum class Change { Append, Remove, Reset };
  virtual ~BaselineLabelsWatcher() = default;
  // `row` is the label appended or removed; nothing for a reset.
  virtual void labelsAboutToChange(Change change, int row) = 0;
  virtual void labelsChanged(Change change) = 0;
};

// Movement baselines: snapshots of every entry's place, one label per baseline in the window's
// list and one place text per baseline in every entry's `base` (element k for baseline k).
// The baselines window drives it; questions go through Feedback.
class StandingsBaselines {
public:
  StandingsBaselines(const EntryArray &entries, BaselineStore &store, QStringList labels = {});

  const QStringList &labels() const { return labels_; }
  void setWatcher(BaselineLabelsWatcher *watcher) { watcher_ = watcher; }
  // The window's message line.
  const QString &message() const { return message_; }

  // On opening: entries added after some baselines were taken get "--" for those; any other
  // disagreement between the entries and the list resets every baseline. False after a reset.
  bool checkOnOpen();
  // "Create Baseline": asks when the pool wants it, then ranks and records. True when taken.
  bool createBaseline(int teamsLeft);
  // "Delete": asks, then removes the given rows (0-based) from the list and from every entry.
  bool deleteBaselines(const QList<int> &rows);

  // Ranks the main and QuikPik entries and appends each entry's place. All or nothing: on a
  // failure no entry is changed and "ERROR: Problem Calculating Baselines" is shown.
  bool Set_Baseline();
  // Ranks one group (the QuikPiks when true, the others when false) and appends each of its
  // entries' place; the other group is left alone. Throws on a missing entry.
  void Set_Entry_Baselines(bool quikPiks);
  bool BracketsHaveSameBaselines() const;

  // Place texts of a group, in pool order: competition places among the group's entries that
  // are not bogus, equal scores sharing a place; "--" for a bogus entry.
  static QStringList rankGroup(const QList<double> &scores, const QList<bool> &bogus);
  static QString label(int teamsLeft) { return QString::number(teamsLeft) + QStringLiteral(" Teams Left"); }

private:
  void reset();
  // Changes labels_ between the watcher's two calls.
  template <typename Edit> void changeLabels(BaselineLabelsWatcher::Change change, int row, Edit edit);
  // Writes the place texts of one group into texts[index of each member].
  void groupPlaces(bool quikPiks, QStringList &texts) const;

  const EntryArray &entries_;
  BaselineStore &store_;
  QStringList labels_;
  QString message_;
  BaselineLabelsWatcher *watcher_ = nullptr;
};
