#pragma once

#include "base/WorkUnderWay.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QEvent;
class QObject;

// Questions, notices and progress raised inside headless logic. The GUI installs an
// implementation backed by real dialogs; tests install scripted answers. Logic never
// includes a widget header to talk to the user.

enum class FeedbackIcon { None, Note, Caution, Stop, Question };

struct Question {
  QString title; // window title; most questions leave it empty
  QString message;
  QString explanation;
  FeedbackIcon icon = FeedbackIcon::Note;
  // Captions of the three buttons; an empty caption hides that button.
  // The action button is the default (Return), the cancel button answers Escape.
  QString actionCaption = QStringLiteral("OK");
  QString cancelCaption;
  QString alternateCaption;
  // For questions whose action cannot be undone: Return answers Cancel instead.
  bool cancelIsDefault = false;
  // Caption of a check box under the message (askWithCheckBox); empty: no check box.
  QString checkBoxCaption;
};

class Feedback {
public:
  // Returned by ask(): which button was pressed.
  static constexpr int kAction = 1;
  static constexpr int kAlternate = 2;
  static constexpr int kCancel = 0;
  // Given to askThen()'s `answered` when the question went unanswered: what it asked about ended.
  static constexpr int kWithdrawn = -1;

  virtual ~Feedback() = default;

  virtual int ask(const Question &question) = 0;
  // Asks with the question's check box; `checked` holds its state before and after. A sink
  // that shows no check box answers as ask() and leaves the state as it was.
  virtual int askWithCheckBox(const Question &question, bool &checked) {
    (void)checked;
    return ask(question);
  }
  virtual void notify(const QString &message, const QString &explanation = {}) = 0;
  // Asks without waiting: `answered` gets the button once the user gives it, in a turn of its own,
  // so a question opened later never holds this answer back (no question's loop runs inside
  // another's). The question stands over the window of `pool` (a pool document). `current` says,
  // while it is up, what it asks now: a question whose work ended (nullopt) goes, with
  // kWithdrawn, and one whose texts changed shows the new ones. A sink that cannot wait answers
  // at once, as ask() does.
  virtual void askThen(const Question &question, QObject *pool,
                       std::function<std::optional<Question>()> current, std::function<void(int)> answered);

  // Progress of long work. begin() may be called again to relabel or resize the bar. The
  // progress belongs to the work under way (WorkUnderWay::current()): each work shows its own.
  virtual void progressBegin(const QString &label, int maximum) = 0;
  // The work stops when progressCancelled() says so: the user is offered a way to cancel.
  // Work that does not look is never offered one.
  virtual void progressOfferCancel() {}
  virtual void progressSetLabel(const QString &label) = 0;
  virtual void progressSetValue(int value) = 0;
  virtual bool progressCancelled() = 0;
  // Work that stopped one part on a cancel and goes on with the next: only a new request
  // stops that one too.
  virtual void progressClearCancel() {}
  virtual void progressEnd() = 0;

  // Input made while long work holds it (InputHold) is refused; what this lets through goes at
  // once: the progress window's Cancel, a question the work asks.
  virtual bool takesHeldInput(QObject *receiver, const QEvent &event) {
    (void)receiver;
    (void)event;
    return false;
  }
  // A press or key press that a hold refused, sent to the receiver: the user learns that it went
  // nowhere, and why.
  virtual void inputRefused(QObject *receiver) { (void)receiver; }
  // A key released during a hold whose press came before it: the control that took the press
  // lets it go without acting on it, as when its window loses focus to a modal one.
  virtual void keyReleasedAway(QObject *receiver) { (void)receiver; }
  // The work ended with its progress window still up: the sink closes it.
  virtual void workEnded(WorkUnderWay &work) { (void)work; }

  // Who answers the code running now: the run nobody attends whose own code it is, else the
  // program-wide sink. Never null (a silent one answers until the GUI installs its own).
  // No thread but the main one reaches the program-wide sink, whose windows are the main
  // thread's, whoever started it: the run whose work started it keeps what it says, else nobody
  // sees it; its questions are answered with their cancel button, its progress shows nowhere and
  // it is told of no cancel.
  static Feedback &instance();
  // The program-wide sink, whoever answers the code running now.
  static Feedback &installed();
  // Installs a sink and returns the previous one; nullptr restores the silent default.
  static Feedback *install(Feedback *sink);
};

