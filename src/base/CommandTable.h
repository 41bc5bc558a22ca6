#pragma once

#include "base/CommandIds.h"

#include <QHash>
#include <QString>

#include <functional>
#include <initializer_list>

// Commands registered once by item name (menu items, toolbar items). Registering a name again
// replaces its row, so a pane that lands takes over the command its window stood in for.
class CommandTable {
public:
  using Handler = std::function<void()>;
  using Predicate = std::function<bool()>;

  // One command: what it does and, where its item follows the pool's state, when it may run.
  struct Row {
    CommandId id;
    Handler handler;
    Predicate enabledWhen = {};
  };

  void add(CommandId id, Handler handler) { add(Row{id, std::move(handler)}); }
  void add(Row row);
  void add(std::initializer_list<Row> rows);
  void remove(CommandId id) { rows_.remove(id); }
  void clear() { rows_.clear(); }
  bool contains(const QString &itemName) const { return rows_.contains(itemName); }
  // Runs the command's handler; false when none is registered under the name.
  bool run(const QString &itemName) const;
  // Hands every row that has an enabled-when its item name and the predicate's answer now.
  void applyEnabling(const std::function<void(const QString &itemName, bool enabled)> &apply) const;

private:
  QHash<QString, Row> rows_;
};
