#include "../mainwindow/PoolFiles.h"
#include "../ui/dialogs/ModalDriver.h"
#include "ServerProcess.h"
#include "common/HttpStub.h"
#include "common/ScriptedFeedback.h"
#include "common/WaitUntil.h"
#include "exchange/pane/wImportTeams.h"
#include "mainwindow/MainWindow.h"
#include "model/KestrovaGlobals.h"
#include "ui/connection/ccHTTPSettings.h"
#include "ui/connection/dHTTP_Settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

void writeFile(const QString &path, const QString &text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.toUtf8());
}

QString teamList() {
  QStringList lines{"East", "West", "South", "Midwest", "6,22,34,50", "Team\tRecord\tSeed\tID\tABBR"};
  for (int n = 1; n <= 68; ++n)
    lines.append(QStringLiteral("Club %1\t20-5\t%2\t%1\tC%1").arg(n).arg(1 + n % 16));
  lines << "2015"
        << "Shared.htm"
        << "-"
        << "Results2015.txt";
  return lines.join(QStringLiteral("\r\n"));
}

// A request clears the status; the answer, whatever it is, either writes one or imports.
::testing::AssertionResult answered(const wImportTeams &teams) {
  return TestWait::until(
      [&] { return !teams.stStatus()->text().isEmpty() || teams.result() == QDialog::Accepted; },
      "the window to take the server's answer");
}

// Answers every connection settings dialog that comes up, as the user would (Save with a direct
// connection, or Cancel), and counts them; one that came up unasked is answered all the same,
// so it cannot hang the test.
class ConnectionDialogs : public QObject {
public:
  explicit ConnectionDialogs(bool save) : save_(save) { qApp->installEventFilter(this); }
  int shown = 0;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *dialog = event->type() == QEvent::Show ? qobject_cast<dHTTP_Settings *>(watched) : nullptr;
    if (dialog) {
      ++shown;
      QTimer::singleShot(0, dialog, [dialog, save = save_] {
        if (save)
          dialog->ccSettings()->rbConnection(0)->click();
        ModalDriver::press(*dialog, save ? Qt::Key_Return : Qt::Key_Escape);
      });
    }
    return false;
  }

private:
  bool save_;
};

class ImportTeamsWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("site/TournamentTeams")));
    ASSERT_GT(server.port(), 0);
    KestrovaGlobals::setSystemPrefs(&prefs);
    prefs.SetString(QStringLiteral("Web Service Address"),
                    QStringLiteral("http://127.0.0.1:%1/").arg(server.port()));
    openPool(true);
  }
  void TearDown() override {
    closePool();
    KestrovaGlobals::setSystemPrefs(nullptr);
  }
  // A pool whose connection was chosen before, or one that never had it chosen.
  void openPool(bool connectionChosen) {
    closePool();
    QList<std::pair<QString, QString>> keys;
    if (connectionChosen)
      keys.append({QStringLiteral("Proxy Connection Type"), QStringLiteral("0")});
    const QString file = dir.filePath(QStringLiteral("pool.kvl"));
    ASSERT_TRUE(PoolFiles::writeEnciphered(file, PoolFiles::documentText(PoolFiles::generate(2), keys)));
    window = MainWindow::openFile(file);
    ASSERT_NE(window, nullptr);
  }
  void closePool() {
    if (window) {
      window->document().SetSaved(true);
      delete window;
      window = nullptr;
    }
  }
  QString site(const QString &path) const { return dir.filePath(QStringLiteral("site/") + path); }
  QString url(const QString &path) const {
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(server.port()).arg(path);
  }

  QTemporaryDir dir;
  FolderServer server{dir.filePath(QStringLiteral("site"))};
  FileClass prefs;
  ScriptedFeedback feedback;
  MainWindow *window = nullptr;
};

