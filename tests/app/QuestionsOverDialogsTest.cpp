// A close's question while a dialog the whole program waits on is up (File > New's wizard, the
// Open dialog, another pool's Preferences), on the X server under a real window manager (openbox)
// with keys and clicks typed through the X server as a person types them: each question stands
// over the dialog on the screen, takes its own keys, and takes its first click, whichever opened
// last; and the toolkit refuses input to the windows the program hands no keys to, and only those.
#include "MainWindowFixture.h"
#include "base/Feedback.h"
#include "common/WaitUntil.h"
#include "common/XProperties.h"
#include "model/EntryClass.h"
#include "settings/pool/wPrefsWin.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/ModalDriver.h"
#include "ui/window/FocusReturn.h"
#include "ui/window/MenuBars.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>
#include <QtGui/private/qwindow_p.h>
#include <qpa/qwindowsysteminterface.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include <xcb/xcb.h>

namespace {

// The window manager, for the program's windows on the test's display: it stacks a window over
// the one it is tied to, gives the keyboard to the window clicked or activated, and passes a click
// on a window without the keyboard on to it. Its own settings, not the user's.
class Openbox {
public:
  Openbox() {
    process_.setProgram(QStringLiteral("openbox"));
    process_.setArguments({QStringLiteral("--sm-disable"), QStringLiteral("--config-file"),
                           QStringLiteral(KESTROVA_OPENBOX_CONFIG), QStringLiteral("--startup"),
                           QStringLiteral("echo managing")});
    process_.start();
  }
  ~Openbox() {
    process_.terminate();
    process_.waitForFinished(TestWait::kHangBoundMs);
  }
  Openbox(const Openbox &) = delete;
  Openbox &operator=(const Openbox &) = delete;

  // It manages the display once it runs the command given for its start.
  ::testing::AssertionResult managing() {
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(TestWait::kHangBoundMs))
        return ::testing::AssertionFailure()
               << "openbox did not start: " << process_.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
  }

private:
  QProcess process_;
};

// Notes a key or button released on the X server as the program reads it: a key as a core event,
// a button as the X input extension tells it to the toolkit.
class Released : public QAbstractNativeEventFilter {
public:
  Released() : input_(inputExtension()) { QCoreApplication::instance()->installNativeEventFilter(this); }
  ~Released() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
  Released(const Released &) = delete;
  Released &operator=(const Released &) = delete;

  bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override {
    if (eventType != "xcb_generic_event_t")
      return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const auto type = event->response_type & 0x7f;
    constexpr quint16 kInputButtonRelease = 5; // XI_ButtonRelease
    if (type == XCB_KEY_RELEASE || type == XCB_BUTTON_RELEASE)
      arrived = true;
    if (type == XCB_GE_GENERIC) {
      const auto *generic = static_cast<const xcb_ge_generic_event_t *>(message);
      if (generic->extension == input_ && generic->event_type == kInputButtonRelease)
        arrived = true;
    }
    return false;
  }

  bool arrived = false;

private:
  static quint8 inputExtension() {
    const char name[] = "XInputExtension";
    xcb_query_extension_reply_t *reply = xcb_query_extension_reply(
        XProperties::connection(), xcb_query_extension(XProperties::connection(), sizeof name - 1, name),
        nullptr);
    const quint8 opcode = reply && reply->present ? reply->major_opcode : 0;
    std::free(reply);
    return opcode;
  }

  const quint8 input_;
};

xcb_window_t rootWindow() {
  return xcb_setup_roots_iterator(xcb_get_setup(XProperties::connection())).data->root;
}

// The program has handled what the window system queued, and a turn of its loop has gone by
// since: whatever it does on that input has been done.
::testing::AssertionResult programCaughtUp() {
  if (const auto handled = TestWait::until(
          [] { return QWindowSystemInterface::windowSystemEventsQueued() == 0; }, "its handling");
      !handled)
    return handled;
  bool turned = false;
  const auto turn = TestWait::nextTurn([&turned] { turned = true; });
  return TestWait::until([&turned] { return turned; }, "the turn after it");
}

