#pragma once

#include "base/CommandIds.h"
#include "bracket/entries/EntriesPage.h"
#include "document/EntryListing.h"
#include "document/PoolPane.h"

#include <QList>
#include <QStringList>

#include <memory>

class BracketCanvas;
class BracketEditor;
class BracketHost;
class EntriesListBox;
class EntriesListView;
class EntryCommands;
class PoolDocument;
class PoolWindow;
class QPushButton;
class QScrollArea;
class QSplitter;

// Page 0 of the main window: the entries list beside the bracket of the entry it selects.
// The bracket's state and edits are the BracketEditor's; this pane shows them, passes clicks
// and typing on, and answers the bracket's menu commands. The entry commands act on the
// list's selection through the page interface.
class ccBracketControl : public PoolPane, public EntriesPage, public EntryListing {
  Q_OBJECT
public:
  explicit ccBracketControl(QWidget *parent = nullptr);
  ~ccBracketControl() override;

  // ---- PoolPane ----
  void Initialize(PoolWindow &window) override;
  void SavePrefs() override;
  // The bracket's own commands ("Enter Results", "Lock Brackets", "Show Incorrect Picks",
  // "Clear Picks"), registered with the window by Initialize; true when the name is one.
  bool command(const QString &name);
  void enableMenuItems() override;
  void resetSplitter(int position) override;
  void ToggleHelpTags(bool on) override;
  // The tiebreaker field, the results upload, the entry fields' names, the marking of picks
  // and the pick colours follow the confirmed preferences.
  void preferencesChanged() override;

  // Binds the pane to a document (Initialize does this for its window's document).
  void attach(PoolDocument &document);
  // Draws the teams, First Four and layout anew (after the settings or the teams changed).
  void DrawTeamNames();
  // Lists the entries again ("The Results" first, then the entries the show boxes let
  // through in the stored sort); the entries selected before stay selected.
  void PopulateListbox();
  // Selects a row of the list (-1 none) as a click would.
  void selectRow(int row) override;
  // Lists the entries again and selects the rows of those after lastIndex; the first of them
  // is shown. Entries the list's filters leave out stay unselected.
  void Select_Last_Entries_Added(int lastIndex) override;
  // Pool indexes of the selected rows in row order, the results row left out.
  QList<int> selectedEntryIndexes() const;
  // Adds a blank entry, lists it last and shows it; returns its pool index.
  int AddEntryToPool(bool quikPik);

  BracketEditor *editor() const { return editor_.get(); }
  BracketCanvas *canvas() const { return canvas_; }
  EntriesListBox *entriesList() const override { return list_; }
  EntriesListView *eLb() const;
  EntryCommands *entryCommands() const { return entryCommands_; }
  QSplitter *SplitterBracket() const { return splitter_; }
  QScrollArea *scrollArea() const { return scroll_; }
  QPushButton *bbSortBrackets() const;

  // ---- EntryListing ----
  EntryListing *entryListing() override { return this; }
  QList<int> listedEntries(bool selectedOnly) const override;
  QList<int> selectedEntries() const override;
  void selectResultsRow() override;

  // ---- EntriesPage ----
  PoolDocument *pageDocument() const override { return doc_; }
  EntryRef shownEntry() const override;
  void showNoEntry() override;
  QString nameFieldText() const override;
  void focusNameField(bool selectAll) override;
  void bringForward() override;
  QWidget *dialogParent() override { return window(); }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void eLb_Change();
  void showEntryFields();
  void showScore();
  void fitScale();
  void bUploadResults_Action();
  void bbUpdate_Action();
  // One of the bracket's own commands: its item and what it does on the bracket page.
  struct OwnCommand {
    CommandId id;
    void (*run)(ccBracketControl &pane);
  };
  static const QList<OwnCommand> &ownCommands();
  void toggleSetting(CommandId item, void (BracketEditor::*toggle)());
  void EditClearAll();

  PoolDocument *doc_ = nullptr;
  PoolWindow *window_ = nullptr;
  std::unique_ptr<BracketHost> host_;
  std::unique_ptr<BracketEditor> editor_;
  QSplitter *splitter_ = nullptr;
  EntriesListBox *list_ = nullptr;
  EntryCommands *entryCommands_ = nullptr;
  QScrollArea *scroll_ = nullptr;
  BracketCanvas *canvas_ = nullptr;
  bool closing_ = false;
};
