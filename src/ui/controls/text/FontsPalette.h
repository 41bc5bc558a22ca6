#pragma once

#include <QPoint>

#include <functional>

class FontEditField;
class QAction;

// What the font edit field needs of the application's one floating Fonts palette. The rich
// text area provides the palette through setAccessor at start-up; until it does, none opens.
class FontsPalette {
public:
  virtual ~FontsPalette() = default;
  virtual void setTarget(FontEditField *field) = 0;
  virtual FontEditField *target() const = 0;
  // Shows the target's selection in the palette's controls.
  virtual void ResetMenus() = 0;
  virtual bool isPaletteVisible() const = 0;
  virtual void moveTo(const QPoint &screenTopLeft) = 0;
  virtual void Show() = 0;
  // Closes and discards the palette; the menu item reads "Show Fonts" again.
  virtual void Close() = 0;

  // The one palette, made and opened on first use (wTextEdit); null while no maker is set.
  static FontsPalette *get();
  // The palette while one is open, or null.
  static FontsPalette *current();
  // Replaces the maker of palettes; the maker's palette must call opened() and closed().
  static void setAccessor(std::function<FontsPalette *()> maker);
  // The Edit menu's "Show Fonts" item (EditShowFonts), made on first use unless registered.
  static QAction *showFontsAction();
  static void setShowFontsAction(QAction *action);
  static bool isOpen();

protected:
  // A palette reports its own opening and closing, which sets the menu item's text.
  static void opened(FontsPalette *palette);
  static void closed(FontsPalette *palette);
};
