#pragma once

#include <QString>

class FileClass;

// The program's own texts of the templates and style sheets that a pool may replace with its
// own copy (kept in the pool's store under the same file name).
namespace ReportGlobals {

// The built-in text of a template or style sheet by its file name; empty for any other name.
// "BracketTemplate.htm", "BracketJavaTemplate.htm" and "WebEntryTemplate.htm" follow the
// pool's horizontal/vertical settings.
QString GetTemplate(const QString &fileName, const FileClass &store);

} // namespace ReportGlobals
