#pragma once

#include <QString>

// A window that carries out menu commands by item name. The front window gets each chosen
// command first and passes it to its panes; what it leaves unhandled goes to the
// application-level handlers.
class MenuCommandTarget {
public:
  virtual ~MenuCommandTarget() = default;
  // True when the command was carried out.
  virtual bool menuCommand(const QString &itemName) = 0;
  // Enables the items this window can serve. The shared bar calls it on the window in front
  // whenever it refreshes: on activation, on focus moves and when the window asks for one.
  virtual void enableMenuItems() {}
};
