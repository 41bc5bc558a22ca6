#pragma once

#include "ui/dialogs/ModalDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a new rule's selector, or a new declaration's name and value. The first field's
// text starts selected so that typing replaces the placeholder; OK sets `action` to 1.
class StyleNameDialog : public ModalDialog {
  Q_OBJECT
public:
  enum class Use { AddStyle, AddProperty };
  explicit StyleNameDialog(Use use, QWidget *parent = nullptr);

  int action = 0;

  QLineEdit *efName() const { return efName_; }
  QLineEdit *efWebName() const { return efWebName_; }
  QPushButton *bOK() const { return bOK_; }
  QPushButton *bCancel() const { return bCancel_; }

private:
  QLabel *stLabel0_ = nullptr;
  QLabel *stLabel1_ = nullptr;
  QLineEdit *efName_ = nullptr;
  QLineEdit *efWebName_ = nullptr;
  QPushButton *bOK_ = nullptr;
  QPushButton *bCancel_ = nullptr;
};
