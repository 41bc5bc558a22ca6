#pragma once

#include "base/CommandIds.h"

#include <QHash>
#include <QKeyCombination>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QEvent;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QWidget;

enum class MenuItemKind { Normal, Quit, Preferences, ApplicationMenu };

// One row of a menu's item table.
struct MenuItemRow {
  CommandId submenu; // the submenu the item belongs to, or nullptr for the menu itself
  CommandId name;
  const char *caption;  // "-" makes a separator
  const char *shortcut; // "Cmd+Shift+S" notation, or ""
  bool autoEnable;
  MenuItemKind kind = MenuItemKind::Normal;
  bool isSubmenu = false;
};

// A menu bar built once and shared by every window that installs it: Linux has no
// application-wide bar, so each window's own QMenuBar shows these very menus and actions, and
// an item enabled, checked or retitled anywhere changes everywhere.
//
// The items' state follows events, never the opening of a menu: a disabled item's key does not
// fire, so an item left stale until a menu opens would refuse its key.
class SharedMenuBar : public QObject {
  Q_OBJECT
public:
  SharedMenuBar();
  ~SharedMenuBar() override;

  void installOn(QMenuBar *bar) const;
  const QList<QMenu *> &menus() const { return menus_; }
  // A menu among the bar's direct children.
  QMenu *menuNamed(const QString &name) const;
  // An item anywhere in the tree (menus, items, submenu items); nullptr when none.
  QAction *findItem(const QString &name) const;

  // Brings the items to their refreshed state: AutoEnable items enabled, the others disabled,
  // then the live items (recent files, windows) and, for the main bar, the front window's
  // enabling handler.
  void refresh();
  // A refresh once the current burst of changes is over: however many changes one turn of the
  // event loop brings, the items are set once, after the last of them. Focus moving and windows
  // activating ask for one by themselves; documents, panes and lists ask when what the items
  // read changes.
  void scheduleRefresh();

  // "Cmd+Option+M" to a key sequence text ("Ctrl+Alt+M"); a bare key gets Ctrl.
  static QString toKeySequenceText(const QString &shortcut);

signals:
  // Raised during refresh, after the AutoEnable pass, for items that keep their own state.
  void enableMenu();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void appendMenu(CommandId name, const char *caption, bool autoEnable);
  void appendItems(CommandId menuName, const MenuItemRow *rows, size_t count);

private:
  QAction *makeItem(const MenuItemRow &row, QMenu *parentMenu);
  // The bar is one of the window's own.
  bool showsIn(const QWidget &window) const;
  // The item of the bar, other than the editing ones, whose shortcut the key is, when the bar is
  // the one the widget's window shows; nullptr otherwise.
  const QAction *commandItemFor(const QWidget &widget, const QKeyEvent &key) const;
  // The item the key is the shortcut of, or nullptr.
  const QAction *itemForKey(const QKeyEvent &key) const;
  // The item and the submenus it is in are enabled.
  static bool canAct(const QAction &item);
  QList<QMenu *> menus_;
  QList<QAction *> tableItems_;
  bool refreshPending_ = false;
  // The key press whose shortcut override this bar took for an item that could not act.
  std::optional<QKeyCombination> refusedKey_;
};

// The main menu bar: File, Edit, View, Brackets, Reports, FTP, Window, Help.
class Menu : public SharedMenuBar {
  Q_OBJECT
public:
  // The one shared instance, built on the first call.
  static Menu &instance();
  static void releaseInstance();
  // The shared instance when it has been built (nothing is built by asking).
  static Menu *existing();

private:
  Menu();
  void FileMenu();
  void EditMenu();
  void ViewMenu();
  void UntitledMenu8();
  void ReportsMenu();
  void FTPMenu();
  void WindowMenu();
  void HelpMenu();
};

// The new-pool wizard's bar: File with Quit, and the standard Edit menu.
class MenuBar1 : public SharedMenuBar {
  Q_OBJECT
public:
  static MenuBar1 &instance();
  static void releaseInstance();

private:
  MenuBar1();
  void FileMenu();
  void EditMenu();
};

// Where chosen commands go: the front window first, then the handlers the application
// registered by item name.
namespace MenuRouter {
void addMenuHandler(CommandId id, std::function<void()> handler);
void clearMenuHandlers();
// Returns true when someone carried the command out.
bool dispatch(const QString &itemName);
// Quits as the Quit item does: one round (ui/window/QuitRound) closes the windows open now, front
// first. It waits on every window whose close asks or waits for its work to stop, whoever began
// that close, and goes on once the window has closed; a Cancel in the close of any window it has
// yet to close, or a window that refuses, ends it, and the windows left say so and why. A Quit
// while one is under way is the same Quit.
void quit();
// True while a Quit's round closes `window`: a close of it that is already asking is waited on,
// not refused.
bool quitCloses(const QWidget &window);
// Closes a document window as Quit closes each: while a box or dialog stands over it, its close
// refuses and says why; otherwise it closes, asking first where it must. True when it closed. A
// window that goes by its close's answer, or once its work has stopped, closes through here, so
// that a Quit that waits on it goes on.
bool closeWindow(QWidget &window);
// What a window tells the Quit or logout under way of its close: it waits (its question is up or
// comes, or its work stops first) and closes by itself later; it refused a close, saying why; the
// user kept it open (a Cancel, or a save that did not go through), saying why. `why` is a sentence
// that names the pool.
void closeWaits(const QWidget &window);
void closeRefused(const QWidget &window, const QString &why);
void closeKept(const QWidget &window, const QString &why);
// Menus belong to windows here: a program left without a window (its last pool closed while a
// dialog over no window was up, its first new-pool wizard cancelled) could not be quit, and would
// keep its memory and the single-instance socket. It ends in a later turn instead, unless a
// window came up by then (a pool a later start handed over opens first). Nothing ends once
// `context` is gone.
void endWhenNoWindowIsLeft(QObject *context);
// Asks now, and applies each answer as it is given, what a Quit would ask of every window (each
// changed pool, each upload, send or transfer under way): a desktop logout's save request is
// answered before its handler returns. True when every window may go; false on a Cancel, which
// ends the asking, as the windows left say. It is a round as a Quit is, in place of one under way.
bool askBeforeLogout();
} // namespace MenuRouter
