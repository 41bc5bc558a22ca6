#pragma once

#include "common/WaitUntil.h"
#include "common/WindowWatch.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace ModalDriver {

// A dialog still open when only a hang would keep it so is hidden with a failure, so a broken
// button cannot hang the test.
inline void hideIfLeftOpen(QWidget &dialog) {
  QTimer::singleShot(TestWait::kHangBound, &dialog, [&dialog] {
    if (dialog.isVisible()) {
      ADD_FAILURE() << "modal dialog was left open";
      dialog.hide();
    }
  });
}

// Runs `step` once the dialog's modal loop is running.
inline void afterShow(QWidget &dialog, std::function<void()> step) {
  QTimer::singleShot(0, &dialog, std::move(step));
  hideIfLeftOpen(dialog);
}

// Runs `step` on the next modal dialog of type D once it is up and its modal loop runs, as a
// person answering it would; the dialog is left to the code that opened it. The watch is the
// case's: kept until the command that shows the dialog has returned, after what the step refers
// to, it ends with its scope. No such dialog by then, or within the bound, fails the test.
//   const auto watch = ModalDriver::whenModalShows<QMessageBox>([&](QMessageBox &box) { ... });
template <class D>
[[nodiscard]] std::unique_ptr<WindowWatch>
whenModalShows(std::function<void(D &)> step, std::chrono::milliseconds bound = TestWait::kHangBound) {
  return std::make_unique<WindowWatch>([] { return qobject_cast<D *>(QApplication::activeModalWidget()); },
                                       [step = std::move(step)](QWidget &dialog) {
                                         hideIfLeftOpen(dialog);
                                         step(static_cast<D &>(dialog));
                                       },
                                       std::string("a modal ") + D::staticMetaObject.className(), bound,
                                       WindowWatch::Step::NextTurn);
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
