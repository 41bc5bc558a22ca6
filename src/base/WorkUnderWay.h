#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class Feedback;
class UnattendedRun;

// The work under way: the pool a piece of work belongs to, who answers its boxes and questions
// (the user, or a run nobody attends), and its progress window, which holds its cancel. It is
// the one answer to "which work is this?": the feedback sink, the input hold and the progress
// windows all ask it, and nothing keeps a copy.
//
// Records live on the main thread's stack, made by the scopes that name work (ProgressOwner,
// UnattendedRun). A record is the current one only at the turn of the event loop it was made in:
// whatever runs in a nested turn (a time-budgeted yield, a hold's last turn, a dialog's or a
// wait's own loop) is other work, and finds a record of its own, empty until a scope names it.
// Work on a worker thread finds a record of its own, made from the work that started it: which
// pool that work is on, and who keeps what it says. A worker may outlive both (a Background made
// in a run's scope and left running past it): the record knows the pool gone, and keeps the
// run's lines alive, so that nothing it holds names what is gone.
class WorkUnderWay {
public:
  // The record of the code running now; never null.
  static WorkUnderWay &current();
  // Every record alive on the main thread, the innermost first, those set aside by a nested turn
  // included: the work a key or a click in some window belongs to may be waiting beneath it.
  static QList<WorkUnderWay *> all();
  // The work of the window an input event came to: the records whose window is the object's
  // window (see windowOf), the innermost first; none when that window's pool has no work.
  static QList<WorkUnderWay *> ofWindow(const QObject *object);

  // The window an object belongs to: for a widget, a dialog or a progress window, the outermost
  // window above it (a pool's dialogs and progress windows are its window's children); for a
  // pool document, its window; for a platform window, the widget window it shows. Two objects
  // belong to the same pool when they have the same window. nullptr for none.
  static QObject *windowOf(const QObject *object);
  // Records are kept for the main thread's work; a worker reads the snapshot it was handed.
  static bool onMainThread();

  // The pool the work is on; nullptr for none, or once it is gone. On a worker thread it only
  // tells which pool (it lives on the main thread, which may delete it at any moment).
  QObject *pool() const { return pool_.data(); }
  // The run nobody attends that answers this work's boxes and questions; nullptr: the user does.
  // Always nullptr on a worker thread, which the run may have ended before: a worker's reports go
  // through Feedback::instance(), which keeps them for the run that started it.
  UnattendedRun *run() const { return run_; }
  // The pool's window, else the window the progress window stands over; nullptr for neither.
  // Windows are the main thread's: on a worker thread, nullptr.
  QObject *window() const;

  // The progress window the feedback sink shows for this work (it holds the work's Cancel);
  // nullptr while none shows. The sink closes it when the work ends.
  QObject *progress() const { return progress_; }
  void setProgress(QObject *window) { progress_ = window; }

  // What a worker thread is handed of the work that started it: the pool, which it does not keep
  // alive, and who keeps its reports (the run's lines, which it does), never a window.
  struct Snapshot {
    QPointer<QObject> pool;
    std::shared_ptr<Feedback> reports;
  };
  // Made on the thread the work runs on, before the worker starts.
  Snapshot snapshot() const;
  // Who answers a worker thread's questions and notices: the run that started its work keeps
  // them, else nobody sees them; nobody does either for a thread that no work started. nullptr
  // on the main thread, and on every thread before the program is made.
  Feedback *workerReports() const { return reports_.get(); }

  // Makes a worker thread's work the work that started it, for as long as it lives.
  class OnWorker {
  public:
    explicit OnWorker(const Snapshot &started);
    ~OnWorker();
    OnWorker(const OnWorker &) = delete;
    OnWorker &operator=(const OnWorker &) = delete;

  private:
    WorkUnderWay *previous_;
    // Declared last: made once the previous record is set aside.
    std::unique_ptr<WorkUnderWay> record_;
  };

  // How deeply the code running now is nested in turns of the event loop: a record is current
  // only at the depth it was made at.
  static int depth();
  // True while code running beneath has handed out this turn (LoopTurn).
  static bool inTurn();

  WorkUnderWay(const WorkUnderWay &) = delete;
  WorkUnderWay &operator=(const WorkUnderWay &) = delete;
  ~WorkUnderWay();

private:
  friend class ProgressOwner;
  friend class UnattendedRun;
  friend class LoopTurn;

  enum class Kind { Scoped, Implicit, Worker };
  WorkUnderWay(Kind kind, QObject *pool, UnattendedRun *run);
  // The record of whatever runs at a depth no scope named: an empty one per depth.
  static WorkUnderWay &implicitAt(int depth);
  // Closes the progress window that work left to a record whose turn ended.
  void clear();
  // A turn of the event loop handed out beneath running code began or ended (LoopTurn).
  static void turnBegins();
  static void turnEnds();

  Kind kind_;
  // A worker's copy is taken on the main thread, while the pool lives: making one from the pool
  // would read the pool on the worker.
  QPointer<QObject> pool_;
  UnattendedRun *run_;
  // A worker's: who keeps what it says (see workerReports).
  std::shared_ptr<Feedback> reports_;
  QPointer<QObject> progress_;
  int depth_;
};
