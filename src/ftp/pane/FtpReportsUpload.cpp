#include "ftp/pane/FtpReportsUpload.h"

#include "ftp/engine/FTPModule.h"
#include "ftp/engine/FTPSocket.h"
#include "ftp/engine/ReplaceFiles.h"
#include "ftp/pane/FtpSession.h"
#include "ftp/pane/FtpSiteSettings.h"

#include "base/AppFolders.h"
#include "base/AtomicFile.h"
#include "base/WhenFree.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/ProgramSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <utility>

namespace {
QString noReportsText() {
  return QStringLiteral("No reports were written, so nothing was uploaded.");
}

QString notConnectedText() {
  return QStringLiteral("Not connected to server. Make sure FTP settings are correct.");
}

QString busyText() {
  return QStringLiteral("The connection was busy with other work, so nothing was uploaded.");
}

QString notUpdatedText() {
  return QStringLiteral("The web site on the server was not updated: ");
}

QString someNotUpdatedText() {
  return QStringLiteral("Some pages on the server were not updated: ");
}

QString mayBeCutText() {
  return QStringLiteral("a reader may briefly have seen a page cut short while it went up.");
}

// What a server that would not take the pages by a rename gets, said once whatever the number of
// pages.
QString inPlaceText(ReplaceFiles::InPlaceWhy why, const QStringList &pages) {
  switch (why) {
  case ReplaceFiles::InPlaceWhy::None:
    break;
  case ReplaceFiles::InPlaceWhy::NoRenames:
    return QStringLiteral("The server cannot rename files, so the pages were written in place: ") +
           mayBeCutText();
  case ReplaceFiles::InPlaceWhy::TemporaryNamesRefused:
    return QStringLiteral("The server refuses the temporary names the pages go up under, so the pages were "
                          "written in place: ") +
           mayBeCutText();
  case ReplaceFiles::InPlaceWhy::NeitherRenameOverNorRemove:
    return QStringLiteral("The server will neither rename a page over its old copy nor remove the copies it "
                          "was sent, so the pages were written in place: ") +
           mayBeCutText();
  case ReplaceFiles::InPlaceWhy::SomeFiles:
    return QStringLiteral(
               "The server would not put these pages in place by a rename, so they were written in "
               "place: %1; ")
               .arg(pages.join(QStringLiteral(", "))) +
           mayBeCutText();
  }
  return QString();
}

// The first few of a list of names, and how many more.
QString someOf(const QStringList &names, qsizetype shown) {
  QString text = names.mid(0, shown).join(QStringLiteral(", "));
  if (names.size() > shown)
    text += QStringLiteral(" and %1 more").arg(names.size() - shown);
  return text;
}

// At most three names, then how many more.
QString fewPages(const QStringList &names) {
  constexpr qsizetype kShown = 3;
  QString text = names.mid(0, kShown).join(QStringLiteral(", "));
  if (names.size() > kShown)
    text += QStringLiteral(" and %1 more pages").arg(names.size() - kShown);
  return text;
}

// Pages a stopped or failed upload left missing (the old copy gone, the new one under its
// temporary name).
QStringList missingSentences(const QStringList &missing) {
  QStringList lines;
  if (!missing.isEmpty())
    lines << QStringLiteral("These pages are missing from the server until the next login puts them back: ") +
                 fewPages(missing) + QLatin1Char('.');
  return lines;
}

// The temporary copies a stopped upload could not remove: the server refused, or the connection
// broke off before it could.
QStringList copiesSentences(const ReplaceFiles &pages) {
  QStringList refused;
  QStringList left;
  const QStringList unremoved = pages.Unremoved();
  const QStringList copies = pages.CopiesLeft();
  for (const QString &name : copies)
    (std::any_of(unremoved.cbegin(), unremoved.cend(),
                 [&name](const QString &copy) { return copy.endsWith(u'-' + name); })
         ? refused
         : left)
        << name;
  QStringList lines;
  if (!refused.isEmpty())
    lines << QStringLiteral("The server would not remove the temporary copies of these pages; the next "
                            "login into the folder tries again: ") +
                 fewPages(refused) + QLatin1Char('.');
  if (!left.isEmpty())
    lines << QStringLiteral("Temporary copies of these pages stay on the server until the next login into "
                            "the folder removes them: ") +
                 fewPages(left) + QLatin1Char('.');
  return lines;
}

// Where the program keeps a whole copy of each page an upload may have left cut short.
QString keptPagesFolder() {
  return AppFolders::dataFolder() + QStringLiteral("/FTP Pages");
}

bool isKeptPage(const QString &file) {
  return !file.isEmpty() && QFileInfo(file).absolutePath() == QFileInfo(keptPagesFolder()).absoluteFilePath();
}

// A whole copy of the page in the program's data folder, which outlives this run; empty when none
// could be made.
QString keepPage(const QString &localFile) {
  QFile page(localFile);
  if (!QDir().mkpath(keptPagesFolder()) || !page.open(QIODevice::ReadOnly))
    return QString();
  const QString copy =
      QDir(keptPagesFolder())
          .filePath(QStringLiteral("%1-%2")
                        .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))
                        .arg(QFileInfo(localFile).fileName()));
  const QByteArray bytes = page.readAll();
  if (page.error() != QFileDevice::NoError || !AtomicFile::Write(copy, bytes))
    return QString();
  return copy;
}

