#include "ftp/pane/ccFTP.h"

#include "base/NumberText.h"
#include "base/ResourcePaths.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "ftp/pane/FtpListingModel.h"
#include "ftp/pane/FtpPaneText.h"
#include "ftp/pane/ProgressWin.h"
#include "model/PoolSettings.h"
#include "secrets/SecretStore.h"
#include "ui/controls/buttons/AutoButton.h"
#include "ui/dialogs/ModalDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

QLabel *caption(const char *name, const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setFont(Form::smallSystemFont());
  return label;
}

template <class W> W *named(W *widget, const char *name) {
  widget->setObjectName(QLatin1String(name));
  widget->setFont(Form::smallSystemFont());
  return widget;
}

// A picture button whose pressed look is drawn a good deal darker than the default.
AutoButton *pictureButton(const char *name, const QString &picture, QSize size, QWidget *parent) {
  auto *button = named(new AutoButton(parent), name);
  button->setBackdrop(BundlePictures::get(picture));
  button->setFixedSize(size);
  QObject::connect(button, &AutoButton::open, button, [button] {
    button->darknessValue = 0.3;
    if (button->enabledIcon)
      button->pressedIcon = button->makePressedIcon(*button->enabledIcon);
  });
  return button;
}

} // namespace

ccFTP::ccFTP(QWidget *parent) : PoolPane(parent) {
  setFocusPolicy(Qt::NoFocus);
  buildControls();
  connectControls();
  connectSocket();
}

ccFTP::~ccFTP() {
  socket_->disconnect(this);
  socket_->Disconnect();
  if (myProgress)
    delete myProgress.data();
}

void ccFTP::buildControls() {
  socket_ = new FTPSocket(this);
  socket_->setObjectName(QStringLiteral("mySocket"));
  socket_->SetConnectionType(0);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 14, 20, 14);
  layout->setSpacing(14);
  layout->addWidget(buildSettingsColumn(), 0);
  layout->addWidget(buildBrowser(), 1);
  setTabOrder(serverField_, pathField_);
  setTabOrder(pathField_, portField_);
  setTabOrder(portField_, userField_);
  setTabOrder(userField_, passField_);
  setTabOrder(passField_, anonymousBox_);
  setTabOrder(anonymousBox_, secureBox_);
  setTabOrder(secureBox_, fileList_);
  setTabOrder(fileList_, bConnect_);
  setTabOrder(bConnect_, pmListPath_);
  setTabOrder(pmListPath_, bSetPath_);
}

QWidget *ccFTP::buildSettingsColumn() {
  auto *column = new QWidget(this);
  column->setObjectName(QStringLiteral("ftpSettings"));
  auto *grid = new QGridLayout(column);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  bConnect_ = named(new QPushButton(QStringLiteral("Connect"), column), "bConnect");
  bConnect_->setIcon(QIcon(ResourcePaths::file(QStringLiteral("ftp_connect.png"))));
  serverField_ = named(new QLineEdit(column), "ServerField");
  serverField_->setToolTip(QStringLiteral("Example: ftp.example.com"));
  pathField_ = named(new QLineEdit(column), "PathField");
  const QString pathTip = QStringLiteral("The path to the folder or directory to upload the files.");
  pathField_->setToolTip(pathTip);
  bSetPath_ = named(new QPushButton(QStringLiteral("Set Path"), column), "bSetPath");
  bSetPath_->setToolTip(
      QStringLiteral("When connected, sets the current FTP Directory to the default path."));
  portField_ = named(new QLineEdit(QStringLiteral("21"), column), "PortField");
  portField_->setFixedWidth(60);
  userField_ = named(new QLineEdit(column), "UserField");
  passField_ = named(new QLineEdit(column), "PassField");
  passField_->setEchoMode(QLineEdit::Password);
  anonymousBox_ = named(new QCheckBox(QStringLiteral("Anonymous Login"), column), "AnonymousBox");
  secureBox_ = named(new QCheckBox(QStringLiteral("Secure Connection"), column), "SecureBox");
  stStatus_ = named(new QLabel(column), "stStatus");
  stStatus_->setWordWrap(true);
  stStatus_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  stStatus_->setMinimumSize(203, 77);
  rootButton_ = named(new QPushButton(QStringLiteral("Root Directory"), column), "RootButton");
  rootButton_->hide();
  typeMenu_ = named(new QComboBox(column), "TypeMenu");
  typeMenu_->addItems({QStringLiteral("Automatic"), QStringLiteral("Binary"), QStringLiteral("Text")});
  typeMenu_->setEnabled(false);
  typeMenu_->hide();
  for (QLineEdit *field : {serverField_, pathField_, userField_, passField_})
    field->setMinimumWidth(150);

  auto *pathLabel = caption("StaticText5", QStringLiteral("Path:"), column);
  pathLabel->setToolTip(pathTip);
  grid->addWidget(bConnect_, 0, 1, Qt::AlignLeft);
  grid->addWidget(caption("StaticText1", QStringLiteral("Server:"), column), 1, 0);
  grid->addWidget(serverField_, 1, 1);
  grid->addWidget(pathLabel, 2, 0);
  grid->addWidget(pathField_, 2, 1);
  grid->addWidget(bSetPath_, 3, 1, Qt::AlignLeft);
  grid->addWidget(caption("StaticText2", QStringLiteral("Port:"), column), 4, 0);
  grid->addWidget(portField_, 4, 1, Qt::AlignLeft);
  grid->addWidget(caption("StaticText3", QStringLiteral("Username:"), column), 5, 0);
  grid->addWidget(userField_, 5, 1);
  grid->addWidget(caption("StaticText4", QStringLiteral("Password:"), column), 6, 0);
  grid->addWidget(passField_, 6, 1);
  grid->addWidget(anonymousBox_, 7, 1);
  grid->addWidget(secureBox_, 8, 1);
  grid->addWidget(stStatus_, 9, 0, 1, 2);
  grid->setRowStretch(10, 1);
  grid->addWidget(rootButton_, 11, 0, 1, 2);
  grid->addWidget(typeMenu_, 12, 0, 1, 2);
  return column;
}

