#pragma once

#include "base/CommandIds.h"

#include <QString>

class QAction;

// The menus and items of the shared bars, each reachable by its id. Each accessor returns the
// live item of the shared main bar (its enabled state, check mark, caption and children are the
// bar's own), or nullptr when the bar lacks it.
#define KESTROVA_MENU_ITEM_ACCESSORS(X) KESTROVA_MENUS(X) KESTROVA_MENU_COMMANDS(X)

// In a namespace so that a pane's own handler of the same name never hides the accessor.
namespace MenuItems {
// The one lookup behind every accessor: the whole tree of the application's bar.
QAction *find(const QString &name);

#define KESTROVA_DECLARE_MENU_ACCESSOR(name) QAction *name();
KESTROVA_MENU_ITEM_ACCESSORS(KESTROVA_DECLARE_MENU_ACCESSOR)
#undef KESTROVA_DECLARE_MENU_ACCESSOR
} // namespace MenuItems