// Pages an earlier upload left missing that this job could not put back, and those it left cut
// short that were written since.
QStringList restoreSentences(const ReplaceFiles &pages) {
  QStringList lines;
  if (const QStringList changed = pages.Changed(); !changed.isEmpty())
    lines << QStringLiteral("These pages were changed on the server since an earlier upload stopped while "
                            "writing them, so they were left as they are: ") +
                 fewPages(changed) + QLatin1Char('.');
  if (const QStringList refused = pages.Unrestored(); !refused.isEmpty())
    lines << QStringLiteral("The server would not put back these pages an earlier upload left missing; the "
                            "next login tries again: ") +
                 fewPages(refused) + QLatin1Char('.');
  if (const QStringList lost = pages.Lost(); !lost.isEmpty())
    lines << QStringLiteral(
                 "These pages an earlier upload left missing stay missing until the next upload of "
                 "the web site, as their new copies are gone from the server: ") +
                 fewPages(lost) + QLatin1Char('.');
  return lines;
}

using CutPage = ReplaceFiles::CutFile;

// The whole copy kept of a page that may be cut.
QString copyOf(const QList<CutPage> &pages, const QString &path) {
  for (const CutPage &page : pages)
    if (page.path == path)
      return page.localFile;
  return QString();
}

QString withoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
    path.chop(1);
  return path;
}

// Keeps a value in the store (none when empty); true when it changed.
bool keepRow(FileClass &store, const QString &key, const QString &value) {
  if (store.GetString(key, QString()) == value)
    return false;
  if (value.isEmpty())
    store.DeletePref(key);
  else
    store.SetString(key, value);
  return true;
}

// Writes the preferences out at once: the program may end any moment after.
void save(FileClass &store) {
  if (store.Created())
    store.WriteFile();
}

QStringList entries(const QString &row) {
  return row.split(u' ', Qt::SkipEmptyParts);
}

QString decoded(const QString &entry) {
  return QUrl::fromPercentEncoding(entry.toLatin1());
}

QString encoded(const QString &path) {
  return QString::fromLatin1(QUrl::toPercentEncoding(path));
}

// Whole paths, percent-encoded.
QString copiesRow(const QStringList &paths) {
  QStringList row;
  for (const QString &path : paths)
    row << encoded(path);
  return row.join(u' ');
}

// Each page's path and its copy's, percent-encoded (so that no name carries a row's separators),
// joined by '='; the copy may be empty.
std::optional<std::pair<QString, QString>> pairEntry(const QString &entry) {
  const QStringList paths = entry.split(u'=');
  if (paths.size() != 2)
    return std::nullopt;
  return std::pair{decoded(paths.at(0)), decoded(paths.at(1))};
}

QString pairRow(const QList<std::pair<QString, QString>> &pairs) {
  QStringList row;
  for (const auto &[page, copy] : pairs)
    row << encoded(page) + u'=' + encoded(copy);
  return row.join(u' ');
}

// A page that may be cut: its path, its kept copy's and, where the server was asked once the upload
// had stopped, its stamp, as a pair's entry with the stamp after a second '='. Entries without one
// (an earlier version's, or a stop that could not ask) are read all the same.
std::optional<CutPage> cutEntry(const QString &entry) {
  const QStringList parts = entry.split(u'=');
  if (parts.size() != 2 && parts.size() != 3)
    return std::nullopt;
  return CutPage{decoded(parts.at(0)), decoded(parts.at(1)),
                 parts.size() == 3 ? decoded(parts.at(2)) : QString()};
}

QList<CutPage> cutEntries(const QString &row) {
  QList<CutPage> pages;
  for (const QString &entry : entries(row))
    if (const auto page = cutEntry(entry))
      pages.append(*page);
  return pages;
}

QString cutRowText(const QList<CutPage> &pages) {
  QStringList row;
  for (const CutPage &page : pages)
    row << encoded(page.path) + u'=' + encoded(page.localFile) +
               (page.stamp.isEmpty() ? QString() : u'=' + encoded(page.stamp));
  return row.join(u' ');
}

