#include "base/WorkUnderWay.h"

#include "base/Feedback.h"

#include <QCoreApplication>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

// The records the main thread's scopes made, the innermost last.
QList<WorkUnderWay *> gScoped;
// Turns of the event loop that running code hands out (LoopTurn) on the main thread.
int gTurns = 0;
// A worker thread's record: that of the work that started it.
thread_local WorkUnderWay *tWorker = nullptr;

// Deeper nesting than this shares the last implicit record; no program nests its loops so deep.
constexpr int kDeepest = 63;

std::vector<std::unique_ptr<WorkUnderWay>> &implicitRecords() {
  static std::vector<std::unique_ptr<WorkUnderWay>> records;
  return records;
}

} // namespace

bool WorkUnderWay::onMainThread() {
  const QCoreApplication *app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

WorkUnderWay::WorkUnderWay(Kind kind, QObject *pool, UnattendedRun *run)
    : kind_(kind), pool_(pool), run_(run), depth_(kind == Kind::Scoped ? depth() : 0) {
  if (kind_ == Kind::Scoped)
    gScoped.append(this);
}

WorkUnderWay::~WorkUnderWay() {
  if (kind_ == Kind::Scoped) {
    // Scopes end in the order they began; the search only guards against one that did not.
    const qsizetype at = gScoped.lastIndexOf(this);
    if (at >= 0)
      gScoped.removeAt(at);
  }
  if (kind_ != Kind::Worker)
    clear();
}

void WorkUnderWay::clear() {
  if (progress_)
    Feedback::installed().workEnded(*this);
  progress_ = nullptr;
}

int WorkUnderWay::depth() {
  return QThread::currentThread()->loopLevel() + gTurns;
}

bool WorkUnderWay::inTurn() {
  return onMainThread() && gTurns > 0;
}

WorkUnderWay &WorkUnderWay::implicitAt(int depth) {
  auto &records = implicitRecords();
  const auto index = static_cast<std::size_t>(std::clamp(depth, 0, kDeepest));
  while (records.size() <= index)
    records.push_back(nullptr);
  if (!records[index])
    records[index].reset(new WorkUnderWay(Kind::Implicit, nullptr, nullptr));
  return *records[index];
}

WorkUnderWay &WorkUnderWay::current() {
  if (!onMainThread()) {
    if (tWorker)
      return *tWorker;
    // A thread that no work started (a library's, one a test starts) is on nobody's pool, and
    // no more the main thread's than a worker: it reaches no window and no box, and answers as a
    // worker of the user's work does. Before the program is made, no thread is its main one yet,
    // and the sink answers.
    if (!QCoreApplication::instance()) {
      thread_local WorkUnderWay beforeTheProgram(Kind::Worker, nullptr, nullptr);
      return beforeTheProgram;
    }
    thread_local const std::unique_ptr<WorkUnderWay> nobodys = [] {
      std::unique_ptr<WorkUnderWay> record(new WorkUnderWay(Kind::Worker, nullptr, nullptr));
      record->reports_ = UnattendedRun::reportsOf(nullptr);
      return record;
    }();
    return *nobodys;
  }
  const int now = depth();
  if (!gScoped.isEmpty() && gScoped.last()->depth_ == now)
    return *gScoped.last();
  return implicitAt(now);
}

QList<WorkUnderWay *> WorkUnderWay::all() {
  QList<WorkUnderWay *> records;
  if (!onMainThread())
    return records;
  for (qsizetype i = gScoped.size() - 1; i >= 0; --i)
    records.append(gScoped[i]);
  // Work that named no pool is known by its progress window alone.
  for (const auto &record : implicitRecords())
    if (record && record->progress_)
      records.append(record.get());
  return records;
}

WorkUnderWay::Snapshot WorkUnderWay::snapshot() const {
  if (kind_ == Kind::Worker)
    return {pool_, reports_};
  return {pool_, UnattendedRun::reportsOf(run_)};
}

QObject *WorkUnderWay::window() const {
  if (kind_ == Kind::Worker)
    return nullptr;
  if (QObject *pool = this->pool())
    return windowOf(pool);
  return windowOf(progress_);
}

QList<WorkUnderWay *> WorkUnderWay::ofWindow(const QObject *object) {
  QList<WorkUnderWay *> records;
  if (const QObject *window = windowOf(object))
    for (WorkUnderWay *record : all())
      if (record->window() == window)
        records.append(record);
  return records;
}

QObject *WorkUnderWay::windowOf(const QObject *object) {
  if (!object)
    return nullptr;
  if (object->isWindowType()) {
    // The window system hands input to a platform window, which passes it on to its widgets: the
    // one with the focus, or the window's own widget.
    QObject *shown = static_cast<const QWindow *>(object)->focusObject();
    if (shown && shown != object)
      object = shown;
  }
  const QObject *found = nullptr;
  for (const QObject *o = object; o; o = o->parent())
    if (o->isWidgetType())
      found = o;
  if (!found && object->isWindowType())
    found = object;
  return const_cast<QObject *>(found);
}

void WorkUnderWay::turnBegins() {
  if (onMainThread())
    ++gTurns;
}

void WorkUnderWay::turnEnds() {
  if (!onMainThread())
    return;
  // What work that named no pool left shown in the turn goes with it.
  implicitAt(depth()).clear();
  --gTurns;
}

WorkUnderWay::OnWorker::OnWorker(const Snapshot &started)
    : previous_(tWorker), record_(new WorkUnderWay(Kind::Worker, nullptr, nullptr)) {
  record_->pool_ = started.pool;
  record_->reports_ = started.reports ? started.reports : UnattendedRun::reportsOf(nullptr);
  tWorker = record_.get();
}

WorkUnderWay::OnWorker::~OnWorker() {
  tWorker = previous_;
}
