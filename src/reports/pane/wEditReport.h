#pragma once

#include "ui/dialogs/ModalDialog.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class numberTextField;

// "Edit Report Attributes": up to two lines of text, a column width and an alignment. The
// dialog only records which button hid it; each caller relabels it, shows the rows it needs,
// reads the controls after OK and closes it.
class wEditReport : public ModalDialog {
  Q_OBJECT
public:
  explicit wEditReport(QWidget *parent = nullptr);

  // The rows of the form, each a label with its controls.
  enum Row { NameRow = 0, WebNameRow = 1, WidthRow = 2, AlignRow = 3 };

  int action = 0; // 1 after OK, 0 after Cancel or any other way out
  bool alignmentChanged = false;

  QLabel *stLabel(int index) const { return stLabel_.at(index); }
  QLineEdit *efName() const { return efName_; }
  QLineEdit *efWebName() const { return efWebName_; }
  numberTextField *efColumnWidth() const { return efColumnWidth_; }
  QComboBox *pmWidthUnit() const { return pmWidthUnit_; }
  QComboBox *pmAlign() const { return pmAlign_; }
  QPushButton *bOK() const { return bOK_; }
  QPushButton *bCancel() const { return bCancel_; }

  // Shows or hides a whole row; the unit popup keeps its own visibility.
  void setRowVisible(Row row, bool visible);

  void bOK_Action();
  void bCancel_Action();

protected:
  // Escape and the close box answer as Cancel does.
  void reject() override { bCancel_Action(); }

private:
  QLabel *label(const QString &text, int index);

  std::array<QLabel *, 4> stLabel_{};
  QLineEdit *efName_ = nullptr;
  QLineEdit *efWebName_ = nullptr;
  numberTextField *efColumnWidth_ = nullptr;
  QComboBox *pmWidthUnit_ = nullptr;
  QComboBox *pmAlign_ = nullptr;
  QPushButton *bOK_ = nullptr;
  QPushButton *bCancel_ = nullptr;
};
