#pragma once

#include <QApplication>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

// Clicks the button named `button` of the next modal window named `window` once it is up, from
// the event loop that window runs. `pressed` turns true once it was clicked. Call it just before
// the command that opens the window.
inline void pressWhenModalShows(const QString &window, const QString &button, bool &pressed) {
  auto press = std::make_shared<std::function<void()>>();
  *press = [window, button, &pressed, self = std::weak_ptr<std::function<void()>>(press)] {
    QWidget *modal = QApplication::activeModalWidget();
    auto *found = modal && modal->objectName() == window ? modal->findChild<QPushButton *>(button) : nullptr;
    if (!found) {
      QTimer::singleShot(20, [again = self.lock()] { (*again)(); });
      return;
    }
    pressed = true;
    found->click();
  };
  QTimer::singleShot(0, [press] { (*press)(); });
}
