// The title-bar X of a pool's window while a box or dialog blocks the window: the window manager's
// close, sent to the window through the X server as a window manager sends it, asks or refuses
// saying why, as Ctrl+W and Quit do, where the toolkit alone would drop it without a word.
#include "MainWindowFixture.h"
#include "app/TitleBarCloseFilter.h"
#include "base/Feedback.h"
#include "base/WorkUnderWay.h"
#include "common/WaitUntil.h"
#include "common/XProperties.h"
#include "ftp/pane/ProgressWin.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/ModalDriver.h"
#include "ui/window/WindowMenuWindow.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include <xcb/xcb.h>

namespace {

const char *const kQuestionUp =
    "The pool cannot be closed while its question is up: answer the question first.";

// A client of the X server of its own, as the window manager is.
class WindowManager {
public:
  WindowManager() : connection_(xcb_connect(nullptr, nullptr)) {
    protocols = atom("WM_PROTOCOLS");
    deleteWindow = atom("WM_DELETE_WINDOW");
  }
  ~WindowManager() { xcb_disconnect(connection_); }
  WindowManager(const WindowManager &) = delete;
  WindowManager &operator=(const WindowManager &) = delete;

  // The close a click on the title-bar X sends (ICCCM 4.2.8.1).
  void close(const QWidget &window) {
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window.winId());
    event.type = protocols;
    event.data.data32[0] = deleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection_);
  }

  xcb_atom_t protocols = XCB_ATOM_NONE;
  xcb_atom_t deleteWindow = XCB_ATOM_NONE;

private:
  xcb_atom_t atom(const char *name) {
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
  }

  xcb_connection_t *connection_;
};

// Notes the window manager's close of one window as the program reads it from the X server.
class CloseArrival : public QAbstractNativeEventFilter {
public:
  CloseArrival(const WindowManager &wm, const QWidget &window)
      : wm_(wm), window_(xcb_window_t(window.winId())) {
    qApp->installNativeEventFilter(this);
  }
  ~CloseArrival() override { qApp->removeNativeEventFilter(this); }
  CloseArrival(const CloseArrival &) = delete;
  CloseArrival &operator=(const CloseArrival &) = delete;

  bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
    const auto *event = static_cast<const xcb_client_message_event_t *>(message);
    if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
        event->window == window_ && event->type == wm_.protocols && event->data.data32[0] == wm_.deleteWindow)
      arrived = true;
    return false;
  }
  bool arrived = false;

private:
  const WindowManager &wm_;
  const xcb_window_t window_;
};

// Runs a step once the window manager's close has arrived, at the start of the next call the
// program queued on the application: before what the close queued there, or in its place.
class BeforeTheQueuedTurn : public QObject {
public:
  BeforeTheQueuedTurn(const bool &arrived, std::function<void()> step)
      : arrived_(arrived), step_(std::move(step)) {
    if (step_)
      qApp->installEventFilter(this);
  }
  BeforeTheQueuedTurn(const BeforeTheQueuedTurn &) = delete;
  BeforeTheQueuedTurn &operator=(const BeforeTheQueuedTurn &) = delete;

  bool ran = false;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (!ran && arrived_ && watched == qApp && event->type() == QEvent::MetaCall) {
      ran = true;
      step_();
    }
    return false;
  }

private:
  const bool &arrived_;
  std::function<void()> step_;
};

class TitleBarCloseTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    previous_ = Feedback::install(&gui_);
    pool = open(2);
    ASSERT_TRUE(pool);
    pool->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pool, TestWait::kHangBoundMs));
    pool->document().appendEntry(std::make_shared<EntryClass>());
    ASSERT_FALSE(pool->document().Saved());
  }
  void TearDown() override {
    Feedback::install(previous_);
    MainWindowFixture::TearDown();
  }

  // The title-bar X of the pool's window, and the turn after the program has read it, when what
  // the close set off has begun. `meanwhile` runs once the program has read the close, before
  // the turn the program queued for it.
  ::testing::AssertionResult closeFromTitleBar(const std::function<void()> &meanwhile = {}) {
    return closeFromTitleBar(*pool, meanwhile);
  }
  ::testing::AssertionResult closeFromTitleBar(const QWidget &window,
                                               const std::function<void()> &meanwhile = {}) {
    const CloseArrival arrival(wm_, window);
    const BeforeTheQueuedTurn before(arrival.arrived, meanwhile);
    wm_.close(window);
    if (!TestWait::runUntil([&] { return arrival.arrived; }))
      return ::testing::AssertionFailure() << "the window manager's close never reached the program";
    QObject context;
    bool turned = false;
    QMetaObject::invokeMethod(
        &context, [&turned] { turned = true; }, Qt::QueuedConnection);
    if (const auto turn = TestWait::until([&] { return turned; }, "the turn after the close"); !turn)
      return turn;
    // What the program queued as it read the close came before this turn.
    if (meanwhile && !before.ran)
      return ::testing::AssertionFailure() << "the program queued no turn for the close";
    return ::testing::AssertionSuccess();
  }

  QPointer<MainWindow> pool;
  const TitleBarCloseFilter filter;

private:
  WindowManager wm_;
  GuiFeedback gui_;
  Feedback *previous_ = nullptr;
};

// The pool's own save question is up: the X refuses saying why, the question stays, and its
// answer still decides.
TEST_F(TitleBarCloseTest, WhileItsSaveQuestionIsUpTheCloseSaysWhyAndTheQuestionAnswers) {
  bool stayed = false, answered = false;
  QString said;
  const auto watch = ModalDriver::whenModalShows<QMessageBox>([&](QMessageBox &question) {
    pool->statusBar()->clearMessage();
    EXPECT_TRUE(closeFromTitleBar());
    said = pool ? pool->statusBar()->currentMessage() : QStringLiteral("(gone)");
    stayed = question.isVisible() && pool && pool->isVisible();
    for (QAbstractButton *button : question.buttons())
      if (button->text() == QLatin1String("Don't Save"))
        button->click();
    answered = true;
  });
  pool->close();
  // The Don't Save closes the window as it is given.
  ASSERT_TRUE(TestWait::until([&] { return answered; }, "the question answered"));
  EXPECT_TRUE(!pool || !pool->isVisible()) << "the window stayed after its Don't Save";
  EXPECT_TRUE(stayed) << "the question or the window went with the title-bar close";
  EXPECT_EQ(said.toStdString(), kQuestionUp);
}

// A pool's window a box blocks that goes between the window manager's close and the turn the
// program acts on it in (Quit went on, the user answered another way) leaves that turn nothing to
// close, and nothing of the window to read.
TEST_F(TitleBarCloseTest, AWindowGoneBeforeTheCloseTurnIsLeftAlone) {
  auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Kestrova"),
                              QStringLiteral("The standings were updated."), QMessageBox::Ok, pool);
  box->open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box, TestWait::kHangBoundMs));
  EXPECT_TRUE(closeFromTitleBar([this] {
    pool->document().SetSaved(true);
    delete pool;
  }));
  EXPECT_FALSE(pool) << "the window was not deleted before the close's turn";
}

