/*
 * Holds the FTP site settings in a column of widgets and moves them between the pool and the login
 * code. The constructor creates the controls, lays them out and only then connects them, since the
 * later steps use the widgets made by the first. Load fills the fields from a FileClass and Save
 * writes them back; in between, the widgets are the only copy, and FtpSession reads host, port,
 * user, password and path from them when it logs in. User changes go out through the edited
 * signal, while showSession and showStatus bring the state of the session back to the page.
 */
#include "ftp/pane/FtpSiteSettings.h"

#include "base/Feedback.h"
#include "base/NumberText.h"
#include "base/ResourcePaths.h"
#include "model/PoolSettings.h"
#include "secrets/SecretStore.h"
#include "ui/dialogs/ModalDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The parent given here owns the label, so callers may drop the pointer once it is in the grid.
QLabel *caption(const char *name, const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setFont(Form::smallSystemFont());
  return label;
}

const QString kPathTip = QStringLiteral("The path to the folder or directory to upload the files.");

} // namespace

FtpSiteSettings::FtpSiteSettings(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ftpSettings"));
  createControls();
  layOut();
  connectControls();
}

void FtpSiteSettings::createControls() {
  bConnect_ = Form::smallNamed(new QPushButton(QStringLiteral("Connect"), this), "bConnect");
  bConnect_->setIcon(QIcon(ResourcePaths::file(QStringLiteral("ftp_connect.png"))));
  serverField_ = Form::smallNamed(new QLineEdit(this), "ServerField");
  serverField_->setToolTip(QStringLiteral("Example: ftp.example.com"));
  pathField_ = Form::smallNamed(new QLineEdit(this), "PathField");
  pathField_->setToolTip(kPathTip);
  bSetPath_ = Form::smallNamed(new QPushButton(QStringLiteral("Set Path"), this), "bSetPath");
  bSetPath_->setToolTip(
      QStringLiteral("When connected, sets the current FTP Directory to the default path."));
  // The port starts at 21, which also serves as the fallback when a fresh widget loads a pool
  // without a port.
  portField_ = Form::smallNamed(new QLineEdit(QStringLiteral("21"), this), "PortField");
  portField_->setFixedWidth(60);
  userField_ = Form::smallNamed(new QLineEdit(this), "UserField");
  passField_ = Form::smallNamed(new QLineEdit(this), "PassField");
  passField_->setEchoMode(QLineEdit::Password);
  anonymousBox_ = Form::smallNamed(new QCheckBox(QStringLiteral("Anonymous Login"), this), "AnonymousBox");
  secureBox_ = Form::smallNamed(new QCheckBox(QStringLiteral("Secure Connection"), this), "SecureBox");
  stStatus_ = Form::smallNamed(new QLabel(this), "stStatus");
  stStatus_->setTextFormat(Qt::PlainText); // the server's replies as it sent them
  stStatus_->setWordWrap(true);
  stStatus_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  stStatus_->setMinimumSize(203, 77);
  rootButton_ = Form::smallNamed(new QPushButton(QStringLiteral("Root Directory"), this), "RootButton");
  rootButton_->hide();
  // The first item added to an empty combo box becomes the current one, so the menu starts at
  // Automatic. transferModeCustom and transferModeText compare these captions, so a changed
  // caption must be changed there too.
  typeMenu_ = Form::smallNamed(new QComboBox(this), "TypeMenu");
  typeMenu_->addItems({QStringLiteral("Automatic"), QStringLiteral("Binary"), QStringLiteral("Text")});
  typeMenu_->setEnabled(false);
  typeMenu_->hide();
  for (QLineEdit *field : {serverField_, pathField_, userField_, passField_})
    field->setMinimumWidth(150);
}

void FtpSiteSettings::layOut() {
  auto *grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  auto *pathLabel = caption("StaticText5", QStringLiteral("Path:"), this);
  pathLabel->setToolTip(kPathTip);
  grid->addWidget(bConnect_, 0, 1, Qt::AlignLeft);
  grid->addWidget(caption("StaticText1", QStringLiteral("Server:"), this), 1, 0);
  grid->addWidget(serverField_, 1, 1);
  grid->addWidget(pathLabel, 2, 0);
  grid->addWidget(pathField_, 2, 1);
  grid->addWidget(bSetPath_, 3, 1, Qt::AlignLeft);
  grid->addWidget(caption("StaticText2", QStringLiteral("Port:"), this), 4, 0);
  grid->addWidget(portField_, 4, 1, Qt::AlignLeft);
  grid->addWidget(caption("StaticText3", QStringLiteral("Username:"), this), 5, 0);
  grid->addWidget(userField_, 5, 1);
  grid->addWidget(caption("StaticText4", QStringLiteral("Password:"), this), 6, 0);
  grid->addWidget(passField_, 6, 1);
  grid->addWidget(anonymousBox_, 7, 1);
  grid->addWidget(secureBox_, 8, 1);
  grid->addWidget(stStatus_, 9, 0, 1, 2);
  // The empty row 10 takes the spare height, which keeps the settings at the top and the two
  // controls below it at the bottom.
  grid->setRowStretch(10, 1);
  grid->addWidget(rootButton_, 11, 0, 1, 2);
  grid->addWidget(typeMenu_, 12, 0, 1, 2);
}

