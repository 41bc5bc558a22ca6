#pragma once

#include "ui/dialogs/ModalDialog.h"

class FileClass;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class numberTextField;

// "Database Settings": the pool's account with the bracket database service (pool manager
// key, security code, file index) and, under "Advanced", the manager's own server. Save sets
// the security code at the service and stores the settings; the code itself goes to the
// secret store, never into the pool document.
class wDatabaseSettings : public ModalDialog {
  Q_OBJECT
public:
  wDatabaseSettings(QWidget *mainWindow, FileClass &pool);

  // 0 while open, 1 after a successful Save, 2 after Cancel.
  int UserAction = 0;

  QLabel *StaticText1() const { return StaticText1_; }
  QLineEdit *efPassword() const { return efPassword_; }
  numberTextField *efFileIndex() const { return efFileIndex_; }
  QPushButton *bSave() const { return bSave_; }
  QPushButton *bCancel() const { return bCancel_; }
  QLabel *stStatusMessage() const { return stStatusMessage_; }
  QPushButton *bbShow() const { return bbShow_; }
  QLineEdit *efpoolMgrKey() const { return efpoolMgrKey_; }
  QCheckBox *cbMyServer() const { return cbMyServer_; }
  QLineEdit *efPath() const { return efPath_; }
  QToolButton *PopupArrow1() const { return PopupArrow1_; }
  bool advancedShown() const;

  void bSave_Action();
  void bCancel_Action();
  void bbShow_Action();
  void cbMyServer_Action();
  void PopupArrow1_Action();

private:
  void buildControls();
  void loadFields();
  bool refuse(const QString &message);
  void showAdvanced(bool shown);

  FileClass &fc;
  QLabel *StaticText1_ = nullptr;
  QLineEdit *efPassword_ = nullptr;
  numberTextField *efFileIndex_ = nullptr;
  QPushButton *bSave_ = nullptr;
  QPushButton *bCancel_ = nullptr;
  QLabel *stEmail_ = nullptr;
  QLabel *stSecurity_ = nullptr;
  QLabel *stStatusMessage_ = nullptr;
  QPushButton *bbShow_ = nullptr;
  QLineEdit *efpoolMgrKey_ = nullptr;
  QLabel *stPath_ = nullptr;
  QCheckBox *cbMyServer_ = nullptr;
  QLineEdit *efPath_ = nullptr;
  QLabel *stAdvanced_ = nullptr;
  QToolButton *PopupArrow1_ = nullptr;
  QWidget *advanced_ = nullptr;
};
