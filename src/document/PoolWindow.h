#pragma once

#include "base/CommandTable.h"

#include <QString>

#include <functional>

class EntryListing;
class PoolDocument;
class QWidget;
class WebUpload;

// What a pane, a page, a dialog or a command file sees of the window its pool is shown in.
// The main window implements it; nothing below the main window knows more of it than this.
class PoolWindow {
public:
  // The pages of the page panel, in its order.
  enum Page { kBracketPage, kReportsPage, kManagerPage, kImportPage, kWebFormPage, kFtpPage };

  virtual ~PoolWindow() = default;

  virtual PoolDocument &document() = 0;
  // The window itself, for what stands over it: dialogs, progress windows, file choosers.
  virtual QWidget &widget() = 0;

  // ---- commands ----
  // Menu and toolbar commands by item name. A name registered again replaces the earlier
  // row, so a pane's own handler replaces the window's stand-in.
  virtual void addCommand(CommandTable::Row row) = 0;
  void addCommand(CommandId id, std::function<void()> handler) { addCommand({id, std::move(handler)}); }
  // Runs a registered command as its menu item would; false when none is registered.
  virtual bool runCommand(const QString &itemName) = 0;
  // A pane's selection or state changed what its menu items may do. The items (and every
  // pane's enableMenuItems()) are set once the current burst of changes is over.
  virtual void updateMenuItems() = 0;

  // ---- pages ----
  virtual int currentPage() const = 0;
  virtual void GoToPanel(int page) = 0;
  void GotoBracket() { GoToPanel(kBracketPage); }
  // The bracket page selects the entries added after pool index lastIndex (an import's).
  virtual void selectEntriesAddedAfter(int lastIndex) = 0;

  // ---- busy guard and status line ----
  // Says on the status line why a command was refused while the pool is busy.
  virtual void tellBusy(const QString &refused) = 0;
  // A word on the status line; an empty text clears it.
  virtual void showStatus(const QString &text) = 0;

  // ---- network ----
  // Asks for the connection settings on first use; false when the user gave up.
  virtual bool CheckHTTPSettings() = 0;
  // The online database account window; true when the account was saved.
  virtual bool SetDatabaseSettings() = 0;
  // The account window of the online-database pane (true: saved).
  std::function<bool()> databaseSettingsDialog;

  // The window and its panes follow the preferences the user has just confirmed.
  virtual void preferencesChanged() = 0;

  // ---- what one page offers the others; nullptr while the page's pane has not landed ----
  virtual EntryListing *entryListing() = 0;
  virtual WebUpload *webUpload() = 0;
};
