#include "ui/controls/text/FontsPalette.h"
#include "base/CommandIds.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>

namespace {

FontsPalette *g_palette = nullptr;
std::function<FontsPalette *()> g_maker;
QPointer<QAction> g_action;

} // namespace

FontsPalette *FontsPalette::get() {
  if (g_palette)
    return g_palette;
  // The rich text area installs the maker at start-up; before that there is no palette to open.
  if (!g_maker)
    return nullptr;
  FontsPalette *made = g_maker();
  if (made && !g_palette) // a maker that did not report its opening
    opened(made);
  return g_palette;
}

FontsPalette *FontsPalette::current() {
  return g_palette;
}

void FontsPalette::setAccessor(std::function<FontsPalette *()> maker) {
  g_maker = std::move(maker);
}

QAction *FontsPalette::showFontsAction() {
  if (!g_action) {
    g_action = new QAction(QStringLiteral("Show Fonts"), qApp);
    g_action->setObjectName(Cmd::EditShowFonts);
    g_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  }
  return g_action;
}

void FontsPalette::setShowFontsAction(QAction *action) {
  g_action = action;
}

bool FontsPalette::isOpen() {
  return showFontsAction()->text() != QLatin1String("Show Fonts");
}

void FontsPalette::opened(FontsPalette *palette) {
  g_palette = palette;
  palette->setTarget(nullptr);
  showFontsAction()->setText(QStringLiteral("Hide Fonts"));
}

void FontsPalette::closed(FontsPalette *palette) {
  if (g_palette == palette)
    g_palette = nullptr;
  showFontsAction()->setText(QStringLiteral("Show Fonts"));
}
