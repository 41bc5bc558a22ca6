#include "common/ModalButtonPress.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <chrono>

namespace {

using namespace std::chrono_literals;

constexpr auto kBrokenWatch = 2s;

// A modal window that waits for the button press: the awaited one, the awaited one without its
// button, and another window. What is not the awaited window with its button fails within the
// bound and is closed, so the modal loop it runs ends instead of waiting for good.
TEST(ModalButtonPressTest, PressesTheAwaitedButtonOrClosesWhatIsUpInsteadWithAFailure) {
  const struct {
    const char *label;
    const char *window;
    const char *button;
    bool pressed;
  } cases[] = {
      {"the awaited window", "wImport", "bFromFile", true},
      {"the awaited window without its button", "wImport", "bOther", false},
      {"another window", "wOther", "bFromFile", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    QDialog dialog;
    dialog.setObjectName(QLatin1String(c.window));
    auto *button = new QPushButton(QStringLiteral("Go"), &dialog);
    button->setObjectName(QLatin1String(c.button));
    QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    // Only a broken watch leaves the window up this long. The watch looks far more often than
    // this, and on a machine too slow to look in time its overdue look still comes first: this
    // closes only a window the watch left up.
    QTimer::singleShot(kBrokenWatch, &dialog, [&dialog] {
      if (dialog.isVisible())
        dialog.done(-2);
    });
    bool pressed = false;
    int result = -1;
    const auto run = [&] {
      const auto press =
          pressWhenModalShows(QStringLiteral("wImport"), QStringLiteral("bFromFile"), pressed, 200ms);
      result = dialog.exec();
    };
    if (c.pressed) {
      run();
    } else {
      EXPECT_NONFATAL_FAILURE(run(), "came up within 200 ms");
    }
    EXPECT_EQ(pressed, c.pressed);
    EXPECT_EQ(result, c.pressed ? QDialog::Accepted : QDialog::Rejected);
  }
}

// A command that never shows the window fails the test once it is done, and the watch ends with
// it: nothing is pressed later on behalf of a test that has moved on.
TEST(ModalButtonPressTest, AWindowThatNeverCameUpFailsWhenTheCommandIsDone) {
  bool pressed = false;
  EXPECT_NONFATAL_FAILURE(
      {
        const auto press =
            pressWhenModalShows(QStringLiteral("wImport"), QStringLiteral("bFromFile"), pressed);
      },
      "never came up");
  QDialog later;
  later.setObjectName(QStringLiteral("wImport"));
  auto *button = new QPushButton(QStringLiteral("Go"), &later);
  button->setObjectName(QStringLiteral("bFromFile"));
  QTimer::singleShot(500ms, &later, &QDialog::reject);
  later.exec();
  EXPECT_FALSE(pressed);
}

} // namespace
