#pragma once

#include "ui/window/DocumentWindows.h"
#include "ui/window/WindowMenuWindow.h"

class MainToolbar;
class QMenuBar;

// A pool window reduced to its frame: the shared menu bar, the main toolbar and the title.
// It stands in for the main window until that is built, so the shell can be run and tested.
class PlainDocumentWindow : public WindowMenuWindow {
  Q_OBJECT
public:
  explicit PlainDocumentWindow(const QString &file);
  ~PlainDocumentWindow() override;
  QString file() const { return file_; }
  MainToolbar *toolbar() const { return toolbar_; }

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void toolbarAction(QAction *item);
  QString file_;
  MainToolbar *toolbar_;
};

class PlainDocumentWindows : public DocumentWindows {
public:
  QWidget *openNewPool() override;
  QWidget *openPool(const QString &path) override;
  bool bringToFrontIfOpen(const QString &path) override;
  int entriesUpperBound(QWidget *window) override;
  void reassignIDs(QWidget *window) override;
};
