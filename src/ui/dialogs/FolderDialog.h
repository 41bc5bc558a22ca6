#pragma once

#include <QString>

class QWidget;

// The program's one way to ask for a folder: every folder dialog of the program is made here, so
// that each answers with the folder the user typed or picked.
namespace FolderDialog {

// The toolkit's folder dialog over `parent`, opened at `start`; an empty caption or label keeps
// the toolkit's own. The chosen folder, or empty when the dialog was cancelled.
QString choose(QWidget *parent, const QString &caption, const QString &start, const QString &acceptLabel = {},
               const QString &lookInLabel = {});

} // namespace FolderDialog
