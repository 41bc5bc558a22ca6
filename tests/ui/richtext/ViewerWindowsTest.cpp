// Opens the preview window and the documentation browser on a real display (Xvfb) and
// leaves screenshots in the test output folder.
#include "QtPrinters.h"
#include "common/ChildProcess.h"
#include "common/TestPaths.h"
#include "common/WaitUntil.h"
#include "model/FileClass.h"
#include "model/ProgramSettings.h"
#include "ui/richtext/PreviewFiles.h"
#include "ui/richtext/WebViewer.h"
#include "ui/richtext/wBrowser.h"
#include "ui/richtext/wViewer.h"
#include "ui/window/MenuItems.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A page's load is awaited with the hang bound: a loaded machine starts the web engine's
// processes many times slower than an idle one.
constexpr int kLoadTimeoutMs = TestWait::kHangBoundMs;

// The window once its page has painted: a page renders apart from the window, so the
// screenshot waits until the viewer shows what painted() looks for.
QImage screenshot(QWidget *window, const QString &name, const std::function<bool(const QImage &)> &painted) {
  QImage image;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        image = window->grab().toImage();
        return painted(image);
      },
      kLoadTimeoutMs))
      << name.toStdString();
  QDir().mkpath(TestPaths::outputDir());
  image.save(TestPaths::outputDir() + "/" + name);
  return image;
}

// Whether the viewer shows a page's background colour near its lower left corner, where
// the test pages have no text.
bool showsBackground(const QImage &image, const QWidget *window, const QWidget *viewer,
                     const QColor &colour) {
  const QPoint at = viewer->mapTo(window, QPoint(8, viewer->height() - 8));
  return image.pixelColor(at) == colour;
}

// Follows a viewer's navigations: each one put to its guard, and each load that has ended,
// refused ones included. A navigation that was let through by mistake shows its effects by
// the time its load has ended.
class LoadWatch {
public:
  explicit LoadWatch(WebViewer *viewer) : viewer_(viewer), guard_(viewer->CancelLoad) {
    viewer->CancelLoad = [this](const QUrl &address, bool isMainFrame) {
      asked.append(address);
      return guard_ && guard_(address, isMainFrame);
    };
    QObject::connect(viewer->page(), &QWebEnginePage::loadingChanged, &context_,
                     [this](const QWebEngineLoadingInfo &info) {
                       if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
                         ended.append(info.url());
                     });
  }
  ~LoadWatch() {
    if (viewer_)
      viewer_->CancelLoad = guard_;
  }
  // Waits until a navigation to address has been put to the guard and its load has ended.
  bool settled(const QUrl &address) {
    return QTest::qWaitFor([&] { return asked.contains(address) && ended.contains(address); },
                           kLoadTimeoutMs);
  }

  QList<QUrl> asked;
  QList<QUrl> ended;

private:
  QPointer<WebViewer> viewer_;
  std::function<bool(const QUrl &, bool)> guard_;
  QObject context_;
};

wViewer *openViewer() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *viewer = qobject_cast<wViewer *>(w); viewer && viewer->isVisible())
      return viewer;
  return nullptr;
}

