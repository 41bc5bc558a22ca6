#include "exchange/WebEntryRecord.h"

#include "base/Feedback.h"
#include "base/LiteralText.h"
#include "base/NumberText.h"
#include "base/Utf8BlockDecoder.h"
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

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>

namespace WebEntryRecord {

namespace {

const QString kName = QStringLiteral("JavaName:");
const QString kEnd = QStringLiteral(":END");

const QString kEmail = QStringLiteral("JavaEmail:");
const QString kData = QStringLiteral("JavaData:");

// Cuts a text given in pieces into its records, each from its "JavaName:" to the next, and
// notes the markers the validity test looks for. It holds the record being read and no more:
// before the first record, only the few characters a marker cut by a piece's end needs.
class RecordSplitter {
public:
  explicit RecordSplitter(std::function<void(QStringView)> onRecord) : onRecord_(std::move(onRecord)) {}

  void add(QStringView piece) {
    const qsizetype overlap = kEmail.size() - 1;
    const qsizetype old = text_.size();
    text_ += piece;
    const qsizetype from = std::max<qsizetype>(0, old - overlap);
    name_ = name_ || text_.indexOf(kName, from, Qt::CaseSensitive) >= 0;
    email_ = email_ || text_.indexOf(kEmail, from, Qt::CaseInsensitive) >= 0;
    data_ = data_ || text_.indexOf(kData, from, Qt::CaseInsensitive) >= 0;
    // The record being read begins at 0; it is not met again.
    qsizetype begin = inRecord_ ? 0 : -1;
    for (qsizetype at =
             text_.indexOf(kName, std::max<qsizetype>(from, inRecord_ ? 1 : 0), Qt::CaseInsensitive);
         at >= 0; at = text_.indexOf(kName, at + kName.size(), Qt::CaseInsensitive)) {
      if (begin >= 0)
        onRecord_(QStringView(text_).mid(begin, at - begin));
      begin = at;
    }
    if (begin >= 0) {
      text_.remove(0, begin);
      inRecord_ = true;
    } else {
      text_ = text_.right(overlap);
    }
  }

  void finish() {
    if (inRecord_)
      onRecord_(text_);
    text_.clear();
    inRecord_ = false;
  }

  // The three markers met anywhere in the text, as Valid_Pool_File asks.
  bool valid() const { return name_ && email_ && data_; }

private:
  std::function<void(QStringView)> onRecord_;
  QString text_;
  bool inRecord_ = false;
  bool name_ = false;
  bool email_ = false;
  bool data_ = false;
};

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
  const auto emailMarker = cut(record, kEmail);
  const auto data = cut(record, kData);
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

// The records of one text made into entries, one record at a time; the pool sees none of them
// before commit(), and the report given stays as it was until then.
class RecordImport {
public:
  RecordImport(PoolDocument &doc, const ImportReport &report, const QString &source)
      : doc_(doc), report_(report), from_(source.isEmpty() ? QStringLiteral("the text") : source) {}

  void take(QStringView record) {
    ++number_;
    if (report_.read >= kMaxRecords) {
      ++report_.unread;
      return;
    }
    ++report_.read;
    QString key, name, why;
    EntryRef entry = readRecord(doc_, record, key, name, why);
    if (!entry) {
      refuse(report_, number_, from_, name, why);
      return;
    }
    if (seen_.contains(key)) {
      ++report_.repeated;
      taken_.append(nullptr);
      return;
    }
    seen_.insert(key);
    taken_.append(entry);
  }

