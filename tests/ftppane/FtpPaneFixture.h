#pragma once

// A pool window whose FTP page the test drives, and a pyftpdlib server on the loopback with a
// folder of the test's own behind it.
#include "FtpTestSupport.h"
#include "MainWindowFixture.h"
#include "PyFtpServer.h"
#include "ftp/pane/ErrorWin.h"
#include "ftp/pane/FtpBrowser.h"
#include "ftp/pane/FtpSession.h"
#include "ftp/pane/FtpSiteSettings.h"
#include "ftp/pane/ccFTP.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <functional>
#include <optional>

inline QList<ErrorWin *> errorWindows() {
  QList<ErrorWin *> found;
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *error = qobject_cast<ErrorWin *>(widget); error && error->isVisible())
      found.append(error);
  return found;
}

class FtpPaneTest : public MainWindowFixture {
protected:
  void TearDown() override {
    for (ErrorWin *error : errorWindows())
      error->close();
    MainWindowFixture::TearDown();
  }

  // A pool window whose FTP page was loaded from the pool's keys as it opened.
  ccFTP *openPane(const QList<std::pair<QString, QString>> &keys = {}) {
    window = open(2, keys);
    if (!window)
      return nullptr;
    pane = dynamic_cast<ccFTP *>(window->cclFTP());
    window->document().SetSaved(true);
    return pane;
  }

  void startServer(bool tls) {
    startServer(PyFtpServer::Options{
        tls, false, tls ? PyFtpServer::PrivateData::Required : PyFtpServer::PrivateData::Optional});
  }
  void startServer(const PyFtpServer::Options &options) {
    const bool tls = options.tls;
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkpath(QStringLiteral("www/pool"));
    writeRemote(QStringLiteral("www/index.htm"), "<p>hi</p>");
    writeRemote(QStringLiteral("www/.hidden"), "x");
    const QString error = server.start(root.path(), options);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    useServer(tls);
  }
  // The page set for the server already running.
  void useServer(bool tls = false) {
    pane->site().ServerField()->setText(QStringLiteral("127.0.0.1"));
    pane->site().PortField()->setText(QString::number(server.port()));
    pane->site().UserField()->setText(PyFtpServer::user());
    pane->site().PassField()->setText(PyFtpServer::password());
    pane->site().SecureBox()->setChecked(tls);
    pane->session().socket()->SetCaCertificates(PyFtpServer::caCertificates());
  }
  // A pool window whose FTP page is set for the server's folder /www.
  void openPaneOnWww(bool tls = false) {
    ASSERT_NE(openPane(), nullptr);
    ASSERT_NO_FATAL_FAILURE(startServer(tls));
    pane->site().PathField()->setText(QStringLiteral("/www"));
  }
  void writeRemote(const QString &name, const QByteArray &bytes) {
    QFile file(root.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Waits until the connection has gone idle with a listing of `path` on show.
  bool listed(const QString &path) {
    return waitUntil(
        [&] { return pane->browser().currentPath() == path && pane->session().socket()->IsIdle(); });
  }

  // A web site of `pages` pages of `bytes` bytes each, written as the reports side writes it.
  static std::function<bool(const QString &, bool, QString *)> siteOf(int pages, int bytes) {
    return [pages, bytes](const QString &folder, bool, QString *) {
      for (int page = 0; page < pages; ++page) {
        QFile file(QDir(folder).filePath(QStringLiteral("page%1.htm").arg(page)));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(bytes, 'x')) != bytes)
          return false;
      }
      return true;
    };
  }
  // Starts a scheduled run's upload through the page's side of the automatic update; the line
  // it ends with lands in runEnded.
  void startScheduledUpload() {
    runEnded.reset();
    pane->startAutomaticUpload([this](const QString &line) { runEnded = line; });
  }

  MainWindow *window = nullptr;
  ccFTP *pane = nullptr;
  QTemporaryDir root;
  PyFtpServer server;
  std::optional<QString> runEnded;
};