TEST_F(ImportTeamsWindowTest, ListsThenDownloadsOnlyWebAddressesThatHoldTeamLists) {
  writeFile(site(QStringLiteral("men.tms")), teamList());
  writeFile(site(QStringLiteral("broken.tms")), QStringLiteral("not a team list"));
  writeFile(site(QStringLiteral("TournamentTeams/Pool_Team_Files.txt")),
            QStringLiteral("2015 Men's Bracket,%1,\r\n2015 Women's Bracket,file:///etc/passwd,\r\nBroken,%2")
                .arg(url(QStringLiteral("men.tms")), url(QStringLiteral("broken.tms"))));
  wImportTeams teams(*window);
  teams.bCheckForFiles_Action();
  ASSERT_TRUE(answered(teams));
  ASSERT_EQ(teams.lbFilesAvailable()->count(), 3) << teams.stStatus()->text().toStdString();
  EXPECT_TRUE(teams.stStatus()->text().startsWith(QStringLiteral("Successful Download of List.")));
  EXPECT_FALSE(teams.bDownload()->isEnabled());

  struct Case {
    int row;
    bool imported;
  };
  for (const Case c : {Case{1, false}, Case{2, false}, Case{0, true}}) {
    teams.lbFilesAvailable()->setCurrentRow(c.row);
    EXPECT_TRUE(teams.bDownload()->isEnabled());
    teams.bDownload_Action();
    ASSERT_TRUE(answered(teams));
    if (c.imported) {
      EXPECT_EQ(teams.result(), int(QDialog::Accepted)) << teams.stStatus()->text().toStdString();
      EXPECT_EQ(teams.Pool_Teams_Data, teamList());
    } else {
      EXPECT_EQ(teams.stStatus()->text().toStdString(), "File is not available at this time.") << c.row;
      EXPECT_TRUE(teams.Pool_Teams_Data.isEmpty()) << c.row;
    }
  }
}

TEST_F(ImportTeamsWindowTest, ListWithoutBothBracketsOrMissingIsRefused) {
  for (bool present : {true, false}) {
    const QString path = site(QStringLiteral("TournamentTeams/Pool_Team_Files.txt"));
    QFile::remove(path);
    if (present)
      writeFile(path, QStringLiteral("2015 Men's Bracket,%1").arg(url(QStringLiteral("men.tms"))));
    wImportTeams teams(*window);
    teams.bCheckForFiles_Action();
    ASSERT_TRUE(answered(teams));
    EXPECT_EQ(teams.stStatus()->text().toStdString(),
              "List is not available at this time. Contact Kestrova via email.");
    EXPECT_EQ(teams.lbFilesAvailable()->count(), 0);
  }
}

// A pool that never had its connection chosen asks for it on its first check for files. The
// check goes on whatever the answer, and a cancelled question is not asked again: the window
// then chooses the direct connection for the pool.
TEST_F(ImportTeamsWindowTest, FirstCheckForFilesAsksForTheConnectionOnce) {
  writeFile(site(QStringLiteral("TournamentTeams/Pool_Team_Files.txt")),
            QStringLiteral("2015 Men's Bracket,%1,\r\n2015 Women's Bracket,%1")
                .arg(url(QStringLiteral("men.tms"))));
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "saved" : "cancelled");
    openPool(false);
    ConnectionDialogs dialogs(save);
    QSignalSpy changed(&window->document(), &PoolDocument::settingChanged);
    wImportTeams teams(*window);
    for (int check = 0; check < 2; ++check) {
      teams.bCheckForFiles_Action();
      ASSERT_TRUE(answered(teams));
      EXPECT_EQ(teams.lbFilesAvailable()->count(), 2) << teams.stStatus()->text().toStdString();
    }
    EXPECT_EQ(dialogs.shown, 1);
    EXPECT_EQ(window->document().fc()->GetInteger(QStringLiteral("Proxy Connection Type"), -1), 0);
    EXPECT_TRUE(std::any_of(changed.begin(), changed.end(), [](const QList<QVariant> &signal) {
      return signal.value(0).toString() == QStringLiteral("Proxy Connection Type");
    })) << "the document tells what changed";
    // Only a choice the user saved makes the pool one to save.
    EXPECT_EQ(window->document().Saved(), !save);
  }
}

