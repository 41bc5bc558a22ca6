#include "base/Feedback.h"

#include <QCoreApplication>
#include <QThread>

#include <mutex>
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

void Feedback::askThen(const Question &question, QObject *pool, std::function<std::optional<Question>()> current,
                       std::function<void(int)> answered) {
  (void)current;
  int answer = kCancel;
  {
    const ProgressOwner owner(pool);
    answer = ask(question);
  }
  answered(answer);
}

Feedback &Feedback::instance() {
  const WorkUnderWay &work = WorkUnderWay::current();
  if (Feedback *worker = work.workerReports())
    return *worker;
  if (UnattendedRun *run = work.run())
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

// The lines a run keeps. Its own code adds to them on the main thread, and the workers it started
// on theirs, for as long as they run: each of them holds the lines alive, and the lock keeps
// their additions whole. What a worker reports shows nowhere else.
class UnattendedRun::Kept final : public Feedback {
public:
  // `outer`: the lines of the run whose own code made this one, which keeps these lines too.
  // `keeps`: false for the workers of work that no run started, whose lines nobody would read.
  Kept(std::shared_ptr<Kept> outer, bool keeps) : outer_(std::move(outer)), keeps_(keeps) {}

  int ask(const Question &question) override {
    keep(question.message, question.explanation);
    return kCancel;
  }
  void notify(const QString &message, const QString &explanation) override { keep(message, explanation); }
  // Progress windows are the main thread's, and so is the Cancel in them.
  void progressBegin(const QString &, int) override {}
  void progressSetLabel(const QString &) override {}
  void progressSetValue(int) override {}
  bool progressCancelled() override { return false; }
  void progressEnd() override {}

  void keep(const QString &message, const QString &explanation) {
    if (!keeps_)
      return;
    QString line = message.trimmed();
    if (const QString more = explanation.trimmed(); !more.isEmpty())
      line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + more;
    // A status line holds one line: a line end in the text is a blank there.
    line = line.simplified();
    {
      const std::lock_guard lock(mutex_);
      if (!line.isEmpty() && !said_.contains(line))
        said_.append(line);
    }
    if (outer_)
      outer_->keep(message, explanation);
  }

  QStringList said() const {
    const std::lock_guard lock(mutex_);
    return said_;
  }

private:
  const std::shared_ptr<Kept> outer_;
  const bool keeps_;
  mutable std::mutex mutex_;
  QStringList said_;
};

UnattendedRun::UnattendedRun(QObject *pool) : outer_(&Feedback::installed()) {
  if (!callerIsMainThread()) {
    kept_ = std::make_shared<Kept>(nullptr, true);
    return;
  }
  const WorkUnderWay &around = WorkUnderWay::current();
  kept_ = std::make_shared<Kept>(around.run() ? around.run()->kept_ : nullptr, true);
  work_.reset(new WorkUnderWay(WorkUnderWay::Kind::Scoped, pool ? pool : around.pool(), this));
}

UnattendedRun::~UnattendedRun() = default;

std::shared_ptr<Feedback> UnattendedRun::reportsOf(const UnattendedRun *run) {
  if (run)
    return run->kept_;
  static const std::shared_ptr<Feedback> nobody = std::make_shared<Kept>(nullptr, false);
  return nobody;
}

QStringList UnattendedRun::said() const {
  return kept_->said();
}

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
  return kept_->ask(question);
}

void UnattendedRun::notify(const QString &message, const QString &explanation) {
  kept_->notify(message, explanation);
}
