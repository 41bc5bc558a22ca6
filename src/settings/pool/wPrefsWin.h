#pragma once

#include "ui/dialogs/ModalDialog.h"
#include "ui/window/MenuCommandTarget.h"

class PoolDocument;
class PoolWindow;
class QFrame;
class QPushButton;
class ccPrefs;

// The modal "Preferences" window of one pool: the settings pane above OK and Cancel. OK checks
// the connection settings, then stores everything, marks the pool unsaved and rescores it;
// Cancel leaves the pool exactly as it was.
class wPrefsWin : public ModalDialog, public MenuCommandTarget {
  Q_OBJECT
public:
  explicit wPrefsWin(PoolDocument &document, QWidget *parent = nullptr);

  // Opens the window on a pool window, on the stored page or the given toolbar item's page;
  // true when the settings were saved. Refused while the pool is busy.
  static bool open(PoolWindow &window, const QString &item = {});
  // Edit > "Preferences..." and the toolbar's "Preferences" item.
  static void registerOn(PoolWindow &window);

  ccPrefs *cclPrefs() const { return cclPrefs_; }
  QPushButton *bOK() const { return bOK_; }
  QPushButton *bCancel() const { return bCancel_; }
  QFrame *Separator1() const { return separator_; }
  // The last OK saved the settings.
  bool saved() const { return saved_; }

  void bOK_Action();
  void bCancel_Action();

signals:
  // OK stored the settings; the window that shows the pool follows them.
  void confirmed();

public:
  // The Window menu: Minimize collapses the window; it has no zoom button, so no Zoom.
  bool menuCommand(const QString &itemName) override;
  void enableMenuItems() override;

protected:
  void reject() override;
  bool event(QEvent *e) override;

private:
  // The payout places, the web rows count and the web extension, before anything is stored.
  bool checkPages();
  bool checkConnections();

  ccPrefs *cclPrefs_ = nullptr;
  QPushButton *bOK_ = nullptr;
  QPushButton *bCancel_ = nullptr;
  QFrame *separator_ = nullptr;
  bool saved_ = false;
  bool listed_ = false;
};
