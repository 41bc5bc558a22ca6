#pragma once

#include "ui/controls/buttons/SmallControls.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class FileClass;

// The pool's outgoing-mail account: sender, server, port, SSL and login. The password lives
// in the secret store, never in the pool document.
class ccEmailSettings : public QWidget {
  Q_OBJECT
public:
  explicit ccEmailSettings(QWidget *parent = nullptr);

  void Initialize(FileClass &store);
  // The checks of SaveValues alone: on false sets the message.
  bool CheckValues(QString &message) const;
  // Checks first; on false sets the message and stores nothing.
  bool SaveValues(QString &message);
  // The account's keys as SaveValues stores them, the password aside, into any store.
  void writeValues(FileClass &store) const;
  bool ValidEmailAddress() const;
  bool ValidFields() const;
  void cbUseAuthentication_Action();

  QLabel *StaticText1(int index) const { return labels_.at(static_cast<size_t>(index)); }
  QLineEdit *efEmailName() const { return efEmailName_; }
  QLineEdit *efEmailAddress() const { return efEmailAddress_; }
  QLineEdit *efServer() const { return efServer_; }
  numberTextField *efPort() const { return efPort_; }
  QCheckBox *cbUseSSL() const { return cbUseSSL_; }
  QCheckBox *cbUseAuthentication() const { return cbUseAuthentication_; }
  QLabel *stUsername() const { return stUsername_; }
  QLineEdit *usernameFld() const { return usernameFld_; }
  QLabel *stPassword() const { return stPassword_; }
  QLineEdit *passwordFld() const { return passwordFld_; }

  static constexpr const char *kExampleServer = "smtp.example.com";

private:
  FileClass *fc = nullptr;
  std::array<QLabel *, 4> labels_{};
  QLineEdit *efEmailName_ = nullptr;
  QLineEdit *efEmailAddress_ = nullptr;
  QLineEdit *efServer_ = nullptr;
  numberTextField *efPort_ = nullptr;
  QCheckBox *cbUseSSL_ = nullptr;
  QCheckBox *cbUseAuthentication_ = nullptr;
  QLabel *stUsername_ = nullptr;
  QLineEdit *usernameFld_ = nullptr;
  QLabel *stPassword_ = nullptr;
  QLineEdit *passwordFld_ = nullptr;
};
