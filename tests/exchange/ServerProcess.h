#pragma once

#include "common/ChildProcess.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// A python3 server on 127.0.0.1 for the owner's lifetime; its port is read from the first line
// it prints.
class ServerProcess {
public:
  ServerProcess(const QStringList &arguments, const std::function<int(const QString &firstLine)> &portOf) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ChildProcess::endWithTestProgram(process_);
    process_.start(QStringLiteral("python3"), arguments);
    if (const QByteArray line = ChildProcess::firstLine(process_); !line.isEmpty())
      port_ = portOf(QString::fromUtf8(line));
  }
  ~ServerProcess() {
    process_.kill();
    process_.waitForFinished(TestWait::kHangBoundMs);
  }
  int port() const { return port_; }

private:
  QProcess process_;
  int port_ = 0;
};

// The results service stand-in (results_server.py), which prints "ready PORT".
class ResultsServer : public ServerProcess {
public:
  ResultsServer()
      : ServerProcess({QStringLiteral(KESTROVA_TEST_SOURCE_DIR "/exchange/results_server.py")},
                      [](const QString &line) {
                        const QStringList words = line.split(QLatin1Char(' '));
                        return words.size() == 2 && words[0] == QLatin1String("ready") ? words[1].toInt() : 0;
                      }) {}
};

// A static web server serving a folder (python's http.server, which prints "... port N ...").
class FolderServer : public ServerProcess {
public:
  explicit FolderServer(const QString &folder)
      : ServerProcess({QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                       QStringLiteral("0"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                       QStringLiteral("--directory"), folder},
                      [](const QString &line) {
                        const qsizetype at = line.indexOf(QStringLiteral("port "));
                        return at < 0 ? 0 : line.mid(at + 5).section(QLatin1Char(' '), 0, 0).toInt();
                      }) {}
};
