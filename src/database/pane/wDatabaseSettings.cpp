/*
 * Lets the user edit a pool's database account and stores it only once every check has passed. The
 * constructor builds the controls and fills them from the pool; after that the fields are the
 * working copy until bSave_Action writes them back. Saving first registers the code with the
 * service for a pool manager ID, unless the pool uses its own server, then stores the secret, then
 * the plain settings. UserAction tells the caller how the dialog ended: 1 for saved, 2 for
 * cancelled.
 */
#include "database/pane/wDatabaseSettings.h"

#include "database/DatabaseService.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "secrets/SecretStore.h"
#include "ui/controls/buttons/SmallControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
const QString kSecurityHelp = QStringLiteral("Needed to access the database for displaying and deleting of "
                                             "picks. Use something you can remember easily.");

QLabel *rightLabel(const QString &text, const char *name, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setFont(Form::smallSystemFont());
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}
} // namespace

// fc refers to the caller's pool and is not a copy, so the pool must outlive the dialog.
// buildControls comes first because loadFields writes into the controls it creates.
wDatabaseSettings::wDatabaseSettings(QWidget *mainWindow, FileClass &pool)
    : ModalDialog(mainWindow, Qt::Sheet), fc(pool) {
  setObjectName(QStringLiteral("wDatabaseSettings"));
  setWindowTitle(QStringLiteral("Database Settings"));
  buildControls();
  loadFields();
}