// A job's pages that may be cut short, each with the whole copy the program keeps of it: the copy
// of the page whose data goes now (writing), the one it goes up from, or the one kept before.
QList<CutPage> cutRow(const ReplaceFiles &pages, const QList<CutPage> &kept,
                      const std::pair<QString, QString> &writing = {}) {
  QList<CutPage> row;
  for (CutPage page : pages.CutFiles()) {
    page.localFile = page.path == writing.first   ? writing.second
                     : isKeptPage(page.localFile) ? page.localFile
                                                  : copyOf(kept, page.path);
    row.append(page);
  }
  return row;
}

bool inFolder(const QString &path, const QString &folder) {
  return FTPModule::RelativeToAbsolute(folder, FTPModule::NameFromPath(path)) == path;
}

// Every upload of the program, for the records their jobs hold.
QList<const FtpReportsUpload *> &uploads() {
  static QList<const FtpReportsUpload *> all;
  return all;
}

QString putBackText(const QString &folder) {
  return QStringLiteral("The pages an earlier upload left missing or cut short were put back in the "
                        "following FTP Server Path: ") +
         folder;
}
} // namespace

FtpReportsUpload::FtpReportsUpload(FtpSession &session, FtpSiteSettings &site)
    : QObject(&session), session_(session), site_(site), memory_(std::make_unique<FileClass>()) {
  uploads().append(this);
  FTPSocket *socket = session_.socket();
  connect(socket, &FTPSocket::ListReceived, this, [this](const FTPListingPtr &listing) {
    if (!listing)
      return;
    listedPath_ = listing->Path();
    listedNames_.clear();
    for (int i = 0; i < listing->Count(); ++i)
      listedNames_.append(listing->Item(i)->Name());
    // An automatic login uploads as soon as the folder is listed. A scheduled run's site is
    // written by then, and sending it is the session's own work, which goes on in whatever turn
    // the reply came: a session left waiting for the user may be cut by the server's idle time-out.
    if (!session_.autoLogin())
      return;
    if (std::exchange(siteWritten_, false))
      sendSite();
    else
      uploadWhenFree();
  });
  connect(socket, &FTPSocket::QueueCompleted, this, &FtpReportsUpload::mySocket_QueueCompleted);
  // What an earlier upload left missing or cut goes back once the next login is idle.
  connect(socket, &FTPSocket::OperationCompleted, this,
          [this] { QTimer::singleShot(0, this, &FtpReportsUpload::repairWhenIdle); });
  connect(&session_, &FtpSession::loggedIn, this, [this] {
    const Left left = leftIn(siteFolder(), false);
    repairOnLogin_ =
        !repairs_.isEmpty() || !left.missing.isEmpty() || !left.cut.isEmpty() || !left.copies.isEmpty();
  });
  session_.tidyAfterAbort = [this](std::function<void()> done) { return tidyAfterAbort(std::move(done)); };
  // A stop that would cut the page being written in place lets it finish first.
  session_.stopWhole = [this] { return pages_ && pages_->StopWhole(); };
  // A Disconnect under the upload ends its run, with what it left.
  connect(&session_, &FtpSession::ended, this, [this] { endedEarly(forgetUpload()); });
  connect(&session_, &FtpSession::failed, this, [this](const QString &why) {
    const bool mine = uploading_;
    const QString left = forgetUpload();
    // A session nobody attends says why as it ends, and then what the upload left; the user's own
    // upload says it here.
    if (mine && !unattendedDone_)
      site_.showStatus(left.isEmpty() ? why : why + QLatin1Char('\n') + left);
    else
      left_ = left;
  });
  connect(&session_, &FtpSession::unattendedFailed, this, &FtpReportsUpload::tellUnattended);
}

FtpReportsUpload::~FtpReportsUpload() {
  uploads().removeOne(this);
}

void FtpReportsUpload::startUnattended(std::function<void(const QString &problem)> done) {
  unattendedDone_ = std::move(done);
  // The site is written before the login, once no dialog, box or menu of the user's stands over
  // this pool or the whole program: a run that waits for the user holds no session meanwhile.
  siteWaiting_ = true;
  WhenFree::call(this, {}, [this] {
    if (!siteWaiting_ || !unattendedDone_)
      return;
    // What the user started on the connection meanwhile goes on undisturbed.
    if (session_.socket()->IsBusy()) {
      site_.showStatus(busyText());
      tellUnattended(busyText());
      return;
    }
    const bool written = writeSite();
    siteWaiting_ = false;
    if (!written)
      return;
    siteWritten_ = true;
    session_.StartSession(true, true);
  });
}

