#pragma once

#include "printing/pane/AnswerDialog.h"

#include <QList>

class QLabel;
class QRadioButton;

// Asks what File > Print prints on the brackets page: a blank bracket, the selected entries
// or every bracket with the results. The caller reads OKed and result.
class dPrint : public AnswerDialog {
public:
  dPrint();
  explicit dPrint(QWidget *parent);

  // 1 blank bracket, 2 selected entries, 3 all brackets; 0 until a choice is made.
  int result = 0;

  // Members 1 to 3.
  QRadioButton *rbPrint(int index) const { return rbPrint_.value(index - 1); }
  QLabel *stMessage() const { return stMessage_; }

private:
  void build();
  void rbPrint_Action(int index);

  QList<QRadioButton *> rbPrint_;
  QLabel *stMessage_ = nullptr;
};
