#pragma once

#include "ui/dialogs/ModalDialog.h"

class QHBoxLayout;
class QPushButton;

// A printing dialog of the program's own, answered with Cancel or its confirming button at the
// bottom right: either sets OKed and hides the dialog, and Escape answers as Cancel does. The
// caller reads OKed.
class AnswerDialog : public ModalDialog {
public:
  bool OKed = false;

  QPushButton *bCancel() const { return bCancel_; }
  QPushButton *bOK() const { return bOK_; }

protected:
  explicit AnswerDialog(QWidget *parent = nullptr);
  // The two buttons, right-aligned, for the bottom of the dialog's layout; the confirming one
  // is the default.
  QHBoxLayout *answerButtons(const QString &confirm);
  // What a confirmed answer does before the dialog hides.
  virtual void confirmed() {}

private:
  void answer(bool ok);

  QPushButton *bCancel_ = nullptr;
  QPushButton *bOK_ = nullptr;
};
