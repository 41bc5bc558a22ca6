// A web site whose build is cancelled on its way to the FTP server: nothing of it is sent, and
// the upload says so once, the user's own upload on the FTP page and a scheduled run's line too.
#include "ReportsPageFixture.h"

#include "PyFtpServer.h"
#include "common/WaitUntil.h"
#include "ftp/pane/FtpBrowser.h"
#include "ftp/pane/FtpReportsUpload.h"
#include "ftp/pane/FtpSession.h"
#include "ftp/pane/FtpSiteSettings.h"
#include "ftp/pane/ccFTP.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <optional>

namespace {

using CancelledUploadTest = ReportsPageFixture;

TEST_F(CancelledUploadTest, ASiteCancelledForAnUploadSaysSoOnce) {
  ASSERT_NE(openReports(), nullptr);
  auto *ftp = dynamic_cast<ccFTP *>(window->cclFTP());
  ASSERT_NE(ftp, nullptr);
  QTemporaryDir root;
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("www")));
  PyFtpServer server;
  const QString error = server.start(root.path(), false);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  FtpSiteSettings &site = ftp->site();
  site.ServerField()->setText(QStringLiteral("127.0.0.1"));
  site.PortField()->setText(QString::number(server.port()));
  site.UserField()->setText(PyFtpServer::user());
  site.PassField()->setText(PyFtpServer::password());
  site.PathField()->setText(QStringLiteral("/www"));
  const QString said = QStringLiteral("The web site build was cancelled, so nothing was uploaded.");
  // After what writing the site would have shown (warned brackets, say), once.
  const auto saysOnce = [&said](const QString &line) {
    EXPECT_TRUE(line.endsWith(said)) << line.toStdString();
    EXPECT_EQ(line.count(QStringLiteral("nothing was uploaded")), 1) << line.toStdString();
  };
  feedback.cancelAfterValue = 2;

  // The user's own upload.
  site.bConnect()->click();
  ASSERT_TRUE(TestWait::until(
      [&] {
        return ftp->browser().currentPath() == QLatin1String("/www") && ftp->session().socket()->IsIdle();
      },
      "the listing"));
  window->document().markEntriesChanged();
  site.showStatus(QStringLiteral("an earlier upload's word"));
  ASSERT_TRUE(window->runCommand(QStringLiteral("FTPUploadReports")));
  saysOnce(site.stStatus()->text());
  site.bConnect()->click();

  // A scheduled run's.
  window->document().markEntriesChanged();
  site.showStatus(QStringLiteral("an earlier upload's word"));
  std::optional<QString> ended;
  ftp->startAutomaticUpload([&ended](const QString &line) { ended = line; });
  ASSERT_TRUE(TestWait::until([&] { return ended.has_value(); }, "the run's end"));
  feedback.cancelAfterValue = -1;
  saysOnce(*ended);
  saysOnce(site.stStatus()->text());
  EXPECT_TRUE(QDir(root.filePath(QStringLiteral("www")))
                  .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

} // namespace
