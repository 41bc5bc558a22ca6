#include "mainwindow/PoolWindows.h"

#include "bracket/ccBracketControl.h"
#include "mainwindow/MainWindow.h"
#include "ui/dialogs/GuiFeedback.h"

std::unique_ptr<DocumentWindows> installMainWindows(ApplicationCommands &application) {
  GuiFeedback::installForApplication();
  MainWindow::setApplication(&application);
  MainWindow::setPaneFactory(PoolWindow::kBracketPage, [] { return new ccBracketControl; });
  return std::make_unique<MainWindowDocuments>();
}

QWidget *firstShownPoolWindow() {
  for (MainWindow *window : MainWindow::windows())
    if (!window->isClosed() && window->isVisible())
      return window;
  return nullptr;
}
