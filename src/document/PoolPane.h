#pragma once

#include <QFrame>
#include <QString>

class EntryListing;
class PoolWindow;
class WebUpload;

// What the main window asks of each pane on its pages. Until a pane's own subsystem provides
// it, the page holds an empty frame that implements this interface and does nothing, so the
// window's paths (opening, saving, menus) run the same before and after.
class PoolPane : public QFrame {
public:
  explicit PoolPane(QWidget *parent = nullptr) : QFrame(parent) {}
  // Called once when the window is realised, after the document has been read.
  virtual void Initialize(PoolWindow &) { initialized = true; }
  // Writes the pane's settings into the document store before a save.
  virtual void SavePrefs() {}
  // Enables the pane's own menu items at a menu update; a pane whose selection or state
  // changes what they may do asks its window for one (PoolWindow::updateMenuItems).
  virtual void enableMenuItems() {}
  // The View menu's reset moves the pane's splitter to this position.
  virtual void resetSplitter(int /*position*/) {}
  // The user confirmed new preferences: the pane shows what they now say.
  virtual void preferencesChanged() {}
  // Help tags on or off.
  virtual void ToggleHelpTags(bool) {}
  // Stops a running transfer (the FTP pane).
  virtual void AbortTransfer() {}
  // The window is about to close after the pool's own question: work of the pane that goes on
  // beside the user (mail being sent) would end with it. The pane asks, and ends that work when
  // told to; true keeps the window open.
  virtual bool CancelClose() { return false; }
  // Whether CancelClose would ask now. The window asks in a turn of its own, never inside the
  // close event itself, which the toolkit counts as closing whatever comes meanwhile.
  virtual bool closeAsks() const { return false; }
  // The pages' entry hooks: the reports pane selects a row, the manager refills its list.
  virtual void selectRow(int) {}
  // The bracket page selects the entries added after pool index lastIndex (an import's).
  virtual void Select_Last_Entries_Added(int /*lastIndex*/) {}
  virtual void Inactivate() {}
  virtual void DisplayChanged() {}
  // What the pane offers the other pages (the window hands it on); nullptr when it offers none.
  virtual EntryListing *entryListing() { return nullptr; }
  virtual WebUpload *webUpload() { return nullptr; }

  bool initialized = false;
};
