#pragma once

#include <QToolBar>

class QAction;

// The main window's button row. Holders act on an item's name (its objectName), never on its
// caption; the toolbar's actionTriggered signal carries the clicked item.
class MainToolbar : public QToolBar {
  Q_OBJECT
public:
  explicit MainToolbar(QWidget *parent = nullptr);
  // The item at a position, counted from 0 (tbSave stands at 2); nullptr outside.
  QAction *item(int position) const;

  QAction *tbNew, *tbOpen, *tbSave, *ToolItem2, *tbBrackets, *tbReports, *tbManager, *ToolItem3, *tbTeams,
      *tbWebForm, *tbDatabase, *ToolItem7, *tbPrint, *tbPrefs, *tbFTP;
};

// The pool settings pane's page selector.
class PrefsToolbar : public QToolBar {
  Q_OBJECT
public:
  explicit PrefsToolbar(QWidget *parent = nullptr);
  QAction *item(int position) const;

  QAction *tbTeams, *tbScoring, *tbAppearance, *tbFieldNames, *tbPayouts, *tbReports, *tbPrinting, *tbEmail,
      *tbInternet;
};
