#pragma once

#include "ftp/engine/FTPQueue.h"
#include "ftp/engine/ReplaceFiles.h"

#include <QFileInfoList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class FileClass;
class FtpSession;
class FtpSiteSettings;
class QTemporaryDir;

// The upload of the pool's web site from the FTP page: the site is written afresh into a
// temporary folder of this process and its files sent into the folder the pool names, each
// replacing the server's copy whole. The page's status line says how each upload ended. An
// automatic upload logs in for it and ends the session when done.
class FtpReportsUpload : public QObject {
public:
  FtpReportsUpload(FtpSession &session, FtpSiteSettings &site);
  ~FtpReportsUpload() override;

  // Writes the pool's web site into the folder; true when it wrote it whole. Set by the reports
  // side. Unattended, it shows no box and says in *problem what it would have shown. A writer
  // that takes the folder away withdraws the site: nothing is sent, and *problem says why.
  std::function<bool(const QString &folder, bool unattended, QString *problem)> writeWebSite;
  void UploadReports();
  // Writes the site once the user has no dialog or box up, then logs in as an automatic session
  // that nobody watches and uploads it; `done` follows once the session has ended, with what
  // went wrong (empty when nothing did).
  void startUnattended(std::function<void(const QString &problem)> done);
  // An upload of the web reports is under way (an automatic update waits for it).
  bool uploadingReports() const { return uploading_; }
  // True while an upload runs or an automatic session keeps the connection or is to come.
  bool holdsConnection() const;
  // The sentences naming the pages the last upload left missing or cut short on the server when it
  // was stopped (an Abort, a server gone), for a later login or upload to put back; empty when it
  // left every page whole.
  QString leftPages() const { return leftPages_; }

private:
  void mySocket_QueueCompleted(const FTPQueuePtr &queue);
  // Says on the page how the upload ended; an automatic session ends with it, and a scheduled
  // run hears what went wrong.
  // notice: what a run that went well should still hear (how the server took the pages).
  void finish(const QString &message, bool failed, const QString &notice = QString());
  // The folder the pool names, as a whole path on the server; empty when it cannot be told.
  QString siteFolder() const;
  QString notices(const ReplaceFiles &pages) const;
  QString outcome(const ReplaceFiles &pages, const QString &notice) const;
  // After an abort of the upload: removes what it left under temporary names.
  bool tidyAfterAbort(std::function<void()> done);
  void tidied();
  void endCancelled();
  // The upload under way was stopped without its end (a Disconnect): what it left missing or cut
  // is said, and put back at the next login.
  void endedEarly(const QString &left);
  // The pages a stopped upload left missing or cut, remembered for the next login; what to say.
  // A cancelled upload says only what it left; a tidying one puts its missing pages back itself.
  QString leftBehind(const ReplaceFiles &pages, bool cancelled, bool tidying);
  // At the first idle moment of a login: the pages an earlier upload left missing or cut go up.
  void repairWhenIdle();
  // What uploads learnt of the server's ways: kept in the preferences, so later sessions and
  // later starts of the program go its way at once (their first job checks it again), and keep
  // no more copies on it.
  int knownWays() const;
  QString knownWaysKey() const;
  QString encodedServerKey() const;
  // The preferences, or where no preferences store is open, this window's own store.
  FileClass &records() const;
  // Each job keeps records of its own on the server, under record_: two pools publishing
  // through one login, each into its folder, never write, remove or put back what the other's
  // job keeps. What a job may have left under temporary names (whole paths) is kept from before
  // the first goes up: a server need not list hidden names, and the program may end before it
  // removes them.
  void setLeftovers(const QStringList &paths);
  // The pages a job left missing, with their new copies' temporary paths, kept likewise from the
  // moment an old copy goes: any later login into that folder puts them back first.
  void setMissingCopies(const QList<std::pair<QString, QString>> &copies);
  // The pages a job may have left cut short, each with a whole copy the program keeps of it in its
  // data folder (empty where none could be kept), kept likewise from the moment its data starts to
  // go: any later login into that folder sends that copy up in its place.
  QList<ReplaceFiles::CutFile> cutPages() const;
  void setCutPages(const QList<ReplaceFiles::CutFile> &pages);
  // A page's data is about to go in place: a whole copy of it is kept, and the page named, first.
  void keepWriting(const ReplaceFiles &pages, const QString &path, const QString &localFile);
  // What the job says of the pages it sent or was to mend replaces its record of them (writing:
  // the page whose data goes now, with its copy); the copies no page needs any more go.
  void settleCutPages(const ReplaceFiles &pages, const std::pair<QString, QString> &writing = {});
  // The sentences on the pages a job may have left cut short, and on those it could not put back.
  QStringList cutSentences(const ReplaceFiles &pages) const;
  // What jobs on this server that have ended (in this run of the program or an earlier one) left
  // in `folder`; with take, it goes from their records, for the caller's job to keep.
  struct Left {
    QStringList copies;
    QList<std::pair<QString, QString>> missing;
    QList<ReplaceFiles::CutFile> cut;
  };
  Left leftIn(const QString &folder, bool take);
  // A job of some window holds the records under this item: it is under way, or tidying.
  static bool recordHeld(const QString &item);
  // Readies a job on the server: what ended jobs left missing in its folder goes back first, and
  // what they may have left cut there goes up again from its kept copy; what they left there under
  // temporary names goes last, and all of it is remembered as this job's until the job says
  // otherwise.
  void prepare(ReplaceFiles &pages);
  void rememberWays(int ways);
  // The listing that starts an automatic upload may come in a turn of other work.
  void uploadWhenFree();
  // Writes the site afresh into a new folder; false when the upload ended there, said.
  bool writeSite();
  QFileInfoList siteFiles() const;
  // Sends the written site into the folder the pool names.
  void sendSite();
  void tellUnattended(const QString &problem);
  // Lets go of the upload under way; what it left missing or cut, in sentences.
  QString forgetUpload();

  FtpSession &session_;
  FtpSiteSettings &site_;
  // The web site written for the last upload; a fresh folder of this process each time.
  std::unique_ptr<QTemporaryDir> reportFolder_;
  bool uploading_ = false;
  // A scheduled run waits to write its site, then to log in and list the folder to send it.
  bool siteWaiting_ = false;
  bool siteWritten_ = false;
  bool siteIncomplete_ = false; // some pages of the uploaded site could not be written
  QString siteProblem_;         // what writing the site would have shown, unattended
  std::function<void(const QString &problem)> unattendedDone_;
  // The pages under way, and the removal of what an abort left of them.
  std::shared_ptr<ReplaceFiles> pages_;
  FTPQueuePtr tidy_;
  // The stopped pages the tidy-up works for: it stamps those the stop may have cut.
  std::shared_ptr<ReplaceFiles> tidyPages_;
  std::function<void()> tidied_;
  // The item of the records of this window's job under way (or its last): the server's host,
  // port and user, and the job's temporary prefix.
  QString record_;
  // Where no preferences store is open: what this window's uploads keep.
  std::unique_ptr<FileClass> memory_;
  // The names in the folder as last listed: no temporary name may look like one of them.
  QString listedPath_;
  QStringList listedNames_;
  QString serverKey() const;
  // What the end of a stopped upload says after the session's own words.
  QString left_;
  QString leftPages_;
  // The pages a stopped upload left missing or cut, in repairFolder_, their new copies in
  // reportFolder_; put back once the next login is idle.
  QStringList repairs_;
  QString repairFolder_;
  bool repairOnLogin_ = false;
  bool repairing_ = false;
};
