#include "base/Feedback.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace {
SilentFeedback gSilent;
Feedback *gSink = &gSilent;
QObject *gProgressOwner = nullptr;
// Read from any thread: work on a worker thread reports to the sink too.
std::atomic<UnattendedRun *> gUnattended{nullptr};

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
  if (UnattendedRun *run = gUnattended.load())
    return *run;
  return *gSink;
}

Feedback *Feedback::install(Feedback *sink) {
  Feedback *previous = gSink == &gSilent ? nullptr : gSink;
  gSink = sink ? sink : &gSilent;
  return previous;
}

UnattendedRun::UnattendedRun()
    : outer_(&Feedback::instance()), previous_(gUnattended.load()), counts_(callerIsMainThread()) {
  if (counts_)
    gUnattended.store(this);
}

UnattendedRun::~UnattendedRun() {
  if (counts_)
    gUnattended.store(previous_);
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
