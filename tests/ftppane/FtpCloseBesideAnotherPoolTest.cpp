// A close or Quit of one pool's window while its web site goes up, beside another pool whose own
// upload goes on (its progress sheet up, its server held) or whose error sheet is up, against
// pyftpdlib on the loopback: Stop Upload stops this pool's upload whole, and its window closes
// once that stop has ended, whatever the other pool shows. A Quit then goes on to the other
// pool's question at once, rather than waiting on its upload without a word.
#include "FtpCloseWatch.h"
#include "FtpPaneFixture.h"
#include "base/WorkUnderWay.h"
#include "ftp/pane/FtpReportsUpload.h"
#include "ftp/pane/ProgressWin.h"

#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The folder's other entries, which the upload leaves alone.
const QStringList kBesideThePages{QStringLiteral("index.htm"), QStringLiteral(".hidden"),
                                  QStringLiteral("pool")};

// A pool's window with its FTP page and a server of its own, its site's pages of old on it.
struct ServedPool {
  QPointer<MainWindow> window;
  ccFTP *pane = nullptr;
  QTemporaryDir root;
  PyFtpServer server;
  SiteCopies site{30, 60000};
  std::unique_ptr<HideWatch> watch;
  bool held = false;

  QString www() const { return root.filePath(QStringLiteral("www")); }
  bool stopped() const {
    return !pane->reportsUpload().uploadingReports() && pane->session().socket()->IsIdle();
  }
  void hold() { held = server.pause(); }
  void release() {
    if (std::exchange(held, false))
      server.resume();
  }
};

enum class Beside { Uploading, ErrorSheet };

struct BesideCase {
  const char *name;
  Beside other;
  // Ctrl+Q typed in a third pool's window, whose change is saved first; else Ctrl+W in this one's.
  bool quit;
};

void PrintTo(const BesideCase &c, std::ostream *out) {
  *out << c.name;
}

// A box or dialog up that stands over the window, or over every window.
bool standsOverWindow(const QWidget *window) {
  for (QWidget *w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !w->isModal())
      continue;
    if (w->windowModality() == Qt::ApplicationModal || WorkUnderWay::windowOf(w) == window)
      return true;
  }
  return false;
}

class FtpCloseBesideAnotherPoolTest : public FtpCloseTest, public ::testing::WithParamInterface<BesideCase> {
protected:
  void TearDown() override {
    for (ServedPool *pool : {&a_, &b_}) {
      pool->release();
      // The windows go with their panes: nothing may ask a pane how its window goes.
      pool->watch.reset();
    }
    FtpCloseTest::TearDown();
  }

  // A pool window of the test's own, its file named `name`.
  MainWindow *openPool(const QString &name) {
    const QString file = dir.filePath(name + QStringLiteral(".kvl"));
    if (!PoolFiles::writeEnciphered(file, PoolFiles::documentText(PoolFiles::generate(2))))
      return nullptr;
    MainWindow *opened = MainWindow::openFile(file);
    if (opened)
      opened->show();
    return opened;
  }

