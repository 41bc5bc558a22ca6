#pragma once

#include <QString>

class PoolDocument;
struct WebFormState;

// Writes what the entry form wizard produces: the form page, the mail scripts and the shared
// form sets. Every file goes out with CR LF line ends through the safe writer.
namespace EntryFormFiles {

// The text with every line end (CR LF, CR or LF) made CR LF, as UTF-8.
QByteArray crlfUtf8(const QString &text);
// Writes a text file; false (with the reason) when it could not be written.
bool writeText(const QString &path, const QString &text, QString *error = nullptr);

// The suggested file name of a mail script: the last "/"-separated segment of its address.
QString suggestedScriptName(const QString &address);

// The shared PHP forms in the folder (the second with the First Four when asked). Works on a
// copy of the state, so the pool's own settings stay as they were. The written paths, or
// empty with the error when a file could not be written.
QStringList writePhpShared(const PoolDocument &doc, WebFormState state, const QString &folder,
                           bool firstFourToo, QString *error);
// The shared ASP forms and their mail script.
QStringList writeAspShared(const PoolDocument &doc, WebFormState state, const QString &folder,
                           QString *error);

} // namespace EntryFormFiles
