#include "ui/connection/ccEmailSettings.h"

#include "base/Feedback.h"
#include "base/NumberText.h"
#include "model/FileClass.h"
#include "model/PoolSettings.h"
#include "secrets/SecretStore.h"
#include "ui/connection/ConnectionWidgets.h"
#include "ui/dialogs/ModalDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {
// The stored key is spelt this way in every pool document and by the mail sender.
using Form::place;
} // namespace

ccEmailSettings::ccEmailSettings(QWidget *parent) : QWidget(parent) {
  resize(405, 269);
  setFont(Form::systemFont());
  using ConnectionWidgets::smallLabel;
  const QFont small = Form::smallSystemFont();

  labels_[3] = place(smallLabel(QStringLiteral("Full Name:"), this), "StaticText1_3", 88, 18, 85, 17);
  efEmailName_ = place(new QLineEdit(this), "efEmailName", 184, 17, 200, 20);
  labels_[1] = place(smallLabel(QStringLiteral("Email Address:"), this), "StaticText1_1", 88, 49, 85, 17);
  efEmailAddress_ = place(new QLineEdit(this), "efEmailAddress", 184, 48, 200, 20);
  labels_[0] = place(smallLabel(QStringLiteral("Outgoing Mail Server (SMTP):"), this), "StaticText1_0", 12,
                     79, 161, 17);
  efServer_ = place(new QLineEdit(this), "efServer", 185, 78, 199, 20);
  labels_[2] = place(smallLabel(QStringLiteral("Port:"), this), "StaticText1_2", 88, 106, 85, 17);
  efPort_ = place(new numberTextField(this), "efPort", 185, 106, 32, 20);
  efPort_->fitDigits(5); // any port number, up to 65535
  cbUseSSL_ = place(new QCheckBox(QStringLiteral("Use Secure Sockets Layer (SSL)"), this), "cbUseSSL", 185,
                    135, 200, 20);
  cbUseAuthentication_ = place(new QCheckBox(QStringLiteral("Use Password Authentication"), this),
                               "cbUseAuthentication", 185, 167, 199, 20);
  stUsername_ = place(smallLabel(QStringLiteral("User Name:"), this), "stUsername", 102, 199, 71, 20);
  usernameFld_ = place(new QLineEdit(this), "usernameFld", 185, 199, 199, 20);
  stPassword_ = place(smallLabel(QStringLiteral("Password:"), this), "stPassword", 102, 229, 71, 20);
  passwordFld_ = place(new QLineEdit(this), "passwordFld", 185, 229, 199, 20);
  passwordFld_->setEchoMode(QLineEdit::Password);
  for (QWidget *w : std::initializer_list<QWidget *>{efEmailName_, efEmailAddress_, efServer_, cbUseSSL_,
                                                     cbUseAuthentication_, usernameFld_, passwordFld_})
    w->setFont(small);
  for (QWidget *w : std::initializer_list<QWidget *>{stUsername_, usernameFld_, stPassword_, passwordFld_})
    w->setEnabled(false);
  connect(cbUseAuthentication_, &QCheckBox::toggled, this, &ccEmailSettings::cbUseAuthentication_Action);

  QWidget *order[] = {efEmailName_, efEmailAddress_,      efServer_,    efPort_,
                      cbUseSSL_,    cbUseAuthentication_, usernameFld_, passwordFld_};
  for (size_t i = 1; i < std::size(order); ++i)
    setTabOrder(order[i - 1], order[i]);
}

void ccEmailSettings::Initialize(FileClass &store) {
  fc = &store;
  usernameFld_->setText(PoolSettings::kSMTPUsername.get(*fc));
  passwordFld_->setText(PoolSecrets::read(*fc, PoolSettings::kSMTPPassword));
  efServer_->setText(PoolSettings::kSMTPServer.get(*fc, QLatin1String(kExampleServer)));
  efPort_->setText(QString::number(PoolSettings::kSMTPPort.get(*fc)));
  efEmailAddress_->setText(PoolSettings::kSMTPEmailAddress.get(*fc));
  efEmailName_->setText(PoolSettings::kSMTPEmailName.get(*fc));
  cbUseAuthentication_->setChecked(PoolSettings::kSMTPAuthentication.get(*fc));
  cbUseSSL_->setChecked(PoolSettings::kSMTPUseSLL.get(*fc));
  // As a click would, also when the stored value leaves the box unchanged.
  cbUseAuthentication_Action();
}

void ccEmailSettings::cbUseAuthentication_Action() {
  const bool on = cbUseAuthentication_->isChecked();
  for (QWidget *w : std::initializer_list<QWidget *>{usernameFld_, passwordFld_, stUsername_, stPassword_})
    w->setEnabled(on);
}

bool ccEmailSettings::ValidEmailAddress() const {
  // The whole field must be the address: text or line breaks around it would end up in the
  // sender header of every mail.
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
                                              "[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.[a-z0-9!#$%&'*+/"
                                              "=?^_`{|}~-]+)*@(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\\.)+"
                                              "[a-z0-9](?:[a-z0-9-]*[a-z0-9])?")),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern.match(efEmailAddress_->text()).hasMatch();
}

bool ccEmailSettings::ValidFields() const {
  return !efServer_->text().isEmpty() && !efEmailAddress_->text().isEmpty() && !efPort_->text().isEmpty();
}

bool ccEmailSettings::CheckValues(QString &message) const {
  if (!ValidEmailAddress()) {
    message = QStringLiteral("Email field is not vaild. Please enter a valid email address.");
    return false;
  }
  if (!ValidFields()) {
    message = QStringLiteral("All required fields must be filled in.");
    return false;
  }
  if (cbUseAuthentication_->isChecked() &&
      (usernameFld_->text().isEmpty() || passwordFld_->text().isEmpty())) {
    message = QStringLiteral("User Name and Password are required when using Authentication.");
    return false;
  }
  return true;
}

bool ccEmailSettings::SaveValues(QString &message) {
  if (!CheckValues(message) || !fc)
    return false;
  const bool authentication = cbUseAuthentication_->isChecked();
  // The password goes first: if the secret store refuses it, nothing else is stored either.
  QString error;
  if (!PoolSecrets::write(*fc, PoolSettings::kSMTPPassword, authentication ? passwordFld_->text() : QString(),
                          &error)) {
    message = QStringLiteral("The password could not be stored: ") + error;
    return false;
  }
  if (authentication && !cbUseSSL_->isChecked())
    Feedback::instance().notify(
        QStringLiteral("Your user name and password are never sent without encryption."),
        QStringLiteral(
            "The mail server must offer a secure connection (STARTTLS) on this port, or sending will "
            "fail. Turn on \"Use Secure Sockets Layer (SSL)\" if it expects one from the start."));
  writeValues(*fc);
  if (!authentication) {
    usernameFld_->clear();
    passwordFld_->clear();
  }
  return true;
}

void ccEmailSettings::writeValues(FileClass &store) const {
  const bool authentication = cbUseAuthentication_->isChecked();
  // Without authentication no login is kept.
  PoolSettings::kSMTPUsername.set(store, authentication ? usernameFld_->text() : QString());
  PoolSettings::kSMTPServer.set(store, efServer_->text());
  PoolSettings::kSMTPPort.set(store, NumberText::ParseInt(efPort_->text()));
  PoolSettings::kSMTPEmailAddress.set(store, efEmailAddress_->text());
  PoolSettings::kSMTPEmailName.set(store, efEmailName_->text());
  PoolSettings::kSMTPAuthentication.set(store, authentication);
  PoolSettings::kSMTPUseSLL.set(store, cbUseSSL_->isChecked());
}
