// The FTP page of a pool window: its site settings, the session, the browser, the progress and
// error sheets, against pyftpdlib on the loopback (in the clear and over TLS with encrypted
// data connections) and a scripted server for listings no real server sends.
#include "FtpPaneFixture.h"
#include "common/LayoutChecks.h"
#include "common/WaitUntil.h"
#include "ftp/pane/ErrorWin.h"
#include "ftp/pane/FtpBrowser.h"
#include "ftp/pane/FtpFileCommands.h"
#include "ftp/pane/FtpReportsUpload.h"
#include "ftp/pane/FtpSession.h"
#include "ftp/pane/FtpSiteSettings.h"
#include "ftp/pane/ProgressWin.h"
#include "ftp/pane/ccFTP.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "secrets/SecretStore.h"
#include "store/WriteFailure.h"
#include "ui/controls/buttons/AutoButton.h"
#include "ui/dialogs/wProgressBar.h"
#include "ui/window/MenuBars.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

namespace {

// Counts the events a widget receives without taking any.
class EventCounter : public QObject {
public:
  // Only the callback is stored here. The test installs the filter on the widget it watches, and
  // whatever the callback refers to must outlive that watching.
  explicit EventCounter(std::function<void(QEvent::Type)> seen) : seen_(std::move(seen)) {}
  // Returning false passes the event on to the widget, so counting does not change what the widget
  // does with it.
  bool eventFilter(QObject *, QEvent *event) override {
    seen_(event->type());
    return false;
  }

private:
  std::function<void(QEvent::Type)> seen_;
};

// An item the menu does not have reads as disabled, so no caller gets a null action from here.
bool menuItemEnabled(const char *name) {
  const QAction *item = Menu::instance().findItem(QLatin1String(name));
  return item && item->isEnabled();
}

// The texts come from column 0 in row order, so a position in the result is also the row number.
// The tests rely on that when they hand an index found here to entryAt.
QStringList names(const QTreeView *list) {
  QStringList rows;
  for (int row = 0; row < list->model()->rowCount(); ++row)
    rows.append(list->model()->index(row, 0).data().toString());
  return rows;
}

TEST_F(FtpPaneTest, SettingsLoadSaveAndMarkThePool) {
  // The pool carries these keys before its window opens, so this checks what loading makes of
  // them. A login name and a password are given along with Anonymous, to show that Anonymous wins:
  // both fields come up empty and the name field is disabled.
  ASSERT_NE(openPane({{QStringLiteral("FTP Server Name"), QStringLiteral(" ftp.example.org ")},
                      {QStringLiteral("FTP Login User Name"), QStringLiteral("keeper")},
                      {QStringLiteral("FTP Login Password"), QStringLiteral("old-secret")},
                      {QStringLiteral("FTP Anonymous"), QStringLiteral("True")}}),
            nullptr);
  // The spaces around the server name are kept in the field as they were stored.
  EXPECT_EQ(pane->site().ServerField()->text(), QStringLiteral(" ftp.example.org "));
  // No port was among the keys, so 21 is what the page fills in by itself.
  EXPECT_EQ(pane->site().PortField()->text(), QStringLiteral("21"));
  EXPECT_FALSE(pane->site().UserField()->isEnabled());
  EXPECT_TRUE(pane->site().UserField()->text().isEmpty());
  EXPECT_TRUE(pane->site().PassField()->text().isEmpty());
  EXPECT_EQ(pane->site().PassField()->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(pane->site().bConnect()->isEnabled());
  EXPECT_TRUE(window->document().Saved()) << "loading is no edit";

  // Every setting written at the next save marks the pool unsaved when the user edits it.
  const std::function<void()> edits[] = {
      [&] { QTest::keyClicks(pane->site().PortField(), QStringLiteral("1")); },
      [&] { QTest::keyClicks(pane->site().PathField(), QStringLiteral("/www")); },
      [&] { pane->site().SecureBox()->click(); },
      [&] { pane->site().AnonymousBox()->click(); },
      [&] { QTest::keyClicks(pane->site().UserField(), QStringLiteral("u")); },
      [&] { QTest::keyClicks(pane->site().PassField(), QStringLiteral("new-secret")); },
  };
  // The order of the edits matters. The pool was loaded with Anonymous ticked, and the fourth edit
  // unticks it, which enables the fields that the last two type into. The saved mark is set again
  // before each edit, so that one edit's mark cannot pass for the next one's.
  for (const auto &edit : edits) {
    window->document().SetSaved(true);
    edit();
    EXPECT_FALSE(window->document().Saved());
  }
  EXPECT_TRUE(pane->site().UserField()->isEnabled()) << "unticking Anonymous enables the fields";

  pane->SavePrefs();
  FileClass &store = *window->document().fc();
  // The typed 1 was added behind the default 21, which makes 211.
  EXPECT_EQ(store.GetString(QStringLiteral("FTP Server Port"), QString()), QStringLiteral("211"));
  EXPECT_EQ(store.GetString(QStringLiteral("FTP Server Path"), QString()), QStringLiteral("/www"));
  EXPECT_TRUE(store.GetBoolean(QStringLiteral("FTP Secure"), false));
  EXPECT_TRUE(store.GetString(QStringLiteral("FTP Login Password"), QString()).isEmpty())
      << "the password stays out of the document";
  // The pool came with old-secret under this same key. After the save the document holds nothing
  // there, and the password typed last is read back through PoolSecrets instead.
  EXPECT_EQ(PoolSecrets::read(store, QStringLiteral("FTP Login Password")), QStringLiteral("new-secret"));
}

// A password the secret store cannot keep is not lost unseen as the pool is saved.
TEST_F(FtpPaneTest, APasswordThatCannotBeStoredIsReported) {
  ASSERT_NE(openPane(), nullptr);
  QTest::keyClicks(pane->site().PassField(), QStringLiteral("typed-secret"));
  {
    // The object lives only for this block, so that SavePrefs alone runs while it exists and the
    // checks below come after it is gone.
    const WriteFailure full(1);
    pane->SavePrefs();
  }
  // One failed save gives one notice. It must tell the cause without repeating the password, and
  // the document's key must stay empty: a failed store is no reason to write the password into the
  // pool.
  ASSERT_EQ(feedback.notices.size(), 1);
  EXPECT_TRUE(feedback.notices.first().startsWith(QStringLiteral("The password could not be stored: ")))
      << feedback.notices.first().toStdString();
  EXPECT_FALSE(feedback.notices.first().contains(QStringLiteral("typed-secret")));
  EXPECT_TRUE(window->document().fc()->GetString(QStringLiteral("FTP Login Password"), QString()).isEmpty());
}

TEST_F(FtpPaneTest, ConnectButtonFollowsServerAndPort) {
  ASSERT_NE(openPane(), nullptr);
  // The port counts by its leading digits, so 21abc is taken as good as 21. Zero, a negative
  // number, text without leading digits and an empty field each disable the button, and so does an
  // empty server name with a good port.
  const struct {
    const char *server;
    const char *port;
    bool enabled;
  } cases[] = {{"host", "21", true},   {"host", "21abc", true}, {"host", "0", false}, {"host", "abc", false},
               {"host", "-21", false}, {"host", "", false},     {"", "21", false}};
  for (const auto &c : cases) {
    pane->site().ServerField()->setText(QString::fromUtf8(c.server));
    pane->site().PortField()->setText(QString::fromUtf8(c.port));
    EXPECT_EQ(pane->site().bConnect()->isEnabled(), c.enabled) << c.server << " " << c.port;
  }
}

TEST_F(FtpPaneTest, PaneLayoutIsUsable) {
  ASSERT_NE(openPane(), nullptr);
  window->resize(1200, 800);
  window->show();
  window->GoToPanel(5);
  // The events must run before anything is measured, because the new size reaches the page's inner
  // widgets only through them.
  QApplication::processEvents();
  EXPECT_EQ(LayoutChecks::faults(
                pane, {QStringLiteral("RootButton"), QStringLiteral("TypeMenu"), QStringLiteral("bTest")}),
            QStringList());
  // Taken at a window width of 1200, to be compared with the width of the same list once the
  // window is 1500 wide.
  const int listWidth = pane->browser().FileList()->width();
  window->resize(1500, 1000);
  QApplication::processEvents();
  EXPECT_GT(pane->browser().FileList()->width(), listWidth) << "the list takes the new room";
}

// The parameter says whether the server speaks TLS. Each TEST_P below therefore runs twice, with
// the same steps and the same expectations over both kinds of connection.
class FtpPaneServerTest : public FtpPaneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FtpPaneServerTest, ConnectBrowseAndDisconnect) {
  ASSERT_NE(openPane(), nullptr);
  // Besides setting the page's fields, this puts index.htm, .hidden and the folder pool into www,
  // which is what the first listing below is checked against.
  startServer(GetParam());
  pane->site().PathField()->setText(QStringLiteral("/www"));
  pane->site().bConnect()->click();
  ASSERT_TRUE(listed(QStringLiteral("/www"))) << pane->browser().stPath()->text().toStdString();
  EXPECT_EQ(pane->site().bConnect()->text(), QStringLiteral("Disconnect"));
  // The folder comes after the file here: the rows are in order of name, not folders first.
  EXPECT_EQ(names(pane->browser().FileList()),
            (QStringList{QStringLiteral("index.htm"), QStringLiteral("pool")}))
      << "hidden entries are not shown";
  EXPECT_EQ(pane->browser().stPath()->text(), QStringLiteral("127.0.0.1/www"));
  // The popup has a row for each folder on the way down, the deepest first. At /www that is one
  // row; at /www/pool, row 0 is pool and row 1 is www; at the root there is none.
  EXPECT_EQ(pane->browser().pmListPath()->count(), 1);
  ASSERT_NE(pane->session().progressWindow(), nullptr);
  EXPECT_FALSE(pane->session().progressWindow()->isVisible())
      << "an idle connection hides the progress sheet";

