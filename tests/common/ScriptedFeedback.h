#pragma once

#include "base/Feedback.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Answers questions from a script and records everything logic tells the user, so tests can
// check the exact texts. Installs itself for its lifetime.
class ScriptedFeedback : public Feedback {
public:
  ScriptedFeedback();
  ~ScriptedFeedback() override;

  QList<int> answers;             // consumed front first; when empty, ask() answers kAction
  QList<bool> checkBoxAnswers;    // states the user leaves check boxes in, front first; when empty, unchanged
  QList<Question> questions;      // every question asked
  QStringList notices;            // every notice's message
  QStringList noticeExplanations; // every notice's explanation, in step with notices
  QStringList labels;             // every progress label shown
  int progressMaximum = 0;
  int progressValue = 0;
  int cancelAfterValue = -1; // progressCancelled() turns true once the value reaches this;
                             // progressClearCancel() takes that request back
  bool progressOpen = false;
  int refusedInputs = 0; // presses and key presses that a hold refused
  // Runs while a question waits for its answer, as events would in the real dialog's loop.
  std::function<void(const Question &)> whileAsking;
  // Runs at each step of a progress bar, as events would between the steps of the real one.
  std::function<void(int value)> whileProgressing;

  int ask(const Question &question) override;
  int askWithCheckBox(const Question &question, bool &checked) override;
  void notify(const QString &message, const QString &explanation) override;
  void progressBegin(const QString &label, int maximum) override;
  void progressSetLabel(const QString &label) override;
  void progressSetValue(int value) override;
  bool progressCancelled() override;
  void progressClearCancel() override;
  void progressEnd() override;
  void inputRefused(QObject *) override { ++refusedInputs; }

private:
  Feedback *previous_ = nullptr;
};

// Another command's handler, queued for the event loop's next turn: it asks the user whether to
// send anyway (its answer into `answer`) and tells that the server refused the mail, as a mail
// page does when its server answers.
void queueAnotherCommandsQuestion(int &answer);
