// A dialog or box that closes gives the keyboard back to the window it came from. The offscreen
// platform activates what the program asks it to and nothing of its own (no window manager falls
// back to another window), so the window that has the keys after a close is the one the program
// gave them to.
#include "common/ClickThroughWindow.h"
#include "common/WaitUntil.h"
#include "ui/window/WindowMenuWindow.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A pool's window in front, with the keyboard.
class PoolWindowInFront : public WindowMenuWindow {
public:
  PoolWindowInFront() {
    setWindowTitle(QStringLiteral("Pool"));
    setGeometry(80, 80, 600, 400);
    show();
    activateWindow();
  }
};

} // namespace

// The Preferences window's notice about incorrect mail settings, answered Ignore: the notice
// goes, and the Preferences window with it; the pool's window gets the keys. A dialog of the
// pool's window closed by its own button gives them back as well.
TEST(FocusReturn, ADialogOrBoxThatClosesGivesTheKeysBackToTheWindowItCameFrom) {
  const struct {
    const char *what;
    bool boxOverDialog;
  } cases[] = {{"a notice over a dialog that goes with it", true}, {"a dialog closed by its button", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    PoolWindowInFront pool;
    ASSERT_TRUE(
        TestWait::until([&] { return QApplication::activeWindow() == &pool; }, "the pool's window in front"));
    QDialog dialog(&pool);
    dialog.setWindowTitle(QStringLiteral("Preferences"));
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    (new QVBoxLayout(&dialog))->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    // A dialog shares its parent's activation in some styles: its own is awaited.
    ASSERT_TRUE(
        TestWait::until([&] { return QApplication::activeWindow() == &dialog; }, "the dialog in front"));
    if (c.boxOverDialog) {
      QMessageBox notice(QMessageBox::Warning, QStringLiteral("Incorrect Email Settings"),
                         QStringLiteral("The mail settings are incomplete."), QMessageBox::Ignore, &dialog);
      QObject::connect(&notice, &QMessageBox::finished, &dialog, [&dialog] { dialog.hide(); });
      notice.setWindowModality(Qt::ApplicationModal);
      notice.show();
      ASSERT_TRUE(
          TestWait::until([&] { return QApplication::activeWindow() == &notice; }, "the notice in front"));
      clickThroughItsWindow(*notice.button(QMessageBox::Ignore));
      ASSERT_FALSE(notice.isVisible());
    } else {
      clickThroughItsWindow(*ok);
    }
    ASSERT_FALSE(dialog.isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &pool) << "no window of the program has the keys";
  }
}

// A box up over the pool's window keeps the keys when the window system (or Qt 6.4 itself, when
// the pool's progress window had them as the box came up) activates the window under it: the keys
// typed next answer the box, rather than going to a window the box blocks, where the toolkit drops
// them.
TEST(FocusReturn, AWindowThatABoxBlocksHandsTheKeysOnToTheBox) {
  PoolWindowInFront pool;
  ASSERT_TRUE(
      TestWait::until([&] { return QApplication::activeWindow() == &pool; }, "the pool's window in front"));
  QMessageBox box(QMessageBox::NoIcon, QString(), QStringLiteral("Problem occured in LoadDataSource."),
                  QMessageBox::Ok, &pool);
  box.setWindowModality(Qt::WindowModal);
  bool answered = false;
  QObject::connect(&box, &QMessageBox::finished, [&] { answered = true; });
  box.show();
  ASSERT_TRUE(TestWait::until([&] { return QApplication::activeWindow() == &box; }, "the box in front"));
  pool.activateWindow();
  // Each step of the hand-over is a posted event or the platform's answer to one.
  for (int turn = 0; turn < 3; ++turn)
    QCoreApplication::processEvents();
  QWindow *withTheKeys = QGuiApplication::focusWindow();
  ASSERT_NE(withTheKeys, nullptr);
  QTest::keyClick(withTheKeys, Qt::Key_Return);
  EXPECT_TRUE(answered) << "Return went to the window under the box";
  box.hide();
}
