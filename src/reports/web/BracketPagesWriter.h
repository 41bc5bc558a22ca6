#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class PoolDocument;
class ReportManager;

// Writes bracket pages into files: the web site's (the one script page, or one static page
// per entry, as the pool's "Use Javascript Brackets" says) and the pages of chosen entries
// saved one by one. A page that cannot be made never replaces a good file of its name.
class BracketPagesWriter {
public:
  struct Result {
    QStringList written;     // paths, in the order written
    QString error;           // the first failure and its cause; empty when none
    bool fileFailed = false; // that failure was a file that could not be written
    bool cancelled = false;
    bool ok() const { return error.isEmpty() && !cancelled; }
  };

  BracketPagesWriter(PoolDocument &document, const ReportManager &rc);

  // The bracket pages of the given entries (indexes into the pool's entries) into the folder,
  // each file name ending in the extension (dot included). Static pages show progress and
  // stop when the user cancels. Nothing is shown to the user: the caller reports the result.
  Result writeBracketPages(const QString &folder, const QString &extension, const QList<int> &entries);
  // Every participant, in pool order: what the web site publishes.
  QList<int> participants() const;

  // Saves each entry's static page where `chooseFile` says (given the suggested file name; an
  // empty answer cancels the rest). Failures are shown to the user once.
  Result saveSelectedEntries(const QList<int> &entries, const QString &extension,
                             const std::function<QString(const QString &suggestedName)> &chooseFile);

  // Shows a failed result's cause once, under the message for a file that could not be
  // written or for a page the pool's data could not make.
  static void report(const Result &result);

  // The bar of the static pages: at most 20 steps of `step` entries each.
  struct ProgressPlan {
    int maximum = 0;
    int step = 1;
  };
  static ProgressPlan progressPlan(int entries);

private:
  Result writeScriptPage(const QString &folder, const QString &extension);
  Result writeStaticPages(const QString &folder, const QString &extension, const QList<int> &entries);

  PoolDocument &doc_;
  const ReportManager &rc_;
};