  // Into the folder, back through the path popup, then up to the root.
  const int folder = names(pane->browser().FileList()).indexOf(QStringLiteral("pool"));
  // TakeAction does what opening an entry does: a folder is listed, and a file is downloaded.
  pane->browser().TakeAction(pane->browser().entryAt(folder));
  ASSERT_TRUE(listed(QStringLiteral("/www/pool")));
  EXPECT_EQ(pane->browser().pmListPath()->itemText(0), QStringLiteral("pool"));
  // Emitting the signal by hand stands for the user's choice in the popup. The argument is the
  // row, counted from the deepest folder.
  pane->browser().pmListPath()->activated(1); // the popup's row www
  ASSERT_TRUE(listed(QStringLiteral("/www")));
  pane->browser().UpLevelButton()->Action();
  ASSERT_TRUE(listed(QStringLiteral("/")));
  EXPECT_EQ(pane->browser().pmListPath()->count(), 0) << "at the root no earlier folder stays on show";

  // A file opens as a download; an existing local copy is replaced only when the user agrees.
  QTemporaryDir desktop;
  // Downloads started by opening a file go to this folder, so the test must set it before it opens
  // one.
  pane->commands().downloadFolder = desktop.path();
  QFile mine(desktop.filePath(QStringLiteral("index.htm")));
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.write("mine");
  mine.close();
  // The answer has to be in place before the action that asks, since the question is put and
  // answered inside that call.
  feedback.answers = {Feedback::kCancel};
  pane->browser().TakeAction(pane->browser().entryAt(0)); // the folder www
  ASSERT_TRUE(listed(QStringLiteral("/www")));
  pane->browser().TakeAction(pane->browser().entryAt(0));
  // A refused download leaves no later event to wait for. One turn of the events gives a wrongly
  // started one the chance to show as a busy connection.
  QApplication::processEvents();
  EXPECT_TRUE(pane->session().socket()->IsIdle()) << "refused: nothing downloaded";
  ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
  EXPECT_EQ(mine.readAll(), QByteArray("mine")) << "refused: the local file stays";
  mine.close();
  ASSERT_FALSE(feedback.questions.isEmpty());
  EXPECT_EQ(feedback.questions.last().message, QStringLiteral("Replace the existing \"index.htm\"?"));
  feedback.answers = {Feedback::kAction};
  pane->browser().TakeAction(pane->browser().entryAt(0));
  // The file existed before this download, so its mere presence would prove nothing. The wait is
  // for the server's bytes in place of the word mine.
  ASSERT_TRUE(waitUntil([&] {
    QFile back(desktop.filePath(QStringLiteral("index.htm")));
    return back.open(QIODevice::ReadOnly) && back.readAll() == "<p>hi</p>";
  }));

