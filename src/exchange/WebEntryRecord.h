#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class PoolDocument;

// The marked text in which a participant's submitted web entry form arrives ("JavaName:",
// "JavaEmail:", "JavaInfo1:".."JavaInfo5:", "JavaTiebreaker:", "JavaData:", each value closed
// by ":END"). One text may hold many records, such as a mailbox of many mails.
namespace WebEntryRecord {

// The most records one import reads, over all its texts: far above any pool's entries, far
// below what a hostile mailbox may hold.
inline constexpr int kMaxRecords = 25000;

// What one import did with the records it met, across all its texts.
struct ImportReport {
  int added = 0;
  int read = 0;         // records looked at; an import stops at kMaxRecords
  int unread = 0;       // records past the bound, left out
  int refused = 0;      // records without a name or picks, or with a value too large
  int repeated = 0;     // records identical to one read before from the same text, left out
  QStringList refusals; // why, for the first few of them
  int notImported() const { return refused + unread + repeated; }
};

// True when the text holds the three required markers somewhere.
bool Valid_Pool_File(const QString &text);

// Appends one entry per record of the text and returns how many were added. A record that
// repeats one read earlier from the same text (the same mail twice in a mailbox) is dropped;
// a record without a name, e-mail marker or picks, or with a value larger than any form sends,
// is refused, and picks that name no team of the pool are cleared. The caller rescores and
// refreshes. `source` names the text in the report ("3.eml", "the pasted text").
int Import_Java_File(PoolDocument &doc, const QString &text, ImportReport *report = nullptr,
                     const QString &source = QString());

// The whole importer's path over several texts: imports the valid ones, then rescores and
// tells the entry list. Returns the number of entries added.
int importTexts(PoolDocument &doc, const QStringList &texts, ImportReport *report = nullptr,
                const QStringList &sources = {});

// Tells the user which records were not imported and why; nothing when all were.
void tellNotImported(const ImportReport &report);

} // namespace WebEntryRecord

// The sources of the import page: mails saved in a folder, one mail file or mailbox, and the
// pasted source of a mail. Each text is decoded from quoted-printable before it is read.
namespace WebEntryMail {

// Every file directly in the folder (subfolders are not entered), each read record by record;
// files without a record are skipped. Nothing when no file holds a record. The folder becomes
// the starting folder of the next import.
std::optional<int> importFolder(PoolDocument &doc, const QString &folder,
                                WebEntryRecord::ImportReport *report = nullptr);
// One mail file, or a mailbox folder (its "mbox" file), read record by record. Nothing when
// the item holds no record.
std::optional<int> importItem(PoolDocument &doc, const QString &path,
                              WebEntryRecord::ImportReport *report = nullptr);
// Pasted mail source; nothing when it holds no record.
std::optional<int> importPasted(PoolDocument &doc, const QString &text,
                                WebEntryRecord::ImportReport *report = nullptr);
// The folder the import dialogs start in: the pool's last one, else the default folder.
QString startFolder(const PoolDocument &doc, const QString &defaultFolder);

} // namespace WebEntryMail
