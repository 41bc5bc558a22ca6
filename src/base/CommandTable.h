#pragma once

#include <QHash>
#include <QString>

#include <functional>

// Commands registered once by item name (menu items, toolbar items). Registering a name again
// replaces its handler, so a pane that lands takes over the command its window stood in for.
class CommandTable {
public:
  using Handler = std::function<void()>;

  void add(const QString &itemName, Handler handler);
  void remove(const QString &itemName) { handlers_.remove(itemName); }
  void clear() { handlers_.clear(); }
  bool contains(const QString &itemName) const { return handlers_.contains(itemName); }
  // Runs the command's handler; false when none is registered under the name.
  bool run(const QString &itemName) const;

private:
  QHash<QString, Handler> handlers_;
};
