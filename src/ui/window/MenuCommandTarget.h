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
  // The menus are about to be used: enable the items this window can serve.
  virtual void enableMenuItems() {}
};
