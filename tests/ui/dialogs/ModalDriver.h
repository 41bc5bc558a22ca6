#pragma once

#include "common/WaitUntil.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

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
