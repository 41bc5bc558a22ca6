#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

// Watches, from the event loop, for a window that a command is about to show, and acts on it once
// it is up, as a person answering it would. It belongs to the case that made it: kept in the
// case's scope (after what its step refers to), it ends with the case, so a window that a failed
// case left unseen is never answered in the next case, by a step whose captures are gone. A window
// not up by the time the watch ends fails the case, or sooner, once the bound has passed on the
// clock (a loaded machine runs fewer of the poll's turns, not more time); a modal window up
// instead is then closed, so that the command waiting on it returns.
class WindowWatch : public QObject {
public:
  enum class Step { AtOnce, NextTurn };

  // `find` gives the window once it is up, else null. The step runs in the turn that found it, or
  // in the next, once a dialog's own event loop runs.
  WindowWatch(std::function<QWidget *()> find, std::function<void(QWidget &)> step, std::string what,
              std::chrono::milliseconds bound, Step when = Step::AtOnce)
      : find_(std::move(find)), step_(std::move(step)), what_(std::move(what)), bound_(bound),
        deadline_(bound), when_(when) {
    poll_.setInterval(10);
    connect(&poll_, &QTimer::timeout, this, &WindowWatch::look);
    poll_.start();
  }
  ~WindowWatch() override {
    if (!seen_ && !failed_)
      ADD_FAILURE() << what_ << " never came up";
  }
  WindowWatch(const WindowWatch &) = delete;
  WindowWatch &operator=(const WindowWatch &) = delete;

  bool seen() const { return seen_; }

private:
  void look() {
    if (QWidget *window = find_()) {
      poll_.stop();
      seen_ = true;
      if (when_ == Step::AtOnce)
        step_(*window);
      else
        QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(window)] {
          if (window)
            step_(*window);
        });
      return;
    }
    if (!deadline_.hasExpired())
      return;
    poll_.stop();
    failed_ = true;
    QWidget *modal = QApplication::activeModalWidget();
    ADD_FAILURE() << what_ << " did not come up within "
                  << std::chrono::duration_cast<std::chrono::seconds>(bound_).count() << " s"
                  << (modal
                          ? ", but " + std::string(modal->metaObject()->className()) + " did, and was closed"
                          : std::string());
    // The command waiting on the window up instead returns, rather than hang the test.
    if (auto *dialog = qobject_cast<QDialog *>(modal))
      dialog->reject();
    else if (modal)
      modal->close();
  }

  std::function<QWidget *()> find_;
  std::function<void(QWidget &)> step_;
  const std::string what_;
  const std::chrono::milliseconds bound_;
  const QDeadlineTimer deadline_;
  const Step when_;
  QTimer poll_{this};
  bool seen_ = false;
  bool failed_ = false;
};
