#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

// Answers the next modal file dialog from the event loop it runs: types `path` as the file name
// and accepts, as its Save or Open button does. `answered` turns true once the name field was
// found; `suggested`, when given, gets the name the dialog offered. Call it just before the
// command that opens the dialog.
inline void answerNextFileDialog(const QString &path, bool &answered, QString *suggested = nullptr) {
  auto answer = std::make_shared<std::function<void()>>();
  *answer = [path, &answered, suggested, self = std::weak_ptr<std::function<void()>>(answer)] {
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog) {
      QTimer::singleShot(20, [again = self.lock()] { (*again)(); });
      return;
    }
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (name && suggested)
      *suggested = name->text();
    if (name)
      name->setText(path);
    answered = name != nullptr;
    QMetaObject::invokeMethod(dialog, "accept");
  };
  QTimer::singleShot(0, [answer] { (*answer)(); });
}
