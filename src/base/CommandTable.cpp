#include "base/CommandTable.h"

void CommandTable::add(const QString &itemName, Handler handler) {
  if (handler)
    handlers_.insert(itemName, std::move(handler));
  else
    handlers_.remove(itemName);
}

bool CommandTable::run(const QString &itemName) const {
  const auto it = handlers_.constFind(itemName);
  if (it == handlers_.constEnd())
    return false;
  // A copy: the handler may replace or remove its own entry while it runs.
  const Handler handler = it.value();
  handler();
  return true;
}
