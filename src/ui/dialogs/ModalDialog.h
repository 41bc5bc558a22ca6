#pragma once

#include <QDialog>
#include <QFont>

namespace Form {
// Places a control of a form at its given position and size, named as the form names it.
template <class W> W *place(W *widget, const char *name, int left, int top, int width, int height) {
  widget->setObjectName(QLatin1String(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

// Form sizes are pixels on a screen where a point is a pixel, so the fonts the forms name are
// sized in pixels too: text then fits its control whatever the screen's resolution.
QFont font(const QString &family, int size, bool bold = false);
// The application's font at the given size (the system font is 13, the small one 11).
QFont systemFont(int size = 13, bool bold = false);
inline QFont smallSystemFont() {
  return systemFont(11);
}

// Names a control as the form names it, in the forms' small font.
template <class W> W *smallNamed(W *widget, const char *name) {
  widget->setObjectName(QLatin1String(name));
  widget->setFont(smallSystemFont());
  return widget;
}
} // namespace Form

// The program's dialogs follow one pattern: the caller makes a fresh dialog, fills it, shows
// it modally and waits; the dialog's buttons only set a result and hide it, which ends the
// wait; the caller reads the result and closes the dialog. A dialog is never shown twice.
class ModalDialog : public QDialog {
  Q_OBJECT
public:
  explicit ModalDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Dialog);

  // Both show the dialog centred over its window and wholly on the screen.
  // Shows the dialog as a sheet of the window (modal to that window) and returns once hidden.
  void ShowModalWithin(QWidget *window);
  // Shows the dialog as a movable modal window of its own and returns once hidden.
  void ShowModal();
  void Close() { close(); }

  // The left edge that centres a window of the given width over the parent.
  static int centredLeft(const QWidget &parent, int ownWidth);
  // A dialog, box or menu is up, waiting for the user in a loop of its own: a scheduled run
  // neither starts nor writes inside it, but waits for it to close.
  static bool userHasOneUp();

protected:
  template <class W> W *place(W *widget, const char *name, int left, int top, int width, int height) {
    return Form::place(widget, name, left, top, width, height);
  }
  // Moves the dialog so that it is centred over the parent.
  void placeOver(const QWidget &parent);
  // Opens at the form's size, or larger where the platform's fonts need it; the layout keeps
  // the dialog from shrinking below what its controls need and follows any resizing.
  void openAtFormSize(int width, int height);
};
