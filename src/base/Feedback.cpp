#include "base/Feedback.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <utility>

namespace {
SilentFeedback gSilent;
Feedback *gSink = &gSilent;
QObject *gProgressOwner = nullptr;
// The run whose own code is running on the main thread: set aside for the length of each turn
// of the event loop it hands out.
UnattendedRun *gUnattended = nullptr;
// Work on a worker thread reports to the sink too, for the run that started it: read from any
// thread, and not set aside in turns, which the workers go on through.
std::atomic<UnattendedRun *> gUnattendedForWorkers{nullptr};

bool callerIsMainThread() {
  const QCoreApplication *app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}
} // namespace

ProgressOwner::ProgressOwner(QObject *owner) : previous_(gProgressOwner) {
  gProgressOwner = owner;
}

ProgressOwner::~ProgressOwner() {
  gProgressOwner = previous_;
}

QObject *ProgressOwner::current() {
  return gProgressOwner;
}

Feedback &Feedback::instance() {
  if (UnattendedRun *run = UnattendedRun::current())
    return *run;
  return *gSink;
}

Feedback *Feedback::install(Feedback *sink) {
  Feedback *previous = gSink == &gSilent ? nullptr : gSink;
  gSink = sink ? sink : &gSilent;
  return previous;
}

UnattendedRun::UnattendedRun(QObject *pool)
    : outer_(&Feedback::instance()), previous_(nullptr), previousForWorkers_(nullptr), owner_(pool),
      counts_(callerIsMainThread()) {
  // One made on a worker thread keeps its own lines and answers for nobody else.
  if (counts_) {
    previous_ = std::exchange(gUnattended, this);
    previousForWorkers_ = gUnattendedForWorkers.exchange(this);
  }
}

UnattendedRun::~UnattendedRun() {
  if (counts_) {
    gUnattended = previous_;
    gUnattendedForWorkers.store(previousForWorkers_);
  }
}

UnattendedRun *UnattendedRun::current() {
  return callerIsMainThread() ? gUnattended : gUnattendedForWorkers.load();
}

LoopTurn::LoopTurn() : aside_(nullptr), counts_(callerIsMainThread()) {
  if (counts_)
    aside_ = std::exchange(gUnattended, nullptr);
}

LoopTurn::~LoopTurn() {
  if (counts_)
    gUnattended = aside_;
}

int UnattendedRun::ask(const Question &question) {
  keep(question.message, question.explanation);
  return kCancel;
}

void UnattendedRun::notify(const QString &message, const QString &explanation) {
  keep(message, explanation);
}

void UnattendedRun::keep(const QString &message, const QString &explanation) {
  QString line = message.trimmed();
  if (const QString more = explanation.trimmed(); !more.isEmpty())
    line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + more;
  // A status line holds one line: a line end in the text is a blank there.
  line = line.simplified();
  if (!line.isEmpty() && !said_.contains(line))
    said_.append(line);
  if (previous_)
    previous_->keep(message, explanation);
}
