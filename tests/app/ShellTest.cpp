#include "app/AppClass.h"
#include "app/RecentFilesMgr.h"
#include "app/RecentItemsFile.h"
#include "app/SingleInstance.h"
#include "app/WindowlessEnd.h"
#include "base/AppFolders.h"
#include "base/CommandIds.h"
#include "base/WhenFree.h"
#include "common/ChildProcess.h"
#include "common/ScriptedFeedback.h"
#include "common/TestPaths.h"
#include "common/WaitUntil.h"
#include "mainwindow/MainWindow.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "sample/PoolGenerator.h"
#include "settings/wizard/wWizard.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/ModalDriver.h"
#include "ui/window/DocumentWindows.h"
#include "ui/window/MenuBars.h"
#include "ui/window/MenuItems.h"
#include "ui/window/Toolbars.h"
#include "ui/window/WindowMenuWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void touch(const QString &path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("pool");
}

QStringList windowMenuTitles() {
  QStringList out;
  const QList<QAction *> actions = MenuItems::WindowMenu()->menu()->actions();
  for (qsizetype i = 5; i < actions.size(); ++i)
    out << actions[i]->text();
  return out;
}

// Records what the application asks of the pool windows.
class RecordingWindows : public DocumentWindows {
public:
  QStringList calls;
  QString openFile;   // a pool that counts as open in a window
  int upperBound = 0; // entries of every opened pool
  QWidget window;     // stands for the window of an opened pool
  QWidget *openNewPool() override {
    calls << QStringLiteral("new");
    return nullptr;
  }
  QWidget *openPool(const QString &path) override {
    calls << QStringLiteral("open ") + path;
    return &window;
  }
  bool bringToFrontIfOpen(const QString &path) override {
    if (path != openFile)
      return false;
    calls << QStringLiteral("front ") + path;
    return true;
  }
  int entriesUpperBound(QWidget *) override { return upperBound; }
  void reassignIDs(QWidget *) override { calls << QStringLiteral("renumber"); }
};

// A fresh application object with its data folder in a temporary XDG data home; what it asks
// of the pool windows is recorded unless the fixture keeps the program's own main windows.
class Shell : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    savedHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    KestrovaGlobals::setSystemPrefs(nullptr);
    RecentFilesMgr::Clear();
    _InitFileTypes();
    app = new AppClass;
    if (recordWindows) {
      auto recorder = std::make_unique<RecordingWindows>();
      windows = recorder.get();
      app->setDocuments(std::move(recorder));
    }
    _ApplicationAddMenuHandlers();
  }
  void TearDown() override {
    closeAllWindows();
    RecentFilesMgr::Clear();
    MenuRouter::clearMenuHandlers();
    delete app;
    KestrovaGlobals::setSystemPrefs(nullptr);
    qputenv("XDG_DATA_HOME", savedHome);
  }
  static void closeAllWindows() {
    QApplication::closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Menu::instance().refresh();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QString poolFile(const QString &name) {
    const QString path = home.filePath(name);
    touch(path);
    return path;
  }

  QTemporaryDir home;
  QByteArray savedHome;
  bool recordWindows = true;
  AppClass *app = nullptr;
  RecordingWindows *windows = nullptr;
};

// The application object with the program's own main windows, on generated pools; questions
// get scripted answers, and the windows close at the end without asking to save.
class ShellWithMainWindows : public Shell {
protected:
  ShellWithMainWindows() { recordWindows = false; }
  void TearDown() override {
    for (MainWindow *window : MainWindow::windows())
      window->document().SetSaved(true);
    Shell::TearDown();
  }
  QString pool(const QString &name) {
    const QString path = home.filePath(name);
    PoolSpec spec;
    spec.entries = 6;
    spec.dontCountShare = 0; // no repair question
    return PoolGenerator::WriteDocumentFile(PoolGenerator(spec.seed).Generate(spec), path) ? path : QString();
  }
  // A pool cut short at a record's end, well before the records its arrays state: it opens after
  // a notice that says so.
  QString damagedPool(const QString &name) {
    const QString path = pool(name);
    QFile cut(path);
    if (path.isEmpty() || !cut.open(QIODevice::ReadWrite))
      return {};
    const QByteArray whole = cut.readAll();
    const qsizetype end = whole.indexOf('\r', whole.size() * 2 / 3);
    return end > 0 && cut.resize(end + 1) ? path : QString();
  }
  static int shownWindows() {
    int shown = 0;
    for (MainWindow *window : MainWindow::windows())
      if (!window->isClosed() && window->isVisible())
        ++shown;
    return shown;
  }

  // Starts the program with no file, and while its first wizard is up a later start hands the
  // files over, as the running side takes every hand-over; then the wizard is cancelled. 7 once
  // the files have been opened, else the code the program ended with.
  int handOverDuringTheFirstWizard(const QStringList &files) {
    // The hand-over waits no longer than the case: a program that ended without it leaves it
    // unrun.
    QObject handOver;
    const auto watch = ModalDriver::whenModalShows<wWizard>([this, &handOver, files](wWizard &wizard) {
      WhenFree::call(&handOver, {}, [this, &handOver, files] {
        app->Event_FilesHandedOver(files);
        // A turn later, once anything the opening left to go on has gone on.
        QTimer::singleShot(0, &handOver, [] { QCoreApplication::exit(7); });
      });
      wizard.bCancel()->click();
    });
    _RaiseLaunchEvents({});
    return runTheProgram();
  }

