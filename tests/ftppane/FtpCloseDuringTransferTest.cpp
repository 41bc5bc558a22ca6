// A close or Quit of a pool's window while a file transfer of the user's runs (Upload File...,
// Upload Folder..., Download...) or a folder is being deleted from the server, against pyftpdlib
// on the loopback: the progress sheet holds the window and takes its keys, and a close typed there,
// or a Quit from anywhere, asks first, naming what is under way. Cancel lets the work run to its
// end with the window open; Stop stops it through its Abort, the window closes once the abort has
// run, and the page's line says what the stop left: the server's file it may have cut, the
// download that was not saved (no part of a file is left to pass for the whole), or the part of
// the folder still on the server. A stop by the sheet's own Abort leaves the list showing the
// folder as the server now has it.
#include "FtpCloseWatch.h"
#include "FtpPaneFixture.h"
#include "base/WhenFree.h"
#include "base/WorkUnderWay.h"
#include "ftp/pane/ErrorWin.h"
#include "ftp/pane/FtpFileCommands.h"
#include "ftp/pane/ProgressWin.h"
#include "model/EntryClass.h"
#include "ui/dialogs/GuiFeedback.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <memory>
#include <optional>

namespace {

enum class Transfer { File, Folder, Download, Delete };
enum class Source {
  CloseInTheSheet,  // Ctrl+W typed in the progress sheet
  QuitInTheSheet,   // Ctrl+Q typed there
  QuitInAnotherPool // Ctrl+Q typed in another pool's window, which closes first
};

const char *const kTransfers[] = {"UploadFile", "UploadFolder", "Download", "DeleteFolder"};
const char *const kSources[] = {"CloseInTheSheet", "QuitInTheSheet", "QuitInAnotherPool"};

void PrintTo(Transfer transfer, std::ostream *out) {
  *out << kTransfers[int(transfer)];
}
void PrintTo(Source source, std::ostream *out) {
  *out << kSources[int(source)];
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Transfer, Source, bool>> &info) {
  const auto [transfer, source, stop] = info.param;
  return std::string(kTransfers[int(transfer)]) + kSources[int(source)] + (stop ? "AndStop" : "AndCancel");
}

// Bytes that differ from block to block, so that a cut copy never reads as the whole.
QByteArray bigFile() {
  QByteArray bytes(8 * 1024 * 1024, Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i)
    bytes[i] = char((i * 7 + i / 4093) & 0xff);
  return bytes;
}

class FtpTransferTest : public FtpCloseTest {
protected:
  static void write(const QString &path, const QByteArray &bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  static QByteArray read(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  void selectListed(const QString &name) {
    QTreeView *list = pane->browser().FileList();
    for (int row = 0; row < list->model()->rowCount(); ++row)
      if (const QModelIndex index = list->model()->index(row, 0); index.data().toString() == name)
        list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
  }
  QStringList listedNames() const {
    const QAbstractItemModel *model = pane->browser().FileList()->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
      rows.append(model->index(row, 0).data().toString());
    return rows;
  }
  // The big file chosen for Upload File from a folder of the case's own, the page on show with the
  // program's own boxes and logged in to /www (`remote` written there first, when given).
  void readyToUploadBigFile(const QTemporaryDir &local, const QByteArray &remote = {}) {
    ASSERT_TRUE(local.isValid());
    ASSERT_NO_FATAL_FAILURE(openPaneOnWww());
    chosen_ = local.filePath(QStringLiteral("big.bin"));
    ASSERT_NO_FATAL_FAILURE(write(chosen_, bigFile()));
    if (!remote.isEmpty()) {
      ASSERT_NO_FATAL_FAILURE(writeRemote(QStringLiteral("www/big.bin"), remote));
    }
    pane->commands().chooseLocal = [this](bool, const QString &, const QString &) { return chosen_; };
    ASSERT_NO_FATAL_FAILURE(showWithRealBoxes());
    pane->site().bConnect()->click();
    ASSERT_TRUE(listed(QStringLiteral("/www")));
  }
  // The sheet's Abort, pressed in a turn of its own with the server held, so that it finds the
  // transfer running; the server goes on once it is pressed.
  void abortHeld() {
    const bool held = server.pause();
    QTimer::singleShot(0, window, [this, held] {
      pane->session().progressWindow()->AbortButton()->click();
      if (held)
        server.resume();
    });
  }
  // Runs Upload File and waits for the stop's end: what the stop leaves waiting (the list read
  // again) was set going before the test's own turn, which waits for the connection to be free too.
  ::testing::AssertionResult uploadUntilStopped(const QPointer<FTPSocket> &socket) {
    QObject context;
    bool settled = false;
    QObject::connect(
        socket, &FTPSocket::AbortSuccess, &context,
        [&] {
          WhenFree::call(
              &context, [&] { return socket->IsBusy(); }, [&] { settled = true; });
        },
        Qt::QueuedConnection);
    if (!window->runCommand(QStringLiteral("FTPUploadFile")))
      return ::testing::AssertionFailure() << "Upload File did not run";
    return TestWait::until([&] { return settled && socket->IsIdle(); }, "the stop's end");
  }
  // Once the upload's first bytes went out, the server is held and Ctrl+W typed in the progress
  // sheet, for as long as `context` lives.
  void closeInTheSheetOnceBytesGo(QObject &context) {
    auto typed = std::make_shared<bool>(false);
    QObject::connect(pane->session().socket(), &FTPSocket::TransferProgress, &context, [this, typed] {
      if (std::exchange(*typed, true))
        return;
      server.pause();
      QTimer::singleShot(0, window, [this] {
        QWidget *sheet = pane->session().progressWindow();
        sheet->activateWindow();
        if (QTest::qWaitForWindowActive(sheet, TestWait::kHangBoundMs))
          QTest::keyClick(sheet->windowHandle(), Qt::Key_W, Qt::ControlModifier);
      });
    });
  }
  // The files under a folder of the server's, at any depth.
  int remoteFiles(const QString &folder) const {
    int files = 0;
    for (QDirIterator it(root.filePath(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext(); it.next())
      ++files;
    return files;
  }

private:
  QString chosen_;
};

class FtpCloseDuringTransferTest : public FtpTransferTest,
                                   public ::testing::WithParamInterface<std::tuple<Transfer, Source, bool>> {
};

TEST_P(FtpCloseDuringTransferTest, AsksNamingTheTransferAndAStopSaysWhatItLeft) {
  const Transfer transfer = std::get<0>(GetParam());
  const Source source = std::get<1>(GetParam());
  const bool stop = std::get<2>(GetParam());
  const bool upload = transfer == Transfer::File || transfer == Transfer::Folder;
  ASSERT_NO_FATAL_FAILURE(openPaneOnWww());
  QTemporaryDir local;
  ASSERT_TRUE(local.isValid());
  const QByteArray big = bigFile();
  const QString site = local.filePath(QStringLiteral("site"));
  const QString downloads = local.filePath(QStringLiteral("downloads"));
  QString chosen;  // what the open dialog answers
  QString command; // the FTP menu's item
  QString whole;   // where the big file ends up when the transfer runs to its end
  const QString tree = QStringLiteral("www/tree"); // what a deletion deletes
  const int treeFiles = 4;
  switch (transfer) {
  case Transfer::File:
    ASSERT_NO_FATAL_FAILURE(write(local.filePath(QStringLiteral("big.bin")), big));
    chosen = local.filePath(QStringLiteral("big.bin"));
    command = QStringLiteral("FTPUploadFile");
    whole = root.filePath(QStringLiteral("www/big.bin"));
    break;
  case Transfer::Folder:
    ASSERT_NO_FATAL_FAILURE(write(site + QStringLiteral("/a.htm"), "<p>a</p>"));
    ASSERT_NO_FATAL_FAILURE(write(site + QStringLiteral("/big.bin"), big));
    ASSERT_NO_FATAL_FAILURE(write(site + QStringLiteral("/c.htm"), "<p>c</p>"));
    chosen = site;
    command = QStringLiteral("FTPUploadFolder");
    whole = root.filePath(QStringLiteral("www/site/big.bin"));
    break;
  case Transfer::Download:
    ASSERT_NO_FATAL_FAILURE(writeRemote(QStringLiteral("www/big.bin"), big));
    ASSERT_TRUE(QDir().mkpath(downloads));
    chosen = downloads;
    command = QStringLiteral("FTPDownload");
    whole = downloads + QStringLiteral("/big.bin");
    break;
  case Transfer::Delete:
    ASSERT_TRUE(QDir(root.path()).mkpath(tree + QStringLiteral("/sub")));
    for (const char *name : {"a.htm", "b.htm", "c.htm", "sub/d.htm"})
      ASSERT_NO_FATAL_FAILURE(writeRemote(tree + u'/' + QLatin1String(name), "<p>x</p>"));
    ASSERT_EQ(remoteFiles(tree), treeFiles);
    command = QStringLiteral("FTPDelete");
    break;
  }
  pane->commands().chooseLocal = [&chosen](bool, const QString &, const QString &) { return chosen; };
  // Another pool, behind this one: a Quit from the sheet comes to it once this pool's window has
  // gone; a Quit from it closes it first.
  QPointer<MainWindow> other;
  ASSERT_NO_FATAL_FAILURE(openOtherPool(other));
  ASSERT_NO_FATAL_FAILURE(showWithRealBoxes());
  pane->site().bConnect()->click();
  ASSERT_TRUE(listed(QStringLiteral("/www")));
  if (transfer == Transfer::Download)
    selectListed(QStringLiteral("big.bin"));
  if (transfer == Transfer::Delete)
    selectListed(QStringLiteral("tree"));
  pane->site().showStatus(QString());

  const QPointer<MainWindow> open(window);
  FtpFileCommands &commands = pane->commands();
  HideWatch watch(*window, pane->site(), [&commands] { return commands.transferring(); });
  const QPointer<FTPSocket> socket = pane->session().socket();
  // Once the big file's transfer is under way the server is held, so that it still runs when the
  // question is answered, and the key comes in a turn of its own. An upload is held once bytes of
  // it went out, a download as it asks for the file, a deletion as it deletes the first file.
  bool armed = false;
  bool typed = false;
  bool held = false;
  const auto release = qScopeGuard([&] { server.resume(); });
  const auto hold = [&] {
    if (!armed || typed)
      return;
    typed = true;
    held = server.pause();
    QTimer::singleShot(0, window, [&] {
      QWidget *target = source == Source::QuitInAnotherPool ? static_cast<QWidget *>(other)
                                                            : pane->session().progressWindow();
      const QKeyCombination key =
          source == Source::CloseInTheSheet ? Qt::CTRL | Qt::Key_W : Qt::CTRL | Qt::Key_Q;
      target->activateWindow();
      if (QTest::qWaitForWindowActive(target, TestWait::kHangBoundMs))
        QTest::keyClick(target->windowHandle(), key.key(), key.keyboardModifiers());
    });
  };
  QObject context;
  QObject::connect(socket, &FTPSocket::ProgressChange, &context, [&](const QString &, const QString &step) {
    armed = armed || step == QLatin1String("Transferring \"big.bin\"") ||
            (transfer == Transfer::Delete && step.startsWith(QLatin1String("Deleting \"")));
    if (!upload)
      hold();
  });
  QObject::connect(socket, &FTPSocket::TransferProgress, &context, [&] {
    if (upload)
      hold();
  });
  const QString answer = !stop                          ? QStringLiteral("Cancel")
                         : upload                       ? QStringLiteral("Stop Upload")
                         : transfer == Transfer::Delete ? QStringLiteral("Stop Deleting")
                                                        : QStringLiteral("Stop Download");
  // A deletion is confirmed first, in a box of its own; the close's question comes only once the
  // command has started its work.
  std::optional<QuestionAnswerer> confirming;
  if (transfer == Transfer::Delete)
    confirming.emplace(QStringLiteral("Delete"), [] { return false; });
  ASSERT_TRUE(window->runCommand(command));
  if (confirming) {
    ASSERT_FALSE(confirming->asked.isEmpty()) << "the deletion was not confirmed first";
    confirming.reset();
  }
  QuestionAnswerer answering(answer, [&commands] { return commands.transferring(); });
  answering.onAnswered = [&] {
    if (std::exchange(held, false))
      server.resume();
  };
  ASSERT_TRUE(TestWait::until(
      [&] {
        return !open || watch.hidden || !answering.asked.isEmpty() || (typed && !commands.transferring());
      },
      "the question or the window's close"));
  ASSERT_TRUE(typed) << "the transfer ended before the key was typed";
  ASSERT_FALSE(answering.asked.isEmpty()) << "the window closed under the transfer with no question";
  const QString expected[] = {
      QStringLiteral(
          "The file \"big.bin\" is still being uploaded to /www on the server.|If you close the "
          "document 'Window Pool' now, the upload stops, and the server's copy of \"big.bin\" may be "
          "left cut short. The window closes once the upload has stopped."),
      QStringLiteral(
          "The folder \"site\" is still being uploaded to /www on the server.|If you close the document "
          "'Window Pool' now, the upload stops: the file being sent may be left cut short on the "
          "server, and the rest of the folder is not sent. The window closes once the upload has "
          "stopped."),
      QStringLiteral(
          "The file \"big.bin\" is still being downloaded into %1.|If you close the document 'Window "
          "Pool' now, the download stops, and \"big.bin\" is not saved. The window closes once the "
          "download has stopped.")
          .arg(downloads),
      QStringLiteral(
          "The folder \"tree\" and what it holds are still being deleted from /www on the server.|If you "
          "close the document 'Window Pool' now, the deletion stops, and what has not been deleted yet "
          "stays on the server. The window closes once the deletion has stopped."),
  };
  EXPECT_EQ(answering.asked.toStdString(), expected[int(transfer)].toStdString());
  ASSERT_TRUE(answering.runningWhenAnswered) << "the transfer ended before the question was answered";

  if (stop) {
    ASSERT_TRUE(closedOnceStopped(watch, socket, answering));
    EXPECT_FALSE(watch.runningWhenHidden) << "the window closed before the transfer had stopped";
    const QString said[] = {
        QStringLiteral("The upload was stopped: /www/big.bin on the server may be cut short."),
        QStringLiteral(
            "The upload was stopped: /www/site/big.bin on the server may be cut short, and the rest "
            "of the folder \"site\" was not sent."),
        QStringLiteral("The download was stopped: %1/big.bin was not downloaded.").arg(downloads),
        QStringLiteral("The deletion was stopped: what had not been deleted yet is still on the server."),
    };
    EXPECT_EQ(watch.lineWhenHidden.toStdString(), said[int(transfer)].toStdString());
    // The Quit goes on once the window has closed: the other pool, nothing to ask, closes with it.
    if (source == Source::QuitInTheSheet) {
      EXPECT_FALSE(other && other->isVisible()) << "the Quit ended at the stopped pool";
    }
    if (transfer == Transfer::Folder) {
      EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("www/site/c.htm"))))
          << "the folder went up whole";
    }
    if (transfer == Transfer::Delete) {
      // The file whose DELE had gone may be gone; nothing after it is deleted.
      EXPECT_TRUE(QDir(root.filePath(tree)).exists()) << "the folder was deleted whole";
      EXPECT_GE(remoteFiles(tree), treeFiles - 1) << "the deletion went on after the stop";
    }
    if (transfer == Transfer::Download) {
      // Nothing of the cut file is left beside the user's files, under its name or another.
      EXPECT_EQ(QDir(downloads).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(), "");
    }
  } else {
    ASSERT_TRUE(
        TestWait::until([&] { return !commands.transferring() && socket->IsIdle(); }, "the transfer's end"));
    ASSERT_TRUE(open && open->isVisible()) << "Cancel closed the window";
    if (source != Source::QuitInAnotherPool) {
      EXPECT_TRUE(other && other->isVisible()) << "the Quit went on after its Cancel";
    }
    if (transfer == Transfer::Delete)
      EXPECT_FALSE(QDir(root.filePath(tree)).exists()) << "the deletion did not run to its end";
    else
      EXPECT_TRUE(read(whole) == big) << "the transfer did not run to its end";
    EXPECT_EQ(pane->site().stStatus()->text().toStdString(), "");
  }
}

// The sheet's Abort stops an upload with the window staying: the list is read again, and shows the
// cut file the server now holds.
TEST_F(FtpTransferTest, AnUploadStoppedByItsAbortLeavesTheListShowingTheCutFile) {
  const QTemporaryDir local;
  ASSERT_NO_FATAL_FAILURE(readyToUploadBigFile(local));
  const QByteArray big = bigFile();
  ASSERT_FALSE(listedNames().contains(QStringLiteral("big.bin")));

  // Once bytes went out the server is held, so that the Abort, in a turn of its own, finds the
  // upload running.
  const QPointer<FTPSocket> socket = pane->session().socket();
  bool pressed = false;
  const auto release = qScopeGuard([&] { server.resume(); });
  QObject context;
  QObject::connect(socket, &FTPSocket::TransferProgress, &context, [&] {
    if (!std::exchange(pressed, true))
      abortHeld();
  });
  ASSERT_TRUE(uploadUntilStopped(socket));
  ASSERT_TRUE(pressed) << "the upload sent nothing";
  ASSERT_LT(QFileInfo(root.filePath(QStringLiteral("www/big.bin"))).size(), big.size())
      << "the upload ended before the Abort";
  EXPECT_EQ(pane->site().stStatus()->text().toStdString(),
            "The upload was stopped: /www/big.bin on the server may be cut short.");
  EXPECT_TRUE(listedNames().contains(QStringLiteral("big.bin")))
      << "the list still shows the folder as it was before the upload: "
      << listedNames().join(u' ').toStdString();
}

// The sheet's Abort while the file's transfer is readied (the data connection asked for, the server
// slow to answer), before its store command went: the server's copy was never touched, and the line
// says so instead of naming a cut file.
TEST_F(FtpTransferTest, AnUploadStoppedBeforeItsDataWentNamesNoCutFile) {
  const QTemporaryDir local;
  ASSERT_NO_FATAL_FAILURE(readyToUploadBigFile(local, "the server's own copy"));
  // The server is held as the transfer starts to be readied, and the Abort comes in a turn of its own.
  const QPointer<FTPSocket> socket = pane->session().socket();
  bool pressed = false;
  const auto release = qScopeGuard([&] { server.resume(); });
  QObject context;
  QObject::connect(socket, &FTPSocket::ProgressChange, &context, [&](const QString &, const QString &step) {
    if (step == QLatin1String("Transferring \"big.bin\"") && !std::exchange(pressed, true))
      abortHeld();
  });
  ASSERT_TRUE(uploadUntilStopped(socket));
  ASSERT_TRUE(pressed);
  EXPECT_EQ(read(root.filePath(QStringLiteral("www/big.bin"))), QByteArray("the server's own copy"));
  EXPECT_EQ(pane->site().stStatus()->text().toStdString(),
            "The upload was stopped: nothing of \"big.bin\" was written on the server.");
}

// The transfer a close asks about ends while the question is up, unanswered: the question goes by
// itself, as nothing is left to stop, and the close goes on (the pool has nothing to save: its
// window closes). Its old text never stays up over work that has ended.
TEST_F(FtpTransferTest, AQuestionWhoseTransferEndsWhileItIsUpGoesAndTheCloseGoesOn) {
  const QTemporaryDir local;
  ASSERT_NO_FATAL_FAILURE(readyToUploadBigFile(local));
  const QByteArray big = bigFile();
  const QPointer<MainWindow> open(window);
  FtpFileCommands &commands = pane->commands();
  const QPointer<FTPSocket> socket = pane->session().socket();
  // Once the question is up the server goes on, and the upload runs to its end with the question
  // unanswered.
  const auto release = qScopeGuard([&] { server.resume(); });
  QObject context;
  closeInTheSheetOnceBytesGo(context);
  QPointer<QMessageBox> question;
  QString asked;
  bool answered = false;
  int looksAfterTheEnd = 0;
  // From a timer, in whatever loop runs (the question's own, if it waits in one).
  QTimer watching;
  QObject::connect(&watching, &QTimer::timeout, &context, [&] {
    if (!question && asked.isEmpty()) {
      if (auto *up = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); up && up->isVisible()) {
        question = up;
        asked = up->text();
        server.resume();
      }
      return;
    }
    if (!question || answered || commands.transferring() || !socket->IsIdle())
      return;
    // The transfer has ended with the question up: it must look again at its work and go. One that
    // never looks is answered Cancel here, so that the case ends, and fails.
    QTimer *look = question->findChild<QTimer *>();
    if (!look) {
      answered = true;
      ADD_FAILURE() << "the question stays up over the ended transfer, never looking at it";
      for (QAbstractButton *button : question->buttons())
        if (button->text() == QLatin1String("Cancel"))
          button->click();
      return;
    }
    if (++looksAfterTheEnd == 1)
      QObject::connect(look, &QTimer::timeout, &context, [&] { ++looksAfterTheEnd; });
  });
  watching.start(10);
  ASSERT_TRUE(window->runCommand(QStringLiteral("FTPUploadFile")));
  // The window closes as the question goes, in the same turn: a close that took the going for a
  // Cancel leaves it open once the question is gone.
  ASSERT_TRUE(TestWait::until(
      [&] {
        return !open || !open->isVisible() || answered || looksAfterTheEnd > 2 ||
               (!asked.isEmpty() && !question);
      },
      "the window's close or the question's look at the ended transfer"));
  EXPECT_EQ(asked.toStdString(), "The file \"big.bin\" is still being uploaded to /www on the server.");
  EXPECT_FALSE(question && question->isVisible()) << "the question stayed up over the ended transfer";
  EXPECT_FALSE(open && open->isVisible()) << "the close did not go on once its question went";
  EXPECT_TRUE(read(root.filePath(QStringLiteral("www/big.bin"))) == big)
      << "the upload did not run to its end";
}

// The server goes away while the close's question about the upload is up: its "Connection Lost"
// comes up over the window, and the question goes, as nothing is left to stop. The close waits on
// that box, refusing no close, and goes on once the box is answered: the pool, saved, closes.
TEST_F(FtpTransferTest, AConnectionLostUnderTheQuestionIsReadAndTheCloseGoesOnOnceItIsAnswered) {
  const QTemporaryDir local;
  ASSERT_NO_FATAL_FAILURE(readyToUploadBigFile(local));
  const QPointer<MainWindow> open(window);
  QObject context;
  closeInTheSheetOnceBytesGo(context);
  ASSERT_TRUE(window->runCommand(QStringLiteral("FTPUploadFile")));
  QPointer<QMessageBox> question;
  ASSERT_TRUE(TestWait::until(
      [&] {
        question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        return question && question->isVisible();
      },
      "the close's question"));
  EXPECT_EQ(question->text().toStdString(),
            "The file \"big.bin\" is still being uploaded to /www on the server.");
  server.stop();
  ASSERT_TRUE(TestWait::until([&] { return !errorWindows().isEmpty() && !question; },
                              "the connection's loss said and the question gone"));
  QPointer<ErrorWin> lost = errorWindows().constFirst();
  EXPECT_EQ(lost->TitleField()->text().toStdString(), "Connection Lost");
  ASSERT_TRUE(open && open->isVisible()) << "the window closed over its unread box";
  ASSERT_EQ(open->statusBar()->currentMessage().toStdString(), "") << "the close did not wait on the box";
  EXPECT_TRUE(open->document().closing());
  lost->OKButton()->click();
  EXPECT_TRUE(
      TestWait::until([&] { return !open || !open->isVisible(); }, "the close, once the box was answered"));
  window = nullptr;
  pane = nullptr;
}

// A pool's close question, shown and not yet answered; nullptr when none is up over its window.
QMessageBox *questionOver(const QWidget *pool) {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *box = qobject_cast<QMessageBox *>(w);
        box && box->isVisible() && WorkUnderWay::windowOf(box) == pool)
      return box;
  return nullptr;
}

