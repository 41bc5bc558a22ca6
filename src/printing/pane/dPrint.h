#pragma once

#include "ui/dialogs/ModalDialog.h"

#include <QList>

class QLabel;
class QPushButton;
class QRadioButton;

// Asks what File > Print prints on the brackets page: a blank bracket, the selected entries
// or every bracket with the results. The buttons set OKed and hide the dialog; the caller
// reads OKed and result.
class dPrint : public ModalDialog {
public:
  dPrint();
  explicit dPrint(QWidget *parent);

  bool OKed = false;
  // 1 blank bracket, 2 selected entries, 3 all brackets; 0 until a choice is made.
  int result = 0;

  // Members 1 to 3.
  QRadioButton *rbPrint(int index) const { return rbPrint_.value(index - 1); }
  QPushButton *bCancel() const { return bCancel_; }
  QPushButton *bOK() const { return bOK_; }
  QLabel *stMessage() const { return stMessage_; }

private:
  void build();
  void rbPrint_Action(int index);
  void answer(bool ok);

  QList<QRadioButton *> rbPrint_;
  QPushButton *bCancel_ = nullptr;
  QPushButton *bOK_ = nullptr;
  QLabel *stMessage_ = nullptr;
};