void FtpSiteSettings::connectControls() {
  connect(serverField_, &QLineEdit::textChanged, this, &FtpSiteSettings::updateConnectButton);
  connect(portField_, &QLineEdit::textChanged, this, &FtpSiteSettings::updateConnectButton);
  connect(pathField_, &QLineEdit::textChanged, this, &FtpSiteSettings::updateConnectButton);
  // Every setting written at the next save marks the pool unsaved, so closing asks.
  for (QLineEdit *field : {serverField_, portField_, pathField_, userField_, passField_})
    connect(field, &QLineEdit::textEdited, this, &FtpSiteSettings::settingEdited);
  // Slots run in the order they were connected, so the name and password are already cleared when
  // edited goes out for the same click.
  connect(anonymousBox_, &QCheckBox::toggled, this, &FtpSiteSettings::AnonymousBox_Action);
  connect(anonymousBox_, &QCheckBox::toggled, this, &FtpSiteSettings::settingEdited);
  connect(secureBox_, &QCheckBox::toggled, this, &FtpSiteSettings::settingEdited);
}

// Each current field text is passed as the fallback, except for the password, which comes from
// PoolSecrets. The name and password are set before the anonymous box: ticking it clears both,
// whereas the other order would leave loaded text standing in disabled fields.
void FtpSiteSettings::Load(FileClass &fc) {
  // setChecked emits toggled just as a click does, so without this flag loading a pool could mark
  // it as edited.
  loading_ = true;
  serverField_->setText(PoolSettings::kFTPServerName.get(fc, serverField_->text()));
  portField_->setText(PoolSettings::kFTPServerPort.get(fc, portField_->text()));
  pathField_->setText(PoolSettings::kFTPServerPath.get(fc, pathField_->text()));
  userField_->setText(PoolSettings::kFTPLoginUserName.get(fc, userField_->text()));
  passField_->setText(PoolSecrets::read(fc, PoolSettings::kFTPLoginPassword));
  anonymousBox_->setChecked(PoolSettings::kFTPAnonymous.get(fc, anonymousBox_->isChecked()));
  secureBox_->setChecked(PoolSettings::kFTPSecure.get(fc, secureBox_->isChecked()));
  loading_ = false;
}

void FtpSiteSettings::Save(FileClass &fc) const {
  PoolSettings::kFTPServerName.set(fc, serverField_->text());
  PoolSettings::kFTPServerPort.set(fc, portField_->text());
  PoolSettings::kFTPServerPath.set(fc, pathField_->text());
  PoolSettings::kFTPLoginUserName.set(fc, userField_->text());
  // The password goes to the secret store; a failure leaves the pool without it rather than
  // writing it into the document, and says so: the save goes on, and the password would be lost
  // unseen.
  QString error;
  if (!PoolSecrets::write(fc, PoolSettings::kFTPLoginPassword, passField_->text(), &error))
    Feedback::instance().notify(QStringLiteral("The password could not be stored: ") + error);
  PoolSettings::kFTPAnonymous.set(fc, anonymousBox_->isChecked());
  PoolSettings::kFTPSecure.set(fc, secureBox_->isChecked());
}

QString FtpSiteSettings::host() const {
  return serverField_->text();
}

// Spaces around the number are dropped before parsing, so " 21 " is read as "21"; the other
// getters return their text as typed.
int FtpSiteSettings::port() const {
  return int(NumberText::Parse(portField_->text().trimmed()));
}

QString FtpSiteSettings::user() const {
  return userField_->text();
}

QString FtpSiteSettings::password() const {
  return passField_->text();
}

bool FtpSiteSettings::secure() const {
  return secureBox_->isChecked();
}

QString FtpSiteSettings::path() const {
  return pathField_->text();
}

// Changes only the look of the button. What a click does is decided by FtpSession, which keeps its
// own flag and passes the same value here.
void FtpSiteSettings::showSession(bool shown) {
  bConnect_->setText(shown ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
  bConnect_->setIcon(
      QIcon(ResourcePaths::file(shown ? QStringLiteral("ftp_stop.png") : QStringLiteral("ftp_connect.png"))));
}

void FtpSiteSettings::showStatus(const QString &text) {
  stStatus_->setText(text);
}

// Automatic gives false here and in transferModeText, Binary gives true here and false there, and
// Text gives true in both.
bool FtpSiteSettings::transferModeCustom() const {
  return typeMenu_->currentText() != QLatin1String("Automatic");
}

bool FtpSiteSettings::transferModeText() const {
  return typeMenu_->currentText() == QLatin1String("Text");
}

// Runs on textChanged, which setText emits as well, so the button also follows values filled in by
// Load. It needs a server name and a port above zero: "0" disables it.
void FtpSiteSettings::updateConnectButton() {
  bConnect_->setEnabled(!serverField_->text().isEmpty() &&
                        NumberText::Parse(portField_->text().trimmed()) > 0);
}

// The line edits report through textEdited, which setText does not emit; the guard matters for the
// check boxes.
void FtpSiteSettings::settingEdited() {
  if (!loading_)
    emit edited();
}

// Ticking the box discards the name and password, and unticking it does not bring them back.
// clear() emits no textEdited, so the click is reported once, by the box's own connection.
void FtpSiteSettings::AnonymousBox_Action() {
  const bool anonymous = anonymousBox_->isChecked();
  userField_->setEnabled(!anonymous);
  passField_->setEnabled(!anonymous);
  if (anonymous) {
    userField_->clear();
    passField_->clear();
  } else {
    // The field was enabled above, which must come first because a disabled widget cannot take the
    // focus.
    userField_->setFocus();
  }
}