  // Runs the program's own event loop until the program ends, or with 1 once the bound has
  // passed. Whatever ends it is the case's own: an end left to a later turn (a timer on the
  // application object) would end a later case's loop, or make its next dialog return at once.
  static int runTheProgram() {
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    bound.start(TestWait::kHangBound);
    return QApplication::exec();
  }

  ScriptedFeedback feedback;
};

} // namespace

using StartUp = Shell;

TEST_F(StartUp, AFileArgumentOpensItAndCreatesThePreferences) {
  const QString pool = poolFile(QStringLiteral("Office.kvl"));
  _RaiseLaunchEvents({pool});
  EXPECT_EQ(windows->calls, QStringList{QStringLiteral("open ") + pool});
  EXPECT_TRUE(QFileInfo(AppFolders::prefsFile()).isFile());
  EXPECT_TRUE(QFileInfo(home.path() + QStringLiteral("/Kestrova 2015")).isDir());
}

TEST_F(StartUp, WithoutArgumentsTheLastPoolIsReopenedOnlyWhenItIsStillAFile) {
  struct Case {
    const char *what;
    int kind; // 0 none stored, 1 existing file, 2 vanished file, 3 folder
  };
  for (const Case c :
       {Case{"first run", 0}, Case{"existing file", 1}, Case{"vanished file", 2}, Case{"a folder", 3}}) {
    windows->calls.clear();
    KestrovaGlobals::setSystemPrefs(nullptr);
    QDir(AppFolders::dataFolder()).removeRecursively();
    QString last;
    if (c.kind == 1)
      last = poolFile(QStringLiteral("Last.kvl"));
    if (c.kind == 2)
      last = home.filePath(QStringLiteral("Gone.kvl"));
    if (c.kind == 3)
      last = home.path();
    if (c.kind != 0) {
      ASSERT_TRUE(AppFolders::ensureDataFolder());
      QFile prefs(AppFolders::prefsFile());
      ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
      prefs.write(("Last File Opened 2015\t" + last + "\n").toUtf8());
    }
    _RaiseLaunchEvents({});
    const QStringList wanted =
        c.kind == 1 ? QStringList{QStringLiteral("open ") + last} : QStringList{QStringLiteral("new")};
    EXPECT_EQ(windows->calls, wanted) << c.what;
  }
}

TEST_F(StartUp, ThePreferencesStoreIsOpenedOnceSoValuesSetSinceAreKept) {
  const QString pool = poolFile(QStringLiteral("A.kvl"));
  app->Event_OpenDocument(pool);
  FileClass *store = KestrovaGlobals::SystemPrefs();
  ASSERT_NE(store, nullptr);
  store->SetFolderItem(QStringLiteral("Mac OpenSave Folder"), home.path());
  app->Event_OpenDocument(pool);
  EXPECT_EQ(KestrovaGlobals::SystemPrefs(), store);
  EXPECT_EQ(
      KestrovaGlobals::SystemPrefs()->GetFolderItemNil(QStringLiteral("Mac OpenSave Folder"), QString()),
      home.path());
}

TEST_F(StartUp, AnUnusableDataFolderIsReportedAndANewPoolStillStarts) {
  const QString blocker = poolFile(QStringLiteral("not-a-folder"));
  qputenv("XDG_DATA_HOME", blocker.toLocal8Bit());
  ScriptedFeedback feedback;
  app->Event_NewDocument();
  EXPECT_EQ(feedback.notices, QStringList{QStringLiteral("ERROR: Problem in OpenApp function.")});
  EXPECT_EQ(windows->calls, QStringList{QStringLiteral("new")});
  ASSERT_NE(KestrovaGlobals::SystemPrefs(), nullptr);
}

using OpenCommands = Shell;

TEST_F(OpenCommands, OpenDialogStartsInTheDefaultFolderAndRemembersTheLastOne) {
  app->Event_Open();
  app->Event_OpenDocument(poolFile(QStringLiteral("seed.kvl"))); // opens the store
  QDir(home.path()).mkpath(QStringLiteral("pools"));
  const QString pool = poolFile(QStringLiteral("pools/Office.kvl"));
  QStringList asked;
  QString answer;
  app->setFileChooser([&](const QString &title, const QString &dir, const QString &filter) {
    asked << title + QLatin1Char('|') + dir + QLatin1Char('|') + filter;
    return answer;
  });
  app->MenuAction_FileOpen(); // cancelled
  const QString documents = KestrovaGlobals::DefaultFileDirectory();
  answer = pool;
  app->MenuAction_FileOpen();
  answer.clear();
  app->MenuAction_FileOpenPrevVers();
  ASSERT_EQ(asked.size(), 3);
  EXPECT_EQ(asked[0],
            QStringLiteral("Select a File to Open|") + documents + QStringLiteral("|2011 Document"));
  EXPECT_EQ(asked[2],
            QStringLiteral("Select an Kestrova file|") + home.filePath(QStringLiteral("pools")) +
                QStringLiteral(
                    "|2011 Document;2009 Document;2008 Document;2007 Document;2006 Document;2005 Document"));
  EXPECT_EQ(windows->calls.last(), QStringLiteral("open ") + pool);
}

