#include "settings/pool/wPrefsWin.h"

#include "ui/window/MenuItems.h"
#include "ui/window/WindowMenuWindow.h"
#include "base/Feedback.h"
#include "bracket/BracketCanvas.h"
#include "bracket/BracketEditor.h"
#include "bracket/BracketInfoPanel.h"
#include "bracket/ccBracketControl.h"
#include "mainwindow/MainWindow.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "settings/pool/PayoutsPage.h"
#include "settings/pool/PoolSettingsChecks.h"
#include "settings/pool/ReportsPage.h"
#include "settings/pool/ccPrefs.h"
#include "settings/scoring/ccScoring.h"
#include "ui/connection/ccEmailSettings.h"
#include "ui/connection/ccHTTPSettings.h"
#include "ui/controls/buttons/SmallControls.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kEmailPage = 7;
constexpr int kInternetPage = 8;
constexpr int kWindowWidth = 720;

// The pool's window follows the confirmed settings: the bracket's tiebreaker field for the
// tiebreakers that read it, the results upload when the pool sends its results, the entry
// fields' names, the marking of picks and the pick colours, the help tags and the background.
void refreshWindow(MainWindow &window) {
  PoolDocument &document = window.document();
  const FileClass &fc = *document.fc;
  window.ToggleHelpTags(PoolSettings::kDisplayHelpTags.get(fc));
  window.DrawBracketBackdrop();
  // The slot pictures are the program's own: every pool window draws them anew.
  for (MainWindow *open : MainWindow::windows())
    open->update();
  auto *pane = dynamic_cast<ccBracketControl *>(window.ccBracket());
  if (!pane || !pane->canvas())
    return;
  BracketCanvas &canvas = *pane->canvas();
  const bool shown = document.pool.tiebreaker == 1 || document.pool.tiebreaker == 2;
  canvas.efTiebreaker->setVisible(shown);
  canvas.stTiebreaker->setVisible(shown);
  canvas.bUploadResults->setVisible(PoolSettings::kUpdateTheResults.get(fc));
  canvas.stFld1->setText(PoolSettings::kEntryFieldName.get(fc, 0));
  canvas.stFld2->setText(PoolSettings::kEntryFieldName.get(fc, 1));
  canvas.ccInfo->UpdateAttributes(fc, canvas.scale());
  // The entry shown is drawn again, its picks marked (or not) as the pool now says.
  if (BracketEditor *editor = pane->editor(); editor && editor->currentIndex() >= 0)
    editor->GotoEntry(editor->currentIndex());
  canvas.update();
}

} // namespace

wPrefsWin::wPrefsWin(PoolDocument &document, QWidget *parent)
    : ModalDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowMinimizeButtonHint) {
  setObjectName(QStringLiteral("wPrefsWin"));
  setWindowTitle(QStringLiteral("Preferences"));
  setFont(Form::systemFont());
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 12);
  cclPrefs_ = new ccPrefs(this);
  column->addWidget(cclPrefs_, 1);
  separator_ = new QFrame(this);
  separator_->setObjectName(QStringLiteral("Separator1"));
  separator_->setFrameShape(QFrame::HLine);
  separator_->setFrameShadow(QFrame::Sunken);
  column->addWidget(separator_);
  auto *buttons = new QHBoxLayout;
  buttons->setContentsMargins(12, 0, 20, 0);
  buttons->addStretch(1);
  bCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  bCancel_->setObjectName(QStringLiteral("bCancel"));
  bOK_ = new QPushButton(QStringLiteral("OK"), this);
  bOK_->setObjectName(QStringLiteral("bOK"));
  bOK_->setDefault(true);
  for (QPushButton *b : {bCancel_, bOK_}) {
    b->setMinimumWidth(80);
    buttons->addWidget(b);
  }
  column->addLayout(buttons);
  connect(bOK_, &QPushButton::clicked, this, &wPrefsWin::bOK_Action);
  connect(bCancel_, &QPushButton::clicked, this, &wPrefsWin::bCancel_Action);
  setTabOrder(cclPrefs_, bOK_);
  setTabOrder(bOK_, bCancel_);
  setFixedWidth(std::max(kWindowWidth, minimumSizeHint().width()));
  cclPrefs_->Initialize(document, this);
}

