#pragma once

#include "base/TypedSort.h"
#include "ui/controls/lists/ListboxBase.h"

#include <QPointer>

#include <functional>

#include <QLineEdit>

// A list box whose cells are edited in place: per-column editing and key rules, an edit mode
// in which one click opens a cell, and Tab, arrow, Return and Enter navigation between cells.
class EditListbox : public ListboxBase {
  Q_OBJECT
public:
  explicit EditListbox(QWidget *parent = nullptr);

  int col = 0;
  int currRow = 0;
  bool editMode = false;
  // The host's own focus flag; the list box neither reads nor sets it. (Named apart from
  // QWidget::hasFocus, which it would otherwise hide.)
  bool hasFocusFlag = false;
  bool OrderHasChanged = false;
  bool UseArrows = false;
  QList<int> ColType;
  QList<bool> ColumnIsEditable;
  QList<bool> ColumnIsNumber;
  QList<int> ColumnTieBreaker;
  QList<bool> NumberIsDecimal;

  // Shows a plain message ("Error in Editable Columns"); a message box by default.
  std::function<void(const QString &)> showMessage;

  void Initialize() { UpdateColumnCount(); }
  void UpdateColumnCount();
  void SetDefaults(int first, int last);
  void EditableColumns(const QString &list, bool editable);
  void EnterEditMode();
  void EnterEditMode(int row, int column);
  void ExitEditMode();
  void GotoNextRightCell(int row, int column);
  void GotoNextLeftCell(int row, int column);
  bool ProcessKey(int row, int column, const QString &key, int keyCode);
  void IncreaseFontSize() { stepFontSize(1); }
  void DecreaseFontSize() { stepFontSize(-1); }

  // The toolkit's events as the list box handles them (the widget's own events call these).
  void handleCellClick(int row, int column);
  void handleDoubleClick();
  // A key typed into the open cell: true when the list box used it up.
  bool handleCellKeyDown(int row, int column, const QString &key);
  bool Event_CompareRows(int row1, int row2, int column, int &result) const;

  QLineEdit *ActiveCell() const { return m_activeCell; }
  bool editable(int column) const {
    return column >= 0 && column < ColumnIsEditable.size() && ColumnIsEditable[column];
  }

signals:
  void DoubleClick();
  // The text of the open cell changed as the user typed; the model takes it when editing ends.
  void CellTextChange(int row, int column);

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  QList<int> sortOrder(int column, bool ascending) override;

private:
  friend class EditListboxDelegate;
  void openCell(int row, int column);
  void closeCell();
  void selectCellText();
  void stepFontSize(int step);
  TypedSort::Columns typedColumns() const { return {ColType, ColumnTieBreaker}; }

  QPointer<QLineEdit> m_activeCell;
};
