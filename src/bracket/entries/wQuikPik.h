#pragma once

#include "ui/dialogs/ModalDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class numberTextField;
struct QuikPikRequest;

// The sheet that sets up a batch of QuikPiks: name and e-mail (for a single source), how many
// per source, all picks or only the blank ones, and the numbered name format. It checks only
// that the format has the "nn" the number replaces.
class wQuikPik : public ModalDialog {
  Q_OBJECT
public:
  wQuikPik();

  bool saved = false;

  // The answer as the batch takes it (sources are the caller's).
  void fillRequest(QuikPikRequest &request) const;

  QLineEdit *efName() const { return efName_; }
  QLineEdit *efEmail() const { return efEmail_; }
  numberTextField *efNumber() const { return efNumber_; }
  QRadioButton *rbRandom(int index) const { return index == 0 ? rbAll_ : rbBlank_; }
  QComboBox *cbFormat() const { return cbFormat_; }
  QPushButton *bCreate() const { return bCreate_; }
  QPushButton *bCancel() const { return bCancel_; }

  void bCreate_Action();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QLabel *label(const QString &text, const char *name);

  QLineEdit *efName_ = nullptr;
  QLineEdit *efEmail_ = nullptr;
  numberTextField *efNumber_ = nullptr;
  QRadioButton *rbAll_ = nullptr;
  QRadioButton *rbBlank_ = nullptr;
  QComboBox *cbFormat_ = nullptr;
  QPushButton *bCreate_ = nullptr;
  QPushButton *bCancel_ = nullptr;
};