// A server that fails may still send a page that reads like an answer (a stale copy, a proxy's
// page): neither the list nor a team list is taken from it.
TEST_F(ImportTeamsWindowTest, AnErrorPageIsNeitherTheListNorATeamList) {
  const QString replies = dir.filePath(QStringLiteral("replies"));
  ASSERT_TRUE(QDir().mkpath(replies));
  StubServer stub(QStringLiteral("teams"), false, replies);
  ASSERT_TRUE(stub.ready());
  // "status500-NAME" serves the same file under a server error.
  const auto served = [&](const QString &name, const QString &path) {
    return stub.url(QStringLiteral("/canned/%1/%2").arg(name, path)).toString();
  };
  writeFile(replies + QStringLiteral("/men"), teamList());
  writeFile(replies + QStringLiteral("/list"),
            QStringLiteral("2015 Men's Bracket,%1,\r\n2015 Women's Bracket,%2")
                .arg(served(QStringLiteral("men"), QStringLiteral("men.tms")),
                     served(QStringLiteral("status500-men"), QStringLiteral("men.tms"))));
  for (const bool failing : {true, false}) {
    prefs.SetString(QStringLiteral("Web Service Address"),
                    served(failing ? QStringLiteral("status500-list") : QStringLiteral("list"), QString()));
    wImportTeams teams(*window);
    teams.bCheckForFiles_Action();
    ASSERT_TRUE(answered(teams));
    if (failing) {
      EXPECT_EQ(teams.stStatus()->text().toStdString(),
                "List is not available at this time. Contact Kestrova via email.");
      EXPECT_EQ(teams.lbFilesAvailable()->count(), 0);
      continue;
    }
    ASSERT_EQ(teams.lbFilesAvailable()->count(), 2) << teams.stStatus()->text().toStdString();
    // The women's row names the men's file under a server error.
    teams.lbFilesAvailable()->setCurrentRow(1);
    teams.bDownload_Action();
    ASSERT_TRUE(answered(teams));
    EXPECT_EQ(teams.stStatus()->text().toStdString(), "File is not available at this time.");
    EXPECT_NE(teams.result(), int(QDialog::Accepted));
    EXPECT_TRUE(teams.Pool_Teams_Data.isEmpty());
    teams.lbFilesAvailable()->setCurrentRow(0);
    teams.bDownload_Action();
    ASSERT_TRUE(answered(teams));
    EXPECT_EQ(teams.result(), int(QDialog::Accepted)) << teams.stStatus()->text().toStdString();
    EXPECT_EQ(teams.Pool_Teams_Data, teamList());
  }
}

// A request that gets no page at all names the socket's code and the reason.
TEST_F(ImportTeamsWindowTest, ConnectionFailuresNameTheirCode) {
  int closedPort = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    closedPort = probe.serverPort();
  }
  const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(closedPort);
  writeFile(site(QStringLiteral("TournamentTeams/Pool_Team_Files.txt")),
            QStringLiteral("2015 Men's Bracket,%1men.tms,\r\n2015 Women's Bracket,%2")
                .arg(refused, url(QStringLiteral("women.tms"))));
  // The list itself, then a team list named in a list that did arrive.
  for (const bool list : {true, false}) {
    prefs.SetString(QStringLiteral("Web Service Address"), list ? refused : url(QString()));
    wImportTeams teams(*window);
    teams.bCheckForFiles_Action();
    if (!list) {
      ASSERT_TRUE(answered(teams));
      ASSERT_EQ(teams.lbFilesAvailable()->count(), 2) << teams.stStatus()->text().toStdString();
      teams.lbFilesAvailable()->setCurrentRow(0);
      teams.bDownload_Action();
    }
    ASSERT_TRUE(answered(teams));
    EXPECT_EQ(teams.stStatus()->text().toStdString(),
              QStringLiteral("Error code %1 has occurred. Connection refused")
                  .arg(int(QNetworkReply::ConnectionRefusedError))
                  .toStdString())
        << (list ? "list" : "team list");
  }
}

// "&" in the caption is text, not the mark of a keyboard mnemonic.
TEST_F(ImportTeamsWindowTest, DownloadButtonShowsItsAmpersand) {
  wImportTeams teams(*window);
  const QString caption = teams.bDownload()->text();
  EXPECT_TRUE(QKeySequence::mnemonic(caption).isEmpty()) << caption.toStdString();
  EXPECT_EQ(QString(caption).replace(QStringLiteral("&&"), QStringLiteral("&")),
            QStringLiteral("Download & Import"));
}

} // namespace
