// A helper of the kind a test's header holds: QTest's check inside it reports to QTest only.
#pragma once

#include <QTest>

inline void expectReady(bool ready) {
  QVERIFY(ready);
}