bool wPrefsWin::checkPages() {
  PayoutsPage &payouts = *cclPrefs_->payoutsPage();
  // A number of places still being typed counts as entered.
  payouts.efPayoutPlaces_TextChange();
  const QString places = payouts.efPayoutPlaces()->text();
  if (const QString problem = PoolSettingsChecks::payoutPlaces(places); !problem.isEmpty()) {
    KestrovaGlobals::MsgBoxZr(problem);
    // The field takes the nearest count the list can hold; the shares of those places stay.
    payouts.setPlaces(QString::number(std::max(1, PoolSettingsChecks::listedPlaces(places))));
    return false;
  }
  const ReportsPage &reports = *cclPrefs_->reportsPage();
  const std::pair<QString, QWidget *> checks[] = {
      {PoolSettingsChecks::webTableRows(reports.efWebTableRows()->text()), reports.efWebTableRows()},
      {PoolSettingsChecks::webExtension(reports.cBoxWebReportExtension()->currentText()),
       reports.cBoxWebReportExtension()}};
  for (const auto &[problem, field] : checks) {
    if (problem.isEmpty())
      continue;
    KestrovaGlobals::MsgBoxZr(problem);
    cclPrefs_->GoToPanel(QStringLiteral("tbReports"));
    field->setFocus();
    return false;
  }
  return true;
}

bool wPrefsWin::checkConnections() {
  QString reason;
  const bool mailValid = cclPrefs_->ccSettings()->CheckValues(reason);
  if (!mailValid &&
      KestrovaGlobals::MsgBoxZr(QStringLiteral("Incorrect Email Settings"), 6, reason) == Feedback::kAction) {
    cclPrefs_->ppPrefs()->setCurrentIndex(kEmailPage);
    return false;
  }
  // The proxy pane writes into the window's copy of the settings only.
  if (!cclPrefs_->ccHTTPSettings1()->SaveSettings()) {
    cclPrefs_->ppPrefs()->setCurrentIndex(kInternetPage);
    return false;
  }
  // The mail account, with its password in the secret store, is written only now that every
  // check has passed; ignored invalid settings keep what the pool held.
  if (mailValid && !cclPrefs_->ccSettings()->SaveValues(reason)) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral("Incorrect Email Settings"), reason);
    cclPrefs_->ppPrefs()->setCurrentIndex(kEmailPage);
    return false;
  }
  return true;
}

void wPrefsWin::bOK_Action() {
  if (!checkPages() || !checkConnections())
    return;
  hide();
  cclPrefs_->SavePreferences();
  saved_ = true;
  if (auto *window = qobject_cast<MainWindow *>(parentWidget()))
    refreshWindow(*window);
  done(QDialog::Accepted);
}

void wPrefsWin::bCancel_Action() {
  cclPrefs_->ppPrefs_Close(false);
  hide();
  done(QDialog::Rejected);
}

void wPrefsWin::reject() {
  bCancel_Action();
}

bool wPrefsWin::event(QEvent *e) {
  if (e->type() == QEvent::Show && !listed_) {
    listed_ = true;
    WindowMenuManager::Add(this);
  }
  return ModalDialog::event(e);
}

bool wPrefsWin::menuCommand(const QString &itemName) {
  if (itemName == QLatin1String("WindowMinimize")) {
    WindowMenuManager::Minimize(this);
    return true;
  }
  // Zoom is disabled while this window is in front; it is answered here all the same, so
  // that it never reaches the pool window behind.
  return itemName == QLatin1String("WindowZoom");
}

void wPrefsWin::enableMenuItems() {
  if (QAction *minimize = MenuItems::WindowMinimize())
    minimize->setEnabled(true);
  if (QAction *zoom = MenuItems::WindowZoom())
    zoom->setEnabled(false);
}

bool wPrefsWin::open(MainWindow &window, const QString &item) {
  PoolDocument &document = window.document();
  if (!document.fc)
    return false;
  if (document.busy()) {
    window.tellBusy(QStringLiteral("The preferences cannot be opened while the pool is busy"));
    return false;
  }
  wPrefsWin prefs(document, &window);
  if (QGuiApplication::screens().size() > 1)
    prefs.move(window.x() + 100, prefs.y());
  if (!item.isEmpty())
    prefs.cclPrefs()->GoToPanel(item);
  prefs.ShowModal();
  const bool saved = prefs.saved();
  prefs.Close();
  return saved;
}

void wPrefsWin::registerOn(MainWindow &window) {
  window.addCommand(QStringLiteral("EditPreferences"), [&window] { open(window); });
  // The reports page's "Options..." button: the same window, on the Reports page.
  window.addCommand(QStringLiteral("bPrintOptions"),
                    [&window] { open(window, QStringLiteral("tbReports")); });
}
