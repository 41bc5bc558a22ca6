#include "base/CommandTable.h"

void CommandTable::add(Row row) {
  if (row.handler)
    rows_.insert(row.id, std::move(row));
  else
    rows_.remove(row.id);
}

void CommandTable::add(std::initializer_list<Row> rows) {
  for (const Row &row : rows)
    add(row);
}

bool CommandTable::run(const QString &itemName) const {
  const auto it = rows_.constFind(itemName);
  if (it == rows_.constEnd())
    return false;
  // A copy: the handler may replace or remove its own row while it runs.
  const Handler handler = it->handler;
  handler();
  return true;
}

void CommandTable::applyEnabling(const std::function<void(const QString &, bool)> &apply) const {
  // A copy: a predicate or the caller may register or replace rows on the way.
  const QHash<QString, Row> rows = rows_;
  for (auto it = rows.cbegin(); it != rows.cend(); ++it)
    if (it->enabledWhen)
      apply(it.key(), it->enabledWhen());
}