// A home without a Documents folder: the open dialog starts in the home folder itself, with no
// name typed in that would keep its Open button disabled.
TEST_F(OpenCommands, TheOpenDialogStartsInAFolderThatExists) {
  QTemporaryDir bareHome;
  ASSERT_TRUE(bareHome.isValid());
  const QByteArray savedUserHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", bareHome.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", bareHome.filePath(QStringLiteral(".config")).toLocal8Bit());
  app->Event_Open();
  QString shownFolder, typed = QStringLiteral("(no name field)");
  const auto watch = ModalDriver::whenModalShows<QFileDialog>([&](QFileDialog &dialog) {
    shownFolder = dialog.directory().absolutePath();
    if (auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
      typed = name->text();
    dialog.reject();
  });
  app->MenuAction_FileOpen();
  qputenv("HOME", savedUserHome);
  qputenv("XDG_CONFIG_HOME", savedConfig);
  EXPECT_EQ(shownFolder, bareHome.path());
  EXPECT_EQ(typed, QString());
}

using StartUpInMainWindows = ShellWithMainWindows;

// With every menu in a window, a program left without one could not be quit: cancelling the
// wizard of the first start ends it.
TEST_F(StartUpInMainWindows, CancellingTheFirstWizardEndsTheProgram) {
  const auto watch = ModalDriver::whenModalShows<wWizard>([](wWizard &wizard) { wizard.bCancel()->click(); });
  _RaiseLaunchEvents({});
  ASSERT_EQ(shownWindows(), 0);
  // Its end comes with the first turn of the event loop; only a program left running meets
  // the bound.
  EXPECT_EQ(runTheProgram(), 0) << "the program ran on without a window";
}

// A pool a later start hands over while the first wizard is up waits on the one hook, as the
// running side takes every hand-over; cancelling the wizard then opens it instead of ending the
// program under it.
TEST_F(StartUpInMainWindows, APoolHandedOverDuringTheFirstWizardOpensOnceItIsCancelled) {
  const QString office = pool(QStringLiteral("Office.kvl"));
  ASSERT_FALSE(office.isEmpty());
  EXPECT_EQ(handOverDuringTheFirstWizard({office}), 7)
      << "the program ended before the pool handed over opened";
  EXPECT_EQ(shownWindows(), 1);
}

// Files a later start hands over while the first wizard is up each open or say why: a damaged
// pool opens after its notice, alone or beside a whole pool handed over with it, and a file that
// is no pool says so while the pool after it opens. A notice's close, the only window up then,
// does not end the program before the pools' windows show.
struct HandedOver {
  const char *name;
  // Cut.kvl a damaged pool, Office.kvl a whole one, Other.kvl no pool at all.
  std::vector<const char *> files;
  std::vector<const char *> notices; // how each notice starts
  int windows;
};

class FilesHandedOver : public ShellWithMainWindows, public ::testing::WithParamInterface<HandedOver> {};

TEST_P(FilesHandedOver, DuringTheFirstWizardEachOpensOrSaysWhy) {
  const HandedOver &c = GetParam();
  QStringList files;
  for (const char *name : c.files) {
    const QLatin1String file(name);
    files << (file == QLatin1String("Other.kvl") ? poolFile(file)
              : file == QLatin1String("Cut.kvl") ? damagedPool(file)
                                                 : pool(file));
    ASSERT_FALSE(files.last().isEmpty());
  }
  GuiFeedback gui;
  const auto restore = qScopeGuard([previous = Feedback::install(&gui)] { Feedback::install(previous); });
  // Every box the opening shows is answered with its default button, as the user would.
  QStringList notices;
  QTimer answering;
  answering.setInterval(10);
  QObject::connect(&answering, &QTimer::timeout, [&] {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && box->isVisible()) {
      notices << box->text();
      ModalDriver::press(*box, Qt::Key_Return);
    }
  });
  answering.start();
  EXPECT_EQ(handOverDuringTheFirstWizard(files), 7)
      << "the program ended before the pools handed over opened";
  answering.stop();
  ASSERT_EQ(notices.size(), qsizetype(c.notices.size())) << notices.join(u'|').toStdString();
  for (qsizetype i = 0; i < notices.size(); ++i)
    EXPECT_TRUE(notices[i].startsWith(QLatin1String(c.notices[size_t(i)]))) << notices[i].toStdString();
  EXPECT_EQ(shownWindows(), c.windows);
}

const char *const kCutNotice = "The pool file \"Cut.kvl\" is incomplete";
const char *const kNoPoolNotice = "Other.kvl is not a compatible Kestrova File.";

INSTANTIATE_TEST_SUITE_P(
    OneByOne, FilesHandedOver,
    ::testing::Values(
        HandedOver{"ADamagedPool", {"Cut.kvl"}, {kCutNotice}, 1},
        HandedOver{"ADamagedPoolBesideAWholePool", {"Cut.kvl", "Office.kvl"}, {kCutNotice}, 2},
        HandedOver{"NoPoolBeforeAWholePool", {"Other.kvl", "Office.kvl"}, {kNoPoolNotice}, 1},
        HandedOver{"NoPoolBeforeADamagedPool", {"Other.kvl", "Cut.kvl"}, {kNoPoolNotice, kCutNotice}, 1}),
    [](const ::testing::TestParamInfo<HandedOver> &info) { return std::string(info.param.name); });