  // Appends the entries, their IDs drawn in record order: a repeated record used up its ID too.
  int commit(ImportReport &report) {
    EntryArray added;
    for (const EntryRef &entry : std::as_const(taken_)) {
      const int id = KestrovaGlobals::getNextID(*doc_.fc());
      if (entry) {
        entry->ID = id;
        added.append(entry);
      }
    }
    doc_.appendEntries(added, PoolContext::AppendIds::Kept);
    report_.added += int(added.size());
    report = report_;
    return int(added.size());
  }

private:
  PoolDocument &doc_;
  ImportReport report_;
  const QString from_;
  int number_ = 0;
  QSet<QString> seen_;
  EntryArray taken_; // null for a record left out as a repeat
};

void refresh(PoolDocument &doc, int added) {
  if (added > 0) {
    // The entries list is sorted and filtered anew.
    doc.markEntriesChanged();
    doc.CalculateAllScores();
  }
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
  RecordImport import(doc, r, source);
  RecordSplitter records([&import](QStringView record) { import.take(record); });
  records.add(text);
  records.finish();
  return import.commit(r);
}

int importTexts(PoolDocument &doc, const QStringList &texts, ImportReport *report,
                const QStringList &sources) {
  ImportReport local;
  ImportReport &r = report ? *report : local;
  int added = 0;
  for (qsizetype i = 0; i < texts.size(); ++i)
    if (Valid_Pool_File(texts[i]))
      added += Import_Java_File(doc, texts[i], &r, sources.value(i));
  refresh(doc, added);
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

// A mail file or mailbox, read a block at a time and record by record, however large. Mail
// is text, and text holds no NUL byte: a file whose first block holds one (a picture, an
// archive, a program) is of another kind and holds no record, without the rest being read.
// Nothing when it holds no record; its entries are in the pool, unscored, otherwise.
std::optional<int> importFile(PoolDocument &doc, const QString &path, const QString &source,
                              WebEntryRecord::ImportReport &report) {
  constexpr qint64 kBlock = 64 * 1024;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("unreadable");
  QByteArray block = file.read(kBlock);
  if (block.contains('\0') || !doc.fc())
    return std::nullopt;
  WebEntryRecord::RecordImport import(doc, report, source);
  WebEntryRecord::RecordSplitter records([&import](QStringView record) { import.take(record); });
  Utf8BlockDecoder utf8;
  Globals::EmailTextDecoder mail;
  while (!block.isEmpty()) {
    records.add(mail.add(utf8.add(block)));
    block = file.read(kBlock);
  }
  if (file.error() != QFileDevice::NoError)
    throw std::runtime_error("unreadable");
  records.add(mail.add(utf8.finish()));
  records.add(mail.finish());
  records.finish();
  if (!records.valid())
    return std::nullopt;
  return import.commit(report);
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

std::optional<int> importFolder(PoolDocument &doc, const QString &folder,
                                WebEntryRecord::ImportReport *report) {
  WebEntryRecord::ImportReport local;
  WebEntryRecord::ImportReport &r = report ? *report : local;
  doc.setFolderSetting(PoolSettings::kImportWebEntryFolder, folder);
  std::optional<int> added;
  try {
    const QFileInfoList items = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &item : items)
      if (const std::optional<int> n = importFile(doc, item.filePath(), item.fileName(), r))
        added = added.value_or(0) + *n;
  } catch (...) {
    // The files read before the failure stay imported and counted.
    WebEntryRecord::refresh(doc, added.value_or(0));
    throw;
  }
  WebEntryRecord::refresh(doc, added.value_or(0));
  return added;
}

std::optional<int> importItem(PoolDocument &doc, const QString &path, WebEntryRecord::ImportReport *report) {
  const QFileInfo item(path);
  doc.setFolderSetting(PoolSettings::kImportWebEntryFolder, item.absolutePath());
  QString file = path;
  if (item.isDir()) {
    // A mailbox folder keeps its mails in its "mbox" file; one without reads as no text.
    file = QDir(path).filePath(QStringLiteral("mbox"));
    if (!QFileInfo(file).isFile())
      return std::nullopt;
  }
  WebEntryRecord::ImportReport local;
  const std::optional<int> added = importFile(doc, file, item.fileName(), report ? *report : local);
  WebEntryRecord::refresh(doc, added.value_or(0));
  return added;
}

std::optional<int> importPasted(PoolDocument &doc, const QString &text,
                                WebEntryRecord::ImportReport *report) {
  return importText(doc, text, QStringLiteral("the pasted text"), report);
}

} // namespace WebEntryMail
