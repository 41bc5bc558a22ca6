// A close or Quit of a pool's window while its web site goes up, against pyftpdlib on the
// loopback: the upload is never cut. The user's word decides: Cancel keeps the window and the
// upload goes on to its end; Stop Upload stops it through its Abort, which leaves every page
// whole and removes the copies under temporary names, and the window closes only after, asking
// nothing more. A stop asked while an Abort's tidy-up runs lets the tidy-up end, and closes the
// window then. Where the server has the pages written in place, the page being written is let
// finish before the upload stops.
#include "FtpCloseWatch.h"
#include "FtpPaneFixture.h"
#include "base/AppFolders.h"
#include "ftp/pane/FtpReportsUpload.h"
#include "ftp/pane/ProgressWin.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "ui/dialogs/GuiFeedback.h"

#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>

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

// A close or Quit while the web site goes up to a server that cannot rename, so that each page is
// written in place, the pool's pages already there: Stop Upload lets the page being written finish
// (the server is held meanwhile, as a slow one is, so that the answer finds it under way), sends no
// more, and the window closes only then. Every page on the server is whole, old or new, as the
// question said, the line the window closes on says only that the upload was cancelled, and nothing
// is left for the next login to put back. Where the server goes away while the page finishes, or the
// user's Abort in the progress window cuts it, the window's line stops promising that every page
// will be whole, the window stays once the upload has stopped, its line naming the page it may have
// left cut short (a Quit ends there), and the next login, in a window opened afterwards, puts it back
// and says so.
struct InPlaceCase {
  const char *name;
  QKeyCombination key;
  bool scheduled;
  bool serverGone = false; // the server goes away as the question is answered
  bool abort = false;      // the progress window's Abort comes once the stop waits for the page
  // Typed in the user's upload's progress sheet, which holds the pool's window and takes its keys.
  bool inProgress = false;
};

void PrintTo(const InPlaceCase &c, std::ostream *out) {
  *out << c.name;
}

// The pool's window on show, its upload replacing the three pages of the server's /www, each larger
// than what the connection holds on its way, so that a stop cuts what it does not let finish. What
// the uploads keep on the server goes into the test's own preferences.
class FtpLargePagesTest : public FtpCloseTest {
protected:
  void TearDown() override {
    FtpCloseTest::TearDown();
    KestrovaGlobals::setSystemPrefs(nullptr);
  }
  void openOnLargePages(const PyFtpServer::Options &options) {
    KestrovaGlobals::setSystemPrefs(&preferences);
    ASSERT_NE(openPane(), nullptr);
    ASSERT_NO_FATAL_FAILURE(startServer(options));
    pane->site().PathField()->setText(QStringLiteral("/www"));
    www = root.filePath(QStringLiteral("www"));
    site.writeOlder(www);
    pane->reportsUpload().writeWebSite = [this](const QString &folder, bool, QString *) {
      site.writeNewer(folder);
      return true;
    };
    ASSERT_NO_FATAL_FAILURE(showWithRealBoxes());
  }

  FileClass preferences;
  const SiteCopies site{3, 8 * 1024 * 1024};
  QString www;
};

class FtpCloseDuringAnUploadInPlaceTest : public FtpLargePagesTest,
                                          public ::testing::WithParamInterface<InPlaceCase> {};