  // The same button disconnects now. The checks follow without a wait, so the caption, the list
  // and the popup must be reset by the time the click returns.
  pane->site().bConnect()->click();
  EXPECT_EQ(pane->site().bConnect()->text(), QStringLiteral("Connect"));
  EXPECT_EQ(pane->browser().FileList()->model()->rowCount(), 0);
  EXPECT_EQ(pane->browser().pmListPath()->count(), 0);
  EXPECT_TRUE(errorWindows().isEmpty());
}

TEST_P(FtpPaneServerTest, FileCommandsChangeTheServerAndRefreshTheList) {
  ASSERT_NE(openPane(), nullptr);
  startServer(GetParam());
  // The folder to be deleted later has a folder and a file inside, so that both the download and
  // the delete have to go down more than one level.
  QDir(root.path()).mkpath(QStringLiteral("www/old/inner"));
  writeRemote(QStringLiteral("www/old/inner/deep.txt"), "deep");
  writeRemote(QStringLiteral("www/gone.txt"), "gone");
  pane->site().PathField()->setText(QStringLiteral("/www"));
  pane->site().bConnect()->click();
  ASSERT_TRUE(listed(QStringLiteral("/www")));
  // The old selection is dropped first, so the result is exactly the wanted rows. A name that is
  // not on the list is passed over in silence, which is why the steps below wait for a listing
  // before they select.
  auto select = [&](const QStringList &wanted) {
    pane->browser().FileList()->clearSelection();
    for (int row = 0; row < pane->browser().FileList()->model()->rowCount(); ++row)
      if (wanted.contains(names(pane->browser().FileList()).at(row)))
        pane->browser().FileList()->selectionModel()->select(
            pane->browser().FileList()->model()->index(row, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
  };
  // The effect alone is not enough: a file can show up on disk while the queue still has work.
  // Waiting for the idle connection as well lets the next command start from rest.
  auto settled = [&](const std::function<bool()> &done) {
    return waitUntil([&] { return done() && pane->session().socket()->IsIdle(); });
  };

  // The action menu follows the connection and the selection.
  QMenu menu;
  // With nothing selected, the entries that need a selected row must be off, so the list of
  // enabled ones is short.
  pane->browser().FileList()->clearSelection();
  pane->MenuConstructAction(menu);
  QStringList enabled;
  for (QAction *item : menu.actions())
    if (!item->isSeparator() && item->isEnabled())
      enabled.append(item->text());
  EXPECT_EQ(enabled, (QStringList{QStringLiteral("Upload Reports"), QStringLiteral("Refresh"),
                                  QStringLiteral("Upload File..."), QStringLiteral("Upload Folder..."),
                                  QStringLiteral("New Folder")}));

  // Download a file and a folder in one queue.
  QTemporaryDir local;
  // This takes the place of the folder dialog, which would hold the test in its own loop. It is
  // kept until it is replaced, so it must not outlive the folder it refers to.
  pane->commands().chooseLocal = [&](bool, const QString &, const QString &) { return local.path(); };
  select({QStringLiteral("index.htm"), QStringLiteral("old")});
  pane->commands().DownloadFiles();
  // The deepest file is waited for, because it can arrive only after its folders were listed and
  // made locally.
  ASSERT_TRUE(settled([&] { return QFile::exists(local.filePath(QStringLiteral("old/inner/deep.txt"))); }));
  EXPECT_TRUE(QFile::exists(local.filePath(QStringLiteral("index.htm"))));

  // Rename the first selected entry only.
  pane->commands().askName = [](const QString &, const QString &) {
    return std::optional<QString>(QStringLiteral("renamed.htm"));
  };
  select({QStringLiteral("index.htm"), QStringLiteral("gone.txt")});
  pane->commands().RenameFile();
  ASSERT_TRUE(settled([&] { return QFile::exists(root.filePath(QStringLiteral("www/renamed.htm"))); }));

  // Delete a file and a whole folder after the user agrees.
  feedback.answers = {Feedback::kAction};
  // The listing is read again and waited for before rows are picked, so that the selection is made
  // on rows that match the folder as it is after the rename.
  pane->browser().Refresh();
  ASSERT_TRUE(
      settled([&] { return names(pane->browser().FileList()).contains(QStringLiteral("renamed.htm")); }));
  select({QStringLiteral("gone.txt"), QStringLiteral("old")});
  pane->commands().DeleteSelectedItemsFromServer();
  // The server removes a folder only when it is empty, so deep.txt and inner must go before old
  // can. The folder's absence shows that the whole order was kept.
  ASSERT_TRUE(settled([&] { return !QDir(root.filePath(QStringLiteral("www/old"))).exists(); }));
  EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("www/gone.txt"))));
  // The folder can be gone from the disk before the list has been read again, so the row needs a
  // wait of its own.
  ASSERT_TRUE(settled([&] { return !names(pane->browser().FileList()).contains(QStringLiteral("old")); }))
      << "the list is read again";

  // New folders: a plain name is created; a name that climbs out of the folder is refused.
  pane->commands().askName = [](const QString &, const QString &) {
    return std::optional<QString>(QStringLiteral("NewFolder"));
  };
  pane->commands().CreateFolderOnServer();
  ASSERT_TRUE(
      settled([&] { return names(pane->browser().FileList()).contains(QStringLiteral("NewFolder")); }));
  EXPECT_TRUE(QDir(root.filePath(QStringLiteral("www/NewFolder"))).exists());
  // From /www this name would lead to /up, beside the folder on show. It must be refused before
  // any command is sent, so the connection is still idle right after the call.
  pane->commands().askName = [](const QString &, const QString &) {
    return std::optional<QString>(QStringLiteral("../up"));
  };
  pane->commands().CreateFolderOnServer();
  EXPECT_TRUE(pane->session().socket()->IsIdle());
  EXPECT_FALSE(QDir(root.filePath(QStringLiteral("up"))).exists());

  // Upload a file; the list follows.
  QFile upload(local.filePath(QStringLiteral("up.txt")));
  ASSERT_TRUE(upload.open(QIODevice::WriteOnly));
  upload.write("uploaded");
  upload.close();
  // The path is given directly, so no dialog asks for it. No Refresh is called here: the new row
  // must come from the upload's own end.
  pane->commands().UploadItem(false, upload.fileName());
  ASSERT_TRUE(settled([&] { return names(pane->browser().FileList()).contains(QStringLiteral("up.txt")); }));
  EXPECT_TRUE(errorWindows().isEmpty());
}

TEST_P(FtpPaneServerTest, DownloadAsksBeforeReplacingAndDroppedItemsUpload) {
  ASSERT_NE(openPane(), nullptr);
  startServer(GetParam());
  pane->site().PathField()->setText(QStringLiteral("/www"));
  pane->site().bConnect()->click();
  ASSERT_TRUE(listed(QStringLiteral("/www")));
  auto settled = [&](const std::function<bool()> &done) {
    return waitUntil([&] { return done() && pane->session().socket()->IsIdle(); });
  };

  // "Download..." asks once for each item already there and skips the ones the user keeps.
  QTemporaryDir local;
  // A local file with a name the server also has is what makes the download ask. The folder pool
  // has no local counterpart and must come down without a question.
  QFile mine(local.filePath(QStringLiteral("index.htm")));
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.write("mine");
  mine.close();
  feedback.questions.clear();
  feedback.answers = {Feedback::kCancel};
  pane->commands().chooseLocal = [&](bool, const QString &, const QString &) { return local.path(); };
  // All rows means index.htm and pool, since .hidden is not listed.
  pane->browser().FileList()->selectAll();
  pane->commands().DownloadFiles();
  // The file is refused and the folder is not. Waiting for the folder shows that a refused item is
  // skipped while the rest of the queue still runs.
  ASSERT_TRUE(settled([&] { return QDir(local.filePath(QStringLiteral("pool"))).exists(); }));
  QStringList asked;
  for (const Question &question : std::as_const(feedback.questions))
    asked.append(question.message);
  EXPECT_EQ(asked, QStringList{QStringLiteral("Replace the existing \"index.htm\"?")});
  ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
  EXPECT_EQ(mine.readAll(), QByteArray("mine")) << "kept: the local file is not replaced";
  mine.close();

  // A drop onto the list uploads its first local item only; anything else is refused.
  QFile first(local.filePath(QStringLiteral("first.txt")));
  QFile second(local.filePath(QStringLiteral("second.txt")));
  for (QFile *file : {&first, &second}) {
    ASSERT_TRUE(file->open(QIODevice::WriteOnly));
    file->write("dropped");
    file->close();
  }
  // The events go to the viewport, because an item view receives its drag events there and not on
  // the frame around it. The enter event comes first, as in a real drag, and the drop's accepted
  // flag tells whether the list took the data.
  auto drop = [&](QMimeData &data) {
    QWidget *target = pane->browser().FileList()->viewport();
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
  };
  // Plain text that happens to be a file's name carries no URL, so it is not an item to upload.
  QMimeData text;
  text.setText(QStringLiteral("first.txt"));
  EXPECT_FALSE(drop(text));
  QMimeData files;
  // Both URLs are local files and the drop is accepted as a whole, yet only the first may reach
  // the server. The missing second.txt is checked after the list was read again, when the upload
  // is over.
  files.setUrls({QUrl::fromLocalFile(first.fileName()), QUrl::fromLocalFile(second.fileName())});
  EXPECT_TRUE(drop(files));
  ASSERT_TRUE(settled([&] {
    return names(pane->browser().FileList()).contains(QStringLiteral("first.txt"));
  })) << "the list is read again after the upload";
  EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("www/first.txt"))));
  EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("www/second.txt"))));
  EXPECT_TRUE(errorWindows().isEmpty());
}

