#pragma once

#include <QList>
#include <QRect>

class QWidget;

// Where the program's windows and dialogs first appear. Every window is shown through here so
// that none opens at the screen's corner, on top of another one, or partly off the screen.
namespace WindowPlacement {

// A frame of the given size centred over the owner's frame (fractions dropped).
QRect centredOver(const QSize &size, const QRect &owner);
// The frame moved, and shrunk where it is larger, so that it lies wholly within the area.
QRect keptWithin(const QRect &frame, const QRect &area);
// The frame stepped down and right past every taken frame that starts at the same corner, as
// long as the step keeps it within the area.
QRect cascaded(const QRect &frame, const QList<QRect> &taken, const QRect &area);

// Places a window that is about to be shown: centred over its owner (by default the window
// its parent belongs to) unless it was placed on purpose, and kept on the owner's screen.
void placeForShowing(QWidget &window, const QWidget *owner = nullptr);

} // namespace WindowPlacement
