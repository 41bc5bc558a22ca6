#pragma once

#include "net/HttpClient.h"

#include <QString>
#include <QUrl>

class EntryClass;
class FileClass;

// Publishes the results entry's picks to the program's web service, where every pool's
// results download reads them back.
class ResultsUpload {
public:
  static constexpr int kTimeoutMs = 15000;

  // The script's address: "php/database/updateResultsInDB.php" on the program's web service,
  // the same preference the results download reads (KestrovaGlobals::WebService).
  static QUrl scriptUrl(const FileClass *appPrefs);
  // The two form fields: the record name ("Results DB Name", "_FirstFour" appended while the
  // First Four is played) and the 67 picks joined by commas, don't-count signs dropped.
  static FormFields form(const EntryClass &results, const FileClass &pool);
  // Posts the form through the pool's proxy settings, within the limits of the application
  // preferences, and returns what to show the user: the
  // service's reply as plain text, or why the request failed.
  static QString upload(const EntryClass &results, const FileClass &pool, const FileClass *appPrefs);
};
