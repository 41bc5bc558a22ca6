/*
 * Turns a store's keys into a sorted list of (base number, index) pairs that size and list queries
 * answer by binary search. The constructor feeds each key to addKey, which cuts it at every "("
 * and numbers the pieces through step, then sorts the pairs and removes duplicates. Queries cut
 * their base in the same way in find, and range picks out its pairs.
 */
#include "store/ArrayElementIndex.h"

#include "store/KeyValueMap.h"

#include <algorithm>
#include <climits>

qsizetype ArrayElementIndex::nextOpen(QStringView text, qsizetype from) {
  // Keys are short: a plain scan beats a general search's set-up.
  const auto it = std::find(text.cbegin() + from, text.cend(), u'(');
  return it == text.cend() ? qsizetype(-1) : qsizetype(it - text.cbegin());
}

// Gives 12 for "(12)" and 3 for "(3,0)", but -1 for "()", "(07)", "(x)" or an unclosed "(12".
int ArrayElementIndex::elementAt(QStringView key, qsizetype open) {
  qsizetype i = open + 1;
  qint64 value = 0;
  // Stopping once value passes INT_MAX keeps the 64-bit sum from overflowing, however many digits
  // follow.
  while (i < key.size() && key[i] >= u'0' && key[i] <= u'9' && value <= INT_MAX)
    value = value * 10 + (key[i++].unicode() - u'0');
  const qsizetype digits = i - open - 1;
  // A list box's cell keys name their row as "(row,column)".
  if (digits == 0 || i >= key.size() || (key[i] != u')' && key[i] != u',') || value > INT_MAX ||
      (digits > 1 && key[open + 1] == u'0'))
    return -1;
  return static_cast<int>(value);
}

ArrayElementIndex::ArrayElementIndex(const KeyValueMap &items) {
  items.forEach([this](const QString &key, const QString &) { addKey(key); });
  // Many keys of one record name the same element, hence the duplicates. unique removes only
  // neighbours, so the sort must come first.
  std::sort(elements_.begin(), elements_.end());
  elements_.erase(std::unique(elements_.begin(), elements_.end()), elements_.end());
}

int ArrayElementIndex::lookup(int parent, QStringView text) const {
  const auto it = steps_.constFind(Step{parent, text});
  return it == steps_.constEnd() ? -1 : *it;
}

int ArrayElementIndex::step(int parent, QStringView text) {
  // One hash lookup: a new step gets its number through the reference it was inserted with.
  const qsizetype before = steps_.size();
  // Numbers run from 0 in order of insertion: with 5 steps held, a new one becomes 5.
  int &number = steps_[Step{parent, text}];
  if (steps_.size() != before)
    number = static_cast<int>(before);
  return number;
}

// For that key, "Reports" becomes base 0 with element 2, and "(2) Fields" under it base 1 with
// element 0, if both are new. The tail "(0) Fields" is no base, as no "(" follows.
void ArrayElementIndex::addKey(const QString &key) {
  // A nested array's element ("Reports(2) Fields(0) Fields") counts for both arrays.
  const QStringView view(key);
  const qsizetype stepsBefore = steps_.size();
  int base = -1;
  qsizetype from = 0;
  for (qsizetype open = nextOpen(view, 0); open >= 0; open = nextOpen(view, open + 1)) {
    base = step(base, view.sliced(from, open - from));
    from = open;
    const int element = elementAt(view, open);
    if (element >= 0)
      elements_.push_back(Element{base, element});
  }
  // New steps point into the key: keep it (a shared copy) for as long as they live.
  if (steps_.size() != stepsBefore)
    keys_.append(key);
}

int ArrayElementIndex::find(QStringView base) const {
  int number = -1;
  qsizetype from = 0;
  for (qsizetype open = nextOpen(base, 0); open >= 0; open = nextOpen(base, open + 1)) {
    number = lookup(number, base.sliced(from, open - from));
    if (number < 0)
      return -1;
    from = open;
  }
  // Unlike a key, a base ends where the next "(" would stand, so its last piece is looked up too.
  return lookup(number, base.sliced(from));
}

std::pair<const ArrayElementIndex::Element *, const ArrayElementIndex::Element *>
ArrayElementIndex::range(const QString &base, int limit) const {
  const int number = find(base);
  const Element *begin = elements_.data();
  const Element *end = begin + elements_.size();
  if (number < 0 || limit < 0)
    return {end, end};
  // The limit is included: for indexes 0, 3 and 7 and a limit of 5, the range holds 0 and 3.
  return {std::lower_bound(begin, end, Element{number, 0}),
          std::upper_bound(begin, end, Element{number, limit})};
}

int ArrayElementIndex::highest(const QString &base, int limit) const {
  const auto [first, last] = range(base, limit);
  return first == last ? -1 : (last - 1)->index;
}

int ArrayElementIndex::present(const QString &base, int limit) const {
  const auto [first, last] = range(base, limit);
  // Counts distinct elements only because the constructor removed duplicates.
  return static_cast<int>(last - first);
}

QList<int> ArrayElementIndex::indexes(const QString &base, int limit) const {
  const auto [first, last] = range(base, limit);
  QList<int> out;
  out.reserve(last - first);
  for (const Element *e = first; e != last; ++e)
    out.append(e->index);
  return out;
}

// Walks all steps at each call; a piece shared by several keys under the same parent counts once.
qsizetype ArrayElementIndex::stepCharacters() const {
  qsizetype characters = 0;
  for (auto it = steps_.keyBegin(); it != steps_.keyEnd(); ++it)
    characters += it->text.size();
  return characters;
}
