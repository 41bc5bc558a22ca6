#include "exchange/WebEntryRecord.h"

#include "base/Feedback.h"
#include "base/LiteralText.h"
#include "base/NumberText.h"
#include "document/PoolDocument.h"
#include "exchange/BracketTextFile.h"
#include "model/Globals.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"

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
std::optional<QStringView> cut(QStringView record, const QString &marker) {
  const qsizetype at = record.indexOf(marker, 0, Qt::CaseInsensitive);
  if (at < 0)
    return std::nullopt;
  const qsizetype from = at + marker.size();
  const qsizetype end = record.indexOf(kEnd, from, Qt::CaseInsensitive);
  return record.mid(from, end < 0 ? -1 : end - from);
}

// The largest value a web entry form sends for each field, with room to spare; anything
// larger was not typed by a participant.
constexpr qsizetype kMaxName = 200;
constexpr qsizetype kMaxEmail = 254;
constexpr qsizetype kMaxInfo = 2000;
constexpr qsizetype kMaxTiebreaker = 20;
constexpr qsizetype kMaxPicksList = 1000;
constexpr int kListedRefusals = 20;

// A value within its bound, cleaned; `why` says which bound it broke.
std::optional<QString> bounded(std::optional<QStringView> value, qsizetype limit, const QString &what,
                               QString (*clean)(const QString &), QString &why) {
  if (!value)
    return QString();
  // Cleaning removes line ends and blanks at most: a value far over the bound is refused before
  // it is ever copied.
  std::optional<QString> text;
  if (value->size() <= limit * 4) {
    text = value->toString();
    if (clean)
      text = clean(*text);
  }
  if (!text || text->size() > limit) {
    why = QStringLiteral("%1 is longer than %2 characters").arg(what).arg(limit);
    return std::nullopt;
  }
  return text;
}

// A record made into an entry; `key` receives the text that tells records apart, `name` the
// name that identifies the record, `why` the reason a record is refused.
EntryRef readRecord(PoolDocument &doc, QStringView record, QString &key, QString &name, QString &why) {
  const auto rawName = cut(record, kName);
  // The start of the name identifies the record in the report, whatever its length.
  name = Globals::Strip_Returns(rawName.value_or(QStringView()).left(kMaxName).toString());
  const auto nameValue = bounded(rawName, kMaxName, QStringLiteral("the name"), Globals::Strip_Returns, why);
  if (!nameValue)
    return nullptr;
  name = *nameValue;
  if (name.trimmed().isEmpty()) {
    why = QStringLiteral("it has no name");
    return nullptr;
  }
  const auto emailMarker = cut(record, QStringLiteral("JavaEmail:"));
  const auto data = cut(record, QStringLiteral("JavaData:"));
  if (!emailMarker) {
    why = QStringLiteral("it has no e-mail address");
    return nullptr;
  }
  if (!data) {
    why = QStringLiteral("it has no picks");
    return nullptr;
  }
  const auto email =
      bounded(emailMarker, kMaxEmail, QStringLiteral("the e-mail address"), Globals::Strip_All, why);
  const auto tie = bounded(cut(record, QStringLiteral("JavaTiebreaker:")), kMaxTiebreaker,
                           QStringLiteral("the tiebreaker"), Globals::Strip_All, why);
  const auto picks = bounded(data, kMaxPicksList, QStringLiteral("the picks list"), Globals::Strip_All, why);
  if (!email || !tie || !picks)
    return nullptr;
  const EntryRef entry = doc.pool().newEntry();
  entry->name = name;
  entry->email = *email;
  // Fields are kept apart in the key, so moving text from one field to the next is no repeat.
  QStringList parts{entry->name, entry->email};
  for (int i = 1; i <= 5 && i <= entry->info.size(); ++i) {
    const auto info = bounded(cut(record, QStringLiteral("JavaInfo%1:").arg(i)), kMaxInfo,
                              QStringLiteral("information field %1").arg(i), nullptr, why);
    if (!info)
      return nullptr;
    entry->info[i - 1] = *info;
    parts.append(entry->info[i - 1]);
  }
  entry->tie = *tie;
  parts.append(entry->tie);
  parts.append(*picks);
  key = parts.join(QChar(0x1f)).toLower();
  const QStringList values = picks->split(QLatin1Char(','));
  bool picked = false;
  for (int g = 1; g <= entry->UBoundPicks() && g <= values.size(); ++g) {
    const int value = NumberText::ParseInt(values[g - 1]);
    const bool team = value > 0 && BracketTextFile::validPick(doc, value);
    entry->setPicks(g, team ? value : 0);
    picked = picked || team;
  }
  if (!picked) {
    why = QStringLiteral("it has no picks");
    return nullptr;
  }
  return entry;
}

// Each refusal takes one line of the notice, however long or many-lined the record's name or
// the mail file's name.
void refuse(ImportReport &report, int number, const QString &source, const QString &name,
            const QString &why) {
  constexpr qsizetype kShown = 40;
  ++report.refused;
  if (report.refusals.size() >= kListedRefusals)
    return;
  QString text = QStringLiteral("Record %1 of %2").arg(number).arg(LiteralText::oneLine(source, kShown));
  if (!name.trimmed().isEmpty())
    text += QStringLiteral(" (\"%1\")").arg(LiteralText::oneLine(name, kShown));
  report.refusals.append(text + QStringLiteral(": ") + why + u'.');
}

} // namespace

