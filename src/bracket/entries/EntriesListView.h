#pragma once

#include "ui/controls/lists/TypeAhead.h"

#include <QList>
#include <QTableView>

class EntriesListModel;

// The entries list's table: several rows selectable at once, no heading, the QuikPik mark,
// the hidden pool index and the name. Typing selects by name; Shift+Control+click shows or
// hides the pool index column.
class EntriesListView : public QTableView {
  Q_OBJECT
public:
  static constexpr int kMarkWidth = 12;
  static constexpr int kShownIndexWidth = 30;
  static constexpr int kRowHeight = 16;

  explicit EntriesListView(QWidget *parent = nullptr);

  void setEntriesModel(EntriesListModel *model);
  EntriesListModel *entriesModel() const { return model_; }

  // The selected rows, ascending; the first of them is the chosen row (-1 for none).
  QList<int> selectedRows() const;
  int firstSelectedRow() const;
  // Selects exactly these rows (none for an empty list) and makes the first one current.
  void selectRows(const QList<int> &rows);
  // Adds a row to the selection, keeping the rows selected before.
  void addRowToSelection(int row);
  bool indexColumnShown() const;

signals:
  // The selection changed, by the user or by code.
  void selectionChangedByAnyone();

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
  EntriesListModel *model_ = nullptr;
  TypeAhead typeAhead_;
};
