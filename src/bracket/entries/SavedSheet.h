#pragma once

#include "ui/dialogs/ModalDialog.h"

class QBoxLayout;
class QPushButton;

// A small sheet answered by OK (Return) or Cancel (Escape): OK sets `saved`, either hides the
// sheet, and the caller reads the fields afterwards.
class SavedSheet : public ModalDialog {
  Q_OBJECT
public:
  bool saved = false;

  QPushButton *bOK() const { return bOK_; }
  QPushButton *bCancel() const { return bCancel_; }

protected:
  // The two buttons at the right of a row, Cancel before OK.
  QBoxLayout *buttonRow();

private:
  QPushButton *bOK_ = nullptr;
  QPushButton *bCancel_ = nullptr;
};
