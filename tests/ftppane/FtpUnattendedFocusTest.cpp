// A scheduled run's upload beside a user who types in another window, on the X server with no
// window manager: whatever moves the focus there, the program did itself. The offscreen
// platform activates every window it shows, so this cannot be seen there.
#include "FtpPaneFixture.h"
#include "ftp/pane/FtpReportsUpload.h"
#include "ftp/pane/ProgressWin.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

class FtpUnattendedFocusTest : public FtpPaneTest {};

TEST_F(FtpUnattendedFocusTest, ScheduledUploadLeavesTheKeysWithTheWindowTheUserTypesIn) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  ASSERT_NE(openPane(), nullptr);
  startServer(false);
  pane->site().PathField()->setText(QStringLiteral("/www"));
  pane->reportsUpload().writeWebSite = siteOf(40, 2000);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

  QWidget other;
  other.setWindowTitle(QStringLiteral("Another pool"));
  auto *field = new QLineEdit(&other);
  (new QVBoxLayout(&other))->addWidget(field);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  field->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), field);

  // A key goes where the window system sends it: to the window with the focus, if any.
  QString typed;
  const auto type = [&typed] {
    const char key = char('a' + typed.size() % 26);
    typed += QLatin1Char(key);
    if (QWindow *focused = QGuiApplication::focusWindow())
      QTest::keyClick(focused, key);
  };
  QStringList focusMoves;
  const auto watchFocus =
      QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &other,
                       [&](QWindow *to) { focusMoves.append(to ? to->title() : "none"); });
  // The user goes on typing at every step of the run, the progress window on show.
  bool progressShown = false;
  QObject::connect(pane->session().socket(), &FTPSocket::ProgressChange, &other, [&] {
    progressShown = progressShown || pane->session().progressWindow()->isVisible();
    QTimer::singleShot(0, &other, type);
  });
  type();
  startScheduledUpload();
  ASSERT_TRUE(TestWait::until([&] { return runEnded.has_value(); }, "the run's end"));
  EXPECT_EQ(*runEnded, QString());
  EXPECT_TRUE(progressShown);
  // Whatever the window system still had to say about the progress window's hiding is heard.
  QGuiApplication::sync();
  type();
  EXPECT_EQ(field->text().toStdString(), typed.toStdString());
  EXPECT_EQ(QApplication::focusWidget(), field);
  EXPECT_EQ(QApplication::activeWindow(), &other);
  EXPECT_EQ(focusMoves.join(u',').toStdString(), "") << "the focus moved";
  QObject::disconnect(watchFocus);
  ProgressWin *progress = pane->session().progressWindow();
  ASSERT_NE(progress, nullptr);
  ASSERT_NE(progress->windowHandle(), nullptr);
  EXPECT_EQ(progress->windowHandle()->transientParent(), window->windowHandle())
      << "it stays above its own pool window";
}

} // namespace
