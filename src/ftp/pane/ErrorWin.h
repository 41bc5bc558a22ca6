#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// One failure of the FTP connection: a caution icon, a bold title, the message and OK.
// Each failure gets its own sheet, which deletes itself when closed.
class ErrorWin : public QDialog {
  Q_OBJECT
public:
  explicit ErrorWin(QWidget *mainWindow);

  QLabel *TitleField() const { return titleField_; }
  QLabel *MessageField() const { return messageField_; }
  QPushButton *OKButton() const { return okButton_; }

  // Fills the sheet and shows it over its main window.
  void Set(const QString &title, const QString &message);

private:
  QLabel *titleField_ = nullptr;
  QLabel *messageField_ = nullptr;
  QPushButton *okButton_ = nullptr;
};