void FtpReportsUpload::tellUnattended(const QString &problem) {
  uploading_ = false;
  siteWaiting_ = false;
  siteWritten_ = false;
  QString line = problem;
  // The session has said its part; what the upload left follows on the page and in the run's line.
  if (const QString left = std::exchange(left_, QString()); !left.isEmpty()) {
    line = problem.isEmpty() ? left : problem + QLatin1Char('\n') + left;
    site_.showStatus(line);
  }
  if (auto done = std::exchange(unattendedDone_, {}))
    done(line);
}

QString FtpReportsUpload::forgetUpload() {
  uploading_ = false;
  repairing_ = false;
  QString left;
  // A tidy-up cut short by the connection (the abort's, or that of a job stopped whole) has done
  // part of its work: the rest stays on record.
  const bool tidying = (!pages_ && tidyPages_) || (pages_ && pages_->Stopped());
  if (const std::shared_ptr<ReplaceFiles> pages = pages_ ? pages_ : tidyPages_) {
    if (tidying)
      pages->Tidied();
    setLeftovers(pages->Remaining());
    setMissingCopies(pages->MissingCopies());
    settleCutPages(*pages);
    rememberWays(pages->Learned());
    left = leftBehind(*pages, tidying, false);
  }
  pages_.reset();
  tidy_.reset();
  tidyPages_.reset();
  tidied_ = nullptr;
  return left;
}

void FtpReportsUpload::endedEarly(const QString &left) {
  if (left.isEmpty())
    return;
  site_.showStatus(left);
  if (unattendedDone_)
    tellUnattended(left);
}

QString FtpReportsUpload::leftBehind(const ReplaceFiles &pages, bool cancelled, bool tidying) {
  // The removal that follows an abort puts a missing page's new copy in its place.
  const QStringList missing = tidying ? QStringList() : pages.Missing();
  // A page that may be cut goes back from the copy kept of it, in this run or a later one.
  repairs_ = missing;
  repairFolder_ = pages.Folder();
  QStringList lines;
  if (!cancelled) {
    const qsizetype placed = pages.PlacedCount();
    if (placed == 0)
      lines << notUpdatedText() +
                   QStringLiteral("the upload ended before any page was in place in the "
                                  "following FTP Server Path: ") +
                   pages.Folder();
    else if (placed < pages.FileCount())
      lines << someNotUpdatedText() +
                   QStringLiteral("the upload ended after %1 of %2 pages were in place in "
                                  "the following FTP Server Path: ")
                       .arg(placed)
                       .arg(pages.FileCount()) +
                   pages.Folder();
  }
  // A stop promised the temporary copies removed: those it could not remove are said as well.
  const QStringList notWhole =
      missingSentences(missing) + cutSentences(pages) + (cancelled ? copiesSentences(pages) : QStringList());
  leftPages_ = notWhole.join(u' ');
  lines << notWhole << restoreSentences(pages);
  return lines.join(QLatin1Char('\n'));
}

void FtpReportsUpload::repairWhenIdle() {
  FTPSocket *socket = session_.socket();
  if (!repairOnLogin_ || uploading_ || session_.autoLogin() || !socket->IsLoggedIn() || !socket->IsIdle())
    return;
  repairOnLogin_ = false;
  // This run's pages go up again from its site; those of a run that has ended since, from the
  // copies it left on the server.
  QStringList names = std::exchange(repairs_, {});
  if (!reportFolder_)
    names.clear();
  // Those of ended jobs, only in the folder the pool names: another pool's are its own.
  const QString folder = names.isEmpty() ? siteFolder() : repairFolder_;
  if (folder.isEmpty())
    return;
  const Left left = leftIn(folder, false);
  // A page that may be cut goes up again only from the whole copy kept of it.
  const bool cutKept = std::any_of(left.cut.cbegin(), left.cut.cend(),
                                   [](const auto &page) { return QFileInfo::exists(page.localFile); });
  auto pages =
      std::make_shared<ReplaceFiles>(folder, (listedPath_ == folder ? listedNames_ : QStringList()) + names);
  for (const QString &name : names)
    if (const QString local = QDir(reportFolder_->path()).filePath(name); QFileInfo::exists(local))
      pages->Add(local, name, false, true);
  if (pages->FileCount() == 0 && left.missing.isEmpty() && !cutKept && left.copies.isEmpty())
    return;
  prepare(*pages);
  pages_ = pages;
  uploading_ = true;
  repairing_ = true;
  socket->Perform(pages);
  if (socket->CurrentSequence() != pages)
    forgetUpload();
}

