#include "common/LayoutChecks.h"

#include <QAbstractItemView>
#include <QFont>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

namespace {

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
