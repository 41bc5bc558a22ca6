/*
 * Runs a separate browser process for each page and returns the DOM it prints; HTML text is first
 * written to a temporary file, then takes the same path as an address.
 */
#include "common/HeadlessChromium.h"

#include "common/ChildProcess.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace HeadlessChromium {

// Loads the page and returns the DOM after its scripts ran.
QString renderedDom(const QString &html) {
  // The folder goes with its page on return, which is late enough because renderedUrl blocks while
  // the browser runs.
  QTemporaryDir dir;
  const QString page = dir.filePath(QStringLiteral("page.html"));
  QFile file(page);
  if (!file.open(QIODevice::WriteOnly))
    return {};
  file.write(html.toUtf8());
  file.close();
  return renderedUrl(QStringLiteral("file://") + page);
}

QString renderedUrl(const QString &url, int virtualTimeMs) {
  // A fresh profile for each run, so no state carries over and simultaneous runs don't share one.
  QTemporaryDir dir;
  QStringList args{QStringLiteral("--headless"),
                   QStringLiteral("--no-sandbox"),
                   QStringLiteral("--disable-gpu"),
                   QStringLiteral("--no-first-run"),
                   QStringLiteral("--disable-background-networking"),
                   QStringLiteral("--disable-component-update"),
                   QStringLiteral("--disable-sync"),
                   QStringLiteral("--user-data-dir=") + dir.filePath(QStringLiteral("profile"))};
  if (virtualTimeMs > 0)
    args << QStringLiteral("--virtual-time-budget=%1").arg(virtualTimeMs);
  args << QStringLiteral("--dump-dom") << url;
  QProcess chromium;
  chromium.start(QStringLiteral("/usr/bin/chromium"), args);
  // Empty when the browser can't start or outlasts the hang bound; result() turns that into "<no
  // result>".
  if (!ChildProcess::finishes(chromium))
    return {};
  return QString::fromUtf8(chromium.readAllStandardOutput());
}

// The value the page's test script left in <body data-result="...">.
QString result(const QString &dom) {
  // An empty attribute matches too and gives an empty string, not "<no result>".
  const auto m = QRegularExpression(QStringLiteral("data-result=\"([^\"]*)\"")).match(dom);
  return m.hasMatch() ? m.captured(1) : QStringLiteral("<no result>");
}

} // namespace HeadlessChromium
