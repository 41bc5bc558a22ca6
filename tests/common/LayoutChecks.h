#pragma once

#include <QSize>
#include <QStringList>

#include <gtest/gtest.h>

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
// Waits until the window that holds widget is on screen, at size when one is given (a window
// manager applies a resize when it gets to it), and its layouts have settled: the layout requests
// posted in the meantime handled and no layout of the window left to redo. For the checks after a
// show, a resize or a change of page, which a fixed wait would leave to the machine's speed.
::testing::AssertionResult settled(QWidget *widget, const QSize &size = {});
} // namespace LayoutChecks
