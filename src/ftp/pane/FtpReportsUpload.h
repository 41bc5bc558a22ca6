#pragma once

#include "ftp/engine/FTPQueue.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class FtpBrowser;
class FtpSession;
class FtpSiteSettings;
class QTemporaryDir;

// The upload of the pool's web site from the FTP page: the site is written afresh into a
// temporary folder of this process and its files sent into the folder on show. An automatic
// upload logs in for it, ends the session when done and says on the status line how it went.
class FtpReportsUpload : public QObject {
public:
  FtpReportsUpload(FtpSession &session, const FtpBrowser &browser, FtpSiteSettings &site);
  ~FtpReportsUpload() override;

  // Writes the pool's web site into the folder; true when it did. Set by the reports side.
  std::function<bool(const QString &folder)> writeWebSite;
  void UploadReports();
  // An upload of the web reports is under way (an automatic update waits for it).
  bool uploadingReports() const { return uploading_; }
  // True while an upload runs or an automatic session keeps the connection.
  bool holdsConnection() const;

private:
  void mySocket_QueueCompleted(const FTPQueuePtr &queue);
  void finishAutoUpload(const QString &message);

  FtpSession &session_;
  const FtpBrowser &browser_;
  FtpSiteSettings &site_;
  // The web site written for the last upload; a fresh folder of this process each time.
  std::unique_ptr<QTemporaryDir> reportFolder_;
  bool uploading_ = false;
  bool siteIncomplete_ = false; // some pages of the uploaded site could not be written
};
