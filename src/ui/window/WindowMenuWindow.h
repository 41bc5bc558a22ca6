#pragma once

#include "ui/window/MenuCommandTarget.h"

#include <QAction>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>

// Base of the document and secondary windows: enters the window in the Window menu when it
// opens, enables Minimize and Zoom while it is in front, and carries those two commands out.
// Subclasses react in Open() and EnableMenuItems(), never in the window events themselves.
class WindowMenuWindow : public QMainWindow, public MenuCommandTarget {
  Q_OBJECT
public:
  explicit WindowMenuWindow(QWidget *parent = nullptr);

  bool IsZoomed = false;
  int OldHeight = 0;
  int OldLeft = 0;
  int OldTop = 0;
  int OldWidth = 0;

  // Closed for good (a close that the window accepted), as opposed to hidden.
  bool isClosed() const { return closed_; }
  bool hasMaximizeButton() const;

  bool menuCommand(const QString &itemName) final;
  void enableMenuItems() final;

  // A close came while a box or dialog stands over the window, which the toolkit gives no close
  // of its own: the window stays, with its Window menu item, and what stands over it comes to the
  // front to be answered. A pool's window says why it stays, or asks what a close asks.
  virtual void closeWhileBoxUp();
  // Asks now, in loops of its own, what closing the window would ask, and closes it (or leaves it
  // to close once its work has stopped) unless told to keep it: a desktop logout's save request
  // is answered before its handler returns. False when the window stays (a Cancel, or a reason
  // it says).
  virtual bool answerForLogout();

protected:
  // Raised after the window has been entered in the Window menu.
  virtual void Open() {}
  // Raised after Minimize and Zoom have been set.
  virtual void EnableMenuItems() {}
  // Menu commands for the subclass (and its panes); true when carried out.
  virtual bool onMenuCommand(const QString &itemName);

  bool event(QEvent *e) override;

private:
  bool opened_ = false;
  bool closed_ = false;
};

// One window's item in the Window menu. It holds the window weakly, so an item never keeps
// a pointer to a window that has been destroyed.
class WindowMenuItem : public QAction {
  Q_OBJECT
public:
  explicit WindowMenuItem(QWidget *window);
  QWidget *window() const { return mWindow.data(); }

private:
  void enableMenu();
  QPointer<QWidget> mWindow;
};

namespace WindowMenuManager {
void Add(QWidget *window);
void BringAllToFront();
// The screen index chosen for zooming a window with these bounds: the screen holding the
// window's top edge with the widest horizontal overlap (higher index on ties), else 0.
int FindBestScreen(const QRect &windowBounds, const QList<QRect> &screenBounds);
int FindBestScreen(QWidget *window);
void Minimize(QWidget *window);
void Zoom(WindowMenuWindow *window);
// Zoomed bounds on an available area (the 22-pixel title allowance of the original layout).
QRect ZoomedBounds(const QRect &availableArea);

// The program's windows, front first, as activation has ordered them.
QList<QWidget *> windowsFrontToBack();
} // namespace WindowMenuManager
