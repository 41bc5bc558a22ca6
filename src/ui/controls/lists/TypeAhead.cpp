/*
 * Finds the row to select as the user types the start of its text. typeKey extends or restarts the
 * prefix by the time since the last key, then scans a sorted copy of the column and maps the hit
 * back to its row. Each new prefix empties that copy, so it is read afresh from the list.
 */
#include "ui/controls/lists/TypeAhead.h"

#include "base/TypedSort.h"

#include <QElapsedTimer>

#include <limits>

int TypeAhead::systemTicks() {
  static QElapsedTimer clock;
  if (!clock.isValid())
    clock.start();
  // 500 ms gives 30 ticks. Starting at 30 makes the first key begin a new prefix, as the last key
  // time starts at 0.
  return int((clock.elapsed() * 60 / 1000) % std::numeric_limits<int>::max()) + 30;
}

TypeAhead::TypeAhead(TickClock ticks) : m_ticks(std::move(ticks)) {}

bool TypeAhead::isTypeAheadKey(const QString &key, bool modifierHeld) {
  if (key.isEmpty() || modifierHeld)
    return false;
  const char16_t code = key.at(0).unicode();
  return code >= 32 && code < 127;
}

void TypeAhead::reset(const QString &key) {
  m_typeBuffer = key;
  m_lastTypeTime = m_ticks();
  m_cachedRows.clear();
  m_cachedRowIndices.clear();
}

int TypeAhead::typeKey(const QString &key, int rowCount, const CellText &text) {
  const int now = m_ticks();
  // Compared as a difference so that a clock near the Int32 edge cannot overflow.
  if (static_cast<long long>(now) < static_cast<long long>(m_lastTypeTime) + 30) {
    m_typeBuffer += key;
    m_lastTypeTime = now;
  } else {
    reset(key);
    m_lastTypeTime = now;
  }
  const int n = int(m_typeBuffer.size());
  if (m_cachedRows.size() != rowCount)
    rebuildCache(rowCount, text);
  // Takes the first text not below the prefix, so "b" among "apple" and "cherry" selects "cherry".
  // The result is -1 when every text sorts before it.
  for (int j = 0; j < m_cachedRows.size(); ++j) {
    const QString head = m_cachedRows[j].left(n);
    if (TypedSort::textCompare(head, m_typeBuffer) >= 0)
      return m_cachedRowIndices[j];
  }
  return -1;
}

void TypeAhead::rebuildCache(int rowCount, const CellText &text) {
  m_cachedRows.clear();
  m_cachedRowIndices.clear();
  m_cachedRows.reserve(rowCount);
  m_cachedRowIndices.reserve(rowCount);
  for (int i = 0; i < rowCount; ++i) {
    const QString s = text(i);
    // Binary search for the insertion place; on an empty cache hi is -1 and mid is 0. Both lists
    // insert at mid to stay parallel.
    int lo = 0, hi = int(m_cachedRows.size()) - 1, mid = hi / 2;
    while (lo <= hi) {
      const int c = TypedSort::textCompare(s, m_cachedRows[mid]);
      if (c < 0)
        hi = mid - 1;
      else if (c > 0)
        lo = mid + 1;
      else
        break;
      mid = lo + (hi - lo) / 2;
    }
    m_cachedRows.insert(mid, s);
    m_cachedRowIndices.insert(mid, i);
  }
}
