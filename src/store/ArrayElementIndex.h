#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

class KeyValueMap;

// Which elements of a store's arrays have keys: for every base key K, the indexes i for which
// some key begins with K + "(" + i + ")" (an element's own key, or any key of its record) or
// K + "(" + i + "," (a list box's cell in row i).
// Built in one pass over the keys, so that arrays are sized by what a document really holds,
// not by the counts it states.
//
// A key names as many bases as it holds parentheses, each base the one before it plus the text
// up to the next "(". Bases are kept as such steps, each holding only its own text, so a key
// nesting thousands of elements costs space and time in proportion to its length.
class ArrayElementIndex {
public:
  explicit ArrayElementIndex(const KeyValueMap &items);

  // The highest index up to `limit` whose element has a key; -1 when there is none.
  int highest(const QString &base, int limit) const;
  // How many of the elements 0 to `limit` have a key.
  int present(const QString &base, int limit) const;
  // The indexes 0 to `limit` whose elements have keys, in increasing order.
  QList<int> indexes(const QString &base, int limit) const;
  // A base's number, or -1 when no key has it.
  int baseNumber(const QString &base) const { return find(base); }
  // Calls f(base number, index) for each element the key names, outermost first; the key is
  // looked up, not added, so a key the index was not built from may stop short.
  template <typename F> void forEachElement(QStringView key, F &&f) const {
    int base = -1;
    qsizetype from = 0;
    for (qsizetype open = nextOpen(key, 0); open >= 0; open = nextOpen(key, open + 1)) {
      base = lookup(base, key.sliced(from, open - from));
      if (base < 0)
        return;
      from = open;
      const int element = elementAt(key, open);
      if (element >= 0)
        f(base, element);
    }
  }

  // How many bases and element indexes the index holds: what it costs, in proportion to the
  // keys it was built from.
  qsizetype baseCount() const { return steps_.size(); }
  qsizetype elementCount() const { return static_cast<qsizetype>(elements_.size()); }
  // The characters of all steps, each hashed and compared when a key or a base is looked up.
  qsizetype stepCharacters() const;

private:
  // One base: the base it extends (-1 for none) and the text it adds, a view into a key held
  // in keys_.
  struct Step {
    int parent;
    QStringView text;
    bool operator==(const Step &other) const { return parent == other.parent && text == other.text; }
  };
  friend size_t qHash(const Step &step, size_t seed) { return qHashMulti(seed, step.parent, step.text); }
  struct Element {
    int base;
    int index;
    auto operator<=>(const Element &) const = default;
  };

  // The position of the next "(" from `from`, or -1.
  static qsizetype nextOpen(QStringView text, qsizetype from);
  // The element index written at `open` (decimal without leading zeros, closed by ")" or ","),
  // or -1.
  static int elementAt(QStringView key, qsizetype open);
  void addKey(const QString &key);
  // The base a step leads to, or -1 when no key takes it.
  int lookup(int parent, QStringView text) const;
  // The base a step leads to, made when it is new.
  int step(int parent, QStringView text);
  // The base's number, or -1 when no key has it.
  int find(QStringView base) const;
  // The indexes of a base up to `limit`, as a range of elements_.
  std::pair<const Element *, const Element *> range(const QString &base, int limit) const;

  QList<QString> keys_; // the keys the steps' texts point into (shared, not copied)
  QHash<Step, int> steps_;
  std::vector<Element> elements_; // sorted, each once
};