bool Valid_Pool_File(const QString &text) {
  return text.contains(kName, Qt::CaseSensitive) &&
         text.contains(QStringLiteral("JavaEmail:"), Qt::CaseInsensitive) &&
         text.contains(QStringLiteral("JavaData:"), Qt::CaseInsensitive);
}

int Import_Java_File(PoolDocument &doc, const QString &text, ImportReport *report, const QString &source) {
  if (!doc.fc())
    return 0;
  ImportReport local;
  ImportReport &r = report ? *report : local;
  const QString from = source.isEmpty() ? QStringLiteral("the text") : source;
  const QList<qsizetype> starts = recordStarts(text);
  QSet<QString> seen;
  EntryArray added;
  for (qsizetype k = 0; k < starts.size(); ++k) {
    if (r.read >= kMaxRecords) {
      r.unread += static_cast<int>(starts.size() - k);
      break;
    }
    ++r.read;
    const qsizetype end = k + 1 < starts.size() ? starts[k + 1] : text.size();
    QString key, name, why;
    EntryRef entry = readRecord(doc, QStringView(text).mid(starts[k], end - starts[k]), key, name, why);
    if (!entry) {
      refuse(r, static_cast<int>(k + 1), from, name, why);
      continue;
    }
    entry->ID = KestrovaGlobals::getNextID(*doc.fc());
    if (seen.contains(key)) {
      ++r.repeated;
      continue;
    }
    seen.insert(key);
    added.append(entry);
  }
  // A repeated record used up its ID too: the IDs are drawn above, in record order.
  doc.appendEntries(added, PoolContext::AppendIds::Kept);
  r.added += int(added.size());
  return int(added.size());
}

int importTexts(PoolDocument &doc, const QStringList &texts, ImportReport *report,
                const QStringList &sources) {
  ImportReport local;
  ImportReport &r = report ? *report : local;
  int added = 0;
  for (qsizetype i = 0; i < texts.size(); ++i)
    if (Valid_Pool_File(texts[i]))
      added += Import_Java_File(doc, texts[i], &r, sources.value(i));
  if (added > 0) {
    // The entries list is sorted and filtered anew.
    doc.markEntriesChanged();
    doc.CalculateAllScores();
  }
  return added;
}

void tellNotImported(const ImportReport &report) {
  const int n = report.notImported();
  if (n == 0)
    return;
  QStringList lines = report.refusals;
  if (report.refused > report.refusals.size())
    lines.append(
        QStringLiteral("%1 more records were refused.").arg(report.refused - report.refusals.size()));
  if (report.repeated > 0)
    lines.append(report.repeated == 1
                     ? QStringLiteral("1 record was identical to one read before and was left out.")
                     : QStringLiteral("%1 records were identical to one read before and were left out.")
                           .arg(report.repeated));
  if (report.unread > 0)
    lines.append(QStringLiteral("An import reads at most %1 records; the other %2 were left out.")
                     .arg(kMaxRecords)
                     .arg(report.unread));
  Feedback::instance().notify(n == 1 ? QStringLiteral("1 web entry record was not imported.")
                                     : QStringLiteral("%1 web entry records were not imported.").arg(n),
                              lines.join(u'\n'));
}

} // namespace WebEntryRecord

namespace WebEntryMail {

namespace {

// The text of a mail file or mailbox. Mail is text, and text holds no NUL byte: a file whose
// first block holds one (a picture, an archive, a program) is of another kind and reads as
// empty text, without the rest of it being read.
QString readWhole(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("unreadable");
  QByteArray bytes = file.read(64 * 1024);
  if (bytes.contains('\0'))
    return {};
  bytes += file.readAll();
  return QString::fromUtf8(bytes);
}

std::optional<int> importText(PoolDocument &doc, const QString &raw, const QString &source,
                              WebEntryRecord::ImportReport *report) {
  const QString text = Globals::StripEmailEncodings(raw);
  if (!WebEntryRecord::Valid_Pool_File(text))
    return std::nullopt;
  return WebEntryRecord::importTexts(doc, {text}, report, {source});
}

} // namespace

QString startFolder(const PoolDocument &doc, const QString &defaultFolder) {
  return doc.fc() ? doc.fc()->GetFolderItem(PoolSettings::kImportWebEntryFolder, defaultFolder, false)
                  : defaultFolder;
}

int importFolder(PoolDocument &doc, const QString &folder, WebEntryRecord::ImportReport *report) {
  QStringList texts, sources;
  const QFileInfoList items = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo &item : items) {
    const QString text = Globals::StripEmailEncodings(readWhole(item.filePath()));
    if (WebEntryRecord::Valid_Pool_File(text)) {
      texts.append(text);
      sources.append(item.fileName());
    }
  }
  doc.setFolderSetting(PoolSettings::kImportWebEntryFolder, folder);
  return WebEntryRecord::importTexts(doc, texts, report, sources);
}

std::optional<int> importItem(PoolDocument &doc, const QString &path, WebEntryRecord::ImportReport *report) {
  const QFileInfo item(path);
  doc.setFolderSetting(PoolSettings::kImportWebEntryFolder, item.absolutePath());
  QString raw;
  if (!item.isDir())
    raw = readWhole(path);
  else if (QFileInfo(QDir(path).filePath(QStringLiteral("mbox"))).isFile())
    raw = readWhole(QDir(path).filePath(QStringLiteral("mbox")));
  return importText(doc, raw, item.fileName(), report);
}

std::optional<int> importPasted(PoolDocument &doc, const QString &text,
                                WebEntryRecord::ImportReport *report) {
  return importText(doc, text, QStringLiteral("the pasted text"), report);
}

} // namespace WebEntryMail
