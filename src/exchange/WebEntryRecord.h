#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class PoolDocument;

// The marked text in which a participant's submitted web entry form arrives ("JavaName:",
// "JavaEmail:", "JavaInfo1:".."JavaInfo5:", "JavaTiebreaker:", "JavaData:", each value closed
// by ":END"). One text may hold many records, such as a mailbox of many mails.
namespace WebEntryRecord {

// True when the text holds the three required markers somewhere.
bool Valid_Pool_File(const QString &text);

// Appends one entry per record of the text and returns how many were added. A record that
// repeats one read earlier from the same text (the same mail twice in a mailbox) is dropped;
// a record without e-mail or picks markers is skipped, and picks that name no team of the
// pool are cleared. The caller rescores and refreshes.
int Import_Java_File(PoolDocument &doc, const QString &text);

// The whole importer's path over several texts: imports the valid ones, then rescores and
// tells the entry list. Returns the number of entries added.
int importTexts(PoolDocument &doc, const QStringList &texts);

} // namespace WebEntryRecord

// The sources of the import page: mails saved in a folder, one mail file or mailbox, and the
// pasted source of a mail. Each text is decoded from quoted-printable before it is read.
namespace WebEntryMail {

// Every file directly in the folder (subfolders are not entered); files without a record are
// skipped silently. The folder becomes the starting folder of the next import.
int importFolder(PoolDocument &doc, const QString &folder);
// One mail file, or a mailbox folder (its "mbox" file). Nothing when the item holds no record.
std::optional<int> importItem(PoolDocument &doc, const QString &path);
// Pasted mail source; nothing when it holds no record.
std::optional<int> importPasted(PoolDocument &doc, const QString &text);
// The folder the import dialogs start in.
QString startFolder(const PoolDocument &doc);

} // namespace WebEntryMail
