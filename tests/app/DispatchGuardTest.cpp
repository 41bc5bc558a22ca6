#include "app/KestrovaApplication.h"
#include "common/ScriptedFeedback.h"
#include "common/ThreadsLabel.h"
#include "common/WaitUntil.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#define KESTROVA_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTROVA_LEAK_CHECKS 1
#endif
#endif
#ifdef KESTROVA_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Raises whatever it is told to on a posted event, as a handler that hits a fault would.
class FailingWidget : public QWidget {
public:
  std::function<void()> fail;
  int handled = 0;

protected:
  void customEvent(QEvent *) override {
    ++handled;
    fail();
  }
};

// A fault in any handler ends the handling of that one event: the program and its windows go
// on, and the user is told once what failed.
TEST(DispatchGuard, AnExceptionInAHandlerIsReportedAndTheProgramGoesOn) {
  struct Case {
    const char *name;
    std::function<void()> fail;
  };
  const Case cases[] = {
      {"standard exception", [] { throw std::out_of_range("no such report table"); }},
      {"anything else", [] { throw 42; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
#ifdef KESTROVA_LEAK_CHECKS
    // An exception that crosses Qt's delivery of an event skips Qt's own clean-up of it (its
    // copies of the event points, the exception's text): the guard keeps the program going, and
    // what Qt leaves behind is not the program's to free.
    __lsan::ScopedDisabler qtLeavesItsEventCopies;
#endif
    ScriptedFeedback feedback;
    FailingWidget window;
    window.fail = c.fail;
    window.show();
    // Through the event loop, three times in a burst: one notice.
    for (int i = 0; i < 3; ++i)
      QCoreApplication::postEvent(&window, new QEvent(QEvent::User));
    ASSERT_TRUE(TestWait::until([&] { return !feedback.notices.isEmpty(); }, "the notice"));
    EXPECT_EQ(window.handled, 3);
    EXPECT_EQ(feedback.notices, QStringList{QStringLiteral("The last action could not be completed.")});
    EXPECT_TRUE(window.isVisible());
    // A click whose handler fails, delivered at once: the same.
    QPushButton button(QStringLiteral("Preview..."));
    QObject::connect(&button, &QPushButton::clicked, c.fail);
    button.show();
    feedback.notices.clear();
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(TestWait::until([&] { return !feedback.notices.isEmpty(); }, "the click's notice"));
    EXPECT_EQ(feedback.notices.size(), 1);
    EXPECT_TRUE(button.isVisible());
  }
}

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // The program's own application object, as main.cpp makes it.
  KestrovaApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return ThreadsLabel::runAllTests(argv[0]);
}
