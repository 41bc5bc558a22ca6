#pragma once

#include <QObject>

#include <functional>

// Whatever waits to go on (a reply that would change a pool, a scheduled run's next step, a
// request to open a pool) goes on through here, once the program is free for it: no work holds
// input, no turn of the event loop is handed out beneath running code, no loop runs but those of
// dialogs and boxes over other pools, and the user has no dialog, box or menu up over its pool or
// the whole program. So no work starts or goes on inside another's wait or turn, and none inside a
// dialog the user is answering about its pool; another pool's sheet or box holds it nothing.
//
// Work is on the pool whose window an object belongs to (WorkUnderWay::windowOf); work on no
// window (opening a pool, the program's end) waits for every dialog, box and menu.
namespace WhenFree {

// What a wait waits for beside holds, turns and loops of their own.
enum class Dialogs {
  Wait,   // and for any dialog, box or menu the user has up over its pool or the whole program
  Ignore, // work the user started and watches in a window of its own (a sheet over its pool)
};

// True when the program is free now for work on no pool in particular.
bool now(Dialogs dialogs = Dialogs::Wait);
// True when the program is free now for work on the pool of `on`.
bool now(const QObject *on, Dialogs dialogs = Dialogs::Wait);
// A dialog, box or menu is up, waiting for the user, over the pool of `on`, or over the whole
// program; with no `on`, over any window.
bool dialogUp(const QObject *on = nullptr);
// Runs `go` once the program is free for work on the pool of `on` (the context's, when not given)
// and `blocked` (when given) no longer holds: at once when it is free now and nothing waits before
// it, else on a later turn of the main loop, after what waited before it (`blocked`, or another
// pool's dialog, lets a later one go first). Nothing runs once `context` is gone.
void call(QObject *context, std::function<bool()> blocked, std::function<void()> go,
          Dialogs dialogs = Dialogs::Wait, const QObject *on = nullptr);
// How many calls wait.
int waiting();

} // namespace WhenFree