void FtpReportsUpload::uploadWhenFree() {
  // Writing the site is work on the pool, which never runs inside another's wait or turn. The
  // user's own upload shows its progress in a sheet of its own, which it does not wait for.
  WhenFree::call(
      this, {},
      [this] {
        if (session_.autoLogin() && session_.socket()->IsConnected())
          UploadReports();
      },
      WhenFree::Dialogs::Ignore);
}

bool FtpReportsUpload::holdsConnection() const {
  // A scheduled run's session is to come while it waits to write its site and logs in.
  return uploadingReports() || siteWaiting_ ||
         (session_.autoLogin() && (siteWritten_ || session_.socket()->IsConnected()));
}

void FtpReportsUpload::UploadReports() {
  FTPSocket *socket = session_.socket();
  if (!socket->IsConnected()) {
    site_.showStatus(notConnectedText());
    return;
  }
  // What runs on the connection (an upload among it) goes on undisturbed, its folder too.
  if (socket->IsBusy()) {
    site_.showStatus(busyText());
    return;
  }
  if (writeSite())
    sendSite();
}

bool FtpReportsUpload::writeSite() {
  siteProblem_.clear();
  siteIncomplete_ = false;
  auto folder = std::make_unique<QTemporaryDir>();
  if (!folder->isValid()) {
    finish(QStringLiteral("No temporary folder could be made for the reports, so nothing was uploaded."),
           true);
    return false;
  }
  reportFolder_ = std::move(folder);
  const QString written = reportFolder_->path();
  siteIncomplete_ = writeWebSite && !writeWebSite(written, static_cast<bool>(unattendedDone_), &siteProblem_);
  if (!QFileInfo::exists(written)) {
    // The writer withdrew the site and says why: that is the whole of how the upload ended.
    const QString why = std::exchange(siteProblem_, QString());
    finish(why.isEmpty() ? noReportsText() : why, true);
    return false;
  }
  if (siteFiles().isEmpty()) {
    finish(noReportsText(), true);
    return false;
  }
  return true;
}

