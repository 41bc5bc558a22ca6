#pragma once

#include "common/WaitUntil.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ModalDriver {

// Runs `step` once the dialog's modal loop is running. A dialog still open when only a hang
// would keep it so is hidden with a failure, so a broken button cannot hang the test.
inline void afterShow(QWidget &dialog, std::function<void()> step) {
  QTimer::singleShot(0, &dialog, std::move(step));
  QTimer::singleShot(TestWait::kHangBound, &dialog, [&dialog] {
    if (dialog.isVisible()) {
      ADD_FAILURE() << "modal dialog was left open";
      dialog.hide();
    }
  });
}

// Runs `step` on the next modal dialog of type D once it is up and its modal loop runs, as a
// person answering it would; the dialog is left to the code that opened it. No such dialog
// within the bound fails the test.
template <class D>
void whenModalShows(std::function<void(D &)> step, int timeoutMs = TestWait::kHangBoundMs) {
  auto *poll = new QTimer;
  poll->setInterval(10);
  auto waited = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, [poll, waited, timeoutMs, step = std::move(step)] {
    if (auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget())) {
      poll->stop();
      poll->deleteLater();
      afterShow(*dialog, [dialog, step] { step(*dialog); });
      return;
    }
    *waited += poll->interval();
    if (*waited >= timeoutMs) {
      ADD_FAILURE() << "no modal dialog came up";
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start();
}

// Presses a key as the user would: on the focused control, which hands it on to the dialog.
inline void press(QWidget &dialog, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget *target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
  QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

// Lets the event loop run until the condition holds (window-system events arrive queued).
inline bool waitFor(const std::function<bool()> &condition) {
  return TestWait::runUntil(condition);
}

} // namespace ModalDriver
