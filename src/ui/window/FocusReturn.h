#pragma once

#include <QObject>

class QWidget;

// A dialog or box that closes gives the keyboard back to the window it came from. Left alone, the
// window system gives it to the closing window's parent, and when that parent goes in the same
// turn (a notice over the Preferences window, which hides right after it), to no window at all:
// the keys the user types next go nowhere. One watch for the whole program, on every window that
// its code closes; the user's own moves (a minimise, a click on another window) are left alone.
// Nor do the keys stay with a window that a box or dialog up over it blocks: the toolkit drops
// every key typed there. Qt 6.4 hands them there itself when a window of the same pool (a
// progress window) had them as the box came up: it names the pool's window as what blocks that
// window and activates it. Such a window hands the keyboard on to the box.
class FocusReturn : public QObject {
public:
  // Starts the watch, once for the program.
  static void install();
  // The modal window of another that keeps the keys and clicks (and the window manager's close)
  // from the window, if any.
  static QWidget *blockerOf(const QWidget &window);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  FocusReturn() = default;
  static void returnFrom(QWidget &closed);
  static void handOnToItsBlocker(QWidget &activated);
};
