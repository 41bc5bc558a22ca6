/*
 * Produces the files for a send and hands back their paths. Standings and bracket pages are
 * rendered elsewhere, given a file name here and passed to one common write step, which checks the
 * name and reports failure as an empty path. The paths are good only while this object lives,
 * since its temporary folder is removed with it.
 */
#include "mail/MailAttachments.h"

#include "base/AtomicFile.h"
#include "document/PoolDocument.h"
#include "model/EntryClass.h"
#include "model/KestrovaGlobals.h"
#include "reports/engine/ReportManager.h"
#include "reports/web/BracketPageStatic.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

MailAttachments::MailAttachments() : dir_(QDir::tempPath() + QStringLiteral("/kestrova-mail-XXXXXX")) {}

QString MailAttachments::write(const QString &fileName, const QString &html) {
  // Comparing with fileName() refuses "a/b"; the leading dot test also refuses "..", which has no
  // slash. Nothing can then land outside the folder.
  if (!valid() || fileName.isEmpty() || fileName != QFileInfo(fileName).fileName() ||
      fileName.startsWith(QLatin1Char('.')) || fileName.contains(QLatin1Char('\\')))
    return {};
  const QString path = QDir(dir_.path()).filePath(fileName);
  if (!AtomicFile::Write(path, html.toUtf8()))
    return {};
  return path;
}

QString MailAttachments::standings(ReportManager &rc, int report, int rows, const QString &extension) {
  const ReportArray &reports = rc.Reports();
  if (report < 0 || report >= reports.size() || !reports[report] || reports[report]->lbOrder == -1)
    return {};
  // Rows count from 0 and the last is included: 10 rows end at row 9. The "all rows" value stays
  // one below the largest int, so adding one to it cannot overflow.
  const int lastRow = rows > 0 ? rows - 1 : std::numeric_limits<int>::max() - 1;
  const QString page = rc.web().CreateWebReportOnePage(report, 0, lastRow, 0);
  QString name = rc.web().GetReportLinkName(report, 1, -1, QString());
  // A link name with a folder in it would be refused by write(), so report 0 then goes out as
  // "standings1" plus the extension.
  if (name != QFileInfo(name).fileName() || name.isEmpty())
    name = QStringLiteral("standings%1").arg(report + 1) + safeExtension(extension);
  return write(name, page);
}

QStringList MailAttachments::brackets(const PoolDocument &doc, const ReportManager &rc,
                                      const QList<int> &entryIndexes, const QString &extension) {
  const EntryArray &entries = doc.poolEntries();
  // The same static page the web site publishes.
  const BracketPageStatic pages(doc, rc);
  QStringList files;
  // Bad indexes and failed writes are skipped, so the result may be shorter than the list given
  // and must not be matched to it by position.
  for (int index : entryIndexes) {
    if (index < 1 || index >= entries.size() || !entries[index])
      continue;
    const EntryClass &entry = *entries[index];
    const QString file =
        write(QStringLiteral("bracket%1").arg(entry.ID) + safeExtension(extension), pages.page(entry));
    if (!file.isEmpty())
      files.append(file);
  }
  return files;
}

// Keys are in lower case, so a lookup must lower its address too. Participants who share an
// address are all listed under it, in rising order.
QHash<QString, QList<int>> MailAttachments::entriesByAddress(const PoolDocument &doc) {
  const EntryArray &entries = doc.poolEntries();
  QHash<QString, QList<int>> byAddress;
  for (int i = 1; i < entries.size(); ++i)
    if (entries[i] && !entries[i]->email.isEmpty())
      byAddress[entries[i]->email.toLower()].append(i);
  return byAddress;
}

QString MailAttachments::safeExtension(const QString &extension) {
  return KestrovaGlobals::IsPlainWebExtension(extension) ? extension : QStringLiteral(".htm");
}
