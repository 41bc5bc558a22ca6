#pragma once

#include "ui/dialogs/ModalDialog.h"

#include <QList>
#include <QString>

#include <functional>

class FileClass;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// The sheet where the pool manager sets up the automatic update: how the reports are
// published (uploaded by FTP or saved into the web site folder), the start time, the interval
// and the stop time. Its buttons only answer (UserAction) and hide it; the creator reads the
// answer and the three texts and closes it, which stores the texts in the pool.
class wAutoUpdate : public ModalDialog {
  Q_OBJECT
public:
  static constexpr int kClose = 0;
  static constexpr int kTest = 1;
  static constexpr int kBegin = 2;

  wAutoUpdate(FileClass &store, QWidget *window = nullptr);

  int UserAction = kClose;

  // Checks the three texts before Begin; a refusal text keeps the dialog open (told to the
  // user), an empty text lets Begin go on.
  std::function<QString(const QString &start, const QString &period, const QString &stop)> checkSchedule;
  // The folder dialog of "Save to Folder": start folder -> chosen folder, empty when cancelled.
  std::function<QString(const QString &startFolder)> chooseFolder;

  QComboBox *cbStart() const { return cbStart_; }
  QComboBox *cbStop() const { return cbStop_; }
  QComboBox *cbPeriod() const { return cbPeriod_; }
  QRadioButton *rbType(int element) const { return rbType_.value(element); }
  QTreeWidget *lbLog() const { return lbLog_; }
  QPushButton *bClose() const { return bClose_; }
  QPushButton *bStartScriptTest() const { return bStartScriptTest_; }
  QPushButton *bStartScript() const { return bStartScript_; }
  QPushButton *bFTPhelp() const { return bFTPhelp_; }

  void AddLogEntry(const QString &text);

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void build();
  QComboBox *timeBox(const char *name);
  void Event_Open();
  void rbType_Action(int element);
  void bStartScript_Action();
  void answer(int action);
  void bFTPhelp_Action();

  FileClass &fc_;
  QComboBox *cbStart_ = nullptr;
  QComboBox *cbStop_ = nullptr;
  QComboBox *cbPeriod_ = nullptr;
  QList<QRadioButton *> rbType_;
  QTreeWidget *lbLog_ = nullptr;
  QPushButton *bClose_ = nullptr;
  QPushButton *bStartScriptTest_ = nullptr;
  QPushButton *bStartScript_ = nullptr;
  QPushButton *bFTPhelp_ = nullptr;
  bool stored_ = false;
};
