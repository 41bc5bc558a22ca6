#pragma once

#include <QString>

class FileClass;

// The program's own texts of the templates and style sheets that a pool may replace with its
// own copy (kept in the pool's store under the same file name), and the copies the previous
// edition kept in its data folder.
namespace ReportGlobals {

// The built-in text of a template or style sheet by its file name, matched without regard to
// case; empty for any other name. "BracketTemplate.htm", "BracketJavaTemplate.htm" and
// "WebEntryTemplate.htm" follow the pool's horizontal/vertical settings.
QString GetTemplate(const QString &fileName, const FileClass &store);

// The text of a file of that name in the previous edition's data folder ("Kestrova 2013"
// beside ours); empty when the folder or the file is missing. Only plain file names are
// looked up there.
QString ConvertTemplate(const QString &fileName);

// The previous edition's data folder, whether or not it exists.
QString previousEditionFolder();

} // namespace ReportGlobals
