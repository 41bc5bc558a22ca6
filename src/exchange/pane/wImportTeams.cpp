#include "exchange/pane/wImportTeams.h"

#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "exchange/PoolTeamList.h"
#include "exchange/TeamFilesList.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>

wImportTeams::wImportTeams(PoolWindow &wb)
    : QDialog(&wb.widget()), wb_(wb),
      client_(HttpClient::settingsOf(wb.document().fc(), KestrovaGlobals::SystemPrefs()), this) {
  build();
}

wImportTeams::~wImportTeams() {
  if (reply_)
    reply_->abort();
}

void wImportTeams::build() {
  setObjectName(QStringLiteral("wImportTeams"));
  setWindowTitle(QStringLiteral("Import Pool Teams"));
  auto *grid = new QGridLayout(this);
  auto *check = new QPushButton(QStringLiteral("Check For Files..."), this);
  check->setObjectName(QStringLiteral("bCheckForFiles"));
  progressBar1_ = new QProgressBar(this);
  progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
  progressBar1_->setMaximum(0);
  progressBar1_->hide();
  auto *hint = new QLabel(QStringLiteral("Select File from list to download"), this);
  hint->setObjectName(QStringLiteral("StaticText1"));
  lbFilesAvailable_ = new QListWidget(this);
  lbFilesAvailable_->setObjectName(QStringLiteral("lbFilesAvailable"));
  stStatus_ = new QLabel(
      QStringLiteral("There are two ways to Import: From a file on your computer (Import from File) "
                     "or you can download them from the internet (Check for Files)."),
      this);
  stStatus_->setObjectName(QStringLiteral("stStatus"));
  stStatus_->setWordWrap(true);
  stStatus_->setTextFormat(Qt::PlainText);
  stStatus_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  stStatus_->setStyleSheet(QStringLiteral("color: rgb(0, 64, 128);"));
  // "&&": the ampersand is part of the caption, not a mnemonic mark.
  bDownload_ = new QPushButton(QStringLiteral("Download && Import"), this);
  bDownload_->setObjectName(QStringLiteral("bDownload"));
  bDownload_->setEnabled(false);
  auto *fromFile = new QPushButton(QStringLiteral("Import From File..."), this);
  fromFile->setObjectName(QStringLiteral("bImportFromFile"));
  auto *close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("bClose"));
  for (QPushButton *button : {check, bDownload_, fromFile, close})
    button->setAutoDefault(false);
  // Return closes the window as Escape does: no import starts from a key meant for the window.
  close->setDefault(true);
  grid->addWidget(check, 0, 0);
  grid->addWidget(progressBar1_, 0, 1);
  grid->addWidget(hint, 1, 0);
  grid->addWidget(lbFilesAvailable_, 2, 0);
  grid->addWidget(stStatus_, 2, 1);
  grid->addWidget(bDownload_, 3, 0);
  grid->addWidget(fromFile, 4, 0);
  grid->addWidget(close, 4, 1, Qt::AlignRight);
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(0, 1);
  resize(444, 361);

  connect(check, &QPushButton::clicked, this, &wImportTeams::bCheckForFiles_Action);
  connect(bDownload_, &QPushButton::clicked, this, &wImportTeams::bDownload_Action);
  connect(fromFile, &QPushButton::clicked, this, [this] {
    importFromFile = true;
    accept();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(lbFilesAvailable_, &QListWidget::itemSelectionChanged, this,
          [this] { bDownload_->setEnabled(!lbFilesAvailable_->selectedItems().isEmpty()); });
  connect(lbFilesAvailable_, &QListWidget::itemDoubleClicked, this, [this] {
    if (bDownload_->isEnabled())
      bDownload_Action();
  });
}

bool wImportTeams::DownloadTeamsList(const QString &text) {
  lbFilesAvailable_->clear();
  const auto rows = TeamFilesList::DownloadTeamsList(text);
  if (!rows)
    return false;
  for (const TeamFilesList::Row &row : *rows) {
    auto *item = new QListWidgetItem(row.name, lbFilesAvailable_);
    item->setData(Qt::UserRole, row.url);
  }
  return true;
}

void wImportTeams::busy(bool on) {
  progressBar1_->setVisible(on);
  if (on)
    stStatus_->clear();
}

void wImportTeams::request(const QUrl &url) {
  if (reply_)
    reply_->abort();
  busy(true);
  reply_ = client_.get(url);
  connect(reply_, &QNetworkReply::finished, this, &wImportTeams::onReply);
}

void wImportTeams::bCheckForFiles_Action() {
  lbFilesAvailable_->clear();
  http_action = 1;
  FileClass &fc = *wb_.document().fc();
  if (PoolSettings::kProxyConnectionType.get(fc, -1) == -1 && !wb_.CheckHTTPSettings())
    wb_.document().setSetting(PoolSettings::kProxyConnectionType, 0);
  request(TeamFilesList::listUrl(KestrovaGlobals::SystemPrefs()));
}

void wImportTeams::bDownload_Action() {
  const QList<QListWidgetItem *> selected = lbFilesAvailable_->selectedItems();
  if (selected.isEmpty() || !wb_.CheckHTTPSettings())
    return;
  const QUrl url = TeamFilesList::fetchableUrl(selected.first()->data(Qt::UserRole).toString());
  if (!url.isValid()) {
    stStatus_->setText(QStringLiteral("File is not available at this time."));
    return;
  }
  http_action = 2;
  request(url);
}

void wImportTeams::onReply() {
  QNetworkReply *reply = reply_;
  reply_.clear();
  if (!reply)
    return;
  reply->deleteLater();
  progressBar1_->hide();
  const HttpResult result = HttpClient::resultOf(reply);
  if (reply->error() == QNetworkReply::HostNotFoundError) {
    stStatus_->setText(
        QStringLiteral("Could not connect. Be sure you have a working connection to the interent."));
    return;
  }
  if (!result.status) {
    // No page came back at all. The code alone does not tell a refused connection from a time-out
    // or a refused certificate, so the reason follows it.
    stStatus_->setText((QStringLiteral("Error code ") + QString::number(static_cast<int>(reply->error())) +
                        QStringLiteral(" has occurred. ") + result.error)
                           .trimmed());
    return;
  }
  const QString content = QString::fromUtf8(result.body);
  if (http_action == 1) {
    const bool listed = result.ok && DownloadTeamsList(content);
    stStatus_->setText(
        listed ? QStringLiteral("Successful Download of List. Select an item and choose the "
                                "'Download & Import' button ")
               : QStringLiteral("List is not available at this time. Contact Kestrova via email."));
    return;
  }
  if (!result.ok || !KestrovaGlobals::Check_Pool_Teams_Content(KestrovaGlobals::FormatPoolTeams(content))) {
    stStatus_->setText(QStringLiteral("File is not available at this time."));
    return;
  }
  Pool_Teams_Data = content;
  accept();
}