  // The pool's page set for its own server's folder /www, whose site it uploads.
  void serve(ServedPool &pool) {
    ASSERT_TRUE(pool.root.isValid());
    ASSERT_TRUE(QDir(pool.root.path()).mkpath(QStringLiteral("www/pool")));
    for (const auto &[name, bytes] :
         {std::pair{"www/index.htm", "<p>hi</p>"}, std::pair{"www/.hidden", "x"}}) {
      QFile file(pool.root.filePath(QLatin1String(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    }
    const QString error = pool.server.start(pool.root.path(), PyFtpServer::Options{});
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    FtpSiteSettings &site = pool.pane->site();
    site.ServerField()->setText(QStringLiteral("127.0.0.1"));
    site.PortField()->setText(QString::number(pool.server.port()));
    site.UserField()->setText(PyFtpServer::user());
    site.PassField()->setText(PyFtpServer::password());
    site.PathField()->setText(QStringLiteral("/www"));
    pool.site.writeOlder(pool.www());
    pool.pane->reportsUpload().writeWebSite = [&pool](const QString &folder, bool, QString *) {
      pool.site.writeNewer(folder);
      return true;
    };
    pool.watch = std::make_unique<HideWatch>(
        *pool.window, site, [&pool] { return pool.pane->reportsUpload().uploadingReports(); });
  }

  // The pool's own upload, held on its server once its fourth page goes up; `then` runs in a
  // turn of its own after.
  void uploadAndHold(ServedPool &pool, std::function<void()> then = {}) {
    FTPSocket *socket = pool.pane->session().socket();
    pool.pane->site().bConnect()->click();
    ASSERT_TRUE(waitUntil(
        [&] { return pool.pane->browser().currentPath() == QLatin1String("/www") && socket->IsIdle(); }));
    auto sent = std::make_shared<QStringList>();
    QObject::connect(socket, &FTPSocket::ProgressChange, &context_,
                     [&pool, sent, then](const QString &, const QString &step) {
                       if (!step.startsWith(QLatin1String("Transferring")) || sent->contains(step) ||
                           sent->size() >= 4)
                         return;
                       *sent << step;
                       if (sent->size() < 4)
                         return;
                       pool.hold();
                       if (then)
                         QTimer::singleShot(0, pool.window.data(), then);
                     });
    ASSERT_TRUE(pool.window->runCommand(QStringLiteral("FTPUploadReports")));
  }

  ServedPool a_;
  ServedPool b_;
  QObject context_;
};

TEST_P(FtpCloseBesideAnotherPoolTest, TheWindowClosesOnceItsOwnStopHasEnded) {
  const BesideCase &c = GetParam();
  // This pool's window, the fixture's, in front with the program's own boxes.
  ASSERT_NE(openPane(), nullptr);
  a_.window = window;
  a_.pane = pane;
  ASSERT_NO_FATAL_FAILURE(serve(a_));
  a_.window->document().SetSaved(true);
  ASSERT_NO_FATAL_FAILURE(showWithRealBoxes());
  // The other pool's window, with its work or its error sheet up.
  b_.window = openPool(QStringLiteral("Other Pool"));
  ASSERT_TRUE(b_.window);
  b_.pane = dynamic_cast<ccFTP *>(b_.window->cclFTP());
  ASSERT_NE(b_.pane, nullptr);
  b_.window->document().SetSaved(true);
  ASSERT_NO_FATAL_FAILURE(serve(b_));
  if (c.other == Beside::Uploading) {
    ASSERT_NO_FATAL_FAILURE(uploadAndHold(b_));
    ASSERT_TRUE(TestWait::until([&] { return b_.held; }, "the other pool's upload under way"));
  } else {
    b_.pane->site().PassField()->setText(QStringLiteral("wrong"));
    b_.pane->site().bConnect()->click();
    ASSERT_TRUE(TestWait::until([] { return errorWindows().size() == 1; }, "the other pool's error sheet"));
  }
  ASSERT_TRUE(standsOverWindow(b_.window)) << "nothing stands over the other pool's window";
  // A third pool, with a change to save, where the Quit is typed.
  QPointer<MainWindow> changed;
  if (c.quit) {
    changed = openPool(QStringLiteral("Changed Pool"));
    ASSERT_TRUE(changed);
    changed->document().SetSaved(false);
  }
  // The close is typed in this pool's progress sheet, which holds its window and takes its keys.
  const auto typedIn = [&]() -> QWidget * {
    return c.quit ? static_cast<QWidget *>(changed) : a_.pane->session().progressWindow();
  };
  const QKeyCombination key = c.quit ? (Qt::CTRL | Qt::Key_Q) : (Qt::CTRL | Qt::Key_W);

  // The save question is answered Save, the first upload's question Stop Upload (its server goes
  // on, so that the stop ends), and any later one Cancel, noted with the window it stands over.
  ServedPool *stopping = nullptr;
  QStringList asked;
  QPointer<QMessageBox> answered;
  QTimer answering;
  answering.setInterval(10);
  QObject::connect(&answering, &QTimer::timeout, [&] {
    auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!question || !question->isVisible() || question == answered)
      return;
    answered = question;
    asked << question->text();
    const QObject *over = WorkUnderWay::windowOf(question);
    ServedPool *about = over == a_.window ? &a_ : over == b_.window ? &b_ : nullptr;
    QString answer = QStringLiteral("Cancel");
    if (about && !stopping) {
      stopping = about;
      answer = QStringLiteral("Stop Upload");
    } else if (!about && over == changed) {
      answer = QStringLiteral("Save");
    }
    for (QAbstractButton *button : question->buttons())
      if (button->text() == answer)
        button->click();
    if (answer == QLatin1String("Stop Upload"))
      about->release();
  });
  answering.start();

  ASSERT_NO_FATAL_FAILURE(uploadAndHold(a_, [&] {
    QWidget *target = typedIn();
    target->activateWindow();
    if (QTest::qWaitForWindowActive(target, TestWait::kHangBoundMs))
      QTest::keyClick(target->windowHandle(), key.key(), key.keyboardModifiers());
  }));
  ASSERT_TRUE(TestWait::until([&] { return stopping != nullptr; }, "the question of a pool that uploads"));
  ServedPool &first = *stopping;
  ServedPool &second = stopping == &a_ ? b_ : a_;
  if (!c.quit) {
    ASSERT_EQ(&first, &a_) << "the close asked about the other pool";
  }
  // Once the stop has ended and nothing stands over its window, the first free turn is the
  // window's to close in: work that ignores every dialog and waits behind the close goes after it.
  bool probed = false;
  bool probeWent = false;
  bool closedBeforeProbe = false;
  ASSERT_TRUE(TestWait::until(
      [&] {
        if (first.watch->hidden)
          return true;
        if (!probed && first.stopped() && !standsOverWindow(first.window)) {
          probed = true;
          WhenFree::call(
              &context_, {},
              [&] {
                probeWent = true;
                closedBeforeProbe = first.watch->hidden;
              },
              WhenFree::Dialogs::Ignore);
        }
        return probeWent;
      },
      "the stop's end"));
  ASSERT_TRUE(first.watch->hidden || closedBeforeProbe)
      << "the stop has ended and nothing stands over the window, yet it waits on the other pool's "
      << (c.other == Beside::Uploading ? "upload" : "error sheet");
  EXPECT_FALSE(first.watch->runningWhenHidden) << "the window closed before the upload had stopped";
  EXPECT_TRUE(first.watch->lineWhenHidden.startsWith(QLatin1String("The upload was cancelled.")))
      << first.watch->lineWhenHidden.toStdString();
  EXPECT_EQ(first.site.faults(first.www(), kBesideThePages).join(u' ').toStdString(), "");
  EXPECT_LT(first.site.newerIn(first.www()), first.site.names.size()) << "the upload ran to its end";
  // The other pool's work went on meanwhile, untouched.
  EXPECT_TRUE(second.window && second.window->isVisible());
  if (c.other == Beside::Uploading) {
    EXPECT_TRUE(second.pane->reportsUpload().uploadingReports());
  } else {
    EXPECT_EQ(errorWindows().size(), 1);
  }
  if (c.quit) {
    // The Quit goes on to the pool left: its question comes, and its Cancel ends the Quit.
    ASSERT_TRUE(TestWait::until([&] { return asked.size() == 3; }, "the question of the pool left"));
    EXPECT_EQ(asked.value(0).toStdString(),
              "Do you want to save the changes you made in the document 'Changed Pool.kvl'?");
    EXPECT_EQ(asked.value(2).toStdString(),
              QStringLiteral("The web site of the document '%1' is still being uploaded.")
                  .arg(second.window->document().title())
                  .toStdString());
    EXPECT_TRUE(!changed || !changed->isVisible()) << "the changed pool's window stayed";
  }
  // The other pool's upload ends whole.
  if (c.other == Beside::Uploading) {
    second.release();
    ASSERT_TRUE(TestWait::until([&] { return second.stopped(); }, "the other pool's upload to end"));
    EXPECT_EQ(second.site.newerIn(second.www()), second.site.names.size());
    EXPECT_EQ(second.site.faults(second.www(), kBesideThePages).join(u' ').toStdString(), "");
  }
  EXPECT_EQ(asked.size(), c.quit ? 3 : 1) << asked.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    OtherPools, FtpCloseBesideAnotherPoolTest,
    ::testing::Values(BesideCase{"CloseWhileAnotherPoolUploads", Beside::Uploading, false},
                      BesideCase{"CloseWhileAnotherPoolsErrorSheetIsUp", Beside::ErrorSheet, false},
                      BesideCase{"QuitFromAChangedPoolWhileTwoPoolsUpload", Beside::Uploading, true}),
    [](const ::testing::TestParamInfo<BesideCase> &info) { return std::string(info.param.name); });

} // namespace
