#pragma once

#include <QString>

// Shows a folder in the desktop's file manager.
namespace FolderBrowser {

// False when the desktop has no program that shows folders, so the caller can say so: the
// desktop's opener alone accepts the request and then does nothing.
bool show(const QString &folder);

// What a pool manager is told when show() fails.
QString notShownText();

} // namespace FolderBrowser
