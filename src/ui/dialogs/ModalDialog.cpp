#include "ui/dialogs/ModalDialog.h"

#include "ui/controls/WindowPlacement.h"

#include "base/WhenFree.h"

#include <QApplication>
#include <QGuiApplication>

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
    // Reparenting forgets the position; only one set on purpose is worth keeping.
    const bool placed = testAttribute(Qt::WA_Moved);
    const QPoint at = pos();
    setParent(window, windowFlags() | Qt::Sheet);
    if (placed)
      move(at);
  }
  setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
  WindowPlacement::placeForShowing(*this, window ? window->window() : nullptr);
  exec();
}

void ModalDialog::ShowModal() {
  setWindowModality(Qt::ApplicationModal);
  WindowPlacement::placeForShowing(*this);
  exec();
}

bool ModalDialog::userHasOneUp() {
  return WhenFree::dialogUp();
}

int ModalDialog::centredLeft(const QWidget &parent, int ownWidth) {
  // Integer division drops the fraction, as the placement rule asks.
  return parent.mapToGlobal(QPoint(0, 0)).x() + (parent.width() - ownWidth) / 2;
}

void ModalDialog::placeOver(const QWidget &parent) {
  // The top is what the toolkit gives a dialog over its window: centred there too.
  move(centredLeft(parent, width()), parent.mapToGlobal(QPoint(0, 0)).y() + (parent.height() - height()) / 2);
}

void ModalDialog::openAtFormSize(int width, int height) {
  resize(QSize(width, height).expandedTo(sizeHint()));
}
