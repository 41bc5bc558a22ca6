#pragma once

#include <QString>

// Web pages as headless Chromium leaves them, for checking what their scripts do.
namespace ChromiumDom {
// The page's DOM once its scripts have run (and any navigation they started has finished).
// A window size (width x height) lays the page out as a desktop browser of that size would;
// without one the browser's default applies.
QString renderedDom(const QString &path, const QString &windowSize = QString());
// A copy of a written page, named `name` in the same folder, with a script that acts as a
// visitor once the page has loaded; returns the copy's path.
QString withVisitor(const QString &folder, const QString &page, const QString &name, const QString &script);
} // namespace ChromiumDom
