#pragma once

#include "base/Feedback.h"

// The caution "Yes"/"No" question before an action that cannot be undone. Return answers "No":
// a key pressed out of habit keeps what would be lost.
inline bool ConfirmIrreversible(const QString &message, const QString &explanation) {
  Question question;
  question.message = message;
  question.explanation = explanation;
  question.icon = FeedbackIcon::Caution;
  question.actionCaption = QStringLiteral("Yes");
  question.cancelCaption = QStringLiteral("No");
  question.cancelIsDefault = true;
  return Feedback::instance().ask(question) == Feedback::kAction;
}