// Names the pool (a pool document) the work running while the scope lives belongs to: its
// progress window stands over that pool's window, and a key in that window reaches its Cancel.
// Inside work on the same pool the scope goes on with that work; on another pool it is work of
// its own, answered as the work around it is. Scopes nest, the innermost wins.
class ProgressOwner {
public:
  explicit ProgressOwner(QObject *owner);
  ~ProgressOwner();
  ProgressOwner(const ProgressOwner &) = delete;
  ProgressOwner &operator=(const ProgressOwner &) = delete;

private:
  std::unique_ptr<WorkUnderWay> work_;
};

// Answers every question with the action button and ignores notices: for headless runs.
class SilentFeedback : public Feedback {
public:
  int ask(const Question &) override { return kAction; }
  void notify(const QString &, const QString &) override {}
  void progressBegin(const QString &, int) override {}
  void progressSetLabel(const QString &) override {}
  void progressSetValue(int) override {}
  bool progressCancelled() override { return false; }
  void progressEnd() override {}
};

// While one lives on the main thread, nobody may be at the computer (a scheduled run): the
// program-wide sink shows no box that would wait for a click. Notices and questions are kept,
// in order and each once, for the run to report; a question is answered with its cancel button,
// so that nothing is done that nobody agreed to. Progress, and what a hold lets through, still
// go to the sink installed.
// It answers for the run's own code only, as the work under way (WorkUnderWay) it makes: a
// handler that runs in a turn of the event loop the run hands out (LoopTurn), or in any loop of
// its own, is another command's, and its boxes and questions reach the user. Work on worker
// threads that the run started reports to it, from its own threads and at any moment: the lines
// are kept behind a lock, and a worker that reports after the run ended (a Background made in
// its scope and left running) keeps them alive, where nobody reads them any more.
class UnattendedRun final : public Feedback {
public:
  // `pool`: the pool document the run works on (by default that of the work it runs in). While
  // the run holds input, only input for that pool's windows is refused; with none, all of it is.
  explicit UnattendedRun(QObject *pool = nullptr);
  ~UnattendedRun() override;
  UnattendedRun(const UnattendedRun &) = delete;
  UnattendedRun &operator=(const UnattendedRun &) = delete;

  // The run whose own code is running on this thread, or nullptr: none, or only a handler that
  // runs in one of its turns.
  static UnattendedRun *current();
  // What the run would have shown, one line each, as it stands now: its workers may add more.
  QStringList said() const;

  int ask(const Question &question) override;
  void notify(const QString &message, const QString &explanation = {}) override;
  void progressBegin(const QString &label, int maximum) override { outer_->progressBegin(label, maximum); }
  void progressOfferCancel() override { outer_->progressOfferCancel(); }
  void progressSetLabel(const QString &label) override { outer_->progressSetLabel(label); }
  void progressSetValue(int value) override { outer_->progressSetValue(value); }
  bool progressCancelled() override { return outer_->progressCancelled(); }
  void progressClearCancel() override { outer_->progressClearCancel(); }
  void progressEnd() override { outer_->progressEnd(); }
  bool takesHeldInput(QObject *receiver, const QEvent &event) override {
    return outer_->takesHeldInput(receiver, event);
  }
  void inputRefused(QObject *receiver) override { outer_->inputRefused(receiver); }
  void keyReleasedAway(QObject *receiver) override { outer_->keyReleasedAway(receiver); }

private:
  friend class WorkUnderWay;
  // The run's lines, which the run and the workers it started share.
  class Kept;
  // What a worker of `run`'s work reports through: its lines, or, for work the user started
  // (nullptr), nothing anyone sees.
  static std::shared_ptr<Feedback> reportsOf(const UnattendedRun *run);

  Feedback *outer_;
  std::shared_ptr<Kept> kept_;
  // The run's work: made on the main thread only (one made on a worker answers for nobody).
  std::unique_ptr<WorkUnderWay> work_;
};

// Held while code hands the event loop a turn (a time-budgeted yield, a hold's last turn): the
// handlers that run in it are not that code's. The whole record of the work under way is set
// aside for the turn, so no unattended run answers for them, no progress window or Cancel of that
// work is theirs, and they name work of their own. A loop of its own (QEventLoop::exec, a
// dialog's) sets the record aside by itself. Nests; on other threads it does nothing.
class LoopTurn {
public:
  LoopTurn();
  ~LoopTurn();
  LoopTurn(const LoopTurn &) = delete;
  LoopTurn &operator=(const LoopTurn &) = delete;
};
