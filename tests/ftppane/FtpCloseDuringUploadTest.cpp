// A close or Quit of a pool's window while its web site goes up, against pyftpdlib on the
// loopback: the upload is never cut. The user's word decides: Cancel keeps the window and the
// upload goes on to its end; Stop Upload stops it through its Abort, which leaves every page
// whole and removes the copies under temporary names, and the window closes only after.
#include "FtpPaneFixture.h"
#include "ftp/pane/FtpReportsUpload.h"
#include "ftp/pane/ProgressWin.h"
#include "ui/dialogs/GuiFeedback.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace {

// The folder's other entries, which the upload leaves alone.
const QStringList kLeftAlone{QStringLiteral("index.htm"), QStringLiteral(".hidden"), QStringLiteral("pool")};

struct CloseCase {
  const char *name;
  QKeyCombination key;
  // A scheduled run's upload, whose progress shows as panels in the window, else the user's own,
  // whose progress sheet holds the window: its Quit comes from another pool's window.
  bool scheduled;
  bool stop; // Stop Upload, else Cancel
  // Typed in the user's upload's progress sheet, which holds the pool's window and takes its keys.
  bool inProgress = false;
};

void PrintTo(const CloseCase &c, std::ostream *out) {
  *out << c.name;
}

// Notes whether the upload still ran when the window went.
class HideWatch : public QObject {
public:
  HideWatch(QWidget &window, FtpReportsUpload &upload) : upload_(upload) { window.installEventFilter(this); }
  bool hidden = false;
  bool uploadingWhenHidden = false;

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Hide && !hidden) {
      hidden = true;
      uploadingWhenHidden = upload_.uploadingReports();
    }
    return false;
  }

private:
  FtpReportsUpload &upload_;
};

class FtpCloseDuringUploadTest : public FtpPaneTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(FtpCloseDuringUploadTest, TheUploadGoesOnOrStopsWholeBeforeTheWindowCloses) {
  const CloseCase &c = GetParam();
  ASSERT_NO_FATAL_FAILURE(openPaneOnWww());
  const QString www = root.filePath(QStringLiteral("www"));
  const SiteCopies site(30, 60000);
  site.writeOlder(www);
  pane->reportsUpload().writeWebSite = [&site](const QString &folder, bool, QString *) {
    site.writeNewer(folder);
    return true;
  };
  GuiFeedback gui;
  const auto restore = qScopeGuard([previous = Feedback::install(&gui)] { Feedback::install(previous); });
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window, TestWait::kHangBoundMs));
  // The user's upload: Quit typed in another pool's window, which closes first.
  QPointer<MainWindow> other;
  if (!c.scheduled) {
    const QString file = dir.filePath(QStringLiteral("Other Pool.kvl"));
    ASSERT_TRUE(PoolFiles::writeEnciphered(file, PoolFiles::documentText(PoolFiles::generate(2))));
    other = MainWindow::openFile(file);
    ASSERT_TRUE(other);
    other->show();
  }
  QWidget *typedIn = other ? static_cast<QWidget *>(other) : window;
  const QPointer<MainWindow> open(window);
  HideWatch watch(*window, pane->reportsUpload());
  FTPSocket *socket = pane->session().socket();

  // Typed once the third page is on the server (the fourth goes up), in a turn of its own, as a
  // key comes.
  QStringList sent;
  bool typed = false;
  QObject context;
  QObject::connect(socket, &FTPSocket::ProgressChange, &context, [&](const QString &, const QString &step) {
    if (!pane->reportsUpload().uploadingReports() || !step.startsWith(QLatin1String("Transferring")) ||
        sent.contains(step))
      return;
    sent << step;
    if (sent.size() == 4)
      QTimer::singleShot(0, typedIn, [&] {
        typed = true;
        QWidget *target = c.inProgress ? pane->session().progressWindow() : typedIn;
        target->activateWindow();
        if (QTest::qWaitForWindowActive(target, TestWait::kHangBoundMs))
          QTest::keyClick(target->windowHandle(), c.key.key(), c.key.keyboardModifiers());
      });
  });
  QString asked;
  bool uploadingWhenAnswered = false;
  // The question is answered as soon as it is up, from its own loop, as the user would.
  QTimer answering;
  answering.setInterval(10);
  QObject::connect(&answering, &QTimer::timeout, [&] {
    auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!question || !question->isVisible() || !asked.isEmpty())
      return;
    asked = question->text() + QLatin1Char('|') + question->informativeText();
    uploadingWhenAnswered = pane->reportsUpload().uploadingReports();
    for (QAbstractButton *button : question->buttons())
      if (button->text() == QLatin1String(c.stop ? "Stop Upload" : "Cancel"))
        button->click();
  });
  answering.start();
  if (c.scheduled) {
    startScheduledUpload();
  } else {
    pane->site().bConnect()->click();
    ASSERT_TRUE(listed(QStringLiteral("/www")));
    ASSERT_TRUE(window->runCommand(QStringLiteral("FTPUploadReports")));
  }
  ASSERT_TRUE(TestWait::until(
      [&] {
        return !open || watch.hidden || !asked.isEmpty() ||
               (!sent.isEmpty() && !pane->reportsUpload().uploadingReports());
      },
      "the question or the window's close"));
  ASSERT_TRUE(typed) << "the upload ended before the key was typed";
  ASSERT_FALSE(asked.isEmpty()) << "the window closed under the upload with no question";
  EXPECT_EQ(asked.toStdString(),
            "The web site of the document 'Window Pool' is still being uploaded.|If you close it now, the "
            "upload stops: every page on the server is left whole, old or new, and the temporary copies are "
            "removed. The window closes once the upload has stopped.");
  ASSERT_TRUE(uploadingWhenAnswered) << "the upload ended before the question was answered";
  if (c.stop) {
    ASSERT_TRUE(TestWait::until([&] { return !open || watch.hidden; }, "the window's close"));
    EXPECT_FALSE(watch.uploadingWhenHidden) << "the window closed before the upload had stopped";
    EXPECT_LT(site.newerIn(www), site.names.size()) << "the upload ran to its end";
  } else {
    ASSERT_TRUE(TestWait::until([&] { return !pane->reportsUpload().uploadingReports() && socket->IsIdle(); },
                                "the upload's end"));
    ASSERT_TRUE(open && open->isVisible()) << "Cancel closed the window";
    EXPECT_EQ(site.newerIn(www), site.names.size());
  }
  EXPECT_EQ(site.faults(www, kLeftAlone).join(u' ').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    KeysAndAnswers, FtpCloseDuringUploadTest,
    ::testing::Values(
        CloseCase{"CloseDuringAScheduledRunAndStop", Qt::CTRL | Qt::Key_W, true, true},
        CloseCase{"QuitDuringAScheduledRunAndCancel", Qt::CTRL | Qt::Key_Q, true, false},
        CloseCase{"QuitDuringTheUsersUploadAndStop", Qt::CTRL | Qt::Key_Q, false, true},
        CloseCase{"QuitDuringTheUsersUploadAndCancel", Qt::CTRL | Qt::Key_Q, false, false},
        CloseCase{"CloseTypedInTheUploadsProgressAndStop", Qt::CTRL | Qt::Key_W, false, true, true},
        CloseCase{"QuitTypedInTheUploadsProgressAndCancel", Qt::CTRL | Qt::Key_Q, false, false, true}),
    [](const ::testing::TestParamInfo<CloseCase> &info) { return std::string(info.param.name); });

} // namespace