TEST_P(FtpCloseDuringAnUploadInPlaceTest, StopUploadFinishesThePageBeingWrittenBeforeTheWindowCloses) {
  const InPlaceCase &c = GetParam();
  PyFtpServer::Options options;
  options.noRename = true;
  ASSERT_NO_FATAL_FAILURE(openOnLargePages(options));
  QPointer<MainWindow> other;
  if (!c.scheduled) {
    ASSERT_NO_FATAL_FAILURE(openOtherPool(other));
  }
  QWidget *typedIn = other ? static_cast<QWidget *>(other) : window;
  HideWatch watch(*window, pane->site(), [this] { return pane->reportsUpload().uploadingReports(); });
  const QPointer<FTPSocket> socket = pane->session().socket();
  // The pages go up from the last name to the first: once some of the second one's bytes are out,
  // the server is held and the key comes, in a turn of its own.
  const auto typedInto = [&]() -> QWidget * {
    return c.inProgress ? static_cast<QWidget *>(pane->session().progressWindow()) : typedIn;
  };
  bool armed = false;
  bool typed = false;
  bool held = false;
  const auto release = qScopeGuard([&] { server.resume(); });
  QObject context;
  QObject::connect(socket, &FTPSocket::ProgressChange, &context, [&](const QString &, const QString &step) {
    armed = armed || step == QLatin1String("Transferring \"page1.htm\"");
  });
  QObject::connect(socket, &FTPSocket::TransferProgress, &context, [&] {
    if (!armed || std::exchange(typed, true))
      return;
    held = server.pause();
    QTimer::singleShot(0, typedIn, [&] {
      QWidget *target = typedInto();
      target->activateWindow();
      if (QTest::qWaitForWindowActive(target, TestWait::kHangBoundMs))
        QTest::keyClick(target->windowHandle(), c.key.key(), c.key.keyboardModifiers());
    });
  });
  QuestionAnswerer answering(QStringLiteral("Stop Upload"),
                             [this] { return pane->reportsUpload().uploadingReports(); });
  // The server stays held until the Abort where one comes.
  answering.onAnswered = [&] {
    if (c.abort || !std::exchange(held, false))
      return;
    if (c.serverGone)
      server.stop();
    else
      server.resume();
  };
  if (c.scheduled) {
    startScheduledUpload();
  } else {
    pane->site().bConnect()->click();
    ASSERT_TRUE(listed(QStringLiteral("/www")));
    ASSERT_TRUE(window->runCommand(QStringLiteral("FTPUploadReports")));
  }
  const int port = server.port();
  ASSERT_TRUE(TestWait::until([&] { return watch.hidden || !answering.asked.isEmpty(); },
                              "the question or the window's close"));
  ASSERT_FALSE(answering.asked.isEmpty()) << "the window closed under the upload with no question";
  EXPECT_EQ(answering.asked.toStdString(),
            "The web site of the document 'Window Pool' is still being uploaded.|If you close it now, the "
            "upload stops: every page on the server is left whole, old or new, and the temporary copies are "
            "removed. The window closes once the upload has stopped.");
  ASSERT_TRUE(answering.runningWhenAnswered) << "the upload ended before the question was answered";
  const auto line = [this] { return window->statusBar()->currentMessage(); };
  QString lineAtAbort;
  if (c.abort) {
    // The answer has acted once the window's line says so; the page being written still waits on
    // the held server.
    ASSERT_TRUE(TestWait::until([&] { return line().startsWith(QLatin1String("The upload is stopping")); },
                                "the stop under way"));
    ASSERT_TRUE(pane->session().stoppingWhole()) << "the stop was not waiting for the page being written";
    ProgressWin *progress = pane->session().progressWindow();
    ASSERT_NE(progress, nullptr);
    progress->AbortButton()->click();
    lineAtAbort = line();
    held = false;
    server.resume();
  }
  const bool cut = c.serverGone || c.abort;
  const auto cutLine = QStringLiteral(
      "These pages may be cut short on the server until the next login puts them back: page1.htm.");
  if (!cut) {
    ASSERT_TRUE(closedOnceStopped(watch, socket, answering));
    EXPECT_FALSE(watch.runningWhenHidden) << "the window closed before the upload had stopped";
  } else {
    ASSERT_TRUE(endedOnceStopped(watch, socket, answering, AfterTheStop::Stayed));
    if (c.abort) {
      EXPECT_EQ(lineAtAbort.toStdString(),
                "The upload is being aborted: the window closes once it has stopped "
                "only if every page on the server is whole.");
    }
    // A Quit that waited on the window ends there, saying so.
    const QString stays = c.key == (Qt::CTRL | Qt::Key_Q)
                              ? QStringLiteral("Quitting was cancelled: the pool \"%1\" stays open. ")
                                    .arg(window->document().title())
                              : QStringLiteral("The window stays open. ");
    EXPECT_EQ(line().toStdString(), (stays + cutLine).toStdString());
    if (c.scheduled) {
      ASSERT_TRUE(runEnded.has_value());
      EXPECT_TRUE(
          runEnded->startsWith(QLatin1String(c.serverGone ? "The upload was cancelled. Connection Lost: "
                                                          : "The upload was cancelled.")) &&
          runEnded->endsWith(QLatin1Char('\n') + cutLine))
          << runEnded->toStdString();
    } else {
      EXPECT_EQ(pane->site().stStatus()->text().toStdString(),
                ("The upload was cancelled.\n" + cutLine).toStdString());
    }
    ASSERT_EQ(site.faults(www, kLeftAlone).join(u' ').toStdString().substr(0, 16), "page1.htm is cut");
    // The next login: in a window opened afterwards, or where the user's own upload was aborted, in
    // the window that stayed (a scheduled run's progress panel is not made the user's sheet: the
    // offscreen platform cannot take a panel's window back out of its main window).
    const bool sameWindow = c.abort && !c.scheduled;
    if (!sameWindow) {
      // The window that stayed goes with its pane: nothing may ask the pane how it goes.
      window->removeEventFilter(&watch);
      const QPointer<MainWindow> closed(window);
      delete closed.data();
      ASSERT_NE(openPane(), nullptr);
      PyFtpServer::Options again = options;
      again.port = port;
      if (c.serverGone) {
        ASSERT_NO_FATAL_FAILURE(startServer(again));
      } else {
        useServer();
      }
      pane->site().PathField()->setText(QStringLiteral("/www"));
    } else if (pane->session().socket()->IsLoggedIn()) {
      // The user's session outlives its upload's Abort: the next login comes after a Disconnect.
      pane->site().bConnect()->click();
    }
    pane->site().bConnect()->click();
    ASSERT_TRUE(listed(QStringLiteral("/www")));
    ASSERT_TRUE(TestWait::until(
        [&] {
          return pane->site().stStatus()->text().startsWith(
                     QLatin1String("The pages an earlier upload left")) &&
                 pane->session().socket()->IsIdle() && !pane->reportsUpload().uploadingReports();
        },
        "the page put back"));
    EXPECT_EQ(site.faults(www, kLeftAlone).join(u' ').toStdString(), "");
    EXPECT_EQ(site.newerIn(www), 2);
    if (sameWindow) {
      // The window that stayed no longer names the page as cut.
      EXPECT_EQ(line().toStdString(), "");
    }
    return;
  }
  EXPECT_EQ(site.faults(www, kLeftAlone).join(u' ').toStdString(), "");
  EXPECT_EQ(site.newerIn(www), 2) << "the page being written was not finished, or more were sent";
  if (c.scheduled) {
    ASSERT_TRUE(runEnded.has_value());
    EXPECT_EQ(runEnded->toStdString(), "The upload was cancelled.");
  } else {
    EXPECT_EQ(watch.lineWhenHidden.toStdString(), "The upload was cancelled.");
  }
  // Nothing was left cut: nothing is kept to put back.
  EXPECT_EQ(QDir(AppFolders::dataFolder() + QStringLiteral("/FTP Pages"))
                .entryList(QDir::Files | QDir::Hidden)
                .join(u' ')
                .toStdString(),
            "");
  for (int i = 0; i < preferences.Count(); ++i)
    EXPECT_FALSE(preferences.Key(i).startsWith(QLatin1String("FTP Server Cut Pages")))
        << preferences.Key(i).toStdString() << "="
        << preferences.GetString(preferences.Key(i), QString()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    KeysAndRuns, FtpCloseDuringAnUploadInPlaceTest,
    ::testing::Values(
        InPlaceCase{"CloseDuringAScheduledRun", Qt::CTRL | Qt::Key_W, true},
        InPlaceCase{"QuitDuringTheUsersUpload", Qt::CTRL | Qt::Key_Q, false},
        InPlaceCase{"CloseDuringAScheduledRunAndTheServerGone", Qt::CTRL | Qt::Key_W, true, true},
        InPlaceCase{"CloseDuringAScheduledRunThenAbort", Qt::CTRL | Qt::Key_W, true, false, true},
        InPlaceCase{"CloseTypedInTheProgressThenAbort", Qt::CTRL | Qt::Key_W, false, false, true, true},
        InPlaceCase{"QuitDuringTheUsersUploadThenAbort", Qt::CTRL | Qt::Key_Q, false, false, true}),
    [](const ::testing::TestParamInfo<InPlaceCase> &info) { return std::string(info.param.name); });

} // namespace

