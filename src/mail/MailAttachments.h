#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QTemporaryDir>

class PoolDocument;
class ReportManager;

// The files a send attaches: the standings pages and participants' bracket pages, written
// into a private folder of this process that goes away with the object (after the send).
class MailAttachments {
public:
  MailAttachments();
  bool valid() const { return dir_.isValid(); }
  QString folder() const { return dir_.path(); }

  // Writes a page under a plain file name (a name with a folder in it, or none, is refused);
  // the file's path, empty when it could not be written.
  QString write(const QString &fileName, const QString &html);
  // The first web page of standings report 0 or 1 with its first `rows` rows (all rows when
  // rows is 0 or less); empty when the report has no place in the list or the page could not
  // be written.
  QString standings(ReportManager &rc, int report, int rows, const QString &extension);
  // The bracket pages of the entries listed, "bracket" + ID + extension each, in entry order.
  QStringList brackets(const PoolDocument &doc, const ReportManager &rc, const QList<int> &entryIndexes,
                       const QString &extension);

  // Entry indexes (1..last) by address, compared without regard to case: built once per send,
  // so the lookup per recipient does not walk the whole pool.
  static QHash<QString, QList<int>> entriesByAddress(const PoolDocument &doc);
  // The pool's web page extension if it is a plain one (".htm" otherwise).
  static QString safeExtension(const QString &extension);

private:
  QTemporaryDir dir_;
};
