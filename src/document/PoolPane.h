#pragma once

#include "base/Feedback.h"

#include <QFrame>
#include <QString>

#include <optional>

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
  // The window is about to close, before the pool's own question: work of the pane that goes on
  // beside the user (mail being sent, an upload) would end with it. This is what the close must
  // ask about it now, or nothing. The window asks in a turn of its own, never inside the close
  // event itself (which the toolkit counts as closing whatever comes meanwhile), and waits for the
  // answer in no loop: while the question is up, the work may end, and the question with it.
  virtual std::optional<Question> closeQuestion() const { return std::nullopt; }
  // Acts on the user's answer to closeQuestion(); true keeps the window open. A pane that stops
  // its work closes the window itself once the work has stopped.
  virtual bool closeAnswered(int answer) {
    (void)answer;
    return false;
  }
  // Keeps the window open without asking: the work it was told to stop is stopping, and the window
  // closes once it has. Says so where the user looks.
  virtual bool closeWaits() { return false; }
  bool closeAsks() const { return closeQuestion().has_value(); }
  // Asks, waits for the answer and acts on it: true keeps the window open.
  bool CancelClose() {
    if (closeWaits())
      return true;
    const std::optional<Question> question = closeQuestion();
    if (!question)
      return false;
    int answer = Feedback::kCancel;
    {
      const ProgressOwner owner(this);
      answer = Feedback::instance().ask(*question);
    }
    return closeAnswered(answer);
  }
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
