#pragma once

#include "common/WaitUntil.h"
#include "common/WindowWatch.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QString>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Runs `answer` on the next modal file dialog, from the event loop it runs, once it is up. Made
// just before the command that opens the dialog and kept until that command has returned (the
// watch ends with its scope; common/WindowWatch.h).
[[nodiscard]] inline std::unique_ptr<WindowWatch>
whenFileDialogShows(std::function<void(QFileDialog &)> answer) {
  return std::make_unique<WindowWatch>(
      [] { return qobject_cast<QFileDialog *>(QApplication::activeModalWidget()); },
      [answer = std::move(answer)](QWidget &dialog) { answer(static_cast<QFileDialog &>(dialog)); },
      "a modal file dialog", TestWait::kHangBound);
}

// Answers the next modal file dialog from the event loop it runs: types `path` as the file name
// and accepts, as its Save or Open button does. `answered` turns true once the name field was
// found; `suggested`, when given, gets the name the dialog offered. Made just before the command
// that opens the dialog, and kept until it has returned.
[[nodiscard]] inline std::unique_ptr<WindowWatch> answerNextFileDialog(const QString &path, bool &answered,
                                                                       QString *suggested = nullptr) {
  return whenFileDialogShows([path, &answered, suggested](QFileDialog &dialog) {
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (name && suggested)
      *suggested = name->text();
    if (name)
      name->setText(path);
    answered = name != nullptr;
    QMetaObject::invokeMethod(&dialog, "accept");
  });
}

// Types `path` into a file dialog as the user does at the keyboard, key by key into the dialog's
// window, which hands the keys to its name field, then presses Return.
inline void typeIntoFileDialog(QFileDialog &dialog, const QString &path) {
  for (const QChar key : path)
    QTest::keyClick(dialog.windowHandle(), key.toLatin1());
  QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
}
