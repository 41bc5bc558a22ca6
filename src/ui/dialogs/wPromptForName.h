#pragma once

#include "ui/dialogs/ModalDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for one name. Return answers "Save", Escape and "Cancel" answer no.
class wPromptForName : public ModalDialog {
  Q_OBJECT
public:
  wPromptForName();

  bool save = false;

  QLineEdit *efName() const { return efName_; }
  QLabel *stCaption() const { return stCaption_; }
  QPushButton *bAction() const { return bAction_; }
  QPushButton *bCancel() const { return bCancel_; }

  void reject() override;

private:
  void answer(bool saved);

  QLineEdit *efName_ = nullptr;
  QLabel *stCaption_ = nullptr;
  QPushButton *bAction_ = nullptr;
  QPushButton *bCancel_ = nullptr;
};