namespace {

// A close or Quit while the web site goes up to a server whose login may not rename: it says so
// only when a page is renamed, so the pages first go up under temporary names and are then each
// written in place. Stop Upload removes every copy the upload made, whether it comes while the
// copies go up (the upload stops at once) or while a page is written in place (the page is let
// finish), and the window closes. Where the server will not remove them, the window stays, its line
// naming the pages whose copies stay; their record stays, and the next login into the folder, in a
// window opened afterwards, removes them and says so.
struct CopiesCase {
  const char *name;
  QKeyCombination key;
  bool whileCopiesGoUp; // else while a page is written in place
  bool refuseDelete = false;
};

void PrintTo(const CopiesCase &c, std::ostream *out) {
  *out << c.name;
}

class FtpStopRemovesCopiesTest : public FtpLargePagesTest,
                                 public ::testing::WithParamInterface<CopiesCase> {};

// The hidden copies in a folder of the server.
QStringList copiesIn(const QString &folder) {
  return QDir(folder).entryList({QStringLiteral(".kestrova-*")}, QDir::Files | QDir::Hidden, QDir::Name);
}

TEST_P(FtpStopRemovesCopiesTest, StopUploadRemovesTheCopiesItMadeOrSaysWhichStay) {
  const CopiesCase &c = GetParam();
  PyFtpServer::Options options;
  options.renameNotPermitted = true;
  options.refuseDelete = c.refuseDelete;
  ASSERT_NO_FATAL_FAILURE(openOnLargePages(options));
  QPointer<MainWindow> other;
  const bool quit = c.key == (Qt::CTRL | Qt::Key_Q);
  if (quit) {
    ASSERT_NO_FATAL_FAILURE(openOtherPool(other));
  }
  HideWatch watch(*window, pane->site(), [this] { return pane->reportsUpload().uploadingReports(); });
  const QPointer<FTPSocket> socket = pane->session().socket();
  // The pages go up from the last name to the first: once some of the second one's bytes are out
  // (its copy's, or its own in place), the server is held and the key comes, in a turn of its own:
  // a Quit from the other pool's window, a close in the upload's progress sheet, which holds the
  // pool's window.
  // The pages are put in place, each written over its old copy, once the server has refused the
  // first rename.
  bool placing = false;
  bool armed = false;
  bool typed = false;
  bool held = false;
  const auto release = qScopeGuard([&] { server.resume(); });
  QObject context;
  QObject::connect(
      socket, &FTPSocket::ProgressChange, &context, [&](const QString &task, const QString &step) {
        placing = placing ||
                  (task == QLatin1String("Renaming Item...") && step != QLatin1String("Checking Renames"));
        armed =
            armed || (placing != c.whileCopiesGoUp && step == QLatin1String("Transferring \"page1.htm\""));
      });
  QObject::connect(socket, &FTPSocket::TransferProgress, &context, [&] {
    if (!armed || std::exchange(typed, true))
      return;
    held = server.pause();
    QTimer::singleShot(0, window, [&] {
      // The progress sheet shows a moment after the upload starts.
      if (!quit && !TestWait::until(
                       [&] {
                         const ProgressWin *progress = pane->session().progressWindow();
                         return progress && progress->isVisible();
                       },
                       "the upload's progress sheet"))
        return;
      QWidget *target = quit ? static_cast<QWidget *>(other) : pane->session().progressWindow();
      target->activateWindow();
      if (QTest::qWaitForWindowActive(target, TestWait::kHangBoundMs))
        QTest::keyClick(target->windowHandle(), c.key.key(), c.key.keyboardModifiers());
    });
  });
  QuestionAnswerer answering(QStringLiteral("Stop Upload"),
                             [this] { return pane->reportsUpload().uploadingReports(); });
  answering.onAnswered = [&] {
    if (std::exchange(held, false))
      server.resume();
  };
  pane->site().bConnect()->click();
  ASSERT_TRUE(listed(QStringLiteral("/www")));
  ASSERT_TRUE(window->runCommand(QStringLiteral("FTPUploadReports")));
  const int port = server.port();
  ASSERT_TRUE(TestWait::until([&] { return watch.hidden || !answering.asked.isEmpty(); },
                              "the question or the window's close"));
  ASSERT_FALSE(answering.asked.isEmpty()) << "the window closed under the upload with no question";
  ASSERT_TRUE(answering.runningWhenAnswered) << "the upload ended before the question was answered";
  if (!c.refuseDelete) {
    ASSERT_TRUE(closedOnceStopped(watch, socket, answering));
    EXPECT_EQ(watch.lineWhenHidden.toStdString(), "The upload was cancelled.");
    EXPECT_EQ(copiesIn(www).join(u' ').toStdString(), "") << "the stop left copies it made on the server";
    EXPECT_EQ(site.faults(www, kLeftAlone).join(u' ').toStdString(), "");
    for (int i = 0; i < preferences.Count(); ++i)
      EXPECT_FALSE(preferences.Key(i).startsWith(QLatin1String("FTP Server Copies")))
          << preferences.Key(i).toStdString() << "="
          << preferences.GetString(preferences.Key(i), QString()).toStdString();
    return;
  }
  // The server kept the copies: the window stays, its line naming the pages whose copies it holds.
  ASSERT_TRUE(endedOnceStopped(watch, socket, answering, AfterTheStop::Stayed));
  const QStringList copies = copiesIn(www);
  QStringList pages;
  for (const QString &page :
       {QStringLiteral("page2.htm"), QStringLiteral("page1.htm"), QStringLiteral("page0.htm")})
    if (std::any_of(copies.cbegin(), copies.cend(),
                    [&page](const QString &copy) { return copy.endsWith(u'-' + page); }))
      pages << page;
  ASSERT_GE(pages.size(), 2) << copies.join(u' ').toStdString();
  const QString stays = quit ? QStringLiteral("Quitting was cancelled: the pool \"%1\" stays open. ")
                                   .arg(window->document().title())
                             : QStringLiteral("The window stays open. ");
  const QString kept =
      QStringLiteral("The server would not remove the temporary copies of these pages; the next "
                     "login into the folder tries again: ") +
      pages.join(QStringLiteral(", ")) + u'.';
  EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), (stays + kept).toStdString());
  EXPECT_EQ(pane->site().stStatus()->text().toStdString(),
            ("The upload was cancelled.\n" + kept).toStdString());
  // The next login, in a window opened afterwards, on the server that now removes them.
  window->removeEventFilter(&watch);
  const QPointer<MainWindow> closed(window);
  delete closed.data();
  server.stop();
  ASSERT_NE(openPane(), nullptr);
  PyFtpServer::Options again = options;
  again.refuseDelete = false;
  again.port = port;
  ASSERT_NO_FATAL_FAILURE(startServer(again));
  pane->site().PathField()->setText(QStringLiteral("/www"));
  pane->site().bConnect()->click();
  ASSERT_TRUE(listed(QStringLiteral("/www")));
  ASSERT_TRUE(TestWait::until(
      [&] {
        return pane->site().stStatus()->text().startsWith(QLatin1String("The temporary copies an earlier")) &&
               pane->session().socket()->IsIdle() && !pane->reportsUpload().uploadingReports();
      },
      "the copies removed"));
  EXPECT_EQ(
      pane->site().stStatus()->text().toStdString(),
      "The temporary copies an earlier upload left were removed from the following FTP Server Path: /www");
  EXPECT_EQ(copiesIn(www).join(u' ').toStdString(), "");
  EXPECT_EQ(site.faults(www, kLeftAlone).join(u' ').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    KeysAndPoints, FtpStopRemovesCopiesTest,
    ::testing::Values(CopiesCase{"QuitWhileTheCopiesGoUp", Qt::CTRL | Qt::Key_Q, true},
                      CopiesCase{"QuitWhileAPageIsWrittenInPlace", Qt::CTRL | Qt::Key_Q, false},
                      CopiesCase{"CloseWhileAPageIsWrittenInPlace", Qt::CTRL | Qt::Key_W, false},
                      CopiesCase{"CloseOnAServerThatWillNotRemoveThem", Qt::CTRL | Qt::Key_W, false, true},
                      CopiesCase{"QuitOnAServerThatWillNotRemoveThem", Qt::CTRL | Qt::Key_Q, false, true}),
    [](const ::testing::TestParamInfo<CopiesCase> &info) { return std::string(info.param.name); });

} // namespace
