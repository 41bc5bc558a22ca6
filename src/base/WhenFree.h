#pragma once

#include <QObject>

#include <functional>

// Whatever waits to go on (a reply that would change a pool, a scheduled run's next step, a
// request to open a pool) goes on through here, once the program is free for it: no work holds
// input, no turn of the event loop is handed out beneath running code, no loop of its own runs
// (a dialog's, a wait's), and the user has no dialog, box or menu up. So no work starts or goes
// on inside another's wait or turn, and none inside a dialog the user is answering.
namespace WhenFree {

// What a wait waits for beside holds, turns and loops of their own.
enum class Dialogs {
  Wait,   // and for any dialog, box or menu the user has up
  Ignore, // work the user started and watches in a window of its own (a sheet over its pool)
};

// True when the program is free for work now.
bool now(Dialogs dialogs = Dialogs::Wait);
// A dialog, box or menu is up, waiting for the user.
bool dialogUp();
// Runs `go` once the program is free and `blocked` (when given) no longer holds: at once when it
// is free now and nothing waits before it, else on a later turn of the main loop, after what
// waited before it (`blocked` lets a later one go first). Nothing runs once `context` is gone.
void call(QObject *context, std::function<bool()> blocked, std::function<void()> go,
          Dialogs dialogs = Dialogs::Wait);
// How many calls wait.
int waiting();

} // namespace WhenFree
