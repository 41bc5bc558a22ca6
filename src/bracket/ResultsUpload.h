#pragma once

#include "net/HttpClient.h"

#include <QString>
#include <QUrl>

class EntryClass;
class FileClass;

// Publishes the results entry's picks to the program's results service, where every pool's
// results download reads them back.
class ResultsUpload {
public:
  static inline const QString kServiceKey = QStringLiteral("Results Service Address");
  static inline const QString kDefaultService = QStringLiteral("https://www.kestrova.com/php/database/");
  static constexpr int kTimeoutMs = 15000;

  // The script's address: the application preference "Results Service Address" (https by
  // default) with "updateResultsInDB.php" appended.
  static QUrl scriptUrl(const FileClass *appPrefs);
  // The two form fields: the record name ("Results DB Name", "_FirstFour" appended while the
  // First Four is played) and the 67 picks joined by commas, don't-count signs dropped.
  static FormFields form(const EntryClass &results, const FileClass &pool);
  // Posts the form through the pool's proxy settings and returns what to show the user: the
  // service's reply as plain text, or why the request failed.
  static QString upload(const EntryClass &results, const FileClass &pool, const FileClass *appPrefs);
};