// Lets the program read and act on what the window manager did with every request the program
// made so far (an activation, a raise): the window manager answers a request for a window's frame,
// made after them on the program's connection, once it has handled them, in the order it reads.
::testing::AssertionResult windowManagerCaughtUp() {
  xcb_connection_t *x = XProperties::connection();
  const xcb_window_t probe = xcb_generate_id(x);
  xcb_create_window(x, XCB_COPY_FROM_PARENT, probe, rootWindow(), 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_client_message_event_t request;
  std::memset(&request, 0, sizeof request);
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = probe;
  request.type = XProperties::atom("_NET_REQUEST_FRAME_EXTENTS");
  xcb_send_event(x, 0, rootWindow(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char *>(&request));
  xcb_flush(x);
  const xcb_atom_t extents = XProperties::atom("_NET_FRAME_EXTENTS");
  const auto answered =
      TestWait::until([&] { return XProperties::value(probe, extents, XCB_ATOM_CARDINAL).has_value(); },
                      "the window manager's answer");
  xcb_destroy_window(x, probe);
  xcb_flush(x);
  if (!answered)
    return answered;
  return programCaughtUp();
}

// Types or clicks through the X server with xdotool (XTest), as a person does: the window
// manager and the program route the input where they route a person's, and the step returns once
// the program has read it and acted on what it read.
::testing::AssertionResult typeOnTheServer(const QStringList &arguments) {
  Released released;
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), arguments);
  if (!xdotool.waitForFinished(TestWait::kHangBoundMs) || xdotool.exitCode() != 0)
    return ::testing::AssertionFailure() << "xdotool " << arguments.join(u' ').toStdString()
                                         << " failed: " << xdotool.readAllStandardError().toStdString();
  if (const auto read = TestWait::until([&] { return released.arrived; }, "the input on the X server"); !read)
    return read;
  return programCaughtUp();
}

::testing::AssertionResult key(const char *name) {
  return typeOnTheServer({QStringLiteral("key"), QString::fromLatin1(name)});
}

