#pragma once

#include <QWidget>

class FileClass;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The left column of the FTP page: the pool's FTP site settings, the connect button and the
// status line. The fields hold the settings from a load to the next save; the password goes
// to the secret store, never into the pool.
class FtpSiteSettings : public QWidget {
  Q_OBJECT
public:
  explicit FtpSiteSettings(QWidget *parent = nullptr);

  // Fills the fields from the pool; a setting the pool lacks keeps the field's default.
  void Load(FileClass &fc);
  void Save(FileClass &fc) const;

  // The login as the fields stand.
  QString host() const;
  int port() const;
  QString user() const;
  QString password() const;
  bool secure() const;
  QString path() const;
  // The connect button offers to end a session while one is shown.
  void showSession(bool shown);
  void showStatus(const QString &text);
  bool transferModeCustom() const;
  bool transferModeText() const;

  QPushButton *RootButton() const { return rootButton_; }
  QComboBox *TypeMenu() const { return typeMenu_; }
  QLineEdit *PortField() const { return portField_; }
  QLineEdit *ServerField() const { return serverField_; }
  QLineEdit *UserField() const { return userField_; }
  QLineEdit *PassField() const { return passField_; }
  QCheckBox *AnonymousBox() const { return anonymousBox_; }
  QCheckBox *SecureBox() const { return secureBox_; }
  QPushButton *bConnect() const { return bConnect_; }
  QLineEdit *PathField() const { return pathField_; }
  QPushButton *bSetPath() const { return bSetPath_; }
  QLabel *stStatus() const { return stStatus_; }

signals:
  // The user changed a setting that the next save writes into the pool.
  void edited();

private:
  void createControls();
  void layOut();
  void connectControls();
  void updateConnectButton();
  void settingEdited();
  void AnonymousBox_Action();

  bool loading_ = false;
  QPushButton *rootButton_ = nullptr;
  QComboBox *typeMenu_ = nullptr;
  QLineEdit *portField_ = nullptr;
  QLineEdit *serverField_ = nullptr;
  QLineEdit *userField_ = nullptr;
  QLineEdit *passField_ = nullptr;
  QCheckBox *anonymousBox_ = nullptr;
  QCheckBox *secureBox_ = nullptr;
  QPushButton *bConnect_ = nullptr;
  QLineEdit *pathField_ = nullptr;
  QPushButton *bSetPath_ = nullptr;
  QLabel *stStatus_ = nullptr;
};
