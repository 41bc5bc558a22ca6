#include "../mainwindow/PoolFiles.h"
#include "ServerProcess.h"
#include "common/ScriptedFeedback.h"
#include "common/WaitUntil.h"
#include "exchange/pane/wImportTeams.h"
#include "mainwindow/MainWindow.h"
#include "model/KestrovaGlobals.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>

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

class ImportTeamsWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("site/TournamentTeams")));
    ASSERT_GT(server.port(), 0);
    KestrovaGlobals::setSystemPrefs(&prefs);
    prefs.SetString(QStringLiteral("Web Service Address"),
                    QStringLiteral("http://127.0.0.1:%1/").arg(server.port()));
    const QString file = dir.filePath(QStringLiteral("pool.kvl"));
    ASSERT_TRUE(PoolFiles::writeEnciphered(
        file,
        PoolFiles::documentText(PoolFiles::generate(2), {{QStringLiteral("Proxy Connection Type"), "0"}})));
    window = MainWindow::openFile(file);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    if (window) {
      window->document().SetSaved(true);
      delete window;
    }
    KestrovaGlobals::setSystemPrefs(nullptr);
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
