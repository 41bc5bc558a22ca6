// A source of a helper library that does not use GoogleTest itself: its check would run inside
// the GoogleTest cases that call it, and report to QTest only.
#include <QLineEdit>
#include <QTest>

void expectText(const QLineEdit &field, const QString &text) {
  QCOMPARE(field.text(), text);
}
