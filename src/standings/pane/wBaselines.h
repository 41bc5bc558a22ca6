#pragma once

#include "standings/StandingsBaselines.h"

#include <QDialog>

#include <functional>
#include <memory>

class BaselinesModel;
class PoolDocument;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTabWidget;
class QTextEdit;

// The modal "Baselines" dialog of one pool: takes and deletes standings baselines and edits the
// movement preferences (arrow pictures, when to offer the dialog while results are entered).
// Text fields store at every change; the tab, the check boxes and the bounds when it closes.
class wBaselines : public QDialog {
  Q_OBJECT
public:
  explicit wBaselines(PoolDocument &doc, QWidget *parent = nullptr);
  ~wBaselines() override;

  // "Go to Reports...": the opener selects the results entry and shows the reports page.
  std::function<void()> goToReports;

  // Keys that may be typed into the teams-left list: digits, commas and control keys.
  static bool teamsLeftKeyAllowed(const QString &key);
  static QString helpText();

  QTabWidget *TabPanel1 = nullptr;
  QListView *lbBaselines = nullptr;
  QPushButton *bAdd = nullptr;
  QPushButton *bDelete = nullptr;
  QLabel *stMessage = nullptr;
  QCheckBox *cbMovement = nullptr;
  QLineEdit *efUP = nullptr;
  QLineEdit *efDOWN = nullptr;
  QLineEdit *efBaselines = nullptr;
  QCheckBox *cbPrompt = nullptr;
  QTextEdit *EditField1 = nullptr;
  QPushButton *PushButton1 = nullptr;
  QPushButton *bClose = nullptr;

protected:
  void done(int result) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *buildBaselinesTab();
  QWidget *buildPreferencesTab();
  void loadValues();
  void afterListEdit();
  void bAdd_Action();
  void bDelete_Action();
  void cbMovement_Action();

  PoolDocument &wb;
  PoolBaselineStore m_store;
  std::unique_ptr<StandingsBaselines> m_baselines;
  BaselinesModel *m_list = nullptr;
  bool m_closed = false;
};
