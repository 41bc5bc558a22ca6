#pragma once

#include <QWidget>

class FileClass;
class FontEditField;
class QCheckBox;
class QGridLayout;
class QPushButton;
class numberTextField;

// The Printing page of the pool settings: the margins of printed reports, what they show
// (title, date, page numbers; the e-mail address on printed brackets) and the styled header
// and footer. Everything is edited here and reaches the pool when the window is confirmed.
class PrintingPage : public QWidget {
  Q_OBJECT
public:
  explicit PrintingPage(QWidget *parent = nullptr);

  void load(const FileClass &store);
  void save(FileClass &store) const;

  numberTextField *efReportsHeaderMargin() const { return efHeaderMargin_; }
  numberTextField *efReportsFooterMargin() const { return efFooterMargin_; }
  QCheckBox *cbReportsDisplayTitle() const { return cbDisplayTitle_; }
  QCheckBox *cbReportsShowDate() const { return cbShowDate_; }
  QCheckBox *cbDisplayPageNumbers() const { return cbPageNumbers_; }
  QCheckBox *cbPrintEmail() const { return cbPrintEmail_; }
  FontEditField *efHeaderST() const { return efHeaderST_; }
  FontEditField *efFooterST() const { return efFooterST_; }
  QPushButton *bFontPanel() const { return bFontPanel_; }

  void cbReportsDisplayTitle_Action();
  void bFontPanel_Action();

private:
  QWidget *buildOptions();
  void buildStyledFields(QGridLayout &grid, int row);

  numberTextField *efHeaderMargin_ = nullptr;
  numberTextField *efFooterMargin_ = nullptr;
  QCheckBox *cbDisplayTitle_ = nullptr;
  QCheckBox *cbShowDate_ = nullptr;
  QCheckBox *cbPageNumbers_ = nullptr;
  QCheckBox *cbPrintEmail_ = nullptr;
  FontEditField *efHeaderST_ = nullptr;
  FontEditField *efFooterST_ = nullptr;
  QPushButton *bFontPanel_ = nullptr;
};
