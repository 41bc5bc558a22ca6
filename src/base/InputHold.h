#pragma once

#include <QEventLoop>

class QWindow;

// While one lives on the main thread, the user's input waits: clicks, keys and wheel turns are
// kept, in order, and delivered once the last hold has ended, as if they had been made then. Long work holds
// input for as long as it reads or writes a pool (the busy guard makes one), and waits for worker threads
// hold it too, so that nothing the user does can change what the work reads while it runs. What the feedback
// sink lets through still goes (the progress window's Cancel, a question asked meanwhile); drags are refused.
// A window's close goes through (the platform sends the program's own closes the same way): a busy pool's
// window refuses it and says why. Holds nest; on other threads one does nothing.
class InputHold {
public:
  InputHold();
  ~InputHold();
  InputHold(const InputHold &) = delete;
  InputHold &operator=(const InputHold &) = delete;

  // True while a hold lives on the main thread.
  static bool active();
  // True while input that a hold kept waits to be handed on.
  static bool inputWaiting();
  // The modal window that was up when the outermost hold began: a window that became modal
  // since then was opened by the work itself (a question), and takes input.
  static QWindow *modalWhenHeld();
  // How long work hands the event loop a turn: while input is held, no timer fires and no socket
  // is read in that turn either, for either could start work on the pool or change it.
  static QEventLoop::ProcessEventsFlags turnFlags();

private:
  bool counts_;
};