// The X of a window nothing blocks reaches it by the toolkit, and of one under a transfer's
// progress sheet (which holds the window, with its Abort) by the program: either way the close
// asks once, as Ctrl+W does, refuses nothing, and Cancel keeps the window.
TEST_F(TitleBarCloseTest, WithNothingOrAWorkSheetOverItTheCloseAsksOnce) {
  for (const bool sheetUp : {false, true}) {
    SCOPED_TRACE(sheetUp ? "a work sheet over the window" : "nothing over the window");
    QPointer<ProgressWin> sheet;
    const auto hide = qScopeGuard([&sheet] { delete sheet; });
    if (sheetUp) {
      sheet = new ProgressWin(pool);
      sheet->Update(QStringLiteral("Uploading"), QStringLiteral("big.bin"));
      ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet, TestWait::kHangBoundMs));
    }
    pool->statusBar()->clearMessage();
    QString asked;
    const MainWindow *over = nullptr;
    const auto watch = ModalDriver::whenModalShows<QMessageBox>([&](QMessageBox &question) {
      asked = question.text();
      over = qobject_cast<MainWindow *>(WorkUnderWay::windowOf(&question));
      for (QAbstractButton *button : question.buttons())
        if (button->text() == QLatin1String("Cancel"))
          button->click();
    });
    ASSERT_TRUE(closeFromTitleBar());
    // The toolkit's own close may still be on its way; the program's has begun by now.
    if (sheetUp) {
      ASSERT_TRUE(pool->document().closing()) << "the title-bar close came to nothing";
    }
    // Answered as it shows; a close that asks nothing refuses, saying why.
    ASSERT_TRUE(TestWait::until(
        [&] { return !asked.isEmpty() || !pool->statusBar()->currentMessage().isEmpty(); }, "the answer"));
    EXPECT_FALSE(pool->document().closing()) << "the pool still counts as closing after its Cancel";
    EXPECT_EQ(asked.toStdString(),
              "Do you want to save the changes you made in the document 'Window Pool.kvl'?");
    EXPECT_EQ(over, pool.data()) << "the question stands over another window";
    EXPECT_EQ(pool->statusBar()->currentMessage().toStdString(), "") << "the close was refused";
    EXPECT_TRUE(pool->isVisible());
    EXPECT_EQ(sheet && sheet->isVisible(), sheetUp);
  }
}

// Another window of the program (a template editor, a viewer, the documentation) with its own box
// up: the title-bar X leaves it as it is, shown and in the Window menu, with the box in front;
// once the box is answered, the X closes it as its own close does.
TEST_F(TitleBarCloseTest, AnotherWindowUnderItsBoxStaysWithItsMenuItemAndClosesOnceAnswered) {
  WindowMenuWindow other;
  other.setWindowTitle(QStringLiteral("Template"));
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, TestWait::kHangBoundMs));
  auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Kestrova"),
                              QStringLiteral("Keep the template's changes?"), QMessageBox::Ok, &other);
  box->setAttribute(Qt::WA_DeleteOnClose);
  const QPointer<QMessageBox> up(box);
  box->open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box, TestWait::kHangBoundMs));
  ASSERT_TRUE(closeFromTitleBar(other));
  EXPECT_TRUE(other.isVisible());
  EXPECT_FALSE(other.isClosed()) << "the window left the Window menu but stays on screen";
  ASSERT_TRUE(up && up->isVisible()) << "the box went unanswered";
  ModalDriver::press(*up, Qt::Key_Return);
  ASSERT_TRUE(TestWait::until([&] { return !up; }, "the box answered"));
  ASSERT_TRUE(closeFromTitleBar(other));
  EXPECT_TRUE(TestWait::until([&] { return !other.isVisible() && other.isClosed(); }, "the window closed"));
}

// A dialog the whole program waits on (File > New's wizard, the Open dialog) is up when the X of a
// pool's window asks to save: the question comes up over that dialog, for the window manager to
// stack it there, not beneath it with its buttons covered; and its answer acts on the pool alone.
TEST_F(TitleBarCloseTest, AQuestionACloseRaisesComesUpOverTheDialogTheProgramWaitsOn) {
  QDialog wizard;
  wizard.setWindowTitle(QStringLiteral("Kestrova Wizard"));
  wizard.setWindowModality(Qt::ApplicationModal);
  wizard.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard, TestWait::kHangBoundMs));
  ASSERT_TRUE(closeFromTitleBar());
  QMessageBox *question = nullptr;
  ASSERT_TRUE(TestWait::until(
      [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
          if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            question = box;
        return question != nullptr;
      },
      "the save question"));
  EXPECT_EQ(XProperties::value(*question, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW),
            std::optional<quint32>(quint32(wizard.winId())))
      << "the question stands beneath the dialog";
  const QPointer<QMessageBox> asking(question);
  for (QAbstractButton *button : question->buttons())
    if (button->text() == QLatin1String("Don't Save"))
      QTest::mouseClick(button, Qt::LeftButton);
  // The Don't Save closes the window as it is given.
  ASSERT_TRUE(TestWait::until([&] { return !asking || !asking->isVisible(); }, "the question answered"));
  EXPECT_TRUE(!pool || !pool->isVisible()) << "the window stayed after its Don't Save";
  EXPECT_TRUE(wizard.isVisible());
}

} // namespace