using OpenInMainWindows = ShellWithMainWindows;

TEST_F(OpenInMainWindows, OpeningAPoolThatIsOpenBringsItsWindowForward) {
  app->Event_Open();
  const QString office = pool(QStringLiteral("Office.kvl"));
  ASSERT_FALSE(office.isEmpty());
  app->Event_OpenDocument(office);
  ASSERT_EQ(shownWindows(), 1);
  app->setFileChooser([&](const QString &, const QString &, const QString &) { return office; });
  app->MenuAction_FileOpen();
  // The system asking again (the pool named twice on the command line) is no different.
  _RaiseLaunchEvents({office});
  EXPECT_EQ(shownWindows(), 1);
  EXPECT_EQ(RecentFilesMgr::files(), QStringList{office});
}

// An open-document request for a damaged pool that the running program takes while no window
// is up: the pool's notice is the only window then, and its close must not end the program
// before the pool's window shows.
TEST_F(OpenInMainWindows, ADamagedPoolAskedForWithNoWindowUpShowsAfterItsNotice) {
  const QString cut = damagedPool(QStringLiteral("Cut.kvl"));
  ASSERT_FALSE(cut.isEmpty());
  GuiFeedback gui;
  const auto restore = qScopeGuard([previous = Feedback::install(&gui)] { Feedback::install(previous); });
  QString notice;
  const auto answer = ModalDriver::whenModalShows<QMessageBox>([&notice](QMessageBox &box) {
    notice = box.text();
    ModalDriver::press(box, Qt::Key_Return);
  });
  app->Event_Open();
  ASSERT_EQ(shownWindows(), 0);
  QObject opening;
  int shownOnceOpened = -1;
  QTimer::singleShot(0, &opening, [&] {
    app->Event_OpenDocument(cut);
    // A turn later, once whatever the opening left to go on has gone on.
    QTimer::singleShot(0, &opening, [&] {
      shownOnceOpened = shownWindows();
      QCoreApplication::exit(7);
    });
  });
  EXPECT_EQ(runTheProgram(), 7) << "the program ended before the pool opened";
  EXPECT_EQ(shownOnceOpened, 1) << "the pool's window was not up a turn after the opening";
  EXPECT_TRUE(notice.startsWith(QLatin1String(kCutNotice))) << notice.toStdString();
}

// The last pool's window closes while a dialog over no window (the About box) is up: the program
// ends when that dialog goes, not run on with no window, where it could not be quit.
namespace {
// Notes that the program was told to end (Quit, the platform's or the program's own).
class QuitSeen : public QObject {
public:
  QuitSeen() { qApp->installEventFilter(this); }
  bool seen = false;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == qApp && event->type() == QEvent::Quit)
      seen = true;
    return false;
  }
};
} // namespace

TEST_F(OpenInMainWindows, ADialogOverNoWindowThatOutlivesTheLastPoolEndsTheProgramWhenItGoes) {
  const WindowlessEnd ending(app);
  const QuitSeen quit;
  // The toolkit's own end at the last window's close comes to nothing in the program here (the box
  // outlives that window, and its going is no close): only the program's watch may end it.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  const auto restoreQuit = qScopeGuard([] { QGuiApplication::setQuitOnLastWindowClosed(true); });
  const QString office = pool(QStringLiteral("Office.kvl"));
  ASSERT_FALSE(office.isEmpty());
  app->Event_OpenDocument(office);
  ASSERT_EQ(shownWindows(), 1);
  QObject context;
  QTimer::singleShot(0, &context, [&] {
    // Shown as the About box is, modal in a loop of its own: the pool's window goes meanwhile, and
    // the box is then answered by its button (hidden, not closed).
    QDialog about;
    about.setWindowTitle(QStringLiteral("About Kestrova"));
    QTimer::singleShot(0, &about, [&] {
      MainWindow *last = MainWindow::windows().first();
      last->document().SetSaved(true);
      EXPECT_TRUE(last->close());
      about.reject();
    });
    about.exec();
    // Whatever the dialog's going set off has its turn first.
    QTimer::singleShot(0, &context, [&] {
      WhenFree::call(&context, {}, [&] {
        if (!quit.seen)
          QCoreApplication::exit(9);
      });
    });
  });
  EXPECT_EQ(runTheProgram(), 0) << "the program ran on with no window";
  EXPECT_TRUE(quit.seen);
}

