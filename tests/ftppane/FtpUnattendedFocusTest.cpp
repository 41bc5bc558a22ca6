// A scheduled run's upload beside a user who types in another window, on the X server with no
// window manager: whatever moves the focus there, the program did itself. The offscreen
// platform activates every window it shows, so this cannot be seen there.
#include "FtpPaneFixture.h"
#include "common/WaitUntil.h"
#include "common/XProperties.h"
#include "ftp/pane/FtpReportsUpload.h"
#include "ftp/pane/ProgressWin.h"
#include "ui/controls/WorkPanels.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <optional>

namespace {

class FtpUnattendedFocusTest : public FtpPaneTest {
protected:
  // The pool window on screen, its FTP page set to upload a site of `pages` pages.
  void showWindowWithSite(int pages) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_NO_FATAL_FAILURE(openPaneOnWww());
    pane->reportsUpload().writeWebSite = siteOf(pages, 2000);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, TestWait::kHangBoundMs));
  }
};

TEST_F(FtpUnattendedFocusTest, ScheduledUploadLeavesTheKeysWithTheWindowTheUserTypesIn) {
  ASSERT_NO_FATAL_FAILURE(showWindowWithSite(40));

  QWidget other;
  other.setWindowTitle(QStringLiteral("Another pool"));
  auto *field = new QLineEdit(&other);
  (new QVBoxLayout(&other))->addWidget(field);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other, TestWait::kHangBoundMs));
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
  EXPECT_FALSE(progress->isWindow())
      << "a window of its own, which the window manager stacks over the user's";
  EXPECT_EQ(progress->window(), window) << "it shows inside its own pool window";
}

// What the window manager gets of the FTP progress as it shows: a scheduled run's maps no window
// (a panel inside its pool window, which the window manager can stack over nobody), within that
// window and clear of the run's other progress; the user's own upload shows it like any window,
// taking the keys. (The X server here runs no window manager, which would act on both.)
TEST_F(FtpUnattendedFocusTest, TheRunsProgressMapsNoWindowAndCoversNoneOfItsOtherProgress) {
  ASSERT_NO_FATAL_FAILURE(showWindowWithSite(4));
  struct Seen {
    bool window = true;
    WId own = 0;
    bool within = false;
    bool clear = false;
  };
  std::optional<Seen> seen;
  // The run's site build shows its own progress in the same window meanwhile.
  QWidget building;
  building.setMinimumSize(352, 77);
  WorkPanels::adopt(building, *window);
  building.show();
  // Read as the window shows: the session shows it before this hears the step.
  QObject::connect(pane->session().socket(), &FTPSocket::ProgressChange, window, [&] {
    ProgressWin *progress = pane->session().progressWindow();
    if (!seen && progress && progress->isVisible())
      seen =
          Seen{progress->isWindow(), progress->internalWinId(), window->rect().contains(progress->geometry()),
               !progress->geometry().intersects(building.geometry())};
  });
  startScheduledUpload();
  ASSERT_TRUE(TestWait::until([&] { return runEnded.has_value(); }, "the run's end"));
  ASSERT_TRUE(seen.has_value()) << "the progress window never showed";
  EXPECT_FALSE(seen->window) << "the window manager would stack the run's progress over the user's window";
  EXPECT_EQ(seen->own, WId(0)) << "the run's progress has a window of its own";
  EXPECT_TRUE(seen->within) << "not within its pool window";
  EXPECT_TRUE(seen->clear) << "the run's two progress panels overlap";
  building.hide();

  seen.reset();
  std::optional<bool> input;
  QObject::connect(pane->session().socket(), &FTPSocket::ProgressChange, window, [&] {
    ProgressWin *progress = pane->session().progressWindow();
    if (!input && progress && progress->isVisible())
      input = XProperties::takesInput(*progress);
  });
  pane->site().bConnect()->click();
  ASSERT_TRUE(listed(QStringLiteral("/www")));
  EXPECT_EQ(input, std::optional<bool>(true)) << "the user's own session shows its progress like any window";
}

} // namespace
