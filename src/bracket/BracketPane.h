#pragma once

#include "mainwindow/PoolPane.h"

#include <QStringList>

#include <memory>

class BracketCanvas;
class BracketEditor;
class BracketHost;
class PoolDocument;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSplitter;

// Page 0 of the main window: the entries list beside the bracket of the entry it selects.
// The bracket's state and edits are the BracketEditor's; this pane shows them, passes clicks
// and typing on, and answers the bracket's menu commands.
class BracketPane : public PoolPane {
  Q_OBJECT
public:
  explicit BracketPane(QWidget *parent = nullptr);
  ~BracketPane() override;

  // ---- PoolPane ----
  void Initialize(MainWindow &window) override;
  void SavePrefs() override;
  // The bracket's own commands ("Enter Results", "Lock Brackets", "Show Incorrect Picks",
  // "Clear Picks"), registered with the window by Initialize; true when the name is one.
  bool command(const QString &name);
  static const QStringList &commandNames();
  void enableMenuItems() override;
  void resetSplitter(int position) override;
  void ToggleHelpTags(bool on) override;

  // Binds the pane to a document (Initialize does this for its window's document).
  void attach(PoolDocument &document);
  // Draws the teams, First Four and layout anew (after the settings or the teams changed).
  void DrawTeamNames();
  // Fills the entries list: "The Results", then every entry by name.
  void PopulateListbox();
  // Selects a row of the list (-1 none) as a click would.
  void selectRow(int row) override;
  // Pool indexes of the selected rows, in list order; the results row is left out.
  QList<int> selectedEntryIndexes() const;

  BracketEditor *editor() const { return editor_.get(); }
  BracketCanvas *canvas() const { return canvas_; }
  QListWidget *eLb() const { return list_; }
  QSplitter *SplitterBracket() const { return splitter_; }
  QScrollArea *scrollArea() const { return scroll_; }
  QPushButton *bbSortBrackets() const { return sortButton_; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void eLb_Change();
  void showEntryFields();
  void showScore();
  void fitScale();
  void bUploadResults_Action();
  void bbUpdate_Action();
  void toggleSetting(const char *item, void (BracketEditor::*toggle)());
  void EditClearAll();
  int rowOfIndex(int poolIndex) const;

  PoolDocument *doc_ = nullptr;
  MainWindow *window_ = nullptr;
  std::unique_ptr<BracketHost> host_;
  std::unique_ptr<BracketEditor> editor_;
  QSplitter *splitter_ = nullptr;
  QListWidget *list_ = nullptr;
  QPushButton *sortButton_ = nullptr;
  QScrollArea *scroll_ = nullptr;
  BracketCanvas *canvas_ = nullptr;
  int listRow_ = -1;
  bool closing_ = false;
};