void wDatabaseSettings::buildControls() {
  stEmail_ = rightLabel(QStringLiteral("Pool Manager Key:"), "stEmail", this);
  efpoolMgrKey_ = new QLineEdit(this);
  efpoolMgrKey_->setObjectName(QStringLiteral("efpoolMgrKey"));
  stSecurity_ = rightLabel(QStringLiteral("Security Protection Code"), "stSecurity", this);
  stSecurity_->setToolTip(kSecurityHelp);
  efPassword_ = new QLineEdit(this);
  efPassword_->setObjectName(QStringLiteral("efPassword"));
  efPassword_->setToolTip(kSecurityHelp);
  // A secret is masked until the user asks to see it.
  efPassword_->setEchoMode(QLineEdit::Password);
  bbShow_ = new QPushButton(QStringLiteral("Show"), this);
  bbShow_->setObjectName(QStringLiteral("bbShow"));
  // Without keyboard focus of its own, the button leaves the cursor in the field when it is
  // clicked.
  bbShow_->setFocusPolicy(Qt::NoFocus);
  bbShow_->setFont(Form::smallSystemFont());
  StaticText1_ = rightLabel(QStringLiteral("File Index:"), "StaticText1", this);
  StaticText1_->setToolTip(QStringLiteral("Each file must have a unique ID"));
  efFileIndex_ = new numberTextField(this);
  efFileIndex_->setObjectName(QStringLiteral("efFileIndex"));
  efFileIndex_->setToolTip(QStringLiteral("Each file must have a unique ID"));
  efFileIndex_->setFixedWidth(60);
  stStatusMessage_ = new QLabel(QStringLiteral("Security Code and File Index are required."), this);
  stStatusMessage_->setObjectName(QStringLiteral("stStatusMessage"));
  stStatusMessage_->setAlignment(Qt::AlignCenter);
  stStatusMessage_->setWordWrap(true);
  // Error text from the secret store can end up in this label, so it is shown literally and not
  // read as markup.
  stStatusMessage_->setTextFormat(Qt::PlainText);
  stStatusMessage_->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
  PopupArrow1_ = new QToolButton(this);
  PopupArrow1_->setObjectName(QStringLiteral("PopupArrow1"));
  PopupArrow1_->setArrowType(Qt::RightArrow);
  PopupArrow1_->setAutoRaise(true);
  stAdvanced_ = new QLabel(QStringLiteral("Advanced"), this);
  stAdvanced_->setObjectName(QStringLiteral("stAdvanced"));
  stAdvanced_->setStyleSheet(QStringLiteral("color: rgb(102, 102, 102);"));

  // The own-server controls share one container, so a single call shows or hides them together.
  advanced_ = new QWidget(this);
  cbMyServer_ = new QCheckBox(QStringLiteral("Store Database Files on my Server"), advanced_);
  cbMyServer_->setObjectName(QStringLiteral("cbMyServer"));
  stPath_ = rightLabel(QStringLiteral("Path to Files (Dir):"), "stPath", advanced_);
  efPath_ = new QLineEdit(advanced_);
  efPath_->setObjectName(QStringLiteral("efPath"));
  efPath_->setToolTip(
      QStringLiteral("Must be to a directory on your server (https://www.example.com/pool/)"));
  auto *advancedGrid = new QGridLayout(advanced_);
  advancedGrid->setContentsMargins(0, 0, 0, 0);
  advancedGrid->addWidget(cbMyServer_, 0, 1);
  advancedGrid->addWidget(stPath_, 1, 0);
  advancedGrid->addWidget(efPath_, 1, 1);
  advancedGrid->setColumnMinimumWidth(0, 150);
  advanced_->hide();

  bCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  bCancel_->setObjectName(QStringLiteral("bCancel"));
  bSave_ = new QPushButton(QStringLiteral("Save"), this);
  bSave_->setObjectName(QStringLiteral("bSave"));
  bSave_->setDefault(true);

  auto *grid = new QGridLayout(this);
  grid->setContentsMargins(11, 11, 20, 16);
  grid->setColumnMinimumWidth(0, 151);
  grid->addWidget(stEmail_, 0, 0);
  grid->addWidget(efpoolMgrKey_, 0, 1, 1, 2);
  grid->addWidget(stSecurity_, 1, 0);
  grid->addWidget(efPassword_, 1, 1);
  grid->addWidget(bbShow_, 1, 2);
  grid->addWidget(StaticText1_, 2, 0);
  grid->addWidget(efFileIndex_, 2, 1, Qt::AlignLeft);
  grid->addWidget(stStatusMessage_, 3, 0, 1, 3);
  auto *disclosure = new QHBoxLayout;
  disclosure->addWidget(PopupArrow1_);
  disclosure->addWidget(stAdvanced_);
  disclosure->addStretch(1);
  grid->addLayout(disclosure, 4, 0, 1, 3);
  grid->addWidget(advanced_, 5, 0, 1, 3);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bCancel_);
  buttons->addWidget(bSave_);
  grid->addLayout(buttons, 6, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  setMinimumWidth(449);

  connect(bSave_, &QPushButton::clicked, this, &wDatabaseSettings::bSave_Action);
  connect(bCancel_, &QPushButton::clicked, this, &wDatabaseSettings::bCancel_Action);
  connect(bbShow_, &QPushButton::clicked, this, &wDatabaseSettings::bbShow_Action);
  connect(cbMyServer_, &QCheckBox::toggled, this, &wDatabaseSettings::cbMyServer_Action);
  connect(PopupArrow1_, &QToolButton::clicked, this, &wDatabaseSettings::PopupArrow1_Action);
}

// Fills the fields from the pool, with the security code coming from the secret store and the rest
// from the settings.
void wDatabaseSettings::loadFields() {
  efpoolMgrKey_->setText(PoolSettings::kDBPoolMgrKey.get(fc));
  efPassword_->setText(PoolSecrets::read(fc, PoolSettings::kDBPassword));
  efFileIndex_->setText(PoolSettings::kDBPoolFileID.get(fc));
  efPath_->setText(PoolSettings::kDBServerPath.get(fc));
  cbMyServer_->setChecked(PoolSettings::kDBStoreFilesOnMyServer.get(fc));
  // Called directly because setChecked emits toggled only on a change: the box starts off, so a
  // stored false would leave the path field enabled.
  cbMyServer_Action();
  // A pool that uses its own server opens with that part in view, so a path that no longer
  // passes can be put right.
  showAdvanced(cbMyServer_->isChecked());
}

bool wDatabaseSettings::advancedShown() const {
  // isHidden reports the part's own setting. isVisible would be false as long as the dialog itself
  // is not on screen, as during the constructor, even if the part had been opened.
  return !advanced_->isHidden();
}

void wDatabaseSettings::showAdvanced(bool shown) {
  advanced_->setVisible(shown);
  PopupArrow1_->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
  // Fits the dialog to its content again, since the advanced part has just added or freed a row.
  adjustSize();
}

