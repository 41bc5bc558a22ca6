/*
 * Runs in-place editing on top of the base list. A click selects the row and, in edit mode, opens
 * the cell; the delegate then creates the line edit and records it as the active cell. Keys typed
 * there come back through the delegate's event filter, which lets the list move to another cell,
 * drop the key or leave it to the editor. Closing a cell is what writes its text to the model. The
 * per-column lists must be sized by UpdateColumnCount after the column count changes, as a column
 * beyond them counts as not editable.
 */
#include "ui/controls/lists/EditListbox.h"

#include "base/PixelMath.h"
#include "ui/controls/KeyText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyledItemDelegate>

// Hands the keys of an open cell to the list box before the editor or the delegate sees them.
class EditListboxDelegate : public QStyledItemDelegate {
public:
  explicit EditListboxDelegate(EditListbox *list) : QStyledItemDelegate(list), m_list(list) {}

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override {
    // For text cells Qt's default editor is a QLineEdit; an editor of another class gets no
    // tracking and no key rules.
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
      // The event filter is given only the editor object, so the cell's position travels with it
      // as properties.
      line->setProperty("cellRow", index.row());
      line->setProperty("cellColumn", index.column());
      m_list->m_activeCell = line;
      EditListbox *list = m_list;
      QObject::connect(
          line, &QLineEdit::textEdited, list,
          [list, row = index.row(), column = index.column()] { emit list->CellTextChange(row, column); });
    }
    return editor;
  }

