#pragma once

#include "net/HttpClient.h"

#include <QDialog>
#include <QPointer>

class PoolWindow;
class QLabel;
class QListWidget;
class QNetworkReply;
class QProgressBar;
class QPushButton;

// "Import Pool Teams": replaces the pool's teams with a team list downloaded from the web
// service or read from a file.
class wImportTeams : public QDialog {
  Q_OBJECT
public:
  explicit wImportTeams(PoolWindow &wb);
  ~wImportTeams() override;

  // What the pending request fetches: 1 the list of team lists, 2 a team list.
  int http_action = 0;
  QString Pool_Teams_Data;
  // The chosen way out: import from a file after the window closed.
  bool importFromFile = false;

  bool DownloadTeamsList(const QString &text);
  void bCheckForFiles_Action();
  void bDownload_Action();
  QListWidget *lbFilesAvailable() const { return lbFilesAvailable_; }
  QLabel *stStatus() const { return stStatus_; }
  QPushButton *bDownload() const { return bDownload_; }

private:
  void build();
  void request(const QUrl &url);
  void onReply();
  void busy(bool on);

  PoolWindow &wb_;
  HttpClient client_;
  QPointer<QNetworkReply> reply_;
  QProgressBar *progressBar1_ = nullptr;
  QListWidget *lbFilesAvailable_ = nullptr;
  QLabel *stStatus_ = nullptr;
  QPushButton *bDownload_ = nullptr;
};