QWidget *ccFTP::buildBrowser() {
  auto *browser = new QWidget(this);
  browser->setObjectName(QStringLiteral("ftpBrowser"));
  auto *box = new QVBoxLayout(browser);
  box->setContentsMargins(0, 0, 0, 0);
  auto *bar = new QHBoxLayout;
  cSetButton_ = pictureButton("cSetButton", QStringLiteral("popupmenuIcon.png"), {51, 22}, browser);
  upLevelButton_ = pictureButton("UpLevelButton", QStringLiteral("ftpUpLevel.png"), {37, 22}, browser);
  pmListPath_ = new QComboBox(browser);
  pmListPath_->setObjectName(QStringLiteral("pmListPath"));
  pmListPath_->setMinimumWidth(250);
  bTest_ = named(new QPushButton(QStringLiteral("Test Auto Upload"), browser), "bTest");
  bTest_->hide();
  bar->addWidget(cSetButton_);
  bar->addWidget(upLevelButton_);
  bar->addWidget(pmListPath_);
  bar->addStretch(1);
  bar->addWidget(bTest_);
  box->addLayout(bar);

  listing_ = new FtpListingModel(this);
  fileList_ = named(new QTreeView(browser), "FileList");
  fileList_->setModel(listing_);
  fileList_->setRootIsDecorated(false);
  fileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  fileList_->setSortingEnabled(false);
  fileList_->setAlternatingRowColors(true);
  // Even rows striped light blue, odd rows plain; selected rows keep the selection colour.
  QPalette stripes = fileList_->palette();
  stripes.setColor(QPalette::Base, QColor(237, 243, 254));
  stripes.setColor(QPalette::AlternateBase, Qt::white);
  fileList_->setPalette(stripes);
  fileList_->header()->setSectionResizeMode(QHeaderView::Interactive);
  fileList_->setMinimumSize(300, 200);
  // Local files and folders dropped on the list are uploaded into the folder on show.
  fileList_->setAcceptDrops(true);
  fileList_->setDragDropMode(QAbstractItemView::DropOnly);
  fileList_->viewport()->installEventFilter(this);
  for (auto [column, width] : {std::pair{0, 200}, {1, 100}, {2, 250}, {3, 100}})
    fileList_->setColumnWidth(column, width);
  box->addWidget(fileList_, 1);
  stPath_ = named(new QLabel(browser), "stPath");
  stPath_->setMinimumHeight(22);
  box->addWidget(stPath_);
  return browser;
}