// A later start hands a pool over while the last pool's save question is up (after a close, or a
// Quit): once the question is answered and that window has gone, the pool handed over opens, and
// the program runs on with it.
TEST_F(OpenInMainWindows, APoolHandedOverWhileTheLastPoolAsksOpensOnceTheQuestionIsAnswered) {
  const QString runtime = home.filePath(QStringLiteral("run"));
  ASSERT_TRUE(QDir().mkpath(runtime));
  ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner));
  const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
  const auto restoreRuntime = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", savedRuntime); });
  GuiFeedback gui;
  const auto restore = qScopeGuard([previous = Feedback::install(&gui)] { Feedback::install(previous); });
  const WindowlessEnd ending(app);
  const struct {
    const char *name;
    bool quit;
    const char *answer;
    bool anotherClosedFirst; // a pool closed while the last one's question was up, before the hand-over
  } cases[] = {{"close, Save", false, "Save", false},
               {"close, Don't Save", false, "Don't Save", false},
               {"Quit, Don't Save", true, "Don't Save", false},
               {"another pool closed first, then close, Don't Save", false, "Don't Save", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    SingleInstance running;
    QObject::connect(&running, &SingleInstance::filesRequested, app, &AppClass::Event_FilesHandedOver);
    ASSERT_EQ(running.start({}), SingleInstance::Role::First);
    const QString first = pool(QStringLiteral("First.kvl")), handed = pool(QStringLiteral("Handed.kvl"));
    ASSERT_FALSE(first.isEmpty() || handed.isEmpty());
    app->Event_OpenDocument(first);
    ASSERT_EQ(shownWindows(), 1);
    MainWindow *last = MainWindow::windows().first();
    last->document().appendEntry(std::make_shared<EntryClass>());
    QPointer<MainWindow> other;
    if (c.anotherClosedFirst) {
      const QString another = pool(QStringLiteral("Another.kvl"));
      app->Event_OpenDocument(another);
      for (MainWindow *window : MainWindow::windows())
        if (window->document().file() == another)
          other = window;
      ASSERT_TRUE(other);
    }

    QProcess later;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    later.setProcessEnvironment(env);
    ChildProcess::endWithTestProgram(later);
    QObject context;
    int handedOver = -1;
    // The later start runs while the question is up, and the question is answered once it has
    // handed its pool over and ended.
    const auto watch = ModalDriver::whenModalShows<QMessageBox>([&](QMessageBox &question) {
      // The other pool's window goes while the question is up, before the later start.
      if (other)
        other->close();
      QObject::connect(&later, &QProcess::finished, &context, [&, box = QPointer<QMessageBox>(&question)] {
        handedOver = later.exitCode();
        ASSERT_TRUE(box && box->isVisible());
        for (QAbstractButton *button : box->buttons())
          if (button->text() == QLatin1String(c.answer))
            QTest::mouseClick(button, Qt::LeftButton);
      });
      later.start(QStringLiteral(KESTROVA_PROGRAM), {handed});
    });
    // Once the pool handed over shows, the case ends.
    QTimer opened;
    QObject::connect(&opened, &QTimer::timeout, &context, [&] {
      for (MainWindow *window : MainWindow::windows())
        if (window->isVisible() && window->document().file() == handed)
          QCoreApplication::exit(7);
    });
    opened.start(10);
    QTimer::singleShot(0, &context, [&] {
      if (c.quit)
        Menu::instance().findItem(Cmd::FileQuit)->trigger();
      else
        last->close();
    });
    EXPECT_EQ(runTheProgram(), 7) << "the program ended before the pool handed over opened";
    EXPECT_EQ(handedOver, 0);
    EXPECT_EQ(shownWindows(), 1);
    EXPECT_TRUE(ChildProcess::endWithoutThreadSanitizerReport(later));
    closeAllWindows();
  }
}

TEST_F(OpenCommands, EarlierVersionsAreRenumberedOnlyWhenTheyHoldEntries) {
  const QString pool = poolFile(QStringLiteral("Old.kv9"));
  app->setFileChooser([&](const QString &, const QString &, const QString &) { return pool; });
  for (const int upperBound : {0, 3}) {
    windows->calls.clear();
    windows->upperBound = upperBound;
    app->MenuAction_FileOpenPrevVers();
    QStringList wanted{QStringLiteral("open ") + pool};
    if (upperBound > 0)
      wanted << QStringLiteral("renumber");
    EXPECT_EQ(windows->calls, wanted) << upperBound;
  }
}

TEST_F(OpenCommands, AboutAndDatabaseItems) {
  int abouts = 0;
  app->setAboutBox([&abouts] { ++abouts; });
  Menu::instance().findItem(QStringLiteral("AppleAbout"))->trigger();
  EXPECT_EQ(abouts, 1);
  QMenu *file = Menu::instance().menuNamed(QStringLiteral("FileMenu"));
  const qsizetype before = file->actions().size();
  app->ConstructDatabaseMenuItem();
  ASSERT_EQ(file->actions().size(), before + 1);
  QAction *added = file->actions().last();
  EXPECT_EQ(added->text(), QStringLiteral("Database..."));
  file->removeAction(added);
  delete added;
}

using RecentList = Shell;

TEST_F(RecentList, ChoosingAnItemOpensItsPoolOrBringsItsWindowForward) {
  const QString a = poolFile(QStringLiteral("a.kvl")), b = poolFile(QStringLiteral("b.kvl"));
  RecentFilesMgr::Add(a);
  RecentFilesMgr::Add(b);
  windows->openFile = b;
  RecentFilesMgr::Items()[0]->trigger(); // b: already open
  RecentFilesMgr::Items()[1]->trigger(); // a: opened, with the preferences store open first
  EXPECT_EQ(windows->calls, (QStringList{QStringLiteral("front ") + b, QStringLiteral("open ") + a}));
  EXPECT_NE(KestrovaGlobals::SystemPrefs(), nullptr);
}

