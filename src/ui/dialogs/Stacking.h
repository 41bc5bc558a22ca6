#pragma once

class QDialog;
class QWidget;

// What stands over what, one answer for the keys, the refusals and the stacking. A window stands
// over the window the window system ties it to (its transient parent: its parent widget's window
// unless it was tied elsewhere) and over whatever that one stands over. The toolkit refuses input
// by the same ties (an application-modal window holds every window that does not stand over it, a
// window-modal one every window whose ties meet its own), and the window manager keeps a window
// over the one it is tied to. So the keys are handed to the window the toolkit lets take them, and
// a box tied to a dialog is both above it on the screen and the one that takes the input.
namespace Stacking {

// Starts noting the order the modal windows show in, which the toolkit weighs them by; once for
// the program, before its first window shows.
void watch();

// The window stands over the other through its ties.
bool standsOver(const QWidget &window, const QWidget &other);

// The modal window that keeps the keys and clicks from the window, as the toolkit refuses them,
// followed on to the window that takes them where a box in turn stands over that one; none when
// the window takes its own.
QWidget *blockerOf(const QWidget &window);

// Shows a box that waits in no loop (a close's question) over its own window, and over the dialog
// the whole program waits on when one is up (an application-modal one: File > New's wizard, the
// Open dialog, a pool's Preferences), the second box as well as the first: each is tied to that
// dialog, and each takes its own keys and clicks whichever opened last.
void showQuestion(QDialog &box);

} // namespace Stacking