QFileInfoList FtpReportsUpload::siteFiles() const {
  return QDir(reportFolder_->path()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
}

void FtpReportsUpload::sendSite() {
  // Each page takes its old copy's place whole once sent, where a server will not rename over a
  // file by deleting the old copy just before: a remote folder that happens to share a report's
  // name stays, and its upload fails visibly instead. The pages go only into the folder the pool
  // names, whatever the page shows or a listing did.
  const QString path = siteFolder();
  if (path.isEmpty()) {
    finish(notUpdatedText() +
               QStringLiteral("the FTP Server Path \"%1\" does not start at the server's top folder, and the "
                              "server did not say which folder the login starts in.")
                   .arg(site_.path()),
           true);
    return;
  }
  const QFileInfoList files = siteFiles();
  QStringList taken = listedPath_ == path ? listedNames_ : QStringList();
  for (const QFileInfo &file : files)
    taken.append(file.fileName());
  auto pages = std::make_shared<ReplaceFiles>(path, taken);
  for (auto file = files.crbegin(); file != files.crend(); ++file)
    pages->Add(file->absoluteFilePath(), file->fileName(), false, true);
  prepare(*pages);
  // This upload puts every page in place, those an earlier one left missing among them.
  repairs_.clear();
  repairOnLogin_ = false;
  pages_ = pages;
  uploading_ = true;
  FTPSocket *socket = session_.socket();
  socket->Perform(pages);
  if (socket->CurrentSequence() != pages) {
    repairing_ = false;
    forgetUpload();
    finish(socket->IsConnected() ? busyText() : notConnectedText(), true);
  }
}

void FtpReportsUpload::finish(const QString &message, bool failed, const QString &notice) {
  uploading_ = false;
  site_.showStatus(message);
  if (session_.autoLogin())
    session_.DisconnectSession();
  if (!unattendedDone_)
    return;
  // What writing the site would have shown comes first, also when every page went up.
  QStringList problems;
  if (!siteProblem_.isEmpty())
    problems << siteProblem_;
  if (failed || siteIncomplete_)
    problems << message;
  else if (!notice.isEmpty())
    problems << notice;
  tellUnattended(problems.join(u' '));
}

QString FtpReportsUpload::serverKey() const {
  const FTPSocket *socket = session_.socket();
  return socket->Host() + QLatin1Char(':') + QString::number(socket->Port()) + QLatin1Char(':') +
         site_.user();
}

QString FtpReportsUpload::encodedServerKey() const {
  return QString::fromLatin1(QUrl::toPercentEncoding(serverKey()));
}

QString FtpReportsUpload::knownWaysKey() const {
  return ProgramSettings::kFtpServerWays.key(encodedServerKey());
}

FileClass &FtpReportsUpload::records() const {
  if (FileClass *prefs = KestrovaGlobals::SystemPrefs())
    return *prefs;
  return *memory_;
}

int FtpReportsUpload::knownWays() const {
  return records().GetInteger(knownWaysKey(), -1);
}

bool FtpReportsUpload::recordHeld(const QString &item) {
  return std::any_of(uploads().cbegin(), uploads().cend(), [&item](const FtpReportsUpload *upload) {
    return upload->record_ == item && (upload->pages_ || upload->tidy_);
  });
}

FtpReportsUpload::Left FtpReportsUpload::leftIn(const QString &folder, bool take) {
  Left left;
  FileClass &store = records();
  const QString server = encodedServerKey();
  // A row of the whole login (as kept before each job had its own) or of a job that has ended.
  const auto ended = [&server](const KeyPattern &kind, const QString &key) {
    const QString item = key.mid(kind.key(QString()).size());
    return key.startsWith(kind.key(QString())) && (item == server || item.startsWith(server + u' ')) &&
           !recordHeld(item);
  };
  QStringList copyRows;
  QStringList missingRows;
  QStringList cutRows;
  for (int i = 0; i < store.Count(); ++i) {
    const QString key = store.Key(i);
    if (ended(ProgramSettings::kFtpServerCopies, key))
      copyRows << key;
    else if (ended(ProgramSettings::kFtpServerMissingPages, key))
      missingRows << key;
    else if (ended(ProgramSettings::kFtpServerCutPages, key))
      cutRows << key;
  }
  // Each row's entries that `mine` takes (those of the folder), the others kept in the row.
  const auto takeFrom = [&store, take](const QStringList &keys, const auto &mine) {
    for (const QString &key : keys) {
      QStringList others;
      for (const QString &entry : entries(store.GetString(key, QString())))
        if (!mine(entry))
          others << entry;
      if (take)
        keepRow(store, key, others.join(u' '));
    }
  };
  takeFrom(copyRows, [&](const QString &entry) {
    const QString path = decoded(entry);
    const bool mine = inFolder(path, folder);
    if (mine)
      left.copies << path;
    return mine;
  });
  takeFrom(missingRows, [&](const QString &entry) {
    const auto pair = pairEntry(entry);
    if (!pair || !inFolder(pair->first, folder))
      return false;
    left.missing.append(*pair);
    return true;
  });
  takeFrom(cutRows, [&](const QString &entry) {
    const auto page = cutEntry(entry);
    if (!page || !inFolder(page->path, folder))
      return false;
    left.cut.append(*page);
    return true;
  });
  return left;
}

void FtpReportsUpload::setLeftovers(const QStringList &paths) {
  FileClass &store = records();
  if (keepRow(store, ProgramSettings::kFtpServerCopies.key(record_), copiesRow(paths)))
    save(store);
}

void FtpReportsUpload::setMissingCopies(const QList<std::pair<QString, QString>> &copies) {
  FileClass &store = records();
  if (keepRow(store, ProgramSettings::kFtpServerMissingPages.key(record_), pairRow(copies)))
    save(store);
}

void FtpReportsUpload::prepare(ReplaceFiles &pages) {
  leftPages_.clear();
  const Left left = leftIn(pages.Folder(), true);
  pages.Restore(left.missing);
  // A page whose kept copy has gone can only wait for an upload of the site.
  QList<CutPage> cut = left.cut;
  for (CutPage &page : cut)
    if (!QFileInfo::exists(page.localFile))
      page.localFile.clear();
  pages.Mend(cut);
  pages.Sweep(left.copies);
  if (const int known = knownWays(); known >= 0)
    pages.Assume(known);
  // Were the program to end meanwhile, a later login finds what this job left missing, and the
  // next upload into the folder removes whatever else it left. What it took from ended jobs'
  // records is kept in its own as they lose it, in one write.
  record_ = encodedServerKey() + u' ' + QString::fromLatin1(QUrl::toPercentEncoding(pages.TemporaryPrefix()));
  FileClass &store = records();
  keepRow(store, ProgramSettings::kFtpServerCopies.key(record_),
          copiesRow(pages.Remaining() + pages.Temporaries()));
  keepRow(store, ProgramSettings::kFtpServerMissingPages.key(record_), pairRow(pages.MissingCopies()));
  keepRow(store, ProgramSettings::kFtpServerCutPages.key(record_), cutRowText(cutRow(pages, cut)));
  save(store);
  connect(&pages, &ReplaceFiles::Clearing, this, [this, &pages] { setMissingCopies(pages.MissingCopies()); });
  connect(
      &pages, &ReplaceFiles::Writing, this,
      [this, &pages](const QString &path, const QString &localFile) { keepWriting(pages, path, localFile); });
}

QList<ReplaceFiles::CutFile> FtpReportsUpload::cutPages() const {
  return cutEntries(records().GetString(ProgramSettings::kFtpServerCutPages.key(record_), QString()));
}

void FtpReportsUpload::setCutPages(const QList<ReplaceFiles::CutFile> &pages) {
  FileClass &store = records();
  if (keepRow(store, ProgramSettings::kFtpServerCutPages.key(record_), cutRowText(pages)))
    save(store);
}

void FtpReportsUpload::keepWriting(const ReplaceFiles &pages, const QString &path, const QString &localFile) {
  QString copy = isKeptPage(localFile) ? localFile : keepPage(localFile);
  // Where no copy of the new page could be kept, an earlier whole one is still better than a cut one.
  if (copy.isEmpty())
    copy = copyOf(cutPages(), path);
  settleCutPages(pages, {path, copy});
}

void FtpReportsUpload::settleCutPages(const ReplaceFiles &pages, const std::pair<QString, QString> &writing) {
  const QList<CutPage> kept = cutPages();
  const QList<CutPage> still = cutRow(pages, kept, writing);
  setCutPages(still);
  for (const CutPage &page : kept)
    if (!page.localFile.isEmpty() && copyOf(still, page.path) != page.localFile)
      QFile::remove(page.localFile);
}

QStringList FtpReportsUpload::cutSentences(const ReplaceFiles &pages) const {
  QStringList later;
  QStringList unkept;
  const QList<CutPage> kept = cutPages();
  for (const CutPage &cut : pages.CutFiles())
    (copyOf(kept, cut.path).isEmpty() ? unkept : later) << FTPModule::NameFromPath(cut.path);
  QStringList lines;
  if (!later.isEmpty())
    lines << QStringLiteral(
                 "These pages may be cut short on the server until the next login puts them back: ") +
                 fewPages(later) + QLatin1Char('.');
  if (!unkept.isEmpty())
    lines << QStringLiteral("These pages may be cut short on the server until the next upload of the web "
                            "site: ") +
                 fewPages(unkept) + QLatin1Char('.');
  return lines;
}

void FtpReportsUpload::rememberWays(int ways) {
  if (ways <= 0 || ways == knownWays())
    return;
  FileClass &store = records();
  store.SetInteger(knownWaysKey(), ways);
  save(store);
}

QString FtpReportsUpload::siteFolder() const {
  const QString named = site_.path().trimmed();
  if (named.startsWith(QLatin1Char('/')))
    return withoutTrailingSlash(named);
  const QString login = session_.loginFolder();
  if (!login.startsWith(QLatin1Char('/')))
    return QString();
  return withoutTrailingSlash(named.isEmpty() ? login : FTPModule::RelativeToAbsolute(login, named));
}

QString FtpReportsUpload::notices(const ReplaceFiles &pages) const {
  QStringList said;
  // A scheduled run hears it too, whatever its own pages did.
  if (!repairing_ && pages.RestoredCount() + pages.MendedCount() > 0)
    said << putBackText(pages.Folder());
  if (const QString inPlace = inPlaceText(pages.WhyInPlace(), pages.WrittenInPlace()); !inPlace.isEmpty())
    said << inPlace;
  QStringList kept;
  for (const QString &copy : pages.Unremoved())
    kept << FTPModule::NameFromPath(copy);
  if (!kept.isEmpty())
    said << QStringLiteral("The server would not remove these temporary copies of pages: ") +
                someOf(kept, 5) + QLatin1Char('.');
  said << restoreSentences(pages);
  return said.join(QLatin1Char('\n'));
}

QString FtpReportsUpload::outcome(const ReplaceFiles &pages, const QString &notice) const {
  const QString path = pages.Folder();
  const QList<std::pair<QString, FTPResponsePtr>> failures = pages.Failures();
  QStringList lines;
  if (!failures.isEmpty()) {
    const qsizetype total = pages.FileCount();
    lines << (failures.size() >= total
                  ? notUpdatedText() +
                        QStringLiteral("no report could be uploaded to the following FTP Server Path: ")
                  : someNotUpdatedText() + QStringLiteral("%1 of %2 reports could not be "
                                                          "uploaded to the following FTP Server Path: ")
                                               .arg(failures.size())
                                               .arg(total)) +
                 path;
    // The first few pages' reasons: the rest were most likely refused alike.
    constexpr qsizetype kShown = 3;
    for (qsizetype i = 0; i < failures.size() && i < kShown; ++i)
      lines << failures.at(i).first + QStringLiteral(": ") +
                   (failures.at(i).second ? failures.at(i).second->Text() : QString());
    if (failures.size() > kShown)
      lines << QStringLiteral("and %1 more pages not updated").arg(failures.size() - kShown);
    lines << missingSentences(pages.Missing()) << cutSentences(pages);
  } else if (repairing_) {
    if (pages.PlacedCount() + pages.RestoredCount() > 0)
      lines << putBackText(path);
    // A login whose only work was the copies a stop had to leave says so: a line named them.
    else if (pages.SweptCount() > 0 && notice.isEmpty())
      lines << QStringLiteral(
                   "The temporary copies an earlier upload left were removed from the following FTP "
                   "Server Path: ") +
                   path;
  } else if (siteIncomplete_) {
    // The pages that could not be written were not sent: the status must not claim them.
    lines << QStringLiteral(
                 "Some reports could not be written; the others have been uploaded to the following "
                 "FTP Server Path: ") +
                 path;
  } else {
    lines << QStringLiteral("All Selected Reports have been uploaded to the following FTP Server Path: ") +
                 path;
  }
  if (!notice.isEmpty())
    lines << notice;
  return lines.join(QLatin1Char('\n'));
}

void FtpReportsUpload::mySocket_QueueCompleted(const FTPQueuePtr &queue) {
  if (queue && queue == tidy_) {
    tidy_.reset();
    // What the tidy-up could not remove or put back stays on record, and is said; what it found of
    // the pages the stop cut is kept with their records.
    if (const std::shared_ptr<ReplaceFiles> stopped = std::exchange(tidyPages_, nullptr)) {
      stopped->Tidied();
      setLeftovers(stopped->Remaining());
      setMissingCopies(stopped->MissingCopies());
      settleCutPages(*stopped);
      left_ = leftBehind(*stopped, true, false);
    } else {
      setLeftovers({});
    }
    tidied();
    return;
  }
  // A queue of the user's own: the browser reads the folder again.
  if (!queue || queue != pages_)
    return;
  // Stopped whole at the session's word: what follows an abort follows it.
  if (pages_->Stopped()) {
    session_.workStopped();
    return;
  }
  const std::shared_ptr<ReplaceFiles> pages = std::exchange(pages_, nullptr);
  setLeftovers(pages->Remaining());
  setMissingCopies(pages->MissingCopies());
  settleCutPages(*pages);
  rememberWays(pages->Learned());
  // A page left missing goes back at the next login; one left cut, from the copy kept of it.
  repairs_ = pages->Missing();
  repairFolder_ = pages->Folder();
  const QString notice = notices(*pages);
  const QString message = outcome(*pages, notice);
  // A login that found nothing to put back leaves the page's line as it was.
  if (!std::exchange(repairing_, false) || !message.isEmpty())
    finish(message, !pages->Failures().isEmpty(), notice);
  else
    uploading_ = false;
}

bool FtpReportsUpload::tidyAfterAbort(std::function<void()> done) {
  const std::shared_ptr<ReplaceFiles> pages = std::exchange(pages_, nullptr);
  if (!pages)
    return false;
  // A job stopped whole has removed what it made before it ended.
  const bool tidiedSelf = pages->Stopped();
  if (tidiedSelf)
    pages->Tidied();
  // Kept until the removal has run: a connection that breaks off meanwhile leaves them for the
  // next upload; a page it left missing stays named until a login finds it back.
  setLeftovers(pages->Remaining());
  setMissingCopies(pages->MissingCopies());
  settleCutPages(*pages);
  rememberWays(pages->Learned());
  repairing_ = false;
  FTPSocket *socket = session_.socket();
  FTPQueuePtr tidy = tidiedSelf ? nullptr : pages->Tidy();
  const bool tidying = tidy && socket->IsConnected();
  left_ = leftBehind(*pages, true, tidying);
  if (tidying) {
    tidy_ = tidy;
    tidyPages_ = pages;
    tidied_ = std::move(done);
    socket->Perform(tidy);
    if (socket->CurrentSequence() == tidy)
      return true;
    tidy_.reset();
    tidyPages_.reset();
    tidied_ = nullptr;
  }
  endCancelled();
  return false;
}

void FtpReportsUpload::tidied() {
  auto done = std::exchange(tidied_, nullptr);
  endCancelled();
  if (done)
    done();
}

void FtpReportsUpload::endCancelled() {
  uploading_ = false;
  // A scheduled run's session says so as it ends, and what the upload left after it.
  if (unattendedDone_)
    return;
  const QString left = std::exchange(left_, QString());
  site_.showStatus(QStringLiteral("The upload was cancelled.") +
                   (left.isEmpty() ? QString() : QLatin1Char('\n') + left));
  if (session_.autoLogin())
    session_.DisconnectSession();
}