void ccFTP::connectControls() {
  connect(serverField_, &QLineEdit::textChanged, this, &ccFTP::updateConnectButton);
  connect(portField_, &QLineEdit::textChanged, this, &ccFTP::updateConnectButton);
  connect(pathField_, &QLineEdit::textChanged, this, &ccFTP::updateConnectButton);
  // Every setting written at the next save marks the pool unsaved, so closing asks.
  for (QLineEdit *field : {serverField_, portField_, pathField_, userField_, passField_})
    connect(field, &QLineEdit::textEdited, this, &ccFTP::settingEdited);
  connect(anonymousBox_, &QCheckBox::toggled, this, &ccFTP::AnonymousBox_Action);
  connect(anonymousBox_, &QCheckBox::toggled, this, &ccFTP::settingEdited);
  connect(secureBox_, &QCheckBox::toggled, this, &ccFTP::settingEdited);
  connect(bConnect_, &QPushButton::clicked, this, &ccFTP::bConnect_Action);
  connect(bTest_, &QPushButton::clicked, this, [this] { StartSession(true); });
  connect(rootButton_, &QPushButton::clicked, this,
          [this] { socket_->ListFiles(QStringLiteral("/"), false); });
  connect(upLevelButton_, &AutoButton::Action, this, &ccFTP::UpLevelButton_Action);
  connect(pmListPath_, &QComboBox::activated, this, &ccFTP::pmListPath_Change);
  connect(bSetPath_, &QPushButton::clicked, this, &ccFTP::bSetPath_Action);
  connect(fileList_, &QTreeView::doubleClicked, this, &ccFTP::FileList_DoubleClick);
  connect(cSetButton_, &AutoButton::MouseDown, this, &ccFTP::popUpActionMenu);
  fileList_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(fileList_, &QTreeView::customContextMenuRequested, this, [this](const QPoint &at) {
    QMenu menu;
    MenuConstructAction(menu);
    MenuHitItemAction(menu.exec(fileList_->viewport()->mapToGlobal(at)));
  });
  connect(fileList_, &QTreeView::activated, this, [this] {
    if (fileList_->selectionModel()->selectedRows().size() == 1)
      FileList_DoubleClick();
  });
}

// ---------------------------------------------------------------------------------------
// Site settings

void ccFTP::Initialize(PoolWindow &window) {
  PoolPane::Initialize(window);
  w = &window;
  fc = window.document().fc();
  registerCommands();
  if (!fc)
    return;
  loading_ = true;
  serverField_->setText(PoolSettings::kFTPServerName.get(*fc, serverField_->text()));
  portField_->setText(PoolSettings::kFTPServerPort.get(*fc, portField_->text()));
  pathField_->setText(PoolSettings::kFTPServerPath.get(*fc, pathField_->text()));
  userField_->setText(PoolSettings::kFTPLoginUserName.get(*fc, userField_->text()));
  passField_->setText(PoolSecrets::read(*fc, PoolSettings::kFTPLoginPassword));
  anonymousBox_->setChecked(PoolSettings::kFTPAnonymous.get(*fc, anonymousBox_->isChecked()));
  secureBox_->setChecked(PoolSettings::kFTPSecure.get(*fc, secureBox_->isChecked()));
  loading_ = false;
}

void ccFTP::SavePrefs() {
  if (!fc)
    return;
  PoolSettings::kFTPServerName.set(*fc, serverField_->text());
  PoolSettings::kFTPServerPort.set(*fc, portField_->text());
  PoolSettings::kFTPServerPath.set(*fc, pathField_->text());
  PoolSettings::kFTPLoginUserName.set(*fc, userField_->text());
  // The password goes to the secret store; a failure leaves the pool without it rather than
  // writing it into the document.
  PoolSecrets::write(*fc, PoolSettings::kFTPLoginPassword, passField_->text());
  PoolSettings::kFTPAnonymous.set(*fc, anonymousBox_->isChecked());
  PoolSettings::kFTPSecure.set(*fc, secureBox_->isChecked());
}

void ccFTP::updateConnectButton() {
  bConnect_->setEnabled(!serverField_->text().isEmpty() &&
                        NumberText::Parse(portField_->text().trimmed()) > 0);
}

void ccFTP::settingEdited() {
  if (!loading_)
    markChanged();
}

void ccFTP::markChanged() {
  if (w)
    w->document().markSettingsChanged();
}

void ccFTP::AnonymousBox_Action() {
  const bool anonymous = anonymousBox_->isChecked();
  userField_->setEnabled(!anonymous);
  passField_->setEnabled(!anonymous);
  if (anonymous) {
    userField_->clear();
    passField_->clear();
  } else {
    userField_->setFocus();
  }
}

ProgressWin *ccFTP::progressWindow() const {
  return myProgress;
}
