#pragma once

#include "net/HttpClient.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class EntryClass;
class FileClass;
class PoolDocument;
class QNetworkReply;

// Fetches the tournament's results list from the program's web service into the pool's
// results entry. The list is 67 (or 64) team IDs joined by commas, one per game; a reply is
// stored only when it arrived with a success status and every value names a team of the pool.
class ResultsDownload : public QObject {
  Q_OBJECT
public:
  static inline const QString kNoNetworkStatus = QStringLiteral("Could not download. No Internet Connection");

  // The application preferences name the web service and the request limits.
  ResultsDownload(PoolDocument &doc, const FileClass *appPrefs, QObject *parent = nullptr);

  // Whether the platform reports a network connection (net/NetworkCheck, which tests replace).
  static bool networkAvailable();
  // The service's results script ("Web Service Address" preference, https by default).
  static QUrl scriptUrl(const FileClass *appPrefs);
  // The one form field of the request.
  static FormFields form(const PoolDocument &doc);
  // The results entry as a list: 67 items, a don't-count pick without its sign.
  static QString ResultsList(const EntryClass &results);
  // Stores a list of 64 or 67 valid team IDs; anything else changes nothing and gives false.
  static bool Save_Results_From_Download(PoolDocument &doc, const QString &list);

  // Asks; false when a download is already running. The outcome comes by finished(), once no
  // work holds the pool or the program and no close is asking about it; never for a pool closed
  // meanwhile. Results stored mark the pool unsaved with its scores due; a failure changes
  // nothing.
  bool start();
  bool running() const { return !reply_.isNull(); }
  // A download that a run nobody attends made: storing its results shows no window and no box;
  // what they would have shown is kept in notices().
  void setUnattended(bool unattended) { unattended_ = unattended; }
  const QStringList &notices() const { return notices_; }

signals:
  // stored: the results were stored; status: the text for the bracket view's status line;
  // invalid: a reply arrived that was no results list (the caller shows the format message).
  void finished(bool stored, const QString &status, bool invalid);

private:
  void afterStored();
  void onReply();
  // Stores what the reply brought, once nothing holds the pool or the program.
  void store();

  PoolDocument &doc_;
  const FileClass *appPrefs_;
  HttpClient client_;
  QPointer<QNetworkReply> reply_;
  bool unattended_ = false;
  QStringList notices_;
};
