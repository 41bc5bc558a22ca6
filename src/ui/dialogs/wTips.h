#pragma once

#include "ui/dialogs/ModalDialog.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;
class FileClass;

// Shows a tips text one tip at a time; also serves as a paged help viewer. Its three settings
// live in the store it is given (the open pool's).
class wTips : public ModalDialog {
  Q_OBJECT
public:
  wTips(FileClass &store, const QString &text);

  QString data;
  FileClass &fc;

  QPushButton *bClose() const { return bClose_; }
  QPushButton *bPrev() const { return bPrev_; }
  QPushButton *bNext() const { return bNext_; }
  QTextEdit *efTip() const { return efTip_; }
  QCheckBox *CheckBox1() const { return checkBox1_; }
  QWidget *Canvas1() const { return canvas1_; }
  QLabel *stTipCount() const { return stTipCount_; }

  int tipNumber() const { return tip_number; }
  int numberOfTips() const { return number_of_tips; }

protected:
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void build();
  void Event_Open();
  void bNext_Action();
  void bPrev_Action();
  void efTip_Close();
  void Event_Close();
  void showCurrentTip();

  int number_of_tips = 0;
  QStringList tips;
  int tip_number = 0;
  bool closed_ = false;

  QPushButton *bClose_ = nullptr;
  QPushButton *bPrev_ = nullptr;
  QPushButton *bNext_ = nullptr;
  QTextEdit *efTip_ = nullptr;
  QCheckBox *checkBox1_ = nullptr;
  QWidget *canvas1_ = nullptr;
  QLabel *stTipCount_ = nullptr;
};