TEST_F(FtpPaneTest, ActionMenuOverThePictureBackdropShowsThePageAgain) {
  // Both rounds do the same with a different stored state. With 0, opening the menu hides the page
  // and shows it again, once each; with 2 the page must not be hidden at all.
  for (const int state : {0, 2}) {
    SCOPED_TRACE(state);
    ASSERT_NE(openPane({{QStringLiteral("Background Appearance State"), QString::number(state)}}), nullptr);
    window->GoToPanel(5);
    int hides = 0;
    int shows = 0;
    // Counting the events catches a page that was hidden and shown again within the call. Its
    // visibility afterwards would look the same in both rounds.
    EventCounter counter([&](QEvent::Type type) {
      hides += type == QEvent::Hide;
      shows += type == QEvent::Show;
    });
    pane->installEventFilter(&counter);
    // This must be arranged before the menu opens: the menu waits in its own loop, and only a turn
    // run from that loop can close it.
    const auto turn = TestWait::nextTurn([] {
      if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    });
    emit pane->browser().cSetButton()->MouseDown();
    // The filter goes before the window is deleted, so that the hiding of a dying window is not
    // counted.
    pane->removeEventFilter(&counter);
    EXPECT_EQ(hides, state == 0 ? 1 : 0);
    EXPECT_EQ(shows, state == 0 ? 1 : 0);
    EXPECT_TRUE(pane->isVisible());
    for (MainWindow *open : MainWindow::windows()) {
      // The next round opens a pool of its own, so this one's window has to go first. It is marked
      // saved beforehand so that no unsaved change stands in the way.
      open->document().SetSaved(true);
      delete open;
    }
  }
}

TEST_P(FtpPaneServerTest, AbortButtonOfTheMainWindowStopsAQueue) {
  ASSERT_NE(openPane(), nullptr);
  startServer(GetParam());
  // Forty files of 400,000 bytes make 16 million bytes, enough for the abort to arrive while the
  // queue is still running.
  for (int i = 0; i < 40; ++i)
    writeRemote(QStringLiteral("www/big%1.bin").arg(i), QByteArray(400000, 'x'));
  pane->site().PathField()->setText(QStringLiteral("/www"));
  pane->site().bConnect()->click();
  ASSERT_TRUE(listed(QStringLiteral("/www")));
  QTemporaryDir local;
  pane->commands().chooseLocal = [&](bool, const QString &, const QString &) { return local.path(); };
  pane->browser().FileList()->selectAll();
  pane->commands().DownloadFiles();
  // Both conditions are needed, so that the abort meets a transfer that is under way and a sheet
  // it has to hide.
  ASSERT_TRUE(waitUntil(
      [&] { return pane->session().progressWindow()->isVisible() && pane->session().socket()->IsBusy(); }));
  window->AbortTransfer();
  // The abort takes effect over several turns of the events, so the idle connection and the hidden
  // sheet are waited for rather than checked at once.
  ASSERT_TRUE(waitUntil(
      [&] { return pane->session().socket()->IsIdle() && !pane->session().progressWindow()->isVisible(); }));
  EXPECT_LT(QDir(local.path()).entryList(QDir::Files).size(), 40) << "the queue was dropped";
  pane->browser().Refresh();
  EXPECT_TRUE(listed(QStringLiteral("/www"))) << "the session stays usable";
}

TEST_P(FtpPaneServerTest, AutomaticUploadSendsTheWebSiteAndTellsWhatFailed) {
  ASSERT_NE(openPane(), nullptr);
  startServer(GetParam());
  pane->site().PathField()->setText(QStringLiteral("/www"));
  QStringList written;
  // Replaces the writing of the real reports. Each file holds its own name, so a mixed-up upload
  // would show in the contents, and the sub-folder is there to prove that only files go up. The
  // recorded folders also count the runs.
  pane->reportsUpload().writeWebSite = [&](const QString &folder, bool, QString *) {
    written.append(folder);
    for (const char *name : {"index.htm", "standings.htm", "logo.gif"}) {
      QFile file(QDir(folder).filePath(QLatin1String(name)));
      if (!file.open(QIODevice::WriteOnly))
        return false;
      file.write(name);
    }
    return QDir(folder).mkdir(QStringLiteral("sub"));
  };
  pane->browser().bTest()->click();
  // The button says Connect before the run too, so that alone would end the wait at once. A
  // recorded folder shows that the run has begun, and the caption then shows that it is over.
  ASSERT_TRUE(waitUntil(
      [&] { return pane->site().bConnect()->text() == QLatin1String("Connect") && !written.isEmpty(); }));
  EXPECT_EQ(pane->site().stStatus()->text(),
            QStringLiteral("All Selected Reports have been uploaded to the following FTP Server Path: /www"));
  QFile logo(root.filePath(QStringLiteral("www/logo.gif")));
  ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
  EXPECT_EQ(logo.readAll(), QByteArray("logo.gif"));
  EXPECT_FALSE(QDir(root.filePath(QStringLiteral("www/sub"))).exists()) << "sub-folders stay local";
  EXPECT_FALSE(pane->session().socket()->IsConnected());
  EXPECT_FALSE(written.at(0).startsWith(QDir::temp().filePath(QStringLiteral("Kestrova"))));

  // A remote folder named like a report is never deleted; its upload fails and the status says so.
  ASSERT_TRUE(QFile::remove(root.filePath(QStringLiteral("www/standings.htm"))));
  // A folder now stands where the page standings.htm must go. The upload of that page can only
  // fail, and the folder keep inside would be lost if the pane cleared the way for it.
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("www/standings.htm/keep")));
  // Each session ends as its upload does: the line is read then, so a wrong one fails at once.
  int ends = 0;
  QObject scope;
  QObject::connect(&pane->session(), &FtpSession::ended, &scope, [&ends] { ++ends; });
  // The connection is closed before a run as well as after it, so the wait first needs a new end
  // to be counted. The count is taken before the start, so an end that comes early is not missed.
  const auto run = [&] {
    const int before = ends;
    pane->session().StartSession(true);
    return waitUntil([&] { return ends > before && !pane->session().socket()->IsConnected(); });
  };
  ASSERT_TRUE(run());
  // Two of the three files went up, so the line counts 1 of 3 and then gives the failed name with
  // the server's own 550 answer.
  EXPECT_TRUE(pane->site().stStatus()->text().startsWith(
      QStringLiteral("Some pages on the server were not updated: 1 of 3 reports could not be uploaded to the "
                     "following FTP Server Path: /www\nstandings.htm: 550 ")))
      << pane->site().stStatus()->text().toStdString();
  // One folder was recorded for the first run and one for this one, so the failed page did not
  // make the site be written again.
  EXPECT_EQ(written.size(), 2);
  EXPECT_TRUE(QDir(root.filePath(QStringLiteral("www/standings.htm/keep"))).exists());
  EXPECT_FALSE(pane->reportsUpload().uploadingReports());

  // A site with a page that could not be written: the rest goes up and the status says so.
  pane->reportsUpload().writeWebSite = [](const QString &folder, bool, QString *) {
    QFile file(QDir(folder).filePath(QStringLiteral("index.htm")));
    if (file.open(QIODevice::WriteOnly))
      file.write("index");
    return false;
  };
  ASSERT_TRUE(run());
  EXPECT_TRUE(pane->site().stStatus()->text().startsWith(QStringLiteral("Some reports could not be written")))
      << pane->site().stStatus()->text().toStdString();

  // Nothing written: the session still ends.
  pane->reportsUpload().writeWebSite = [](const QString &, bool, QString *) { return false; };
  ASSERT_TRUE(run());
  EXPECT_TRUE(pane->site().stStatus()->text().startsWith(QStringLiteral("No reports")))
      << pane->site().stStatus()->text().toStdString();
}

