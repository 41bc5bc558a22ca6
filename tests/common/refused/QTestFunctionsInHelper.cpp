// What a helper library without GoogleTest may still use: QTest's functions, which drive the
// widgets and wait, and leave the checking to the cases that call it.
#include <QLineEdit>
#include <QTest>

void typeInto(QLineEdit &field, const QString &text) {
  QTest::mouseClick(&field, Qt::LeftButton);
  QTest::keyClicks(&field, text);
  QTest::qWait(1);
}
