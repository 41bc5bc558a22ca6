#pragma once

#include <QGroupBox>
#include <QList>

class PoolWindow;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The import page's "Import from Emails" box: the three ways of taking web entry mails in, the
// pasted mail source, and the buttons that import them into the window's pool. The choice and
// the pasted text live here, where the user makes them, and go with each import.
class EmailImportBox : public QGroupBox {
public:
  EmailImportBox(PoolWindow &window, QWidget *parent);

  // 0 a folder of mails, 1 one mail file, 2 the pasted contents.
  int choice() const;

  QPlainTextEdit *efWebEntryContents() const { return contents_; }
  QRadioButton *rbEmailImport(int member) const { return choices_.value(member); }
  QPushButton *bImportEmail() const { return importEmail_; }
  QPushButton *bImportContents() const { return importContents_; }

private:
  void contentsEdited();
  void choiceClicked(int member);

  PoolWindow &window_;
  QList<QRadioButton *> choices_;
  QPushButton *importEmail_ = nullptr;
  QPushButton *importContents_ = nullptr;
  QPlainTextEdit *contents_ = nullptr;
};
