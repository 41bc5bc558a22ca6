#include "store/ArrayElementIndex.h"

#include "store/KeyValueMap.h"

#include <algorithm>
#include <climits>

ArrayElementIndex::ArrayElementIndex(const KeyValueMap &items) {
  items.forEach([this](const QString &key, const QString &) { addKey(key); });
  lastIndexes_ = nullptr;
  for (QList<int> &indexes : indexes_) {
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  }
}

void ArrayElementIndex::addKey(const QString &key) {
  // Element keys write the index in decimal without leading zeros; a nested array's element
  // ("Reports(2) Fields(0) Fields") counts for both arrays.
  // Keys are short: a plain scan for the parentheses beats a general search's set-up.
  const auto nextOpen = [&key](qsizetype from) {
    const auto it = std::find(key.cbegin() + from, key.cend(), u'(');
    return it == key.cend() ? qsizetype(-1) : qsizetype(it - key.cbegin());
  };
  for (qsizetype open = nextOpen(0); open >= 0; open = nextOpen(open + 1)) {
    qsizetype i = open + 1;
    qint64 value = 0;
    while (i < key.size() && key[i] >= u'0' && key[i] <= u'9' && value <= INT_MAX)
      value = value * 10 + (key[i++].unicode() - u'0');
    const qsizetype digits = i - open - 1;
    if (digits == 0 || i >= key.size() || key[i] != u')' || value > INT_MAX ||
        (digits > 1 && key[open + 1] == u'0'))
      continue;
    // Keys of one array mostly follow one another: the last base is found without a copy
    // of the key or a hash lookup.
    const QStringView base = QStringView(key).left(open);
    if (!lastIndexes_ || base != lastBase_) {
      lastBase_ = base.toString();
      lastIndexes_ = &indexes_[lastBase_];
    }
    lastIndexes_->append(static_cast<int>(value));
  }
}

int ArrayElementIndex::highest(const QString &base, int limit) const {
  const auto it = indexes_.constFind(base);
  if (it == indexes_.constEnd())
    return -1;
  const auto end = std::upper_bound(it->cbegin(), it->cend(), limit);
  return end == it->cbegin() ? -1 : *(end - 1);
}

int ArrayElementIndex::present(const QString &base, int limit) const {
  const auto it = indexes_.constFind(base);
  if (it == indexes_.constEnd())
    return 0;
  return static_cast<int>(std::upper_bound(it->cbegin(), it->cend(), limit) - it->cbegin());
}