TEST(PreviewWindow, ShowsOnePageAndKeepsItsBounds) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  FileClass pool;
  pool.SetWindow("HTML Viewer Window", QRect(100, 120, 600, 500));
  // A local peer that the page's remote references would reach if the preview let them.
  QTcpServer peer;
  ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
  int remoteRequests = 0;
  QObject::connect(&peer, &QTcpServer::newConnection, [&] {
    ++remoteRequests;
    delete peer.nextPendingConnection();
  });
  const QString remote = QString("http://127.0.0.1:%1/").arg(peer.serverPort());
  const QString page =
      "<html><head><style>body{background:#00ff00;margin:0}</style><link rel=stylesheet href='" + remote +
      "sheet.css'></head><body><script>document.body.style.background='#ff0000'</script>"
      "<h1>Scoring options</h1><a id=l href='http://127.0.0.1:9/elsewhere.htm'>link</a><br><img src='" +
      remote + "logo.png' width=1 height=1></body></html>";
  bool checked = false;
  const auto firstShow = TestWait::nextTurn([&] {
    wViewer *viewer = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (viewer = openViewer()) && viewer->CancelLoadingPage; },
                                kLoadTimeoutMs));
    EXPECT_EQ(viewer->geometry(), QRect(100, 120, 600, 500));
    EXPECT_TRUE(viewer->isModal());
    // The page's own background, or the red a script would have painted over it.
    const QImage shot = screenshot(viewer, "preview-window.png", [](const QImage &image) {
      return image.pixelColor(60, 300) == QColor(0, 255, 0) || image.pixelColor(60, 300) == QColor(255, 0, 0);
    });
    // Scripts are off: the script that would turn the page red never ran.
    EXPECT_EQ(shot.pixelColor(60, 300), QColor(0, 255, 0));
    EXPECT_EQ(remoteRequests, 0); // the local page reached no remote address

    // Once shown, the page stays: any further navigation is refused, a clicked link included,
    // and no other window opens.
    const QUrl shown = viewer->htmlPreview()->url();
    const int windows = int(QApplication::topLevelWidgets().size());
    QWidget *surface = viewer->htmlPreview()->focusProxy();
    ASSERT_NE(surface, nullptr);
    const QUrl elsewhere("http://127.0.0.1:9/elsewhere.htm");
    {
      LoadWatch loads(viewer->htmlPreview());
      QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(15, 68)); // the word "link"
      ASSERT_TRUE(loads.settled(elsewhere)) << "the click did not reach the link";
      EXPECT_EQ(viewer->htmlPreview()->url(), shown);
      EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
      loads.asked.clear();
      loads.ended.clear();
      viewer->htmlPreview()->load(elsewhere);
      ASSERT_TRUE(loads.settled(elsewhere));
      EXPECT_EQ(viewer->htmlPreview()->url(), shown);
    }

    // It is listed in the Window menu and answers the Edit items itself.
    QStringList titles;
    for (QAction *item : MenuItems::WindowMenu()->menu()->actions())
      titles << item->text();
    EXPECT_TRUE(titles.contains("Preview"));
    EXPECT_TRUE(viewer->menuCommand("EditSelectAll"));
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_FALSE(viewer->menuCommand("FileSave"));

    // The close box only hides it; the opener decides when it closes.
    viewer->resize(640, 520);
    EXPECT_FALSE(viewer->close());
    EXPECT_TRUE(viewer->CloseMe);
    EXPECT_TRUE(viewer->menuCommand("FileClose"));
    EXPECT_FALSE(viewer->isVisible());
    checked = true;
  });
  EXPECT_TRUE(HTMLPreview::show(page, pool));
  EXPECT_TRUE(checked);
  QRect stored;
  EXPECT_TRUE(pool.GetWindow("HTML Viewer Window", stored));
  EXPECT_EQ(stored, QRect(100, 120, 640, 520));
  EXPECT_EQ(openViewer(), nullptr);

  // Shown again in the same pool, it takes the place and size it was left at; Return
  // presses Done.
  const auto shownAgain = TestWait::nextTurn([&] {
    wViewer *viewer = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (viewer = openViewer()) && viewer->CancelLoadingPage; },
                                kLoadTimeoutMs));
    EXPECT_EQ(viewer->geometry(), QRect(100, 120, 640, 520));
    QTest::keyClick(viewer, Qt::Key_Return); // Done is the default button
    EXPECT_TRUE(QTest::qWaitFor([&] { return !viewer->isVisible(); }, kLoadTimeoutMs));
    if (viewer->isVisible())
      viewer->menuCommand("FileClose");
  });
  EXPECT_TRUE(HTMLPreview::show("<p>again</p>", pool));
  EXPECT_EQ(openViewer(), nullptr);
  EXPECT_TRUE(QDir(PreviewFiles::folder()).entryList(QDir::Files).isEmpty());
}

class DocsServer {
public:
  // The server binds a port of its own choosing and reports it, so no other process can take
  // the port between choosing and binding.
  DocsServer() {
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ChildProcess::endWithTestProgram(process);
    process.start("python3",
                  {QString(KESTROVA_TEST_SOURCE_DIR) + "/ui/richtext/docs_https_server.py", dir.path()});
    const QList<QByteArray> words = ChildProcess::firstLine(process).split(' ');
    if (words.size() == 2 && words[0] == "ready")
      port = words[1].toInt();
    ready = port > 0;
  }
  ~DocsServer() {
    process.kill();
    process.waitForFinished();
  }
  QString url(const QString &path) const { return QString("https://127.0.0.1:%1%2").arg(port).arg(path); }