void press(QMessageBox &box, const QString &caption) {
  for (QAbstractButton *button : box.buttons())
    if (button->text() == caption) {
      button->click();
      return;
    }
  ADD_FAILURE() << "no button " << caption.toStdString();
}

struct StoppingQuitCase {
  const char *name;
  bool inTheSheet;        // Ctrl+Q typed in the progress sheet, else in another pool, B
  bool changed;           // the uploading pool has a change, which its close asks about once stopped
  const char *saveAnswer; // to that question
  // B has a change too: the Quit asks about it first, and the stop ends while that question is up,
  // so that the page's close once stopped comes when the Quit's close of this pool asks already.
  bool bChanged = false;
};

void PrintTo(const StoppingQuitCase &c, std::ostream *out) {
  *out << c.name;
}

class FtpQuitWhileAStopRunsTest : public FtpTransferTest,
                                  public ::testing::WithParamInterface<StoppingQuitCase> {};

// Three pools, this one uploading a file. Its close (Ctrl+W typed in the progress sheet) asks, and
// the user stops the upload; while the stop still runs (the server held), Quit is chosen, in pool B
// or in the sheet. The Quit waits on the stop: once it has run, the window closes (asking first about
// a change to save) and the Quit goes on, as it closes, to the pools left: C asks about its change,
// and B, saved, closes. A Cancel to the stopped pool's own question ends the Quit there instead,
// and the pools left say so.
TEST_P(FtpQuitWhileAStopRunsTest, TheQuitWaitsOnTheStopAndGoesOnOnceTheWindowHasClosed) {
  const StoppingQuitCase &c = GetParam();
  const QTemporaryDir local;
  ASSERT_NO_FATAL_FAILURE(readyToUploadBigFile(local));
  QPointer<MainWindow> b, cPool;
  for (const auto &[name, pool] : {std::pair{"B Pool.kvl", &b}, std::pair{"C Pool.kvl", &cPool}}) {
    const QString file = dir.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(PoolFiles::writeEnciphered(file, PoolFiles::documentText(PoolFiles::generate(2))));
    *pool = MainWindow::openFile(file);
    ASSERT_TRUE(*pool);
    (*pool)->show();
  }
  cPool->document().appendEntry(std::make_shared<EntryClass>());
  if (c.bChanged)
    b->document().appendEntry(std::make_shared<EntryClass>());
  if (c.changed)
    window->document().appendEntry(std::make_shared<EntryClass>());
  const QPointer<MainWindow> a(window);
  FtpFileCommands &commands = pane->commands();
  HideWatch watch(*window, pane->site(), [&commands] { return commands.transferring(); });
  const QPointer<FTPSocket> socket = pane->session().socket();
  const auto typeIn = [](QWidget *target, Qt::Key key) {
    target->activateWindow();
    if (QTest::qWaitForWindowActive(target, TestWait::kHangBoundMs))
      QTest::keyClick(target->windowHandle(), key, Qt::ControlModifier);
  };
  // Once bytes of the file went out the server is held, and the close typed in the sheet, in a
  // turn of its own; it stays held until the Quit has been chosen.
  bool typed = false;
  const auto release = qScopeGuard([&] { server.resume(); });
  QObject context;
  QObject::connect(socket, &FTPSocket::TransferProgress, &context, [&] {
    if (std::exchange(typed, true))
      return;
    server.pause();
    QTimer::singleShot(0, window, [&] { typeIn(pane->session().progressWindow(), Qt::Key_W); });
  });
  ASSERT_TRUE(window->runCommand(QStringLiteral("FTPUploadFile")));
  ASSERT_TRUE(
      TestWait::until([&] { return questionOver(a) || !commands.transferring(); }, "the close's question"));
  ASSERT_NE(questionOver(a), nullptr) << "the upload ended before the close asked";
  press(*questionOver(a), QStringLiteral("Stop Upload"));
  ASSERT_TRUE(commands.transferring()) << "the upload stopped with the server held";
  ProgressWin *sheet = pane->session().progressWindow();
  ASSERT_TRUE(sheet && sheet->isVisible());
  // The keys go back to the sheet as the question goes, before the user types anywhere else.
  ASSERT_TRUE(
      TestWait::until([&] { return QApplication::activeWindow() == sheet; }, "the keys back in the sheet"));
  typeIn(c.inTheSheet ? static_cast<QWidget *>(sheet) : static_cast<QWidget *>(b), Qt::Key_Q);
  for (int turn = 0; turn < 3; ++turn)
    QCoreApplication::sendPostedEvents();
  if (c.bChanged) {
    ASSERT_TRUE(TestWait::until([&] { return questionOver(b) != nullptr; }, "B's question"));
    server.resume();
    ASSERT_TRUE(
        TestWait::until([&] { return !commands.transferring() && socket->IsIdle(); }, "the stop's end"));
    press(*questionOver(b), QStringLiteral("Don't Save"));
  }
  // The Quit closed B first where it came from B; from the sheet it comes to this pool first, and
  // waits there.
  ASSERT_TRUE(a && a->isVisible());
  EXPECT_EQ(b && b->isVisible(), c.inTheSheet);
  ASSERT_TRUE(cPool && cPool->isVisible());
  EXPECT_FALSE(cPool->document().closing()) << "the Quit went past the stop under way";
  server.resume();

  if (c.changed) {
    ASSERT_TRUE(TestWait::until([&] { return questionOver(a) || watch.hidden; }, "the pool's own question"));
    ASSERT_FALSE(watch.hidden) << "the window closed with its change unasked";
    EXPECT_FALSE(commands.transferring()) << "the pool asked before its upload had stopped";
    press(*questionOver(a), QString::fromLatin1(c.saveAnswer));
  } else {
    ASSERT_TRUE(TestWait::until([&] { return watch.hidden; }, "the window's close once stopped"));
  }
  // The Quit goes on as the window closes: C asks in the turns after (B, saved, closes before it or
  // once C has been answered).
  for (int turn = 0; turn < 3; ++turn)
    QCoreApplication::sendPostedEvents();
  if (QLatin1String(c.saveAnswer) == QLatin1String("Cancel")) {
    ASSERT_TRUE(a && a->isVisible());
    EXPECT_FALSE(cPool->document().closing()) << "the Quit went on after the Cancel";
    const std::string said =
        "Quitting was cancelled: the pool \"Window Pool\" stays open, its changes not saved.";
    EXPECT_EQ(a->statusBar()->currentMessage().toStdString(), said);
    EXPECT_EQ(cPool->statusBar()->currentMessage().toStdString(), said);
    return;
  }
  EXPECT_FALSE(a && a->isVisible());
  ASSERT_TRUE(cPool && cPool->document().closing()) << "the Quit ended at the stopped pool";
  ASSERT_TRUE(TestWait::until([&] { return questionOver(cPool) != nullptr; }, "C's question"));
  press(*questionOver(cPool), QStringLiteral("Don't Save"));
  EXPECT_FALSE(cPool && cPool->isVisible());
  EXPECT_FALSE(b && b->isVisible()) << "the Quit did not go on to every pool";
}

INSTANTIATE_TEST_SUITE_P(
    KeysAndAnswers, FtpQuitWhileAStopRunsTest,
    ::testing::Values(StoppingQuitCase{"QuitInAnotherPool", false, false, ""},
                      StoppingQuitCase{"QuitInTheSheet", true, false, ""},
                      StoppingQuitCase{"QuitInTheSheetAChangedPoolDontSave", true, true, "Don't Save"},
                      StoppingQuitCase{"QuitInAnotherPoolAChangedPoolCancel", false, true, "Cancel"},
                      StoppingQuitCase{"QuitInAChangedPoolWhoseQuestionOutlastsTheStop", false, true,
                                       "Don't Save", true}),
    [](const ::testing::TestParamInfo<StoppingQuitCase> &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(TransfersKeysAndAnswers, FtpCloseDuringTransferTest,
                         ::testing::Combine(::testing::Values(Transfer::File, Transfer::Folder,
                                                              Transfer::Download, Transfer::Delete),
                                            ::testing::Values(Source::CloseInTheSheet, Source::QuitInTheSheet,
                                                              Source::QuitInAnotherPool),
                                            ::testing::Bool()),
                         caseName);

} // namespace
