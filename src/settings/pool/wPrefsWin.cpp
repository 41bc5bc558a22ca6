/*
 * Builds the modal preferences window around a ccPrefs pane and decides when its edits may reach
 * the pool. The static open creates the window on the stack, runs it modally and reports whether
 * OK saved. OK runs checkPages, then checkConnections, and only when both return true does
 * SavePreferences run; a failed check leaves the window open for correction. Cancel, and a dialog
 * rejection such as Escape, close the pane without storing its edits. The window also answers the
 * Window menu's commands while it is in front.
 */
#include "settings/pool/wPrefsWin.h"

#include "ui/window/MenuItems.h"
#include "ui/window/WindowMenuWindow.h"
#include "base/CommandIds.h"
#include "base/Feedback.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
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

// Zero-based positions in the ccPrefs page stack, which has nine pages, so these are the last two.
// They must change along with the order of the pages there.
constexpr int kEmailPage = 7;
constexpr int kInternetPage = 8;
constexpr int kWindowWidth = 720;

} // namespace

// CustomizeWindowHint drops the default title bar buttons and only the title and minimize hints
// are put back, so the window is left through OK, Cancel or the keyboard.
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
  // The order of this list is the order on screen: Cancel to the left of OK. The tab order below
  // runs the other way, from the pane to OK and then Cancel.
  for (QPushButton *b : {bCancel_, bOK_}) {
    b->setMinimumWidth(80);
    buttons->addWidget(b);
  }
  column->addLayout(buttons);
  connect(bOK_, &QPushButton::clicked, this, &wPrefsWin::bOK_Action);
  connect(bCancel_, &QPushButton::clicked, this, &wPrefsWin::bCancel_Action);
  setTabOrder(cclPrefs_, bOK_);
  setTabOrder(bOK_, bCancel_);
  // Measured after every child is in the layout, so that a wide font or style can push the width
  // past 720: a hint of 760 gives 760, a hint of 650 gives 720. The width is then fixed and only
  // the height follows the pages.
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
  // Both texts are judged here, before the loop, but only the first problem is reported. With a
  // bad row count and a bad extension the user hears about the rows first and about the extension
  // on the next OK.
  const std::pair<QString, QWidget *> checks[] = {
      {PoolSettingsChecks::webTableRows(reports.efWebTableRows()->text()), reports.efWebTableRows()},
      {PoolSettingsChecks::webExtension(reports.cBoxWebReportExtension()->currentText()),
       reports.cBoxWebReportExtension()}};
  for (const auto &[problem, field] : checks) {
    if (problem.isEmpty())
      continue;
    KestrovaGlobals::MsgBoxZr(problem);
    // The page has to be in front before the focus moves, as a field on a hidden page can't take
    // the keyboard.
    cclPrefs_->GoToPanel(Cmd::tbReports);
    field->setFocus();
    return false;
  }
  return true;
}

bool wPrefsWin::checkConnections() {
  // The question is put only for invalid mail values. The kAction answer returns to the email
  // page; another answer goes on with mailValid still false, which skips SaveValues further down.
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

// SavePreferences comes before the signal, because listeners read the pool's settings and must
// find the new ones. done comes last and ends the modal loop, after which open reads saved_.
void wPrefsWin::bOK_Action() {
  if (!checkPages() || !checkConnections())
    return;
  hide();
  cclPrefs_->SavePreferences();
  saved_ = true;
  emit confirmed();
  done(QDialog::Accepted);
}

void wPrefsWin::bCancel_Action() {
  cclPrefs_->ppPrefs_Close(false);
  hide();
  // Ends with done and not with reject, since reject is overridden to call this method and would
  // recurse without end.
  done(QDialog::Rejected);
}

void wPrefsWin::reject() {
  bCancel_Action();
}

bool wPrefsWin::event(QEvent *e) {
  // A window can receive more than one Show event, for instance when it is shown again after being
  // hidden; listed_ keeps it from being added to the menu twice.
  if (e->type() == QEvent::Show && !listed_) {
    listed_ = true;
    WindowMenuManager::Add(this);
  }
  return ModalDialog::event(e);
}

bool wPrefsWin::menuCommand(const QString &itemName) {
  if (itemName == Cmd::WindowMinimize) {
    WindowMenuManager::Minimize(this);
    return true;
  }
  // Zoom is disabled while this window is in front; it is answered here all the same, so
  // that it never reaches the pool window behind.
  return itemName == Cmd::WindowZoom;
}

void wPrefsWin::enableMenuItems() {
  if (QAction *minimize = MenuItems::WindowMinimize())
    minimize->setEnabled(true);
  if (QAction *zoom = MenuItems::WindowZoom())
    zoom->setEnabled(false);
}

bool wPrefsWin::open(PoolWindow &window, const QString &item) {
  PoolDocument &document = window.document();
  if (!document.fc())
    return false;
  if (document.busy()) {
    window.tellBusy(QStringLiteral("The preferences cannot be opened while the pool is busy"));
    return false;
  }
  // The dialog lives on this stack frame, so the result must be read before the function returns
  // and no pointer to the dialog may be kept beyond it.
  wPrefsWin prefs(document, &window.widget());
  // The pool's window follows the confirmed settings.
  connect(&prefs, &wPrefsWin::confirmed, &window.widget(), [&window] { window.preferencesChanged(); });
  // With several screens the window is placed 100 to the right of the pool window's left edge; its
  // vertical position stays as it was.
  if (QGuiApplication::screens().size() > 1)
    prefs.move(window.widget().x() + 100, prefs.y());
  if (!item.isEmpty())
    prefs.cclPrefs()->GoToPanel(item);
  prefs.ShowModal();
  const bool saved = prefs.saved();
  prefs.Close();
  return saved;
}

// Both handlers hold the pool window by reference, so that window must exist for as long as its
// commands can be triggered.
void wPrefsWin::registerOn(PoolWindow &window) {
  window.addCommand(Cmd::EditPreferences, [&window] { open(window); });
  // The reports page's "Options..." button: the same window, on the Reports page.
  window.addCommand(Cmd::bPrintOptions, [&window] { open(window, Cmd::tbReports); });
}