void wDatabaseSettings::PopupArrow1_Action() {
  showAdvanced(!advancedShown());
}

void wDatabaseSettings::cbMyServer_Action() {
  efPath_->setEnabled(cbMyServer_->isChecked());
  stPath_->setEnabled(cbMyServer_->isChecked());
}

void wDatabaseSettings::bbShow_Action() {
  // This is the state to switch to, not the present one: if the text is readable now, masked is
  // true, the field goes back to dots and the button offers "Show".
  const bool masked = efPassword_->echoMode() == QLineEdit::Normal;
  efPassword_->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
  bbShow_->setText(masked ? QStringLiteral("Show") : QStringLiteral("Hide"));
}

bool wDatabaseSettings::refuse(const QString &message) {
  stStatusMessage_->setText(message);
  return false;
}

// Checks the fields, obtains the pool manager ID and stores everything. Each refusal leaves the
// dialog open with a message and returns before the pool has been changed, so the user can correct
// the entry and save again.
void wDatabaseSettings::bSave_Action() {
  // Tested before the choice of server, so saving needs a network for an own-server pool as well.
  if (!DatabaseService::networkAvailable()) {
    refuse(DatabaseService::kNoNetworkMessage);
    return;
  }
  // "abc" is refused and "abcd" passes. This refusal also empties the field; the later ones keep
  // what was typed.
  if (efPassword_->text().size() < 4) {
    efPassword_->clear();
    refuse(QStringLiteral("Security code must be at least four characters."));
    return;
  }
  if (efFileIndex_->text().isEmpty()) {
    refuse(QStringLiteral("A file index is required."));
    return;
  }
  const bool ownServer = cbMyServer_->isChecked();
  // The path is tested only if it will be used. With the box off, whatever the field holds is
  // stored below as it stands.
  if (ownServer) {
    if (const QString problem = DatabaseService::ownServerPathProblem(efPath_->text()); !problem.isEmpty()) {
      showAdvanced(true);
      refuse(problem);
      return;
    }
  }
  // A pool on its own server is stored with this ID, as no registration takes place; otherwise
  // poolManagerId replaces it.
  QString id = QStringLiteral("0");
  if (!ownServer) {
    // Taken from the fields and not through accountFields, which would still read the old values
    // from the pool.
    const FormFields fields = {{QStringLiteral("poolMgrKey"), efpoolMgrKey_->text()},
                               {QStringLiteral("password"), efPassword_->text()},
                               {QStringLiteral("MacAppStore"), QStringLiteral("False")}};
    const FileClass *appPrefs = KestrovaGlobals::SystemPrefs();
    // baseUrl is used here and not requestBase: the pool's stored choice is still the old one.
    // When a user switches away from an own server, requestBase would send the registration to the
    // server being left.
    const HttpResult reply = DatabaseService::post(fc, appPrefs, DatabaseService::baseUrl(appPrefs),
                                                   QStringLiteral("setPoolMgrPassword.php"), fields);
    // Only a whole reply with a success status sets the code: an error page may quote the tag.
    if (!reply.ok || !DatabaseService::poolManagerId(QString::fromUtf8(reply.body), id)) {
      refuse(QStringLiteral("Invalid response from database. Password could not be set."));
      return;
    }
  }
  // The code goes first: if the secret store refuses it, nothing else is stored either.
  QString error;
  if (!PoolSecrets::write(fc, PoolSettings::kDBPassword, efPassword_->text(), &error)) {
    refuse(QStringLiteral("The security code could not be stored: ") + error);
    return;
  }
  // Nothing below this point can refuse any more, so the settings change together with the code
  // stored above.
  PoolSettings::kDBPoolMgrID.set(fc, id);
  PoolSettings::kDBPoolMgrKey.set(fc, efpoolMgrKey_->text());
  PoolSettings::kDBPoolFileID.set(fc, efFileIndex_->text());
  PoolSettings::kDBServerPath.set(fc, efPath_->text());
  PoolSettings::kDBStoreFilesOnMyServer.set(fc, ownServer);
  // Set before hide, because the caller reads it once the dialog has gone and counts only 1 as
  // saved.
  UserAction = 1;
  hide();
}

void wDatabaseSettings::bCancel_Action() {
  UserAction = 2;
  hide();
}
