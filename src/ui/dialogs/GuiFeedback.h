#pragma once

#include "base/Feedback.h"

#include <QList>
#include <QObject>
#include <QPointer>

class wProgressBar;
class QMessageBox;

// The GUI's answer to the questions, notices and progress of headless logic: message dialogs
// over the window of the work's pool (or the active one), and a progress window for each work
// under way (WorkUnderWay), over its own pool's window, so two works never share one.
class GuiFeedback : public QObject, public Feedback {
  Q_OBJECT
public:
  GuiFeedback();
  ~GuiFeedback() override;

  // Makes the GUI implementation the program's feedback sink for the rest of the run.
  static void installForApplication();

  int ask(const Question &question) override;
  int askWithCheckBox(const Question &question, bool &checked) override;
  void notify(const QString &message, const QString &explanation = {}) override;
  void askThen(const Question &question, QObject *pool, std::function<std::optional<Question>()> current,
               std::function<void(int)> answered) override;

  void progressBegin(const QString &label, int maximum) override;
  void progressOfferCancel() override;
  void progressSetLabel(const QString &label) override;
  void progressSetValue(int value) override;
  bool progressCancelled() override;
  void progressClearCancel() override;
  void progressEnd() override;
  void workEnded(WorkUnderWay &work) override;

  // While input is held: the progress windows and panels (their Cancel), the user-cancel key where
  // work offers a Cancel, every question or notice opened since (the work's, or a close's that
  // asks), each whatever opened after it, and the keys of closing a window and quitting, which
  // reach the close that refuses or asks.
  bool takesHeldInput(QObject *receiver, const QEvent &event) override;
  void inputRefused(QObject *receiver) override;
  void keyReleasedAway(QObject *receiver) override;

  // The progress window of the work under way; nullptr when it shows none.
  wProgressBar *progressWindow() const;

  // The user-cancel key stops the cancellable work of the window it is pressed in.
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // With `checked`, a check box under the message starts from and reports into it.
  int askQuestion(const Question &question, bool *checked);
  void runBox(QMessageBox &box);
  // The window of the work under way; nullptr when the work has none.
  static QWidget *ownerWindow();
  wProgressBar *progressOf(const WorkUnderWay &work) const;
  // The cancellable progress window a user-cancel key sent to the receiver would stop: its own,
  // or that of the work of the pool whose window it is; nullptr for none.
  wProgressBar *cancellableFor(QObject *receiver, const QEvent &event) const;
  // The shown progress window or panel the event goes to, or that holds the widget it goes to.
  wProgressBar *shownProgressAt(QObject *receiver, const QEvent &event) const;

  // The progress windows this sink showed and has not closed: each is one work's.
  QList<QPointer<wProgressBar>> shown_;
};
