#include "ui/window/MenuItems.h"

#include "ui/window/MenuBars.h"

namespace MenuItems {

// Nothing is cached: every call returns what the bar holds at that moment.
QAction *find(const QString &name) {
  return Menu::instance().findItem(name);
}

#define KESTROVA_DEFINE_MENU_ACCESSOR(name)                                                                  \
  QAction *name() {                                                                                          \
    return find(Cmd::name);                                                                                  \
  }
KESTROVA_MENU_ITEM_ACCESSORS(KESTROVA_DEFINE_MENU_ACCESSOR)
#undef KESTROVA_DEFINE_MENU_ACCESSOR

} // namespace MenuItems
