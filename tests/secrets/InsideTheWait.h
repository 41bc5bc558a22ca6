#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

// Runs an action at the first turn of the event loop after it is made, unless stopped first: a
// call that waits in a loop of its own runs it inside the wait; one that waits for nothing leaves
// it to the stop.
class InsideTheWait : public QObject {
public:
  explicit InsideTheWait(std::function<void()> action) : action_(std::move(action)) {
    QCoreApplication::postEvent(this, new QEvent(kTurn));
  }
  // Takes the turn back if it has not come yet; whether the action ran.
  bool stop() {
    stopped_ = true;
    QCoreApplication::removePostedEvents(this, kTurn);
    return fired_;
  }

protected:
  bool event(QEvent *event) override {
    if (event->type() != kTurn)
      return QObject::event(event);
    if (!stopped_ && !fired_) {
      fired_ = true;
      action_();
    }
    return true;
  }

private:
  static inline const auto kTurn = static_cast<QEvent::Type>(QEvent::registerEventType());
  std::function<void()> action_;
  bool fired_ = false;
  bool stopped_ = false;
};
