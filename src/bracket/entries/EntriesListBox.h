#pragma once

#include "model/EntryClass.h"

#include <QList>
#include <QWidget>

class EntriesListModel;
class EntriesListView;
class FileClass;
class PoolDocument;
class QCheckBox;
class QMenu;
class QPushButton;
template <typename T> struct Setting;
class cButton;

// The column at the left of the bracket page: the sort button with the count of listed
// entries, the entries list, the two show boxes and the add and remove buttons. Filters and
// sort are the pool's settings; the selection is kept by entry across rebuilds and sorts. The
// rows follow the document's entries: an added entry's row comes last, whatever the sort and
// filter, until the next rebuild.
class EntriesListBox : public QWidget {
  Q_OBJECT
public:
  // The rows of the sort button's menu; the first is only a heading.
  static const QStringList &sortMenuTexts();

  explicit EntriesListBox(QWidget *parent = nullptr);

  // Takes the pool's filter settings and lists its entries.
  void attach(PoolDocument &document);

  EntriesListView *eLb() const { return view_; }
  EntriesListModel *model() const { return model_; }
  QPushButton *bbSortBrackets() const { return sortButton_; }
  QMenu *sortMenu() const { return sortMenu_; }
  QCheckBox *cbShowMains() const { return showMains_; }
  QCheckBox *cbShowQPs() const { return showQPs_; }
  cButton *bAddEntry() const { return addButton_; }
  cButton *bDeleteEntry() const { return deleteButton_; }

  // Lists the pool's entries again in the stored sort, and selects again the entries that
  // were selected and are still listed.
  void PopulateListbox();
  // A sort menu row (1 to 3 choose a sort and mark the pool changed; 0 does nothing).
  void bbSortBrackets_Action(int menuRow);

  // ---- the selection, by row and by entry ----
  int chosenRow() const;
  // The pool index of the chosen row, -1 for none.
  int chosenIndex() const;
  // Pool indexes of the selected rows in row order, the results row left out.
  QList<int> selectedEntryIndexes() const;
  // Selects one row (-1: none); the selection change handling runs.
  void selectRow(int row);
  void selectPoolIndex(int poolIndex);
  // Adds a row to the selection, keeping the rows selected before.
  void addRowToSelection(int row);
  void setDeleteEnabled(bool on);

signals:
  void selectionChanged();
  void addClicked();
  void deleteClicked();

private:
  void showBox_Action(QCheckBox *box, const Setting<bool> &setting);
  void showCount();

  PoolDocument *doc_ = nullptr;
  EntriesListModel *model_ = nullptr;
  EntriesListView *view_ = nullptr;
  QPushButton *sortButton_ = nullptr;
  QMenu *sortMenu_ = nullptr;
  QCheckBox *showMains_ = nullptr;
  QCheckBox *showQPs_ = nullptr;
  cButton *addButton_ = nullptr;
  cButton *deleteButton_ = nullptr;
};
