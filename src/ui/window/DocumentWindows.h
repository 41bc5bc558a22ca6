#pragma once

#include <QString>

class QWidget;

// What the application object needs of the pool windows. The main window implements it
// (MainWindowDocuments), and the application object opens its pools through that.
class DocumentWindows {
public:
  virtual ~DocumentWindows() = default;
  // A new main window for a new pool (it runs the new-pool wizard).
  virtual QWidget *openNewPool() = 0;
  // A new main window on the file; nullptr when the file could not be opened as a pool (the
  // window reports that itself).
  virtual QWidget *openPool(const QString &path) = 0;
  // When a main window already shows the file, brings it to the front and returns true.
  virtual bool bringToFrontIfOpen(const QString &path) = 0;
  // The upper bound of the window's entries (0 when it holds only the results entry).
  virtual int entriesUpperBound(QWidget *window) = 0;
  // Renumbers the window's entries without marking the pool unsaved.
  virtual void reassignIDs(QWidget *window) = 0;
};
