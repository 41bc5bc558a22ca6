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
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <QtGui/private/qwindow_p.h>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>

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
    if (type == XCB_KEY_RELEASE)
      ++keysReleased;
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
  int keysReleased = 0;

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

// Types the keys in one go, with no wait between them, as a person types who knows the answers
// before the questions: the step returns once the program has read every one and acted on it.
::testing::AssertionResult keysInOneGo(const QStringList &names) {
  Released released;
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"),
                QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")} + names);
  if (!xdotool.waitForFinished(TestWait::kHangBoundMs) || xdotool.exitCode() != 0)
    return ::testing::AssertionFailure() << "xdotool key " << names.join(u' ').toStdString()
                                         << " failed: " << xdotool.readAllStandardError().toStdString();
  if (const auto read =
          TestWait::until([&] { return released.keysReleased >= names.size(); }, "the keys on the X server");
      !read)
    return read;
  return programCaughtUp();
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

// The windows that held the keys, in turn, as the program hears of each from the window system.
class KeysLog {
public:
  KeysLog()
      : watch_(QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp,
                                [this](QWindow *window) { held << window; })) {}
  ~KeysLog() { QObject::disconnect(watch_); }
  KeysLog(const KeysLog &) = delete;
  KeysLog &operator=(const KeysLog &) = delete;

  QList<QPointer<QWindow>> held;

  // The windows that held them, by their titles, for a failure to say what it saw.
  std::string said() const {
    std::string names;
    for (const QPointer<QWindow> &window : held)
      names += (names.empty() ? "" : ", ") +
               (window ? "'" + window->title().toStdString() + "'" : std::string("none or a window gone"));
    return names.empty() ? std::string("none") : names;
  }

private:
  const QMetaObject::Connection watch_;
};

// A way a person answers a question: a click on its Don't Save, or keys typed once a click on its
// text has made it the active window.
struct Way {
  const char *name;
  QList<const char *> keys;
};

const Way kWays[] = {{"a click on Don't Save", {}},
                     {"Escape", {"Escape"}},
                     {"Return", {"Return"}},
                     {"Tab and Space", {"Tab", "space"}}};

// Answers the question the way given, as a person does; `pressed` is the button the answer is.
::testing::AssertionResult answer(const QPointer<QMessageBox> &question, const Way &way, QString &pressed) {
  if (way.keys.isEmpty()) {
    pressed = QStringLiteral("Don't Save");
    return clickAt(centreOf(*button(*question, pressed)));
  }
  const auto *text = question->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
  if (!text)
    return ::testing::AssertionFailure() << "the question shows no text";
  if (const auto clicked = clickAt(centreOf(*text)); !clicked)
    return clicked;
  if (const auto active =
          TestWait::until([&] { return QGuiApplication::focusWindow() == question->windowHandle(); },
                          "the keys on the question clicked");
      !active)
    return active;
  for (const char *typed : way.keys) {
    if (!question || !question->isVisible())
      return ::testing::AssertionFailure() << "the question went before " << typed;
    const QWidget *focused = question->focusWidget();
    if (std::strcmp(typed, "Escape") == 0)
      pressed = question->escapeButton() ? question->escapeButton()->text() : QString();
    else if (std::strcmp(typed, "Return") == 0)
      pressed = question->defaultButton() ? question->defaultButton()->text() : QString();
    else if (const auto *focusedButton = qobject_cast<const QAbstractButton *>(focused))
      pressed = focusedButton->text();
    if (const auto typedThere = key(typed); !typedThere)
      return typedThere;
    if (std::strcmp(typed, "Tab") == 0 && (!question || question->focusWidget() == focused))
      return ::testing::AssertionFailure() << "Tab moved nothing in the question";
  }
  return ::testing::AssertionSuccess();
}