::testing::AssertionResult clickAt(const QPoint &at) {
  return typeOnTheServer({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                          QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

QAbstractButton *button(const QMessageBox &box, const QString &text) {
  for (QAbstractButton *b : box.buttons())
    if (b->text() == text)
      return b;
  return nullptr;
}

// Where the window's frame is on the X server: the window manager has moved it there.
QPoint onTheServer(const QWidget &window) {
  xcb_connection_t *x = XProperties::connection();
  xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
      x,
      xcb_translate_coordinates(x, xcb_window_t(window.winId()),
                                xcb_setup_roots_iterator(xcb_get_setup(x)).data->root, 0, 0),
      nullptr);
  const QPoint at = reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint();
  std::free(reply);
  // The frame's corner is as far from the window's as the toolkit has it.
  return at - (window.geometry().topLeft() - window.frameGeometry().topLeft());
}

QPoint centreOf(const QWidget &widget) {
  return widget.mapToGlobal(widget.rect().center());
}

// The toolkit drops every key and click made in the window.
bool refused(const QWidget &window) {
  return window.windowHandle() && QWindowPrivate::get(window.windowHandle())->blockedByModalWindow;
}

// A dialog the whole program waits on, shown the way the program shows it, in a loop of its own.
struct Dialog {
  const char *name;
  // Opens it; it returns once the dialog is answered. `other` is a pool with no change.
  std::function<void(MainWindow &other)> open;
};

const Dialog kDialogs[] = {
    {"File > New's wizard", [](MainWindow &) { MainWindow::openNew(); }},
    {"the Open dialog",
     [](MainWindow &) { QFileDialog::getOpenFileName(nullptr, QStringLiteral("Open"), QString()); }},
    {"another pool's Preferences", [](MainWindow &other) { wPrefsWin::open(other); }},
};

class QuestionsOverDialogsTest : public MainWindowFixture, public ::testing::WithParamInterface<Dialog> {
protected:
  static void SetUpTestSuite() {
    openbox_ = new Openbox;
    ASSERT_TRUE(openbox_->managing());
  }
  static void TearDownTestSuite() {
    delete openbox_;
    openbox_ = nullptr;
  }
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    previous_ = Feedback::install(&gui_);
  }
  void TearDown() override {
    Feedback::install(previous_);
    MainWindowFixture::TearDown();
  }

  // A pool with a change, in a window of its own on the screen.
  QPointer<MainWindow> changedPool(const QString &name, const QPoint &at) {
    const QString file = dir.filePath(name + QStringLiteral(".kvl"));
    if (!PoolFiles::writeEnciphered(file, PoolFiles::documentText(PoolFiles::generate(2))))
      return nullptr;
    QPointer<MainWindow> window = MainWindow::openFile(file);
    if (!window)
      return nullptr;
    window->move(at);
    window->show();
    if (!QTest::qWaitForWindowExposed(window, TestWait::kHangBoundMs))
      return nullptr;
    window->document().appendEntry(std::make_shared<EntryClass>());
    return window;
  }

  // The question the close of the pool asks, once it shows.
  static QPointer<QMessageBox> questionOf(MainWindow &pool) {
    const QString name = QFileInfo(pool.document().file()).fileName();
    QPointer<QMessageBox> found;
    TestWait::runUntil([&] {
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && box->text().contains(name))
          found = box;
      return found && found->windowHandle() && found->windowHandle()->isExposed();
    });
    return found;
  }

  // Runs the steps with the dialog up, in its loop, and answers it after them.
  void withDialogUp(MainWindow &other, const std::function<void(QDialog &dialog)> &steps) {
    bool ran = false;
    const auto watch = ModalDriver::whenModalShows<QDialog>([&](QDialog &dialog) {
      ran = true;
      steps(dialog);
      dialog.reject();
    });
    GetParam().open(other);
    EXPECT_TRUE(ran) << GetParam().name << " never showed";
  }

  // The toolkit refuses input to a window exactly when the program hands the window's keys on to
  // another: one rule for both.
  static void expectOneRule() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->windowHandle()) {
        EXPECT_EQ(refused(*w), FocusReturn::blockerOf(*w) != nullptr)
            << w->metaObject()->className() << " '" << w->windowTitle().toStdString() << "'";
      }
    }
  }

private:
  static inline Openbox *openbox_ = nullptr;
  GuiFeedback gui_;
  Feedback *previous_ = nullptr;
};

// The question a close raises over the dialog takes the keys typed while it is up: Escape is its
// Cancel, Return its Save.
TEST_P(QuestionsOverDialogsTest, TheQuestionTakesItsKeys) {
  const QPointer<MainWindow> pool = changedPool(QStringLiteral("Keys"), QPoint(100, 100));
  const QPointer<MainWindow> other = changedPool(QStringLiteral("Other"), QPoint(700, 100));
  ASSERT_TRUE(pool && other);
  other->document().SetSaved(true);
  withDialogUp(*other, [&](QDialog &dialog) {
    for (const char *typed : {"Escape", "Return"}) {
      SCOPED_TRACE(typed);
      QList<QPointer<QWindow>> focused;
      const QMetaObject::Connection watch =
          QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp,
                           [&focused](QWindow *window) { focused << window; });
      const auto unwatch = qScopeGuard([watch] { QObject::disconnect(watch); });
      MenuRouter::closeWindow(*pool);
      const QPointer<QMessageBox> question = questionOf(*pool);
      ASSERT_TRUE(question) << "the close asked nothing";
      ASSERT_TRUE(
          TestWait::until([&] { return focused.contains(question->windowHandle()); }, "the question's keys"));
      // What the activation sets off has run, and the window manager has done all the program
      // asked of it: the keys are where the program leaves them, and went nowhere else meanwhile.
      ASSERT_TRUE(windowManagerCaughtUp());
      ASSERT_TRUE(windowManagerCaughtUp());
      EXPECT_FALSE(focused.mid(focused.indexOf(question->windowHandle())).contains(dialog.windowHandle()))
          << "the keys went to the dialog while the question was up";
      expectOneRule();
      ASSERT_FALSE(FocusReturn::blockerOf(*question)) << "the keys are handed to the dialog";
      ASSERT_TRUE(key(typed));
      ASSERT_FALSE(question && question->isVisible()) << "the key went nowhere";
      EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_TRUE(!pool || !pool->isVisible()) << "Return is the question's Save";
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Keys.kvl"))).size() > 0);
  });
}

