#include "mainwindow/PoolWindows.h"

#include "mainwindow/MainWindow.h"
#include "ui/dialogs/GuiFeedback.h"

std::unique_ptr<DocumentWindows> installMainWindows(ApplicationCommands &application) {
  GuiFeedback::installForApplication();
  MainWindow::setApplication(&application);
  return std::make_unique<MainWindowDocuments>();
}

QWidget *firstShownPoolWindow() {
  for (MainWindow *window : MainWindow::windows())
    if (!window->isClosed() && window->isVisible())
      return window;
  return nullptr;
}