// The second argument names the runs, so they appear as Plain and Tls in the results instead of by
// number.
INSTANTIATE_TEST_SUITE_P(PlainAndTls, FtpPaneServerTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Tls" : "Plain"; });

// The FTP menu follows the session and the list's selection as they change, with no menu opened
// and nothing else asking the window for its menus. Before each step the items show the opposite
// of what the step must leave them at.
TEST_F(FtpPaneTest, FtpMenuFollowsTheSessionAndTheSelectionWithNoMenuOpened) {
  ASSERT_NE(openPane(), nullptr);
  startServer(false);
  pane->site().PathField()->setText(QStringLiteral("/www"));
  window->show(); // the active window: its panes set the shared menu bar
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window, TestWait::kHangBoundMs));
  QTreeView *list = pane->browser().FileList();
  // The whole row is selected, as a click in the list would do. It needs at least one row, so it
  // is used only after a listing has come.
  auto selectFirstRow = [list] {
    list->selectionModel()->select(list->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  };
  // A second server, whose connection the test can cut at will. The last two steps use it: the
  // menu must follow a session that the user did not end.
  ScriptedFtpServer dropping;
  auto connectTo = [&](int port) {
    pane->site().PortField()->setText(QString::number(port));
    pane->site().bConnect()->click();
  };
  const struct {
    const char *step;
    std::function<void()> act;
    std::function<bool()> settled; // nullptr: the step is over when act returns
    bool refresh, remove;          // what "FTPRefresh" and "FTPDelete" show after the step
  } steps[] = {
      {"logged in", [&] { connectTo(server.port()); }, [&] { return listed(QStringLiteral("/www")); }, true,
       false},
      {"a row selected", selectFirstRow, nullptr, true, true},
      {"the selection cleared", [list] { list->clearSelection(); }, nullptr, true, false},
      {"listed again under a selection",
       [&] {
         // The new listing replaces the rows and the selection goes with them. FTPDelete must
         // therefore switch off although nobody cleared the selection.
         selectFirstRow();
         pane->browser().Refresh();
       },
       [list] { return !list->selectionModel()->hasSelection(); }, true, false},
      {"disconnected", [&] { pane->site().bConnect()->click(); }, nullptr, false, false},
      {"logged in again",
       [&] {
         // Without a path this login asks for no particular folder, so the step counts as settled
         // once the connection is logged in and idle, not once a given folder is listed.
         pane->site().PathField()->clear();
         connectTo(dropping.port());
       },
       [&] { return pane->session().socket()->IsLoggedIn() && pane->session().socket()->IsIdle(); }, true,
       false},
      {"the connection lost", [&] { dropping.closeControl(); }, [] { return errorWindows().size() == 1; },
       false, false},
  };
  // The progress window of a login or a listing takes the activation, and the offscreen platform
  // never gives it back: the pool window is made the active one again before a step is judged.
  const auto makeActive = [this] {
    if (QApplication::activeWindow() != window)
      QApplication::setActiveWindow(window);
    // A menu update that is already posted runs here, within the call, so the checks need no
    // waiting time of their own.
    QCoreApplication::sendPostedEvents();
  };
  for (const auto &s : steps) {
    SCOPED_TRACE(s.step);
    // Updates left over from the step before must run before the items are turned round. One that
    // ran later would set them again and could make a step pass that did nothing.
    makeActive();
    // Both items are set to the wrong state on purpose. If the step changes nothing, the check
    // after it fails.
    Menu::instance().findItem(QStringLiteral("FTPRefresh"))->setEnabled(!s.refresh);
    Menu::instance().findItem(QStringLiteral("FTPDelete"))->setEnabled(!s.remove);
    s.act();
    // An empty function counts as false here, so steps that finish inside act are judged without a
    // wait.
    if (s.settled) {
      ASSERT_TRUE(waitUntil(s.settled));
    }
    // The menu update runs once the burst of changes is over.
    makeActive();
    EXPECT_EQ(menuItemEnabled("FTPRefresh"), s.refresh);
    EXPECT_EQ(menuItemEnabled("FTPDelete"), s.remove);
  }
}

TEST_F(FtpPaneTest, FailuresOpenOneErrorSheetEach) {
  ASSERT_NE(openPane(), nullptr);
  startServer(false);
  pane->site().PassField()->setText(QStringLiteral("wrong"));
  pane->site().bConnect()->click();
  // The sheet comes when the server's answer does, so it is waited for. 530 is the server's code
  // for a refused login.
  ASSERT_TRUE(waitUntil([] { return errorWindows().size() == 1; }));
  EXPECT_EQ(errorWindows().at(0)->TitleField()->text(), QStringLiteral("Login Failure"));
  EXPECT_TRUE(errorWindows().at(0)->MessageField()->text().startsWith(QStringLiteral("530")));
  EXPECT_EQ(pane->site().bConnect()->text(), QStringLiteral("Connect"));

  // A folder the server refuses: a protocol error over an open connection.
  pane->site().PassField()->setText(PyFtpServer::password());
  // The login works this time and only the folder is refused. That is why this failure leaves the
  // connection open and the button at Disconnect, unlike the first one. The first sheet stays up,
  // so two are expected.
  pane->site().PathField()->setText(QStringLiteral("/missing"));
  pane->site().bConnect()->click();
  ASSERT_TRUE(waitUntil([] { return errorWindows().size() == 2; }));
  QStringList titles;
  for (ErrorWin *error : errorWindows())
    titles.append(error->TitleField()->text());
  // The order in which the application gives its top-level windows is not fixed, so the titles are
  // sorted before they are compared.
  titles.sort();
  EXPECT_EQ(titles, (QStringList{QStringLiteral("Login Failure"), QStringLiteral("Protocol Error")}));
  EXPECT_EQ(pane->site().bConnect()->text(), QStringLiteral("Disconnect"));
  EXPECT_TRUE(pane->session().socket()->IsConnected());
  // Closing either of the two must leave the other on show, so it does not matter which one comes
  // first.
  errorWindows().constFirst()->OKButton()->click();
  QApplication::processEvents();
  EXPECT_EQ(errorWindows().size(), 1);
}

