#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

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
// Work on a worker thread finds the record of the work that started it.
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

  QObject *pool() const { return kind_ == Kind::Worker ? workerPool_ : pool_.data(); }
  // The run nobody attends that answers this work's boxes and questions; nullptr: the user does.
  UnattendedRun *run() const { return run_; }
  // The pool's window, else the window the progress window stands over; nullptr for neither.
  QObject *window() const;

  // The progress window the feedback sink shows for this work (it holds the work's Cancel);
  // nullptr while none shows. The sink closes it when the work ends.
  QObject *progress() const { return progress_; }
  void setProgress(QObject *window) { progress_ = window; }

  // For a copy a worker thread reports through: the pool and the run, no progress window.
  struct Snapshot {
    QObject *pool = nullptr;
    UnattendedRun *run = nullptr;
  };
  Snapshot snapshot() const { return {pool(), run_}; }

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
  QPointer<QObject> pool_;
  // A worker's copy of the pool, which the main thread keeps alive until the work has ended.
  QObject *workerPool_ = nullptr;
  UnattendedRun *run_;
  QPointer<QObject> progress_;
  int depth_;
};
