#include "exchange/WebEntryRecord.h"

#include "exchange/BracketTextFile.h"
#include "mainwindow/PoolDocument.h"
#include "model/Globals.h"
#include "model/KestrovaGlobals.h"
#include "store/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace WebEntryRecord {

namespace {

const QString kName = QStringLiteral("JavaName:");
const QString kEnd = QStringLiteral(":END");

// Start offsets of every record: one pass over the text, however many records it holds.
QList<qsizetype> recordStarts(const QString &text) {
  QList<qsizetype> starts;
  for (qsizetype at = text.indexOf(kName, 0, Qt::CaseInsensitive); at >= 0;
       at = text.indexOf(kName, at + kName.size(), Qt::CaseInsensitive))
    starts.append(at);
  return starts;
}

// The value after the marker up to ":END" (or the record's end); nothing without the marker.
std::optional<QString> cut(QStringView record, const QString &marker) {
  const qsizetype at = record.indexOf(marker, 0, Qt::CaseInsensitive);
  if (at < 0)
    return std::nullopt;
  const qsizetype from = at + marker.size();
  const qsizetype end = record.indexOf(kEnd, from, Qt::CaseInsensitive);
  return record.mid(from, end < 0 ? -1 : end - from).toString();
}

// A record made into an entry; `key` receives the text that tells records apart.
EntryRef readRecord(PoolDocument &doc, QStringView record, QString &key) {
  const auto email = cut(record, QStringLiteral("JavaEmail:"));
  const auto data = cut(record, QStringLiteral("JavaData:"));
  if (!email || !data)
    return nullptr;
  const EntryRef entry = doc.pool.newEntry();
  entry->name = Globals::Strip_Returns(cut(record, kName).value_or(QString()));
  entry->email = Globals::Strip_All(*email);
  // Fields are kept apart in the key, so moving text from one field to the next is no repeat.
  QStringList parts{entry->name, entry->email};
  for (int i = 1; i <= 5 && i <= entry->info.size(); ++i) {
    entry->info[i - 1] = cut(record, QStringLiteral("JavaInfo%1:").arg(i)).value_or(QString());
    parts.append(entry->info[i - 1]);
  }
  entry->tie = Globals::Strip_All(cut(record, QStringLiteral("JavaTiebreaker:")).value_or(QString()));
  parts.append(entry->tie);
  const QString picks = Globals::Strip_All(*data);
  parts.append(picks);
  key = parts.join(QChar(0x1f)).toLower();
  const QStringList values = picks.split(QLatin1Char(','));
  for (int g = 1; g <= entry->UBoundPicks() && g <= values.size(); ++g) {
    const int value = NumberText::ParseInt(values[g - 1]);
    entry->setPicks(g, value > 0 && BracketTextFile::validPick(doc, value) ? value : 0);
  }
  return entry;
}

} // namespace

bool Valid_Pool_File(const QString &text) {
  return text.contains(kName, Qt::CaseSensitive) &&
         text.contains(QStringLiteral("JavaEmail:"), Qt::CaseInsensitive) &&
         text.contains(QStringLiteral("JavaData:"), Qt::CaseInsensitive);
}

int Import_Java_File(PoolDocument &doc, const QString &text) {
  if (!doc.fc)
    return 0;
  const QList<qsizetype> starts = recordStarts(text);
  QSet<QString> seen;
  int added = 0;
  for (qsizetype k = 0; k < starts.size(); ++k) {
    const qsizetype end = k + 1 < starts.size() ? starts[k + 1] : text.size();
    QString key;
    EntryRef entry = readRecord(doc, QStringView(text).mid(starts[k], end - starts[k]), key);
    if (!entry)
      continue;
    entry->ID = KestrovaGlobals::getNextID(*doc.fc);
    if (seen.contains(key))
      continue;
    seen.insert(key);
    doc.pool.poolEntries.append(entry);
    ++added;
    doc.SetSaved(false);
  }
  return added;
}

int importTexts(PoolDocument &doc, const QStringList &texts) {
  int added = 0;
  for (const QString &text : texts)
    if (Valid_Pool_File(text))
      added += Import_Java_File(doc, text);
  if (added > 0) {
    doc.pool.rebuildIdToIndexMap();
    doc.markEntriesChanged();
    doc.CalculateAllScores();
  }
  return added;
}

} // namespace WebEntryRecord

namespace WebEntryMail {

namespace {

const QString kFolderKey = QStringLiteral("Import Web Entry Folder");

QString readWhole(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("unreadable");
  return QString::fromUtf8(file.readAll());
}

std::optional<int> importText(PoolDocument &doc, const QString &raw) {
  const QString text = Globals::StripEmailEncodings(raw);
  if (!WebEntryRecord::Valid_Pool_File(text))
    return std::nullopt;
  return WebEntryRecord::importTexts(doc, {text});
}

} // namespace

QString startFolder(const PoolDocument &doc) {
  const QString fallback = KestrovaGlobals::DefaultFileDirectory();
  return doc.fc ? doc.fc->GetFolderItem(kFolderKey, fallback, false) : fallback;
}

int importFolder(PoolDocument &doc, const QString &folder) {
  QStringList texts;
  const QFileInfoList items = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo &item : items) {
    const QString text = Globals::StripEmailEncodings(readWhole(item.filePath()));
    if (WebEntryRecord::Valid_Pool_File(text))
      texts.append(text);
  }
  if (doc.fc)
    doc.fc->SetFolderItem(kFolderKey, folder);
  return WebEntryRecord::importTexts(doc, texts);
}

std::optional<int> importItem(PoolDocument &doc, const QString &path) {
  const QFileInfo item(path);
  if (doc.fc)
    doc.fc->SetFolderItem(kFolderKey, item.absolutePath());
  QString raw;
  if (!item.isDir())
    raw = readWhole(path);
  else if (QFileInfo(QDir(path).filePath(QStringLiteral("mbox"))).isFile())
    raw = readWhole(QDir(path).filePath(QStringLiteral("mbox")));
  return importText(doc, raw);
}

std::optional<int> importPasted(PoolDocument &doc, const QString &text) {
  return importText(doc, text);
}

} // namespace WebEntryMail