protected:
  bool eventFilter(QObject *object, QEvent *event) override {
    if (event->type() == QEvent::KeyPress) {
      auto *line = qobject_cast<QLineEdit *>(object);
      if (line) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // True here drops the key: neither the editor nor the base delegate sees it.
        if (m_list->handleCellKeyDown(line->property("cellRow").toInt(), line->property("cellColumn").toInt(),
                                      KeyText::of(key)))
          return true;
        // Tab and Return are the list box's; the delegate must not act on them as well.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
          return false;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

private:
  EditListbox *m_list;
};

EditListbox::EditListbox(QWidget *parent) : ListboxBase(parent) {
  setItemDelegate(new EditListboxDelegate(this));
  // The model allows editing everywhere because the view refuses to edit an item without that
  // flag. The per-column rule is applied by editable() before a cell is opened.
  listModel()->setEditableColumnTest([](int) { return true; });
  showMessage = [this](const QString &text) {
    QMessageBox::information(this, QString(), text, QMessageBox::Ok);
  };
  // Losing the selected row also ends edit mode, so the next click only selects.
  connect(this, &ListboxBase::Change, this, [this] {
    if (ListIndex() == -1)
      editMode = false;
  });
}

// Existing columns keep their settings and only new ones get defaults: going from 3 to 5 columns
// calls SetDefaults(3, 4). Shrinking just cuts the lists.
void EditListbox::UpdateColumnCount() {
  const int first = int(ColumnIsEditable.size());
  const int count = ColumnCount();
  ColumnIsEditable.resize(count, false);
  ColumnIsNumber.resize(count, false);
  ColType.resize(count, 0);
  ColumnTieBreaker.resize(count, 0);
  NumberIsDecimal.resize(count, false);
  if (first <= count - 1)
    SetDefaults(first, count - 1);
}

// A last of -1 means through the final column. ColType and ColumnTieBreaker are left as they are.
void EditListbox::SetDefaults(int first, int last) {
  if (last == -1)
    last = ColumnCount() - 1;
  for (int c = std::max(first, 0); c <= last && c < ColumnIsEditable.size(); ++c) {
    ColumnIsEditable[c] = true;
    ColumnIsNumber[c] = false;
    NumberIsDecimal[c] = false;
  }
}

// Columns not listed get the opposite setting: "0,2" with editable true on four columns leaves 1
// and 3 locked. A negative number stops the work with a message, but the reset and the items
// before it stay applied; numbers past the last column are skipped.
void EditListbox::EditableColumns(const QString &list, bool editable) {
  const QStringList items = list.split(QLatin1Char(','));
  for (int c = int(ColumnIsEditable.size()) - 1; c >= 0; --c)
    ColumnIsEditable[c] = !editable;
  for (const QString &item : items) {
    const int column = PixelMath::toInt(TypedSort::leadingNumber(item));
    if (column < 0) {
      if (showMessage)
        showMessage(QStringLiteral("Error in Editable Columns"));
      return;
    }
    if (column <= ColumnCount() - 1 && column < ColumnIsEditable.size())
      ColumnIsEditable[column] = editable;
  }
}

void EditListbox::selectCellText() {
  if (m_activeCell)
    m_activeCell->selectAll();
}

void EditListbox::closeCell() {
  if (QLineEdit *editor = m_activeCell) {
    // Cleared before the commit, since the commit can run slots on dataChanged; a nested closeCell
    // then finds nothing to close.
    m_activeCell = nullptr;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

// A position outside the list leaves the open cell untouched.
void EditListbox::openCell(int row, int column) {
  if (row < 0 || row >= ListCount() || column < 0 || column >= ColumnCount())
    return;
  // The old cell must be closed first: this saves its text, and the view will not start an edit
  // while another is in progress.
  closeCell();
  const QModelIndex i = listModel()->index(row, column);
  setCurrentIndex(i);
  // AllEditTriggers forces the edit despite the base class's NoEditTriggers. The editor is created
  // during this call, so callers can select its text straight afterwards.
  edit(i, QAbstractItemView::AllEditTriggers, nullptr);
}

void EditListbox::EnterEditMode() {
  if (!editable(col) || ListIndex() < 0)
    return;
  editMode = true;
  openCell(ListIndex(), col);
  selectCellText();
}

void EditListbox::EnterEditMode(int row, int column) {
  if (!editable(column))
    return;
  editMode = true;
  openCell(row, column);
  selectCellText();
}

void EditListbox::ExitEditMode() {
  closeCell();
  setFocus();
  editMode = false;
  setListIndex(ListIndex());
}

void EditListbox::handleCellClick(int row, int column) {
  if (column < 0 || column >= ColumnCount())
    return;
  // Recorded even when no cell opens, because EnterEditMode() without arguments starts from col.
  col = column;
  currRow = row;
  if (editMode && editable(column)) {
    openCell(row, column);
    selectCellText();
  } else {
    closeCell(); // the list takes the click, as the focus leaves an open cell
    editMode = false;
  }
}

void EditListbox::handleDoubleClick() {
  EnterEditMode();
  emit DoubleClick();
}

void EditListbox::mousePressEvent(QMouseEvent *event) {
  const QModelIndex i = indexAt(event->position().toPoint());
  if (!i.isValid()) {
    ListboxBase::mousePressEvent(event);
    return;
  }
  // The row is selected before the click is handled, so Change listeners run ahead of any cell
  // opening.
  selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  handleCellClick(i.row(), i.column());
}

// The first press of the double click has already set the row and col that EnterEditMode() uses.
void EditListbox::mouseDoubleClickEvent(QMouseEvent *) {
  handleDoubleClick();
}

bool EditListbox::handleCellKeyDown(int row, int column, const QString &key) {
  const int code = KeyText::code(key);
  const bool shift = QApplication::keyboardModifiers() & Qt::ShiftModifier;
  switch (code) {
  case 9:
    if (shift)
      GotoNextLeftCell(row, column - 1);
    else
      GotoNextRightCell(row, column + 1);
    selectCellText();
    return true;
  // Codes 28 and 29 are left and right. Without UseArrows they go back to the editor to move its
  // cursor.
  case 29:
  case 28:
    if (!UseArrows)
      return false;
    if (code == 29)
      GotoNextRightCell(row, column + 1);
    else
      GotoNextLeftCell(row, column - 1);
    selectCellText();
    return true;
  // Codes 30 and 31 are up and down and wrap around: with five rows, up from row 0 opens row 4.
  case 30:
    openCell(row == 0 ? ListCount() - 1 : row - 1, column);
    selectCellText();
    return true;
  case 31:
    openCell(row >= ListCount() - 1 ? 0 : row + 1, column);
    selectCellText();
    return true;
  case 3:
  case 13:
    closeCell();
    setFocus();
    editMode = false;
    setListIndex(row);
    selectCellText();
    return true;
  default:
    return ProcessKey(row, column, key, code);
  }
}

// Returns true to drop the key and false to let the editor have it. Control codes pass first, so
// erasing works in every column. The ColType rules for 6 and 3 come before the number rule; type 3
// takes only unaccented letters, and a number column takes digits plus a point where
// NumberIsDecimal is set.
bool EditListbox::ProcessKey(int row, int column, const QString &key, int keyCode) {
  if (keyCode < 32 || keyCode == 127)
    return false;
  const int type = column >= 0 && column < ColType.size() ? ColType[column] : 0;
  if (type == 6 && Cell(row, column).endsWith(QLatin1Char('.')))
    return !(key == QLatin1String("0") || key == QLatin1String("1") || key == QLatin1String("2"));
  if (type == 3) {
    const QChar c = key.isEmpty() ? QChar() : key.at(0);
    const bool letter = key.size() == 1 && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'));
    return !letter;
  }
  if (column >= 0 && column < ColumnIsNumber.size() && ColumnIsNumber[column]) {
    const QChar c = key.isEmpty() ? QChar() : key.at(0);
    if (key.size() == 1 && c >= u'0' && c <= u'9')
      return false;
    if (key == QLatin1String(".") && column < NumberIsDecimal.size() && NumberIsDecimal[column])
      return false;
    return true;
  }
  return false;
}

// The caller passes the column after the current one. The search wraps within the same row: with
// four columns of which 1 and 3 are editable, Tab from 3 tries 4 as 0, then opens 1. The try limit
// ends the loop when no column qualifies, and the current cell then stays open.
void EditListbox::GotoNextRightCell(int row, int column) {
  const int count = ColumnCount();
  for (int tried = 0; tried <= count; ++tried, ++column) {
    if (column >= count)
      column = 0;
    if (columnWidth(column) != 0 && !isColumnHidden(column) && editable(column)) {
      openCell(row, column);
      return;
    }
  }
}

void EditListbox::GotoNextLeftCell(int row, int column) {
  const int count = ColumnCount();
  for (int tried = 0; tried <= count; ++tried, --column) {
    if (column < 0)
      column = count - 1;
    if (columnWidth(column) != 0 && !isColumnHidden(column) && editable(column)) {
      openCell(row, column);
      return;
    }
  }
}

void EditListbox::stepFontSize(int step) {
  const double size = TextSize();
  // A size of 0 leaves no ratio to rescale the rows by; only the text size changes then.
  if (DefaultRowHeight() > 0 && size != 0)
    setDefaultRowHeight(PixelMath::toInt((size + step) * (double(DefaultRowHeight()) / size)));
  setTextSize(size + step);
}

bool EditListbox::Event_CompareRows(int row1, int row2, int column, int &result) const {
  return TypedSort::compareTyped([this](int r, int c) { return Cell(r, c); }, row1, row2, column,
                                 typedColumns(), result);
}

// Reached through the sort hook set in ListboxBase; differs from the base order by passing the
// column types and tie breakers.
QList<int> EditListbox::sortOrder(int column, bool ascending) {
  return TypedSort::sortedOrder([this](int r, int c) { return Cell(r, c); }, ListCount(), ColumnCount(),
                                column, ascending, typedColumns(), TypedSort::Rules::Typed);
}
