#pragma once

#include <QString>

// Where the program's bundle data files (templates, style sheets, help texts, default
// preferences, team lists, pictures) live: the "resources" folder beside the executable (the
// build tree), or the share folder beside its bin folder (an installed program). Looked up on
// every call, so a folder that appears or vanishes while the program runs is seen.
namespace ResourcePaths {
QString folder();
// Absolute path of a bundle file by name; the name may not leave the folder.
QString file(const QString &name);
} // namespace ResourcePaths
