#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QString>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Runs `answer` on the next modal file dialog, from the event loop it runs, once it is up. Call it
// just before the command that opens the dialog.
inline void whenFileDialogShows(std::function<void(QFileDialog &)> answer) {
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [answer = std::move(answer), self = std::weak_ptr<std::function<void()>>(poll)] {
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog) {
      QTimer::singleShot(20, [again = self.lock()] { (*again)(); });
      return;
    }
    answer(*dialog);
  };
  QTimer::singleShot(0, [poll] { (*poll)(); });
}

// Answers the next modal file dialog from the event loop it runs: types `path` as the file name
// and accepts, as its Save or Open button does. `answered` turns true once the name field was
// found; `suggested`, when given, gets the name the dialog offered. Call it just before the
// command that opens the dialog.
inline void answerNextFileDialog(const QString &path, bool &answered, QString *suggested = nullptr) {
  whenFileDialogShows([path, &answered, suggested](QFileDialog &dialog) {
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