// Two pools' questions over the dialog, the second pool's asked first: both stand over the dialog
// on the screen, and each takes the first click on its button, the one asked first too.
TEST_P(QuestionsOverDialogsTest, EveryQuestionStandsOverTheDialogAndTakesItsFirstClick) {
  const QPointer<MainWindow> a = changedPool(QStringLiteral("A"), QPoint(60, 80));
  const QPointer<MainWindow> b = changedPool(QStringLiteral("B"), QPoint(760, 80));
  const QPointer<MainWindow> other = changedPool(QStringLiteral("Other"), QPoint(400, 500));
  ASSERT_TRUE(a && b && other);
  other->document().SetSaved(true);
  withDialogUp(*other, [&](QDialog &dialog) {
    MenuRouter::closeWindow(*b);
    const QPointer<QMessageBox> asksB = questionOf(*b);
    MenuRouter::closeWindow(*a);
    const QPointer<QMessageBox> asksA = questionOf(*a);
    ASSERT_TRUE(asksA && asksB);
    // Each over a part of the dialog of its own, the one asked first below, so that whatever the
    // dialog's size each would be beneath the dialog if the window manager stacked it there.
    const QRect over = dialog.frameGeometry();
    const QPoint forA = over.topLeft();
    const QPoint forB(over.left(), over.bottom() - asksB->frameGeometry().height());
    asksA->move(forA);
    asksB->move(forB);
    ASSERT_TRUE(TestWait::until([&] { return onTheServer(*asksA) == forA && onTheServer(*asksB) == forB; },
                                "the questions moved over the dialog"));
    ASSERT_FALSE(asksA->frameGeometry().intersects(asksB->frameGeometry())) << "the dialog is too small";
    for (QMessageBox *question : {asksA.data(), asksB.data()}) {
      EXPECT_EQ(XProperties::value(*question, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW),
                std::optional<quint32>(quint32(dialog.winId())))
          << "a question is not tied to the dialog";
      EXPECT_EQ(QGuiApplication::topLevelAt(centreOf(*button(*question, QStringLiteral("Don't Save")))),
                question->windowHandle())
          << "a question stands beneath the dialog";
      EXPECT_FALSE(refused(*question)) << "a question takes no clicks";
    }
    EXPECT_TRUE(refused(dialog)) << "the dialog takes input under the questions";
    expectOneRule();

    // The first click on B's question, which lost the keys to A's as that one came.
    ASSERT_TRUE(clickAt(centreOf(*button(*asksB, QStringLiteral("Don't Save")))));
    EXPECT_TRUE(!b || !b->isVisible()) << "the first click on the question asked first did nothing";
    ASSERT_TRUE(asksA);
    expectOneRule();
    ASSERT_TRUE(clickAt(centreOf(*button(*asksA, QStringLiteral("Don't Save")))));
    EXPECT_TRUE(!a || !a->isVisible()) << "the click on the question did nothing";
    EXPECT_TRUE(dialog.isVisible());
  });
}

INSTANTIATE_TEST_SUITE_P(Dialogs, QuestionsOverDialogsTest, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<Dialog> &info) {
                           return std::string(info.index == 0   ? "Wizard"
                                              : info.index == 1 ? "OpenDialog"
                                                                : "Preferences");
                         });

} // namespace
