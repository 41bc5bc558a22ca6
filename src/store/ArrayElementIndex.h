#pragma once

#include <QHash>
#include <QList>
#include <QString>

class KeyValueMap;

// Which elements of a store's arrays have keys: for every base key K, the indexes i for which
// some key begins with K + "(" + i + ")" (an element's own key, or any key of its record).
// Built in one pass over the keys, so that arrays are sized by what a document really holds,
// not by the counts it states.
class ArrayElementIndex {
public:
  explicit ArrayElementIndex(const KeyValueMap &items);

  // The highest index up to `limit` whose element has a key; -1 when there is none.
  int highest(const QString &base, int limit) const;
  // How many of the elements 0 to `limit` have a key.
  int present(const QString &base, int limit) const;

private:
  void addKey(const QString &key);

  QHash<QString, QList<int>> indexes_; // sorted, each index once
  // The list the last key went to, while the index is built; an insertion into indexes_ may
  // move its values, and one happens only together with a change of base.
  QString lastBase_;
  QList<int> *lastIndexes_ = nullptr;
};
