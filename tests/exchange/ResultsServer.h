/*
 * Starts a Python script in the constructor, reads its port from the first line it prints and
 * kills it in the destructor.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

// The results service stand-in (results_server.py) on 127.0.0.1 for the owner's lifetime.
class ResultsServer {
public:
  ResultsServer() {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("python3"),
                   {QStringLiteral(KESTROVA_TEST_SOURCE_DIR "/exchange/results_server.py")});
    // These waits can block the caller; if either fails, port() stays 0.
    if (process_.waitForStarted(5000) && process_.waitForReadyRead(10000)) {
      const QList<QByteArray> words = process_.readLine().trimmed().split(' ');
      // "ready 40123" gives 40123; another shape gives 0.
      port_ = words.size() == 2 && words[0] == "ready" ? words[1].toInt() : 0;
    }
  }
  ~ResultsServer() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  int port() const { return port_; }

private:
  QProcess process_;
  int port_ = 0;
};
