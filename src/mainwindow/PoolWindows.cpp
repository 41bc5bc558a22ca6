/*
 * Walks the main windows in list order, passing over closed or hidden ones.
 */
#include "mainwindow/PoolWindows.h"

#include "mainwindow/MainWindow.h"

QWidget *firstShownPoolWindow() {
  for (MainWindow *window : MainWindow::windows())
    if (!window->isClosed() && window->isVisible())
      return window;
  return nullptr;
}
