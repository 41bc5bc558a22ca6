#include "base/Feedback.h"

#include <QCoreApplication>
#include <QThread>

#include <utility>

namespace {
SilentFeedback gSilent;
Feedback *gSink = &gSilent;

bool callerIsMainThread() {
  const QCoreApplication *app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}
} // namespace

ProgressOwner::ProgressOwner(QObject *owner) {
  const WorkUnderWay &around = WorkUnderWay::current();
  if (owner && around.pool() != owner && callerIsMainThread())
    work_.reset(new WorkUnderWay(WorkUnderWay::Kind::Scoped, owner, around.run()));
}

ProgressOwner::~ProgressOwner() = default;

Feedback &Feedback::instance() {
  if (UnattendedRun *run = WorkUnderWay::current().run())
    return *run;
  return *gSink;
}

Feedback &Feedback::installed() {
  return *gSink;
}

Feedback *Feedback::install(Feedback *sink) {
  Feedback *previous = gSink == &gSilent ? nullptr : gSink;
  gSink = sink ? sink : &gSilent;
  return previous;
}

UnattendedRun::UnattendedRun(QObject *pool) : outer_(&Feedback::installed()), owner_(pool) {
  if (!callerIsMainThread())
    return;
  const WorkUnderWay &around = WorkUnderWay::current();
  previous_ = around.run();
  if (!owner_)
    owner_ = around.pool();
  work_.reset(new WorkUnderWay(WorkUnderWay::Kind::Scoped, owner_, this));
}

UnattendedRun::~UnattendedRun() = default;

UnattendedRun *UnattendedRun::current() {
  return WorkUnderWay::current().run();
}

LoopTurn::LoopTurn() {
  WorkUnderWay::turnBegins();
}

LoopTurn::~LoopTurn() {
  WorkUnderWay::turnEnds();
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