// A lost connection keeps its fixed first line and names the server and the cause below it.
TEST_F(FtpPaneTest, LostConnectionNamesTheServerAndTheCause) {
  ASSERT_NE(openPane(), nullptr);
  ScriptedFtpServer closing;
  // A greeting with 421 turns the client away before the login, so the cause to be shown is the
  // server's own sentence.
  closing.greeting = {QStringLiteral("421 Too many users")};
  int refusedPort = 0;
  {
    // The system picks a free port, and the listener closes at the end of this block. Nobody
    // listens there afterwards, so a connection to that port is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    refusedPort = probe.serverPort();
  }
  const struct {
    int port;
    const char *firstLine, *reason;
  } cases[] = {{refusedPort, "A TCP Error 1 was encountered.", "Connection refused"},
               {closing.port(), "A TCP Error 102 was encountered.", "421 Too many users"}};
  for (const auto &c : cases) {
    pane->site().ServerField()->setText(QStringLiteral("127.0.0.1"));
    pane->site().PortField()->setText(QString::number(c.port));
    pane->site().bConnect()->click();
    // Exactly one sheet is expected each time, which holds only because the round before waited
    // until its own sheet was gone.
    ASSERT_TRUE(waitUntil([] { return errorWindows().size() == 1; })) << c.reason;
    ErrorWin *error = errorWindows().constFirst();
    EXPECT_EQ(error->TitleField()->text(), QStringLiteral("Connection Lost"));
    EXPECT_EQ(error->MessageField()->text(),
              QString::fromUtf8(c.firstLine) +
                  QStringLiteral("\n127.0.0.1, port %1: %2").arg(c.port).arg(c.reason));
    error->OKButton()->click();
    ASSERT_TRUE(waitUntil([] { return errorWindows().isEmpty(); }));
  }
}

