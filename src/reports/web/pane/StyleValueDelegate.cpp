#include "reports/web/pane/StyleValueDelegate.h"

#include "reports/web/styles/CSSengine.h"

#include <QLineEdit>
#include <QPainter>

void StyleValueDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const {
  const QString text = index.data(Qt::DisplayRole).toString();
  if (CSSengine::ValueType(text) != 1) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const QColor swatch = CSSengine::HtmlHexToColor(CSSengine::ColorToken(text));
  painter->fillRect(option.rect, swatch);
  // The value stays readable on a dark swatch.
  QStyleOptionViewItem readable = option;
  readable.palette.setColor(QPalette::Text, swatch.lightness() < 128 ? Qt::white : Qt::black);
  QStyledItemDelegate::paint(painter, readable, index);
}

QWidget *StyleValueDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const {
  QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
  if (auto *line = qobject_cast<QLineEdit *>(editor)) {
    const int row = index.row();
    const int column = index.column();
    connect(line, &QLineEdit::textEdited, this,
            [this, row, column](const QString &text) { emit cellTextChanged(row, column, text); });
  }
  return editor;
}

void StyleValueDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
  // The model takes each key typed and announces the change back; setting the same text again
  // would move the cursor to the end and clear the cell's undo history.
  const auto *line = qobject_cast<QLineEdit *>(editor);
  if (line && line->text() == index.data(Qt::EditRole).toString())
    return;
  QStyledItemDelegate::setEditorData(editor, index);
}
