// A close or Quit of a pool's window while its web site goes up, against pyftpdlib on the
// loopback: the upload is never cut. The user's word decides: Cancel keeps the window and the
// upload goes on to its end; Stop Upload stops it through its Abort, which leaves every page
// whole and removes the copies under temporary names, and the window closes only after, asking
// nothing more. A stop asked while an Abort's tidy-up runs lets the tidy-up end, and closes the
// window then.
#include "FtpCloseWatch.h"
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
  // The user's Abort comes first (where the key would), and the key once its tidy-up runs.
  bool duringTidy = false;
  // The server refuses RNTO onto a file: the pages go up by a DELE of the old copy and a rename,
  // and the Abort comes just after a page's DELE, whose page the tidy-up puts back.
  bool refuseRenameOver = false;
};

void PrintTo(const CloseCase &c, std::ostream *out) {
  *out << c.name;
}

class FtpCloseDuringUploadTest : public FtpCloseTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(FtpCloseDuringUploadTest, TheUploadGoesOnOrStopsWholeBeforeTheWindowCloses) {
  const CloseCase &c = GetParam();
  ASSERT_NE(openPane(), nullptr);
  PyFtpServer::Options options;
  options.refuseRenameOver = c.refuseRenameOver;
  ASSERT_NO_FATAL_FAILURE(startServer(options));
  pane->site().PathField()->setText(QStringLiteral("/www"));
  const QString www = root.filePath(QStringLiteral("www"));
  const SiteCopies site(30, 60000);
  site.writeOlder(www);
  pane->reportsUpload().writeWebSite = [&site](const QString &folder, bool, QString *) {
    site.writeNewer(folder);
    return true;
  };
  ASSERT_NO_FATAL_FAILURE(showWithRealBoxes());
  // The user's upload: Quit typed in another pool's window, which closes first.
  QPointer<MainWindow> other;
  if (!c.scheduled) {
    ASSERT_NO_FATAL_FAILURE(openOtherPool(other));
  }
  QWidget *typedIn = other ? static_cast<QWidget *>(other) : window;
  const QPointer<MainWindow> open(window);
  HideWatch watch(*window, pane->site(), [this] { return pane->reportsUpload().uploadingReports(); });
  const QPointer<FTPSocket> socket = pane->session().socket();