  QTemporaryDir dir;
  int port = 0;
  QProcess process;
  bool ready = false;
};

TEST(DocumentationBrowser, WalksTheSiteAndRefusesEverythingElse) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  DocsServer server;
  ASSERT_TRUE(server.ready) << "the local HTTPS documentation server did not start";
  FileClass app;
  app.SetString(ProgramSettings::kDocumentationHomePage.name(), server.url("/documentation/intro.htm"));
  app.SetString(ProgramSettings::kDocumentationDomain.name(), "127.0.0.1");

  QPointer<wBrowser> browser = wBrowser::openDocumentation(app);
  const auto showsPage = [&](const QString &path) {
    return QTest::qWaitFor(
        [&] {
          return browser->hViewer()->url() == QUrl(server.url(path)) &&
                 browser->URLhistory().prevAddressBar == server.url(path);
        },
        kLoadTimeoutMs);
  };
  ASSERT_TRUE(showsPage("/documentation/intro.htm"));
  EXPECT_EQ(browser->windowTitle(), "Documentation Browser");
  EXPECT_FALSE(browser->bGo()->isVisible());
  EXPECT_FALSE(browser->efUrl()->isVisible());
  EXPECT_FALSE(browser->bBack()->isEnabled());
  EXPECT_FALSE(browser->bForward()->isEnabled());
  const QColor introBackground(0x30, 0x60, 0xc0);
  screenshot(browser, "documentation-browser.png", [&](const QImage &image) {
    return showsBackground(image, browser, browser->hViewer(), introBackground);
  });
  LoadWatch loads(browser->hViewer());

  browser->hViewer()->load(QUrl(server.url("/b.htm")));
  ASSERT_TRUE(showsPage("/b.htm"));
  browser->hViewer()->load(QUrl(server.url("/c.htm")));
  ASSERT_TRUE(showsPage("/c.htm"));
  EXPECT_EQ(browser->windowTitle(), "Documentation Browser");
  EXPECT_TRUE(browser->bBack()->isEnabled());

  // Another host, plain http, and a host that only carries the domain in its path: refused.
  for (const QString &outside : {QString("https://localhost:%1/127.0.0.1/b.htm").arg(server.port),
                                 QString("http://127.0.0.1:%1/b.htm").arg(server.port)}) {
    browser->hViewer()->load(QUrl(outside));
    ASSERT_TRUE(loads.settled(QUrl(outside))) << outside.toStdString();
    EXPECT_EQ(browser->hViewer()->url(), QUrl(server.url("/c.htm"))) << outside.toStdString();
  }
  EXPECT_EQ(browser->URLhistory().entries().size(), 3);

  browser->bBack()->click();
  ASSERT_TRUE(showsPage("/b.htm"));
  browser->bBack()->click();
  ASSERT_TRUE(showsPage("/documentation/intro.htm"));
  EXPECT_FALSE(browser->bBack()->isEnabled());
  EXPECT_TRUE(browser->bForward()->isEnabled());
  browser->bForward()->click();
  ASSERT_TRUE(showsPage("/b.htm"));
  // Return in an empty address field loads nothing: navigations reach the guard in the order
  // they start, so the Home button's is the first one after it.
  browser->efUrl()->clear();
  loads.asked.clear();
  QTest::keyClick(browser->efUrl(), Qt::Key_Return);
  EXPECT_EQ(browser->hViewer()->url(), QUrl(server.url("/b.htm")));
  EXPECT_EQ(browser->URLhistory().entries().size(), 3);

  browser->bHome()->click();
  ASSERT_TRUE(showsPage("/documentation/intro.htm"));
  EXPECT_EQ(loads.asked.value(0), QUrl(server.url("/documentation/intro.htm")));
  EXPECT_EQ(browser->URLhistory().entries().size(), 4);
  EXPECT_FALSE(browser->bForward()->isEnabled());
  EXPECT_TRUE(browser->bBack()->isEnabled());
  screenshot(browser, "documentation-browser-home.png", [&](const QImage &image) {
    return showsBackground(image, browser, browser->hViewer(), introBackground);
  });
  browser->close();
  EXPECT_TRUE(TestWait::until([&] { return browser.isNull(); }, "the closed browser's deletion"));
}

} // namespace
