#pragma once

#include <QList>
#include <QString>

#include <functional>

// Type-to-select state of a list: a prefix typed within half a second (30 ticks) per key,
// matched against one column's texts kept sorted in a cache for the length of a prefix.
class TypeAhead {
public:
  using TickClock = std::function<int()>;
  using CellText = std::function<QString(int row)>;

  explicit TypeAhead(TickClock ticks);

  // A key the list did not pass on: extends or starts the prefix and answers the row to
  // select (-1 for none). `rowCount` and `text` read the list.
  int typeKey(const QString &key, int rowCount, const CellText &text);
  // A key passed on to the list (or dealt with by the host): the state restarts from it.
  void reset(const QString &key);
  // The program's tick clock (sixtieths of a second), the lists' default.
  static int systemTicks();
  // Printable ASCII typed without Option, Alt, Control or Command.
  static bool isTypeAheadKey(const QString &key, bool modifierHeld);

  const QString &buffer() const { return m_typeBuffer; }
  const QList<QString> &cachedRows() const { return m_cachedRows; }
  const QList<int> &cachedRowIndices() const { return m_cachedRowIndices; }

private:
  void rebuildCache(int rowCount, const CellText &text);

  TickClock m_ticks;
  QList<int> m_cachedRowIndices;
  QList<QString> m_cachedRows;
  int m_lastTypeTime = 0;
  QString m_typeBuffer;
};
