#pragma once

#include <QRunnable>

#include <functional>

// Work handed to a thread of a QThreadPool. Qt hands it over under a lock that ThreadSanitizer
// cannot see (Qt is not built with it): in that build the hand-off is shown to the sanitizer, or
// all the caller wrote before the work started would look unordered with what the work reads.
// Elsewhere it is a plain task.
class WorkerTask final : public QRunnable {
public:
  explicit WorkerTask(std::function<void()> work);

  void run() override;

private:
  std::function<void()> work_;
};
