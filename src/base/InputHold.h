#pragma once

#include <QEventLoop>

class QWindow;

// While one lives on the main thread, long work reads or writes a pool, and the user's input is
// refused: clicks, keys, wheel turns, touches, drags and the text an input method commits never
// reach a window, now or later, and a refused press or key press tells the feedback sink (a
// beep). A busy cursor shows from the hold's first moment. Input that was never made cannot be
// applied to the wrong thing; input kept and replayed later took other paths (shortcuts, input
// methods, the widget then under the pointer) and landed elsewhere.
// A mouse button pressed before the hold and released during it is released away from every
// control, which Qt's controls read as a press taken back, so that none is left held down.
// What the feedback sink lets through still goes at once: the progress window's Cancel, the
// user-cancel key, a question the work itself asks. A window's close goes through (the platform
// sends the program's own closes the same way): a busy pool's window refuses it and says why.
// A key pressed before the hold and released during it leaves no control held down either.
// Sockets are read as in any loop: what a reply or a request would start on a pool waits at its
// own handler until no hold lives (InputHold::active()). Whatever the window system handed in
// before the hold ends is refused with the rest, though the work gave the loop no turn for it.
// A hold that a scheduled run's own code takes (UnattendedRun) holds the windows of the run's pool
// only, with the busy cursor over them alone: the user working in other windows beside it keeps
// every key and click, while no hold of the user's own lives.
// Holds nest; on other threads one does nothing.
class InputHold {
public:
  InputHold();
  ~InputHold();
  InputHold(const InputHold &) = delete;
  InputHold &operator=(const InputHold &) = delete;

  // True while a hold lives on the main thread.
  static bool active();
  // True while a hold lives that may hold the pool: one its own work took, or one that names no
  // pool (a wait the program makes may hold any pool by reference). Another pool's work does not.
  static bool holds(const QObject *pool);
  // Whether the window was a modal one up when the outermost hold began: a window that became
  // modal since then was opened by the work itself (a question) or by a close that asks, and
  // takes input, whichever of them opened last.
  static bool wasModalWhenHeld(const QWindow *window);
  // How long work hands the event loop a turn: while input is held, no timer fires in that turn,
  // for a timer could start work on the pool or change it; timers that came due fire after.
  static QEventLoop::ProcessEventsFlags turnFlags();

private:
  bool counts_;
};