// Sets the questions apart on the screen, each in a quarter of its own, and waits for the window
// manager to have moved them: each stands wholly on top there, its text and its buttons.
::testing::AssertionResult placeApart(const QList<QPointer<QMessageBox>> &questions) {
  // The program knows their frames, which a move places.
  if (const auto framed = windowManagerCaughtUp(); !framed)
    return framed;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (qsizetype i = 0; i < questions.size(); ++i)
    questions[i]->move(screen.topLeft() + QPoint(20, 20) +
                       QPoint(int(i % 2) * screen.width() / 2, int(i / 2) * screen.height() / 2));
  if (const auto moved = windowManagerCaughtUp(); !moved)
    return moved;
  for (qsizetype i = 0; i < questions.size(); ++i) {
    QList<const QWidget *> parts{questions[i]->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))};
    for (const QAbstractButton *b : questions[i]->buttons())
      parts << b;
    for (const QWidget *part : std::as_const(parts)) {
      const QWindow *there = part ? QGuiApplication::topLevelAt(centreOf(*part)) : nullptr;
      if (!part || there != questions[i]->windowHandle())
        return ::testing::AssertionFailure()
               << "question " << i << " is not on top at its "
               << (part ? part->metaObject()->className() : "text") << ": "
               << (there ? there->title().toStdString() : std::string("no window of the program")) << " is";
    }
  }
  return ::testing::AssertionSuccess();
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

  // Closes the pools one after another, each once the one before has asked: their questions, in
  // the order asked.
  static QList<QPointer<QMessageBox>> closeAsking(const QList<QPointer<MainWindow>> &pools) {
    QList<QPointer<QMessageBox>> questions;
    for (const QPointer<MainWindow> &pool : pools) {
      MenuRouter::closeWindow(*pool);
      questions << questionOf(*pool);
    }
    return questions;
  }

  // A pool with no change, whose window the dialog is opened from.
  QPointer<MainWindow> unchangedPool(const QPoint &at) {
    QPointer<MainWindow> pool = changedPool(QStringLiteral("Other"), at);
    if (pool)
      pool->document().SetSaved(true);
    return pool;
  }

  // The keys are on the dialog, and the window manager has done all the program asked of it:
  // whatever a dialog that shows or a box that goes sets off has settled.
  static ::testing::AssertionResult keysOn(const QDialog &dialog) {
    if (const auto held =
            TestWait::until([&] { return QGuiApplication::focusWindow() == dialog.windowHandle(); },
                            "the keys on the dialog");
        !held)
      return held;
    if (const auto caughtUp = windowManagerCaughtUp(); !caughtUp)
      return caughtUp;
    const QWindow *holder = QGuiApplication::focusWindow();
    if (holder != dialog.windowHandle())
      return ::testing::AssertionFailure()
             << "the keys went on to "
             << (holder ? "'" + holder->title().toStdString() + "'" : std::string("none"));
    return ::testing::AssertionSuccess();
  }

  // Runs the steps with the dialog up, in its loop, once it holds the keys, and answers it after
  // them.
  void withDialogUp(MainWindow &other, const std::function<void(QDialog &dialog)> &steps) {
    bool ran = false;
    const auto watch = ModalDriver::whenModalShows<QDialog>([&](QDialog &dialog) {
      ran = true;
      ASSERT_TRUE(keysOn(dialog));
      steps(dialog);
      dialog.reject();
    });
    GetParam().open(other);
    EXPECT_TRUE(ran) << GetParam().name << " never showed";
  }

  // The toolkit refuses input to a window exactly when the program hands the window's keys on to
  // another: one rule for both. The window they are handed on to takes them itself.
  static void expectOneRule() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->windowHandle()) {
        const QWidget *blocker = FocusReturn::blockerOf(*w);
        EXPECT_EQ(refused(*w), blocker != nullptr)
            << w->metaObject()->className() << " '" << w->windowTitle().toStdString() << "'";
        if (blocker) {
          EXPECT_FALSE(refused(*blocker))
              << "the keys of " << w->metaObject()->className() << " '" << w->windowTitle().toStdString()
              << "' are handed to " << blocker->metaObject()->className() << " '"
              << blocker->windowTitle().toStdString() << "', which the toolkit refuses them too";
        }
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
      // The keys given back as the question before went have reached the dialog.
      ASSERT_TRUE(keysOn(dialog));
      const KeysLog keys;
      const QList<QPointer<QWindow>> &focused = keys.held;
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
          << "the keys went to the dialog while the question was up: " << keys.said();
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
    // The program knows the frames, which a move places.
    ASSERT_TRUE(windowManagerCaughtUp());
    // Each over a part of the dialog of its own, the one asked first below, so that whatever the
    // dialog's size each would be beneath the dialog if the window manager stacked it there.
    const QRect over = dialog.frameGeometry();
    const QPoint forA = over.topLeft();
    const QPoint forB(over.left(), over.bottom() - asksB->frameGeometry().height());
    asksA->move(forA);
    asksB->move(forB);
    // The window manager has moved them once it has caught up with what the program asked: each
    // over the dialog, wherever its frame puts it to the pixel.
    ASSERT_TRUE(windowManagerCaughtUp());
    for (const QMessageBox *question : {asksA.data(), asksB.data()})
      ASSERT_TRUE(QRect(onTheServer(*question), question->frameGeometry().size()).intersects(over))
          << "the window manager put a question at " << TestWait::describe(onTheServer(*question))
          << ", off the dialog at " << TestWait::describe(over);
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

// Three and four pools' questions over the dialog, asked one after another: each takes its own
// clicks and keys whatever their number, the one asked first as well, in whatever order they are
// answered (the one asked last first, one in the middle first, the one asked first first by each
// way), and the dialog takes none while one is up.
TEST_P(QuestionsOverDialogsTest, EveryQuestionTakesItsOwnInputWhateverTheirNumberAndOrder) {
  const struct {
    int questions;
    QList<int> order; // the order they are answered in, 0 the question asked first
  } rounds[] = {{3, {2, 0, 1}},    {4, {1, 3, 0, 2}}, {3, {0, 1, 2}},
                {4, {0, 1, 2, 3}}, {3, {0, 1, 2}},    {4, {0, 1, 2, 3}}};
  QList<QList<QPointer<MainWindow>>> poolsOf;
  for (std::size_t r = 0; r < std::size(rounds); ++r) {
    poolsOf.append(QList<QPointer<MainWindow>>());
    for (int i = 0; i < rounds[r].questions; ++i) {
      poolsOf[r] << changedPool(QStringLiteral("R%1Q%2").arg(r).arg(i), QPoint(40 + 20 * i, 40 + 20 * i));
      ASSERT_TRUE(poolsOf[r].last());
    }
  }
  const QPointer<MainWindow> other = unchangedPool(QPoint(400, 500));
  ASSERT_TRUE(other);
  withDialogUp(*other, [&](QDialog &dialog) {
    for (std::size_t r = 0; r < std::size(rounds); ++r) {
      SCOPED_TRACE("round " + std::to_string(r) + ", " + std::to_string(rounds[r].questions) + " questions");
      const QList<QPointer<MainWindow>> &pools = poolsOf[r];
      const QList<QPointer<QMessageBox>> questions = closeAsking(pools);
      ASSERT_FALSE(questions.contains(nullptr)) << "a close asked nothing";
      ASSERT_TRUE(placeApart(questions));
      for (const QPointer<QMessageBox> &question : std::as_const(questions))
        EXPECT_EQ(XProperties::value(*question, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW),
                  std::optional<quint32>(quint32(dialog.winId())))
            << "a question is not tied to the dialog";
      for (qsizetype step = 0; step < rounds[r].order.size(); ++step) {
        const int which = rounds[r].order[step];
        const Way &way = kWays[(r + std::size_t(step)) % std::size(kWays)];
        SCOPED_TRACE("the question asked " + std::to_string(which) + "th of those asked, by " + way.name);
        for (const QPointer<QMessageBox> &question : std::as_const(questions))
          EXPECT_FALSE(question && refused(*question)) << "a question takes no input";
        EXPECT_TRUE(refused(dialog)) << "the dialog takes input under the questions";
        expectOneRule();
        QString pressed;
        const KeysLog keys;
        ASSERT_TRUE(answer(questions[which], way, pressed));
        ASSERT_FALSE(questions[which] && questions[which]->isVisible()) << "the question took nothing";
        ASSERT_TRUE(TestWait::until([&] { return !questions[which]; }, "the answered question's end"));
        EXPECT_EQ(pools[which] && pools[which]->isVisible(), pressed == QStringLiteral("Cancel"))
            << "answered " << pressed.toStdString();
        // Where the keys are left once it has gone, the window manager done with all it was
        // asked: on a question still up (the window manager may hand them to the dialog under it
        // first), or, the last one gone, on the dialog.
        ASSERT_TRUE(windowManagerCaughtUp());
        ASSERT_TRUE(windowManagerCaughtUp());
        const bool questionsLeft = step + 1 < rounds[r].order.size();
        const QWindow *holder = QGuiApplication::focusWindow();
        const bool onAQuestion = std::any_of(questions.begin(), questions.end(), [holder](const auto &q) {
          return q && q->isVisible() && q->windowHandle() == holder;
        });
        EXPECT_TRUE(questionsLeft ? onAQuestion : holder == dialog.windowHandle())
            << "the keys were left on "
            << (holder ? "'" + holder->title().toStdString() + "'" : std::string("none")) << "; they went to "
            << keys.said();
      }
      EXPECT_FALSE(refused(dialog)) << "the dialog takes no input with every question answered";
      expectOneRule();
      for (const QPointer<MainWindow> &pool : pools)
        if (pool) {
          pool->document().SetSaved(true);
          delete pool;
        }
    }
  });
}

// Two keys typed in one go while three questions stand over the dialog: the first answers the
// question that holds the keys, and the second, typed as that one goes, acts on a question still
// up, which takes the keys as it goes; it is never dropped on the dialog they stand over.
TEST_P(QuestionsOverDialogsTest, AKeyTypedAsAQuestionGoesActsOnTheNext) {
  const int asked[] = {2, 0}; // the question that holds the keys, 0 the one asked first
  QList<QList<QPointer<MainWindow>>> poolsOf;
  for (std::size_t r = 0; r < std::size(asked); ++r) {
    poolsOf.append(QList<QPointer<MainWindow>>());
    for (int i = 0; i < 3; ++i) {
      poolsOf[r] << changedPool(QStringLiteral("G%1Q%2").arg(r).arg(i), QPoint(40 + 20 * i, 40 + 20 * i));
      ASSERT_TRUE(poolsOf[r].last());
    }
  }
  const QPointer<MainWindow> other = unchangedPool(QPoint(400, 500));
  ASSERT_TRUE(other);
  withDialogUp(*other, [&](QDialog &dialog) {
    for (std::size_t r = 0; r < std::size(asked); ++r) {
      const int first = asked[r];
      SCOPED_TRACE("the keys on the question asked " + std::to_string(first) + "th");
      const QList<QPointer<MainWindow>> &pools = poolsOf[r];
      const QList<QPointer<QMessageBox>> questions = closeAsking(pools);
      ASSERT_FALSE(questions.contains(nullptr)) << "a close asked nothing";
      ASSERT_TRUE(placeApart(questions));
      const auto *text = questions[first]->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
      ASSERT_TRUE(text && clickAt(centreOf(*text)));
      ASSERT_TRUE(
          TestWait::until([&] { return QGuiApplication::focusWindow() == questions[first]->windowHandle(); },
                          "the keys on the question clicked"));
      ASSERT_TRUE(windowManagerCaughtUp());
      const KeysLog keys;
      // Escape is the first question's Cancel; Return the Save of the one that takes over.
      ASSERT_TRUE(keysInOneGo({QStringLiteral("Escape"), QStringLiteral("Return")}));
      ASSERT_TRUE(windowManagerCaughtUp());
      EXPECT_FALSE(questions[first]) << "Escape went nowhere";
      EXPECT_TRUE(pools[first] && pools[first]->isVisible()) << "Escape is the question's Cancel";
      QList<int> saved;
      for (int i = 0; i < 3; ++i)
        if (i != first && !questions[i]) {
          saved << i;
          EXPECT_FALSE(pools[i] && pools[i]->isVisible()) << "Return is the question's Save";
        }
      EXPECT_EQ(saved.size(), 1) << "Return, typed as the question went, acted on " << saved.size()
                                 << " questions; the keys went to " << keys.said();
      expectOneRule();
      for (const QPointer<QMessageBox> &question : questions)
        if (question)
          question->done(QDialog::Rejected);
      for (const QPointer<MainWindow> &pool : pools)
        if (pool) {
          pool->document().SetSaved(true);
          delete pool;
        }
      ASSERT_TRUE(keysOn(dialog));
    }
  });
}

// The program closes the dialog while questions stand over it: each question holds its own
// pool's window again, and takes its own keys.
TEST_P(QuestionsOverDialogsTest, QuestionsOverADialogThatGoesHoldTheirOwnPools) {
  const QList<QPointer<MainWindow>> pools{changedPool(QStringLiteral("A"), QPoint(60, 80)),
                                          changedPool(QStringLiteral("B"), QPoint(760, 80))};
  const QPointer<MainWindow> other = unchangedPool(QPoint(400, 500));
  ASSERT_TRUE(!pools.contains(nullptr) && other);
  withDialogUp(*other, [&](QDialog &dialog) {
    const QList<QPointer<QMessageBox>> questions = closeAsking(pools);
    ASSERT_FALSE(questions.contains(nullptr)) << "a close asked nothing";
    ASSERT_TRUE(placeApart(questions));
    dialog.hide();
    ASSERT_TRUE(windowManagerCaughtUp());
    for (qsizetype i = 0; i < pools.size(); ++i) {
      EXPECT_TRUE(refused(*pools[i])) << "a pool's window takes input while its question is up";
      EXPECT_EQ(FocusReturn::blockerOf(*pools[i]), questions[i].data())
          << "a pool's keys are handed elsewhere";
      EXPECT_FALSE(refused(*questions[i])) << "a question takes no input";
    }
    expectOneRule();
    for (const QPointer<QMessageBox> &question : questions) {
      QString pressed;
      ASSERT_TRUE(answer(question, kWays[1], pressed));
      EXPECT_FALSE(question && question->isVisible()) << "Escape went nowhere";
    }
    for (const QPointer<MainWindow> &pool : pools)
      EXPECT_TRUE(pool && pool->isVisible()) << "Escape is the questions' Cancel";
  });
}

// A second dialog the whole program waits on, opened over the first: the question comes over the
// one shown last, and takes its keys.
TEST_P(QuestionsOverDialogsTest, TheQuestionComesOverTheNewestDialog) {
  const QPointer<MainWindow> pool = changedPool(QStringLiteral("Pool"), QPoint(60, 80));
  const QPointer<MainWindow> other = unchangedPool(QPoint(400, 500));
  ASSERT_TRUE(pool && other);
  withDialogUp(*other, [&](QDialog &dialog) {
    QDialog newer(&dialog);
    newer.setWindowTitle(QStringLiteral("Newer"));
    newer.resize(400, 300);
    newer.setWindowModality(Qt::ApplicationModal);
    newer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&newer, TestWait::kHangBoundMs));
    MenuRouter::closeWindow(*pool);
    const QPointer<QMessageBox> question = questionOf(*pool);
    ASSERT_TRUE(question) << "the close asked nothing";
    EXPECT_EQ(XProperties::value(*question, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW),
              std::optional<quint32>(quint32(newer.winId())))
        << "the question is not tied to the dialog shown last";
    EXPECT_TRUE(refused(newer) && refused(dialog)) << "a dialog takes input under the question";
    EXPECT_FALSE(refused(*question)) << "the question takes no input";
    expectOneRule();
    QString pressed;
    ASSERT_TRUE(answer(question, kWays[1], pressed));
    EXPECT_FALSE(question && question->isVisible()) << "Escape went nowhere";
    newer.hide();
  });
}

INSTANTIATE_TEST_SUITE_P(Dialogs, QuestionsOverDialogsTest, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<Dialog> &info) {
                           return std::string(info.index == 0   ? "Wizard"
                                              : info.index == 1 ? "OpenDialog"
                                                                : "Preferences");
                         });

} // namespace
