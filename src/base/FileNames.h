#pragma once

#include <QString>

// Names that become part of a path (a listed server entry, a page or template file name) must
// name one entry of their folder and nothing above or beside it.
namespace FileNames {

// Not empty, not "." or "..", and free of "/", "\" and NUL: joined to a folder, such a name
// cannot climb out of it. Anything else ("..a", ".hidden", "a b") is an ordinary name.
bool IsPlainFileName(const QString &name);

} // namespace FileNames
