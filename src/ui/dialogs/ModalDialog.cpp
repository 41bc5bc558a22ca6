#include "ui/dialogs/ModalDialog.h"

#include <QApplication>

namespace Form {

QFont font(const QString &family, int size, bool bold) {
  QFont f(family);
  f.setPixelSize(size);
  f.setBold(bold);
  return f;
}

QFont systemFont(int size, bool bold) {
  QFont f = QApplication::font();
  f.setPixelSize(size);
  f.setBold(bold);
  return f;
}

} // namespace Form

ModalDialog::ModalDialog(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  setFont(Form::systemFont());
}

void ModalDialog::ShowModalWithin(QWidget *window) {
  if (window && parentWidget() != window) {
    const QPoint at = pos();
    setParent(window, windowFlags() | Qt::Sheet);
    move(at);
  }
  setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
  exec();
}

void ModalDialog::ShowModal() {
  setWindowModality(Qt::ApplicationModal);
  exec();
}

int ModalDialog::centredLeft(const QWidget &parent, int ownWidth) {
  // Integer division drops the fraction, as the placement rule asks.
  return parent.mapToGlobal(QPoint(0, 0)).x() + (parent.width() - ownWidth) / 2;
}

void ModalDialog::placeOver(const QWidget &parent) {
  move(centredLeft(parent, width()), y());
}

void ModalDialog::openAtFormSize(int width, int height) {
  resize(QSize(width, height).expandedTo(sizeHint()));
}
