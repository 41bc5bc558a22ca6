// Includes neither GoogleTest nor QTest itself: it gets both from the build, as a test program's
// source that relies on the precompiled header does.
#include <QObject>

void waitForParent(const QObject &child) {
  QTRY_VERIFY(child.parent() != nullptr);
}
