#pragma once

#include <QStringList>

class QAbstractItemView;
class QModelIndex;
class QString;
class QWidget;

// Checks that a laid-out window or pane is usable as shown, for the tests of every page and
// pane: each named control inside root (Qt's own inner widgets aside) is shown unless listed in
// expectedHidden, lies wholly inside its parent, and has at least its minimum size. root itself
// must lie inside each of its parents up to the window. Returns one line per fault.
namespace LayoutChecks {
QStringList faults(const QWidget *root, const QStringList &expectedHidden = {});
// The text a list shows in a cell: its display text cut to the cell's width as the list cuts it.
QString shownText(const QAbstractItemView &view, const QModelIndex &index);
} // namespace LayoutChecks