// A server that answers the Cancel of a download by closing the session (as ProFTPD over TLS
// did when its write into the data connection failed): the pane says the server closed the
// connection, offers to connect again, and leaves no part of the file behind.
TEST_F(FtpPaneTest, ACancelTheServerAnswersByClosingShowsTheSessionClosed) {
  ASSERT_NE(openPane(), nullptr);
  ScriptedFtpServer closing;
  closing.listing = "-rw-r--r-- 1 a b 300000 Jan 1 2001 big.bin\r\n";
  closing.files[QStringLiteral("big.bin")] = QByteArray(300000, 'x');
  // The server sends 65,536 of the 300,000 bytes that the listing promised and no closing reply.
  // The download therefore cannot finish by itself, and the Cancel is sure to find it running.
  closing.handlers[QStringLiteral("RETR")] = [](ScriptedFtpServer &s, const QString &) {
    s.reply(QStringLiteral("150 Opening"));
    s.sendData(QByteArray(64 << 10, 'x'), false);
  };
  // The abort gets no reply at all, only the end of the control connection.
  closing.handlers[QStringLiteral("ABOR")] = [](ScriptedFtpServer &s, const QString &) { s.closeControl(); };
  pane->site().ServerField()->setText(QStringLiteral("127.0.0.1"));
  pane->site().PortField()->setText(QString::number(closing.port()));
  pane->site().UserField()->setText(QStringLiteral("u"));
  pane->site().PassField()->setText(QStringLiteral("p"));
  pane->site().PathField()->setText(QStringLiteral("/"));
  pane->site().bConnect()->click();
  ASSERT_TRUE(listed(QStringLiteral("/")));
  ASSERT_EQ(pane->site().bConnect()->text(), QStringLiteral("Disconnect"));
  QTemporaryDir local;
  pane->commands().chooseLocal = [&](bool, const QString &, const QString &) { return local.path(); };
  pane->browser().FileList()->selectAll();
  pane->commands().DownloadFiles();
  // The sheet alone could still belong to an earlier step. The RETR among the server's commands
  // shows that the download itself has been asked for.
  ASSERT_TRUE(waitUntil([&] {
    return pane->session().progressWindow() && pane->session().progressWindow()->isVisible() &&
           closing.commands.contains(QStringLiteral("RETR big.bin"));
  }));
  pane->session().progressWindow()->AbortButton()->click();
  ASSERT_TRUE(waitUntil([] { return errorWindows().size() == 1; }));
  ErrorWin *error = errorWindows().constFirst();
  EXPECT_EQ(error->TitleField()->text(), QStringLiteral("Connection Lost"));
  // The first line has the number and the second names the server, the port and the cause, in the
  // same form as for any lost connection.
  EXPECT_EQ(error->MessageField()->text(),
            QStringLiteral("A TCP Error 2 was encountered.\n127.0.0.1, port %1: The remote host closed the "
                           "connection")
                .arg(closing.port()));
  EXPECT_FALSE(pane->session().progressWindow()->isVisible());
  EXPECT_FALSE(pane->session().socket()->IsConnected());
  EXPECT_EQ(pane->site().bConnect()->text().toStdString(), "Connect");
  // Hidden files are looked for as well, so a partial file under a dotted name would also be
  // found.
  EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The upload and download commands ask in the default open/save folder, with their own captions.
TEST_F(FtpPaneTest, FileDialogsStartInTheDefaultFolderWithTheirCaptions) {
  ASSERT_NE(openPane(), nullptr);
  QTemporaryDir start;
  ASSERT_TRUE(start.isValid());
  FileClass prefs;
  // The program's own preferences are set aside for a set that belongs to this test. The guard
  // puts them back even when an assertion leaves the test early, and since it is declared after
  // prefs it runs before prefs is destroyed.
  FileClass *const saved = KestrovaGlobals::SystemPrefs();
  KestrovaGlobals::setSystemPrefs(&prefs);
  const auto restore = qScopeGuard([saved] { KestrovaGlobals::setSystemPrefs(saved); });
  KestrovaGlobals::DefaultFileDirectorySet(start.path());
  writeFile(start.filePath(QStringLiteral("page.htm")), "x");
  const struct {
    const char *command, *title, *button;
  } cases[] = {{"FTPUploadFile", "Select File to Upload", "Upload"},
               {"FTPUploadFolder", "Select Folder to Upload", "Upload"},
               {"FTPDownload", "Download the selected files to...", "Download"}};
  for (const auto &c : cases) {
    QString title, button, folder;
    // The command below waits in the dialog's own loop. The look at the dialog must be arranged
    // beforehand, and it has to end with reject, or the command would not return.
    const auto turn = TestWait::nextTurn([&] {
      // A failed assertion here leaves only this function. The texts then stay empty, and the
      // comparisons after the command fail too.
      ASSERT_TRUE(waitUntil([] { return qobject_cast<QFileDialog *>(QApplication::activeModalWidget()); }));
      auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
      title = dialog->windowTitle();
      button = dialog->labelText(QFileDialog::Accept);
      folder = dialog->directory().absolutePath();
      dialog->reject();
    });
    window->runCommand(QString::fromUtf8(c.command));
    EXPECT_EQ(title, QString::fromUtf8(c.title)) << c.command;
    EXPECT_EQ(button, QString::fromUtf8(c.button)) << c.command;
    EXPECT_EQ(folder, QDir(start.path()).absolutePath()) << c.command;
  }
}

TEST_F(FtpPaneTest, ConnectsOverIpv6AndShowsTheHostItWasGiven) {
  ASSERT_NE(openPane(), nullptr);
  ASSERT_TRUE(root.isValid());
  QDir(root.path()).mkpath(QStringLiteral("www"));
  // The server is started directly and not through startServer, which would fill the page with the
  // address 127.0.0.1.
  const QString error = server.start(root.path(), PyFtpServer::Options{false, true});
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  pane->site().ServerField()->setText(QStringLiteral("::1"));
  pane->site().PortField()->setText(QString::number(server.port()));
  pane->site().UserField()->setText(PyFtpServer::user());
  pane->site().PassField()->setText(PyFtpServer::password());
  pane->site().PathField()->setText(QStringLiteral("/www"));
  pane->site().bConnect()->click();
  ASSERT_TRUE(listed(QStringLiteral("/www")));
  // The address is shown as it was typed, without the brackets that an IPv6 address has in a URL.
  EXPECT_EQ(pane->browser().stPath()->text(), QStringLiteral("::1/www"));
}

TEST_F(FtpPaneTest, ListedNamesThatLeaveTheFolderAreRefused) {
  ASSERT_NE(openPane(), nullptr);
  ScriptedFtpServer scripted;
  // Two names hold a slash, one climbing out of the folder and one starting from the root. The
  // third is plain and shows that the rest of the listing is still used.
  scripted.listing = "-rw-r--r-- 1 a b 3 Jan 1 2001 ../x\r\n"
                     "-rw-r--r-- 1 a b 3 Jan 1 2001 /abs\r\n"
                     "-rw-r--r-- 1 a b 3 Jan 1 2001 good.htm\r\n";
  pane->site().ServerField()->setText(QStringLiteral("127.0.0.1"));
  pane->site().PortField()->setText(QString::number(scripted.port()));
  pane->site().bConnect()->click();
  // A listing replaces the rows all at once, so the first row seen means that the whole list is
  // there.
  ASSERT_TRUE(waitUntil([&] { return pane->browser().FileList()->model()->rowCount() > 0; }));
  EXPECT_EQ(names(pane->browser().FileList()), QStringList{QStringLiteral("good.htm")});
}

TEST_F(FtpPaneTest, ProgressSheetShowsBytesAndAborts) {
  ASSERT_NE(openPane(), nullptr);
  ProgressWin progress(window);
  // Sizes count in steps of 1024: 12288 is 12K, 49152 is 48K and 1572864 is 1.5MB. A total of 0
  // with bytes already done means the size is not known, so the text gives only what was
  // transferred and the bar stays at 0 of 0.
  const struct {
    double done, total;
    int value, maximum;
    const char *details;
  } cases[] = {{0, 0, 0, 0, "0B of 0B"},
               {512, 0, 0, 0, "512B transferred"},
               {12288, 49152, 12288, 49152, "12K of 48K"},
               {1572864, 1572864, 1572864, 1572864, "1.5MB of 1.5MB"}};
  for (const auto &c : cases) {
    progress.Transfer(c.done, c.total, 0);
    EXPECT_EQ(progress.TransferBar()->value(), c.value) << c.details;
    EXPECT_EQ(progress.TransferBar()->maximum(), c.maximum) << c.details;
    EXPECT_EQ(progress.TransferDetails()->text(), QString::fromUtf8(c.details));
  }
  EXPECT_TRUE(progress.isVisible());
  int aborts = 0;
  progress.onAbort = [&] { ++aborts; };
  // The first request disables the button and calls onAbort. The reject that follows must not call
  // it again, so the count stays at 1.
  progress.AbortButton()->click();
  progress.reject(); // Escape: the button is already disabled
  EXPECT_EQ(aborts, 1);
  EXPECT_FALSE(progress.AbortButton()->isEnabled());
  // Hiding makes the sheet ready for the next transfer: the button works again and the old figures
  // are gone.
  progress.Hide();
  EXPECT_TRUE(progress.AbortButton()->isEnabled());
  EXPECT_TRUE(progress.TransferDetails()->text().isEmpty());
  progress.Update(QStringLiteral("Logging In..."), QStringLiteral("Opening Connection"));
  EXPECT_TRUE(progress.isVisible());

  // Abort while the login is under way: the sheet hides and the connection closes.
  ScriptedFtpServer silent;
  // Without a greeting the server takes the connection and says nothing, so the login stays under
  // way until it is aborted.
  silent.greeting.clear();
  pane->site().ServerField()->setText(QStringLiteral("127.0.0.1"));
  pane->site().PortField()->setText(QString::number(silent.port()));
  pane->site().bConnect()->click();
  ASSERT_TRUE(waitUntil(
      [&] { return pane->session().progressWindow() && pane->session().progressWindow()->isVisible(); }));
  pane->session().progressWindow()->AbortButton()->click();
  // There is no wait after the click: an abort during the login must hide the sheet and close the
  // connection before it returns.
  EXPECT_FALSE(pane->session().progressWindow()->isVisible());
  EXPECT_FALSE(pane->session().socket()->IsConnected());
}

// Whichever way the abort of a scheduled run's upload goes, its session ends and the run hears
// that it was cancelled: the next run must find the connection free rather than wait for the
// server to drop an idle session.
TEST_F(FtpPaneTest, AbortOfAScheduledUploadEndsTheSessionAndSaysItWasCancelled) {
  ASSERT_NE(openPane(), nullptr);
  startServer(false);
  pane->site().PathField()->setText(QStringLiteral("/www"));
  // Sixty pages of 20,000 bytes make 1.2 million bytes, so the upload lasts long enough to be
  // aborted on the way.
  pane->reportsUpload().writeWebSite = siteOf(60, 20000);
  ScriptedFtpServer silent;
  silent.greeting.clear();
  ScriptedFtpServer breaking; // answers the abort of its upload by closing the connection
  // The server agrees to take the file and then says nothing more, so the upload stays open until
  // the abort.
  breaking.handlers[QStringLiteral("STOR")] = [](ScriptedFtpServer &s, const QString &) {
    s.reply(QStringLiteral("150 Send it"));
  };
  // Either command makes the server close the connection, so the case does not depend on which of
  // them the client sends first when it aborts.
  for (const char *verb : {"ABOR", "NOOP"})
    breaking.handlers[QLatin1String(verb)] = [](ScriptedFtpServer &s, const QString &) { s.closeControl(); };
  FTPSocket *socket = pane->session().socket();
  const auto progressShown = [&] {
    return pane->session().progressWindow() && pane->session().progressWindow()->isVisible();
  };
  // Each case says by its own condition when the abort may come: before the login is through,
  // while pages are going up, and once the scripted server has been asked to store a file. In the
  // last one the lost connection is added behind the words about the cancelling.
  const struct {
    const char *when;
    int port;
    std::function<bool()> abortable;
    const char *line; // how the run's line starts
  } cases[] = {
      {"during the login", silent.port(), [&] { return progressShown() && !socket->IsLoggedIn(); },
       "The upload was cancelled."},
      {"during the upload", server.port(),
       [&] { return pane->reportsUpload().uploadingReports() && socket->IsBusy(); },
       "The upload was cancelled."},
      {"when the server breaks off at the abort", breaking.port(),
       [&] { return !breaking.commands.filter(QStringLiteral("STOR ")).isEmpty(); },
       "The upload was cancelled. Connection Lost: "},
  };
  // An abort that leaves the session standing shows at once: the session's end, the run's word
  // and an idle connection with its window gone each end the wait.
  bool ended = false;
  // The connection to the signal lasts as long as this object, so it ends with the test and cannot
  // write into variables that are gone.
  QObject scope;
  QObject::connect(&pane->session(), &FtpSession::ended, &scope, [&ended] { ended = true; });
  for (const auto &c : cases) {
    SCOPED_TRACE(c.when);
    pane->site().PortField()->setText(QString::number(c.port));
    startScheduledUpload();
    ASSERT_TRUE(TestWait::until(c.abortable, "the moment to abort"));
    ProgressWin *progress = pane->session().progressWindow();
    ASSERT_NE(progress, nullptr);
    // Cleared just before the click, so that only an end caused by this abort counts.
    ended = false;
    progress->AbortButton()->click();
    ASSERT_TRUE(
        TestWait::until([&] { return runEnded || ended || (socket->IsIdle() && !progress->isVisible()); },
                        "the abort's end"));
    // This has to be an assertion that stops the test, because the lines below read the value.
    ASSERT_TRUE(runEnded.has_value()) << "the run never hears how it ended";
    EXPECT_TRUE(runEnded->startsWith(QLatin1String(c.line))) << runEnded->toStdString();
    // The page and the run must tell the same story, so the two texts are compared whole and not
    // only by their start.
    EXPECT_EQ(pane->site().stStatus()->text().toStdString(), runEnded->toStdString());
    EXPECT_FALSE(socket->IsConnected());
    EXPECT_FALSE(pane->holdsConnection()) << "the next run is skipped";
    EXPECT_EQ(pane->site().bConnect()->text(), QStringLiteral("Connect"));
    // A scheduled run has nobody in front of it, so its failure goes into the line and opens no
    // sheet.
    EXPECT_TRUE(errorWindows().isEmpty());
  }
}

// The page's status line shows how the latest scheduled run ended, a failure included, never
// the success of the run before.
TEST_F(FtpPaneTest, AFailedScheduledUploadSaysOnThePageWhatWentWrong) {
  ASSERT_NE(openPane(), nullptr);
  startServer(false);
  pane->site().PathField()->setText(QStringLiteral("/www"));
  pane->reportsUpload().writeWebSite = siteOf(2, 10);
  // The first run succeeds on purpose. It leaves a success on the page, which each failure below
  // must replace.
  startScheduledUpload();
  ASSERT_TRUE(TestWait::until([&] { return runEnded.has_value(); }, "the first run's end"));
  ASSERT_TRUE(pane->site().stStatus()->text().startsWith(QStringLiteral("All Selected Reports")))
      << pane->site().stStatus()->text().toStdString();
  int refusedPort = 0;
  {
    // The port is free again when this block ends, so the last case finds nobody listening on it.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    refusedPort = probe.serverPort();
  }
  // The changes add up from case to case. The second puts the right password back before it spoils
  // the path, and the third keeps the wrong path, which does not matter because the connection is
  // refused before any folder is asked for.
  const struct {
    const char *what;
    std::function<void()> spoil;
    const char *line;
  } cases[] = {
      {"a wrong password", [&] { pane->site().PassField()->setText(QStringLiteral("wrong")); },
       "Login Failure: 530"},
      {"a missing folder",
       [&] {
         pane->site().PassField()->setText(PyFtpServer::password());
         pane->site().PathField()->setText(QStringLiteral("/missing"));
       },
       "The web site on the server was not updated: the FTP Server Path \"/missing\" could not be opened: "
       "550 "},
      {"no server", [&] { pane->site().PortField()->setText(QString::number(refusedPort)); },
       "Connection Lost: "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    startScheduledUpload();
    // startScheduledUpload clears runEnded first, so a value here belongs to this run and not to
    // the one before.
    ASSERT_TRUE(TestWait::until([&] { return runEnded.has_value(); }, "the run's end"));
    EXPECT_TRUE(runEnded->startsWith(QLatin1String(c.line))) << runEnded->toStdString();
    EXPECT_EQ(pane->site().stStatus()->text().toStdString(), runEnded->toStdString());
    EXPECT_TRUE(errorWindows().isEmpty());
  }
}

} // namespace

// A scheduled upload waits for a dialog the user has up before it writes its site, and holds no
// session with the server meanwhile, which the server's idle time-out would cut: it logs in once
// the dialog is closed and sends the pages at once. The writing holds the pool, which a dialog's
// own loop never runs.
TEST_F(FtpPaneTest, AScheduledUploadHoldsNoSessionWhileTheUsersDialogIsUp) {
  ASSERT_NE(openPane(), nullptr);
  PyFtpServer::Options options;
  // With this set, the server notes each connection it takes and each one that ends, as OPEN and
  // CLOSED, which the test reads back through sessions().
  options.logSessions = true;
  ASSERT_NO_FATAL_FAILURE(startServer(options));
  pane->site().PathField()->setText(QStringLiteral("/www"));
  // Counts the connections opened so far, including those that have closed since.
  const auto opened = [&] { return server.sessions().filter(QStringLiteral("OPEN ")).size(); };
  int written = 0;
  // Starts at -1, which no count can give, so a site that was not written is told apart from one
  // written with no connection made.
  qsizetype openAtWrite = -1;
  // Wraps the usual site writer to note how often it runs and how many connections the server had
  // seen by then.
  pane->reportsUpload().writeWebSite = [&, write = siteOf(2, 10)](const QString &folder, bool unattended,
                                                                  QString *problem) {
    ++written;
    openAtWrite = opened();
    return write(folder, unattended, problem);
  };
  QDialog preferences(window);
  preferences.setModal(true);
  // show and not exec: the dialog is modal for the user, while the test goes on and can start the
  // run beside it.
  preferences.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&preferences, TestWait::kHangBoundMs));
  startScheduledUpload();
  EXPECT_TRUE(pane->holdsConnection()) << "another run could start beside the waiting one";
  // A connection of the test's own, made after the run began: the server takes connections in
  // the order they come, so by the time it has noted this one it has noted any the run made.
  QTcpSocket probe;
  probe.connectToHost(QHostAddress::LocalHost, quint16(server.port()));
  ASSERT_TRUE(TestWait::until([&] { return probe.state() == QAbstractSocket::ConnectedState; }, "the probe"));
  const QString probeOpened = QStringLiteral("OPEN %1").arg(probe.localPort());
  ASSERT_TRUE(TestWait::until([&] { return server.sessions().contains(probeOpened); }, "the probe's note"));
  // The whole log must be the probe's one note. A session opened by the run would have added a
  // note of its own before it.
  EXPECT_EQ(server.sessions().join(u' ').toStdString(), probeOpened.toStdString())
      << "a session was open while the user's dialog was up";
  EXPECT_EQ(written, 0) << "the site was written inside the user's dialog";
  EXPECT_FALSE(pane->session().socket()->IsConnected());
  // The probe is dropped before the run goes on. Its OPEN and CLOSED notes stay in the log and are
  // part of the counts below.
  probe.abort();
  preferences.hide();
  ASSERT_TRUE(TestWait::until([&] { return runEnded.has_value(); }, "the run's end"));
  // The run hears an empty line when it went well; a failure would arrive as text.
  EXPECT_TRUE(runEnded->isEmpty()) << runEnded->toStdString();
  EXPECT_EQ(written, 1);
  // The one connection counted here is the probe's, so the pages were written before the run
  // logged in.
  EXPECT_EQ(openAtWrite, 1) << "the site was written with a session open";
  EXPECT_TRUE(QFileInfo::exists(root.filePath(QStringLiteral("www/page1.htm"))));
  // The run's session ends with it.
  ASSERT_TRUE(TestWait::until([&] { return server.sessions().filter(QStringLiteral("CLOSED ")).size() == 2; },
                              "the server's note of the run's end"));
  // The probe and a single login make two, so the run did not connect a second time after the
  // dialog closed.
  EXPECT_EQ(opened(), 2);
}
