#pragma once

#include "base/Feedback.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class wProgressBar;
class QMessageBox;

// The GUI's answer to the questions, notices and progress of headless logic: message dialogs
// over the active window, and a progress window over the window of the work's owner (one per
// pool window, so two pools' long operations never share one).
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

  void progressBegin(const QString &label, int maximum) override;
  void progressOfferCancel() override;
  void progressSetLabel(const QString &label) override;
  void progressSetValue(int value) override;
  bool progressCancelled() override;
  void progressClearCancel() override;
  void progressEnd() override;

  // While input is held: the progress windows (their Cancel), the user-cancel key where work
  // offers a Cancel, and a question or notice the work opened.
  bool takesHeldInput(QObject *receiver, const QEvent &event) override;
  void inputRefused() override;
  void keyReleasedAway(QObject *receiver) override;

  // The progress window of the current owner's window; nullptr when none runs.
  wProgressBar *progressWindow() const;

  // The user-cancel key pressed in any window stops cancellable work.
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // With `checked`, a check box under the message starts from and reports into it.
  int askQuestion(const Question &question, bool *checked);
  void runBox(QMessageBox &box);
  // The window of the current progress owner; nullptr when the work names none.
  static QWidget *ownerWindow();
  // A progress window that offers a Cancel, over any window.
  bool anyCancellable() const;

  // Progress windows by the window they stand over (nullptr: work without a window).
  QHash<QWidget *, QPointer<wProgressBar>> progress_;
};
