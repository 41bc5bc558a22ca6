#include "common/LayoutChecks.h"
#include "common/WaitUntil.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLayout>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace {

// Counts the layout requests the application delivers while it is installed.
class LayoutRequests : public QObject {
public:
  LayoutRequests() { QCoreApplication::instance()->installEventFilter(this); }
  ~LayoutRequests() override { QCoreApplication::instance()->removeEventFilter(this); }
  int count = 0;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::LayoutRequest)
      ++count;
    return QObject::eventFilter(watched, event);
  }
};

// Does what the event loop would do next for the window's layouts: delivers the layout requests
// posted so far and has every layout that is out of date redo itself. Whether there was nothing
// to do, so that the geometry is final.
bool layoutsAtRest(QWidget *window) {
  const LayoutRequests requests;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  bool redone = false;
  QList<QWidget *> widgets = window->findChildren<QWidget *>();
  widgets.prepend(window);
  for (QWidget *w : widgets)
    if (w->layout() && w->layout()->activate())
      redone = true;
  return requests.count == 0 && !redone;
}

QString describe(const QWidget *w) {
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QString rectText(const QRect &r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

void checkPlace(const QWidget *w, QStringList &out, bool sized = true) {
  const QWidget *parent = w->parentWidget();
  if (parent && !parent->rect().contains(w->geometry()))
    out.append(QStringLiteral("%1 is clipped: %2 in a parent of %3")
                   .arg(describe(w), rectText(w->geometry()), rectText(parent->rect())));
  if (!sized)
    return;
  const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
  const int leastHeight = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : least.height();
  if ((least.width() > 0 && w->width() < least.width()) || (leastHeight > 0 && w->height() < leastHeight))
    out.append(QStringLiteral("%1 is squeezed: %2x%3, needs %4x%5")
                   .arg(describe(w))
                   .arg(w->width())
                   .arg(w->height())
                   .arg(least.width())
                   .arg(leastHeight));
}

// Whether every widget between w and root (both excluded) is shown.
bool insideShown(const QWidget *w, const QWidget *root) {
  for (const QWidget *p = w->parentWidget(); p && p != root; p = p->parentWidget())
    if (p->isHidden())
      return false;
  return true;
}

} // namespace

QStringList LayoutChecks::faults(const QWidget *root, const QStringList &expectedHidden) {
  QStringList out;
  // Holders of root may need more room for other pages than the window gives: only their place counts.
  checkPlace(root, out);
  for (const QWidget *w = root->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
    checkPlace(w, out, false);
  const auto children = root->findChildren<QWidget *>();
  for (const QWidget *w : children) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || w->isWindow() || !insideShown(w, root))
      continue;
    if (w->isHidden()) {
      if (!expectedHidden.contains(name))
        out.append(name + QStringLiteral(" is hidden"));
      continue;
    }
    checkPlace(w, out);
  }
  return out;
}

QString LayoutChecks::shownText(const QAbstractItemView &view, const QModelIndex &index) {
  const QVariant font = index.data(Qt::FontRole);
  const QFontMetrics metrics(font.isValid() ? font.value<QFont>().resolve(view.font()) : view.font());
  // The item delegate keeps a focus margin and a pixel on either side of the text.
  const int margins = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
  return metrics.elidedText(index.data().toString(), view.textElideMode(),
                            view.visualRect(index).width() - margins);
}

::testing::AssertionResult LayoutChecks::settled(QWidget *widget, const QSize &size) {
  QWidget *window = widget->window();
  std::string awaited;
  const bool done = TestWait::runUntil([&] {
    if (!window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed())
      awaited = "the window on screen";
    else if (size.isValid() && window->size() != size)
      awaited =
          "the window at " + TestWait::describe(size) + " (it is " + TestWait::describe(window->size()) + ")";
    else if (!layoutsAtRest(window))
      awaited = "the window's layouts to settle";
    else
      return true;
    return false;
  });
  if (done)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "waited in vain for " << awaited;
}
