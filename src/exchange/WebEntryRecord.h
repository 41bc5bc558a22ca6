#pragma once

#include <QString>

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
