#pragma once

#include "common/WaitUntil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

// Watches for the next modal window named `window` and clicks its button named `button` once it
// is up, from the event loop that window runs; `pressed` turns true then. Made by
// pressWhenModalShows just before the command that opens the window, and kept until the command
// is done: letting it go ends the watch, and a window that never came up fails the test. When
// the window with its button is not up within the bound, the test fails at once and whatever
// modal window is up instead is closed, so that the command returns rather than waiting on it
// for good.
class ModalButtonPress {
public:
  ModalButtonPress(const QString &window, const QString &button, bool &pressed,
                   std::chrono::milliseconds bound)
      : window_(window), button_(button), pressed_(pressed), bound_(bound) {
    waited_.start();
    poll_.setInterval(20);
    QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
    poll_.start();
  }
  ~ModalButtonPress() {
    if (!pressed_ && !failed_)
      ADD_FAILURE() << "the window " << window_.toStdString() << " never came up";
  }
  ModalButtonPress(const ModalButtonPress &) = delete;
  ModalButtonPress &operator=(const ModalButtonPress &) = delete;

private:
  void look() {
    QWidget *modal = QApplication::activeModalWidget();
    auto *found =
        modal && modal->objectName() == window_ ? modal->findChild<QPushButton *>(button_) : nullptr;
    if (found) {
      poll_.stop();
      pressed_ = true;
      found->click();
      return;
    }
    if (waited_.elapsed() < bound_.count())
      return;
    poll_.stop();
    failed_ = true;
    ADD_FAILURE() << "no window " << window_.toStdString() << " with a button " << button_.toStdString()
                  << " came up within " << bound_.count() << " ms"
                  << (modal ? ", but " + modal->objectName().toStdString() + " did, and was closed" : "");
    if (auto *dialog = qobject_cast<QDialog *>(modal))
      dialog->reject();
    else if (modal)
      modal->close();
  }

  const QString window_;
  const QString button_;
  bool &pressed_;
  const std::chrono::milliseconds bound_;
  QElapsedTimer waited_;
  QTimer poll_;
  bool failed_ = false;
};

// const auto press = pressWhenModalShows("wImportTeams", "bImportFromFile", pressed);
[[nodiscard]] inline std::unique_ptr<ModalButtonPress>
pressWhenModalShows(const QString &window, const QString &button, bool &pressed,
                    std::chrono::milliseconds bound = TestWait::kHangBound) {
  return std::make_unique<ModalButtonPress>(window, button, pressed, bound);
}
