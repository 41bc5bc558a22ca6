/*
 * Renders a local page in a headless Chromium process and returns its DOM as text; withVisitor
 * first writes a copy of a page with a planted script, and the path it returns is what a test
 * passes to renderedDom.
 */
#include "ChromiumDom.h"

#include "base/AtomicFile.h"
#include "common/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

QString ChromiumDom::renderedDom(const QString &path, const QString &windowSize) {
  const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
  EXPECT_FALSE(chromium.isEmpty()) << "chromium is needed to check the web pages";
  // EXPECT_FALSE records the failure but lets the function go on, so this return keeps an empty
  // program name from being started.
  if (chromium.isEmpty())
    return {};
  QProcess browser;
  QStringList args{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                   QStringLiteral("--disable-gpu"), QStringLiteral("--virtual-time-budget=3000")};
  if (!windowSize.isEmpty())
    args << QStringLiteral("--window-size=") + windowSize;
  args << QStringLiteral("--dump-dom") << QUrl::fromLocalFile(path).toString();
  browser.start(chromium, args);
  EXPECT_TRUE(ChildProcess::finishes(browser));
  return QString::fromUtf8(browser.readAllStandardOutput());
}

QString ChromiumDom::withVisitor(const QString &folder, const QString &page, const QString &name,
                                 const QString &script) {
  QFile in(QDir(folder).filePath(page));
  EXPECT_TRUE(in.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(in.readAll());
  // The script goes in just before the closing body tag; a page without that tag is copied
  // unchanged and the visitor never acts.
  text.replace(QStringLiteral("</body>"),
               QStringLiteral("<script>window.addEventListener('load', function () {") + script +
                   QStringLiteral("});</script></body>"));
  const QString path = QDir(folder).filePath(name);
  EXPECT_TRUE(AtomicFile::Write(path, text.toUtf8()));
  return path;
}
