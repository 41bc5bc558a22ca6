#include "common/ScriptedFeedback.h"

#include <QCoreApplication>

ScriptedFeedback::ScriptedFeedback() {
  previous_ = Feedback::install(this);
}

ScriptedFeedback::~ScriptedFeedback() {
  Feedback::install(previous_);
}

int ScriptedFeedback::ask(const Question &question) {
  questions.append(question);
  if (whileAsking)
    whileAsking(question);
  return answers.isEmpty() ? kAction : answers.takeFirst();
}

int ScriptedFeedback::askWithCheckBox(const Question &question, bool &checked) {
  if (!checkBoxAnswers.isEmpty())
    checked = checkBoxAnswers.takeFirst();
  return ask(question);
}

void ScriptedFeedback::notify(const QString &message, const QString &explanation) {
  notices.append(message);
  noticeExplanations.append(explanation);
}

void ScriptedFeedback::progressBegin(const QString &label, int maximum) {
  labels.append(label);
  progressMaximum = maximum;
  progressValue = 0;
  progressOpen = true;
}

void ScriptedFeedback::progressSetLabel(const QString &label) {
  labels.append(label);
}

void ScriptedFeedback::progressSetValue(int value) {
  progressValue = value;
  if (whileProgressing)
    whileProgressing(value);
}

bool ScriptedFeedback::progressCancelled() {
  return cancelAfterValue >= 0 && progressValue >= cancelAfterValue;
}

void ScriptedFeedback::progressClearCancel() {
  if (progressCancelled())
    cancelAfterValue = -1;
}

void ScriptedFeedback::progressEnd() {
  progressOpen = false;
}

void queueAnotherCommandsQuestion(int &answer) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&answer] {
        Question question;
        question.message = QStringLiteral("Send anyway?");
        question.cancelCaption = QStringLiteral("Cancel");
        answer = Feedback::instance().ask(question);
        Feedback::instance().notify(QStringLiteral("The server refused the mail."));
      },
      Qt::QueuedConnection);
}