  const auto type = [&] {
    QWidget *target = c.inProgress ? pane->session().progressWindow() : typedIn;
    target->activateWindow();
    if (QTest::qWaitForWindowActive(target, TestWait::kHangBoundMs))
      QTest::keyClick(target->windowHandle(), c.key.key(), c.key.keyboardModifiers());
  };
  // Typed once the third page is on the server (the fourth goes up), in a turn of its own, as a
  // key comes. Where the user aborts first, the key comes once the tidy-up runs, with the server
  // held meanwhile so that the tidy-up still runs when the question is answered.
  QStringList sent;
  bool typed = false;
  bool aborted = false;
  bool held = false;
  const auto release = qScopeGuard([&] { server.resume(); });
  QObject context;
  QObject::connect(socket, &FTPSocket::ProgressChange, &context, [&](const QString &, const QString &step) {
    if (!pane->reportsUpload().uploadingReports() || sent.contains(step))
      return;
    const bool point = c.refuseRenameOver ? step.startsWith(QLatin1String("Deleting \"page"))
                                          : step.startsWith(QLatin1String("Transferring"));
    if (!point)
      return;
    sent << step;
    if (sent.size() != (c.refuseRenameOver ? 1 : 4))
      return;
    QTimer::singleShot(0, typedIn, [&] {
      if (!c.duringTidy) {
        typed = true;
        type();
      } else if (ProgressWin *progress = pane->session().progressWindow()) {
        aborted = true;
        progress->AbortButton()->click();
      }
    });
  });
  QObject::connect(socket, &FTPSocket::AbortSuccess, &context, [&] {
    if (!aborted || typed || !pane->session().tidying())
      return;
    typed = true;
    held = server.pause();
    QTimer::singleShot(0, typedIn, type);
  });
  const QString answer = c.stop ? QStringLiteral("Stop Upload") : QStringLiteral("Cancel");
  bool tidyingWhenAnswered = false;
  QuestionAnswerer answering(answer, [&] {
    tidyingWhenAnswered = pane->session().tidying();
    return pane->reportsUpload().uploadingReports();
  });
  // The held server goes on at the first free moment after the answer (the user's progress sheet
  // may stay up): a close made then, in a turn the tidy-up has had none of, meets it still running.
  answering.onAnswered = [&] {
    if (std::exchange(held, false))
      WhenFree::call(
          &context, {}, [&] { server.resume(); }, WhenFree::Dialogs::Ignore);
  };
  if (c.scheduled) {
    startScheduledUpload();
  } else {
    pane->site().bConnect()->click();
    ASSERT_TRUE(listed(QStringLiteral("/www")));
    ASSERT_TRUE(window->runCommand(QStringLiteral("FTPUploadReports")));
  }
  ASSERT_TRUE(TestWait::until(
      [&] {
        return !open || watch.hidden || !answering.asked.isEmpty() ||
               (!sent.isEmpty() && !pane->reportsUpload().uploadingReports());
      },
      "the question or the window's close"));
  ASSERT_TRUE(typed) << "the upload ended before the key was typed";
  ASSERT_FALSE(answering.asked.isEmpty()) << "the window closed under the upload with no question";
  EXPECT_EQ(answering.asked.toStdString(),
            "The web site of the document 'Window Pool' is still being uploaded.|If you close it now, the "
            "upload stops: every page on the server is left whole, old or new, and the temporary copies are "
            "removed. The window closes once the upload has stopped.");
  ASSERT_TRUE(answering.runningWhenAnswered) << "the upload ended before the question was answered";
  if (c.duringTidy) {
    EXPECT_TRUE(tidyingWhenAnswered) << "the tidy-up had ended before the question was answered";
  }
  if (c.stop) {
    ASSERT_TRUE(closedOnceStopped(watch, socket, answering));
    EXPECT_FALSE(watch.runningWhenHidden) << "the window closed before the upload had stopped";
    EXPECT_LT(site.newerIn(www), site.names.size()) << "the upload ran to its end";
    if (c.scheduled) {
      ASSERT_TRUE(runEnded.has_value()) << "the run never heard how it ended";
      EXPECT_EQ(runEnded->toStdString(), "The upload was cancelled.");
    } else {
      EXPECT_TRUE(watch.lineWhenHidden.startsWith(QLatin1String("The upload was cancelled.")))
          << watch.lineWhenHidden.toStdString();
    }
  } else {
    ASSERT_TRUE(TestWait::until([&] { return !pane->reportsUpload().uploadingReports() && socket->IsIdle(); },
                                "the upload's end"));
    ASSERT_TRUE(open && open->isVisible()) << "Cancel closed the window";
    if (c.duringTidy) {
      EXPECT_TRUE(pane->site().stStatus()->text().startsWith(QLatin1String("The upload was cancelled.")))
          << pane->site().stStatus()->text().toStdString();
    } else {
      EXPECT_EQ(site.newerIn(www), site.names.size());
    }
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
        CloseCase{"QuitTypedInTheUploadsProgressAndCancel", Qt::CTRL | Qt::Key_Q, false, false, true},
        CloseCase{"QuitDuringTheAbortsTidyUpAndStop", Qt::CTRL | Qt::Key_Q, false, true, false, true},
        CloseCase{"CloseDuringAScheduledRunsTidyUpAndStop", Qt::CTRL | Qt::Key_W, true, true, false, true},
        CloseCase{"CloseTypedInTheProgressDuringTheTidyUpAndStop", Qt::CTRL | Qt::Key_W, false, true, true,
                  true},
        CloseCase{"CloseDuringTheTidyUpOnAServerRefusingRenamesOverFiles", Qt::CTRL | Qt::Key_W, false, true,
                  true, true, true},
        CloseCase{"QuitDuringTheAbortsTidyUpAndCancel", Qt::CTRL | Qt::Key_Q, false, false, false, true}),
    [](const ::testing::TestParamInfo<CloseCase> &info) { return std::string(info.param.name); });

} // namespace
