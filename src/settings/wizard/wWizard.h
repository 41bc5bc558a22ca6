#pragma once

#include "document/NewPoolWizard.h"
#include "ui/dialogs/ModalDialog.h"

#include <QList>

#include <functional>

class FileClass;
class PoolWindow;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class ccScoring;

// The wizard a new pool window runs before it shows itself: a new pool from entry field
// names, scoring, connection settings and a team list, or an existing pool file instead.
// Field names go into the new pool's store as they are typed; the rest on Finish.
class wWizard : public ModalDialog, public NewPoolWizard {
  Q_OBJECT
public:
  static constexpr int kPages = 7;
  static constexpr int kFields = 7;

  explicit wWizard(PoolWindow &window, QWidget *parent = nullptr);
  ~wWizard() override;

  // ---- NewPoolWizard ----
  void ShowModal() override;
  void Close() override;

  // ---- controls ----
  QStackedWidget *PageWizard() const { return pages_; }
  QPushButton *bCancel() const { return bCancel_; }
  QPushButton *bBack() const { return bBack_; }
  QPushButton *bNext() const { return bNext_; }
  QPushButton *bFinish() const { return bFinish_; }
  QRadioButton *rbFile(int index) const { return rbFile_.value(index); }
  QLineEdit *fldInfo(int index) const { return fldInfo_.value(index); }
  QCheckBox *cbMultiline(int index) const { return cbMultiline_.value(index); }
  ccScoring *ccScorePrefs() const { return scoring_; }
  QPushButton *bEmail_Settings() const { return bEmail_; }
  QPushButton *bConnection_Settings() const { return bConnection_; }
  QComboBox *pmTeams() const { return pmTeams_; }
  QLabel *StaticText6() const { return staticText6_; }
  QMenuBar *MenuBar1() const { return menuBar_; }

  // The open dialog of the page 0 choice (title, filter of file types), the platform's unless
  // replaced. An empty text is a cancelled dialog.
  std::function<QString(const QString &title, const QString &filter)> chooseFile;

  // The default name of an entry field, as the names page shows it at first.
  static QString defaultFieldName(int index);

  // ---- handlers ----
  void bNext_Action();
  void bBack_Action();
  void bFinish_Action();
  void bCancel_Action();
  void rbFile_Action(int index);
  void pmTeams_Change(int row);

protected:
  void closeEvent(QCloseEvent *event) override;
  void reject() override;

private:
  QWidget *buildStartPage();
  QWidget *buildOverviewPage();
  QWidget *buildNamesPage();
  QWidget *buildScoringPage();
  QWidget *buildConnectionPage();
  QWidget *buildTeamsPage();
  QWidget *buildClosingPage();
  void buildMenuBar();
  void showPage(int page);
  void fldInfo_TextChange(int index);
  void SaveSettings();

  PoolWindow &wb;
  FileClass &fc;
  QStackedWidget *pages_ = nullptr;
  QPushButton *bCancel_ = nullptr;
  QPushButton *bBack_ = nullptr;
  QPushButton *bNext_ = nullptr;
  QPushButton *bFinish_ = nullptr;
  QList<QRadioButton *> rbFile_;
  QList<QLineEdit *> fldInfo_;
  QList<QCheckBox *> cbMultiline_;
  ccScoring *scoring_ = nullptr;
  QPushButton *bEmail_ = nullptr;
  QPushButton *bConnection_ = nullptr;
  QComboBox *pmTeams_ = nullptr;
  QLabel *staticText6_ = nullptr;
  QMenuBar *menuBar_ = nullptr;
};