TEST_F(RecentList, KeepsFifteenMostRecentFirstWithoutRepeats) {
  QStringList pools;
  for (int i = 0; i < 16; ++i) {
    pools << poolFile(QStringLiteral("p%1.kvl").arg(i));
    RecentFilesMgr::Add(pools.last());
  }
  ASSERT_EQ(RecentFilesMgr::Items().size(), 15);
  EXPECT_EQ(RecentFilesMgr::files().first(), pools[15]);
  EXPECT_EQ(RecentFilesMgr::files().last(), pools[1]);
  RecentFilesMgr::Add(pools[5]);
  EXPECT_EQ(RecentFilesMgr::files().first(), pools[5]);
  EXPECT_EQ(RecentFilesMgr::files().count(pools[5]), 1);
  // The submenu mirrors the list, then its separator and Clear Menu.
  const QList<QAction *> sub = MenuItems::FileOpenRecent()->menu()->actions();
  ASSERT_EQ(sub.size(), 17);
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(sub[i], RecentFilesMgr::Items()[i]);
  EXPECT_TRUE(sub[15]->isSeparator());
  EXPECT_EQ(sub[16]->objectName(), QStringLiteral("OpenRecentClearMenu"));
  EXPECT_EQ(sub[0]->text(), QStringLiteral("p5.kvl"));
}

TEST_F(RecentList, SurvivesQuitAndStartInOrderAndDropsVanishedFiles) {
  const QString a = poolFile(QStringLiteral("a.kvl")), b = poolFile(QStringLiteral("b.kvl")),
                c = poolFile(QStringLiteral("c.kvl"));
  for (const QString &p : {a, b, c})
    RecentFilesMgr::Add(p);
  QFile::remove(b);
  Menu::instance().refresh(); // the menus are shown: b's item removes itself
  EXPECT_EQ(RecentFilesMgr::files(), (QStringList{c, a}));
  ASSERT_TRUE(RecentFilesMgr::Save());
  RecentFilesMgr::Clear();
  EXPECT_TRUE(RecentFilesMgr::files().isEmpty());
  EXPECT_EQ(MenuItems::FileOpenRecent()->menu()->actions().size(), 2);
  RecentFilesMgr::Load();
  EXPECT_EQ(RecentFilesMgr::files(), (QStringList{c, a}));
  // A reference that is no absolute path is never resolved against the current folder.
  RecentFilesMgr::Clear();
  const QString cwd = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(home.path()));
  ASSERT_TRUE(RecentItemsFile::write(AppFolders::recentItemsFile(), {QStringLiteral("a.kvl"), c}));
  RecentFilesMgr::Load();
  QDir::setCurrent(cwd);
  EXPECT_EQ(RecentFilesMgr::files(), QStringList{c});
  // Clear Menu, then quit: an empty file.
  Menu::instance().findItem(QStringLiteral("OpenRecentClearMenu"))->trigger();
  app->Event_Close();
  EXPECT_EQ(QFileInfo(AppFolders::recentItemsFile()).size(), 0);
}

// A change of the list is enough for a vanished file's item to go: no menu is opened.
TEST_F(RecentList, DropsAVanishedFileWhenTheListChanges) {
  const QString a = poolFile(QStringLiteral("a.kvl")), b = poolFile(QStringLiteral("b.kvl")),
                c = poolFile(QStringLiteral("c.kvl"));
  RecentFilesMgr::Add(a);
  RecentFilesMgr::Add(b);
  QFile::remove(b);
  RecentFilesMgr::Add(c);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(RecentFilesMgr::files(), (QStringList{c, a}));
}

using WindowMenu = Shell;

namespace {
class TestWindow : public WindowMenuWindow {
public:
  explicit TestWindow(const QString &title) {
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
  }
  int opens = 0;

protected:
  void Open() override { ++opens; }
};
} // namespace

