#pragma once

#include <QStyledItemDelegate>

// The cells of the style editor's declaration list: a cell whose text holds a colour shows
// that colour behind its text, and an open value cell reports every change of its text at
// once, so the model follows the typing and not only the finished edit.
class StyleValueDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;

signals:
  void cellTextChanged(int row, int column, const QString &text) const;
};