TEST_F(WindowMenu, ListsWindowsInOpeningOrderAndForgetsClosedOnes) {
  auto *a = new TestWindow(QStringLiteral("A"));
  auto *b = new TestWindow(QStringLiteral("B"));
  auto *c = new TestWindow(QStringLiteral("C"));
  for (TestWindow *w : {a, b, c})
    w->show();
  EXPECT_EQ(windowMenuTitles(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
  EXPECT_EQ(a->opens, 1);
  b->setWindowTitle(QStringLiteral("B2"));
  b->close(); // deleted later; the item must not keep a dangling pointer
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  c->hide(); // hidden, not closed: keeps its item
  Menu::instance().refresh();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(windowMenuTitles(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
  MenuItems::WindowMenu()->menu()->actions().last()->trigger();
  EXPECT_TRUE(c->isVisible());
}

// The items follow their windows' titles and closing without a menu being opened.
TEST_F(WindowMenu, FollowsRenamedAndClosedWindowsAtOnce) {
  auto *a = new TestWindow(QStringLiteral("A"));
  auto *b = new TestWindow(QStringLiteral("B"));
  for (TestWindow *w : {a, b})
    w->show();
  a->setWindowTitle(QStringLiteral("A2"));
  b->close();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(windowMenuTitles(), QStringList{QStringLiteral("A2")});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(WindowMenu, MinimizeAndZoomFollowTheWindowInFront) {
  struct Case {
    const char *what;
    bool fixedSize;
    bool zoom;
  };
  for (const Case c : {Case{"resizable", false, true}, Case{"fixed size", true, false}}) {
    TestWindow w(QStringLiteral("Front"));
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    if (c.fixedSize)
      w.setFixedSize(300, 200);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, TestWait::kHangBoundMs)) << c.what;
    Menu::instance().refresh();
    EXPECT_TRUE(MenuItems::WindowMinimize()->isEnabled()) << c.what;
    EXPECT_EQ(MenuItems::WindowZoom()->isEnabled(), c.zoom) << c.what;
    // The window carries the two commands out itself.
    MenuItems::WindowZoom()->setEnabled(true);
    MenuItems::WindowZoom()->trigger();
    EXPECT_TRUE(w.IsZoomed) << c.what;
    w.close();
  }
  Menu::instance().refresh();
  EXPECT_FALSE(MenuItems::WindowZoom()->isEnabled());
}

namespace {
// A document window that can save: it enables Save while in front and carries it out.
class SavingWindow : public WindowMenuWindow {
public:
  int saves = 0;

protected:
  void EnableMenuItems() override { MenuItems::find(QStringLiteral("FileSave"))->setEnabled(true); }
  bool onMenuCommand(const QString &itemName) override {
    if (itemName != QLatin1String("FileSave"))
      return false;
    ++saves;
    return true;
  }
};
} // namespace

// Coming to the front brings the window's own enabling into the shared menu bar, so its key
// answers without a menu having been opened.
TEST_F(WindowMenu, AShortcutReachesAnItemThatOnlyTheFrontWindowEnables) {
  MenuItems::find(QStringLiteral("FileSave"))->setEnabled(false); // as another window left it
  SavingWindow w;
  Menu::instance().installOn(w.menuBar());
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, TestWait::kHangBoundMs));
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(w.saves, 1);
  w.close();
}

TEST(WindowMenuManager, BestScreenHoldsTheTopEdgeAndMostOfTheWidth) {
  const QList<QRect> sideBySide = {QRect(0, 0, 1000, 800), QRect(1000, 0, 1000, 800)};
  const QList<QRect> stacked = {QRect(0, 0, 1000, 800), QRect(0, 800, 1000, 800)};
  struct Case {
    const char *what;
    QRect window;
    QList<QRect> screens;
    int screen;
  };
  const Case cases[] = {
      {"one screen", QRect(5000, 5000, 10, 10), {QRect(0, 0, 100, 100)}, 0},
      {"more on the right", QRect(900, 100, 400, 300), sideBySide, 1},
      {"more on the left", QRect(700, 100, 400, 300), sideBySide, 0},
      {"equal shares go to the higher index", QRect(800, 100, 400, 300), sideBySide, 1},
      {"top edge decides", QRect(100, 700, 400, 700), stacked, 0},
      {"top edge on the lower screen", QRect(100, 900, 400, 100), stacked, 1},
      {"above every screen", QRect(100, -500, 400, 100), sideBySide, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(WindowMenuManager::FindBestScreen(c.window, c.screens), c.screen) << c.what;
  EXPECT_EQ(WindowMenuManager::ZoomedBounds(QRect(0, 22, 1440, 878)), QRect(0, 44, 1440, 856));
}

TEST_F(WindowMenu, ZoomTogglesAndRestoresTheFormerBounds) {
  TestWindow w(QStringLiteral("Z"));
  w.setAttribute(Qt::WA_DeleteOnClose, false);
  w.setGeometry(50, 60, 300, 200);
  w.show();
  const QRect before = w.geometry();
  WindowMenuManager::Zoom(&w);
  EXPECT_TRUE(w.IsZoomed);
  EXPECT_EQ(w.OldWidth, before.width());
  w.move(10, 10);
  WindowMenuManager::Zoom(&w);
  EXPECT_FALSE(w.IsZoomed);
  EXPECT_EQ(w.geometry(), before);
  w.close();
}

TEST(Toolbars, ItemsNamesCaptionsAndIcons) {
  MainToolbar main;
  const QList<QAction *> items = main.actions();
  ASSERT_EQ(items.size(), 15);
  const QStringList names = {"tbNew",      "tbOpen",    "tbSave",    "ToolItem2", "tbBrackets",
                             "tbReports",  "tbManager", "ToolItem3", "tbTeams",   "tbWebForm",
                             "tbDatabase", "ToolItem7", "tbPrint",   "tbPrefs",   "tbFTP"};
  const QStringList captions = {"New",     "Open...",  "Save",     "Untitled",    "Brackets",
                                "Reports", "Manager",  "Untitled", "Teams",       "Web Form",
                                "Import",  "Untitled", "Print",    "Preferences", "FTP"};
  int separators = 0;
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(items[i]->objectName(), names[i]);
    EXPECT_EQ(items[i]->text(), captions[i]);
    EXPECT_TRUE(items[i]->isEnabled());
    EXPECT_TRUE(items[i]->property("helpTag").toString().isEmpty());
    if (items[i]->isSeparator())
      ++separators;
    else
      EXPECT_FALSE(items[i]->icon().isNull()) << names[i].toStdString();
  }
  EXPECT_EQ(separators, 3);
  EXPECT_EQ(main.item(2), main.tbSave);
  EXPECT_EQ(main.item(15), nullptr);

  PrefsToolbar prefs;
  const QStringList prefNames = {"tbTeams",   "tbScoring",  "tbAppearance", "tbFieldNames", "tbPayouts",
                                 "tbReports", "tbPrinting", "tbEmail",      "tbInternet"};
  ASSERT_EQ(prefs.actions().size(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(prefs.item(i)->objectName(), prefNames[i]);
    EXPECT_FALSE(prefs.item(i)->icon().isNull());
  }
  // Shared pictures: one kept object behind both toolbars' Teams buttons.
  EXPECT_EQ(main.tbTeams->icon().cacheKey() != 0, true);
}

using Screenshot = ShellWithMainWindows;

TEST_F(Screenshot, APoolWindowShowsTheMenusAndToolbar) {
  const QString office = pool(QStringLiteral("Office.kvl"));
  ASSERT_FALSE(office.isEmpty());
  auto *opened = qobject_cast<MainWindow *>(app->documents().openPool(office));
  ASSERT_NE(opened, nullptr);
  MainWindow &window = *opened;
  ASSERT_TRUE(QGuiApplication::platformName() == QLatin1String("offscreen") ||
              QTest::qWaitForWindowExposed(&window, TestWait::kHangBoundMs));
  ASSERT_EQ(window.menuBar()->actions().size(), 8);
  QMenu *file = Menu::instance().menuNamed(QStringLiteral("FileMenu"));
  file->popup(window.mapToGlobal(QPoint(0, window.menuBar()->height())));
  QCoreApplication::processEvents();
  // The window and the open File menu side by side, for a person to look at.
  const QPixmap frame = window.grab();
  const QPixmap menu = file->grab();
  QPixmap sheet(frame.width() + menu.width() + 10, qMax(frame.height() + 140, menu.height()));
  sheet.fill(Qt::white);
  {
    QPainter p(&sheet);
    p.drawPixmap(0, 0, frame);
    p.drawPixmap(frame.width() + 10, 0, menu);
    // The desktop icon under the frame.
    QSvgRenderer icon(QStringLiteral(KESTROVA_SOURCE_DIR "/src/app/desktop/org.kestrova.Kestrova.svg"));
    EXPECT_TRUE(icon.isValid());
    icon.render(&p, QRectF(10, frame.height() + 10, 128, 128));
  }
  const QString path = TestPaths::outputDir() + QStringLiteral("/app-shell.png");
  EXPECT_TRUE(sheet.save(path));
  file->hide();
  window.document().SetSaved(true);
  window.close();
}

TEST(Program, StartsWithAPoolFileAndShowsItsMenusAndToolbar) {
  QTemporaryDir home;
  const QString pool = home.filePath(QStringLiteral("Office.kvl"));
  PoolSpec spec;
  spec.entries = 20;
  spec.dontCountShare = 0; // no repair question over the window
  ASSERT_TRUE(PoolGenerator::WriteDocumentFile(PoolGenerator(spec.seed).Generate(spec), pool));
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
  // Under xvfb-run the program shows on the virtual display; elsewhere offscreen.
  const bool display = !env.value(QStringLiteral("DISPLAY")).isEmpty();
  if (display)
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  program.setProcessEnvironment(env);
  ChildProcess::endWithTestProgram(program);
  program.start(QStringLiteral(KESTROVA_PROGRAM), {pool});
  ASSERT_TRUE(program.waitForStarted(int(TestWait::kHangBound.count())));
  // Up and reading its pool, its data folder made.
  const QString data = home.path() + QStringLiteral("/Kestrova 2015");
  EXPECT_TRUE(TestWait::untilWhileRunning(
      program, [&] { return QFileInfo(data).isDir(); }, "its data folder"));
  if (display) {
    // What the display shows: the pool's window with its menu bar and toolbar icons, looked at
    // until the window has painted. The basketball of the Teams button, orange, stands somewhere
    // in the toolbar.
    const QString shot = TestPaths::outputDir() + QStringLiteral("/program-on-display.png");
    QString grabFailure;
    QElapsedTimer sinceGrab;
    const auto toolbarShown = [&] {
      if (sinceGrab.isValid() && sinceGrab.elapsed() < 250)
        return false;
      sinceGrab.start();
      QFile::remove(shot);
      QProcess grab;
      grab.setProcessEnvironment(env);
      grab.start(QStringLiteral(KESTROVA_SCREEN_GRAB), {shot});
      const QImage image = grab.waitForFinished(int(TestWait::kHangBound.count())) && grab.exitCode() == 0
                               ? QImage(shot)
                               : QImage();
      if (image.isNull()) {
        grabFailure = QStringLiteral("no picture of the display: ") +
                      QString::fromLocal8Bit(grab.readAllStandardError());
        return true;
      }
      int orange = 0;
      for (int y = 0; y < qMin(image.height(), 160); ++y)
        for (int x = 0; x < qMin(image.width(), 1000); ++x) {
          const QColor c = image.pixelColor(x, y);
          if (c.red() > 200 && c.green() > 80 && c.green() < 170 && c.blue() < 80)
            ++orange;
        }
      return orange > 20;
    };
    EXPECT_TRUE(
        TestWait::untilWhileRunning(program, toolbarShown, "the toolbar's Teams button on the display"));
    EXPECT_TRUE(grabFailure.isEmpty()) << grabFailure.toStdString();
  }
  EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
  EXPECT_TRUE(ChildProcess::endWithoutThreadSanitizerReport(program));
}
