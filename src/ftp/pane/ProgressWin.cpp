#include "ftp/pane/ProgressWin.h"

#include "ui/controls/WindowPlacement.h"
#include "ui/controls/WorkPanels.h"

#include "ftp/engine/FTPModule.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/wProgressBar.h"
#include "ui/window/MenuBars.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>

#include <limits>

namespace {
// The bar counts in 32-bit steps: larger transfers are shown in kilobytes.
int barUnits(double bytes, double total) {
  const double scale = total > std::numeric_limits<int>::max() ? 1024.0 : 1.0;
  return int(bytes / scale);
}
} // namespace

ProgressWin::ProgressWin(QWidget *mainWindow) : QDialog(mainWindow, Qt::Sheet) {
  setObjectName(QStringLiteral("ProgressWin"));
  setWindowTitle(QStringLiteral("Progress"));
  setWindowModality(Qt::WindowModal);
  // Its Abort stops the transfer while other work holds the input, as a progress window's Cancel.
  markStopsWork(*this);
  taskField_ = new QLabel(this);
  taskField_->setObjectName(QStringLiteral("TaskField"));
  taskField_->setFont(Form::systemFont(13, true));
  progressField_ = new QLabel(this);
  progressField_->setObjectName(QStringLiteral("ProgressField"));
  progressField_->setFont(Form::smallSystemFont());
  // The steps name the server's files as it lists them: shown as written, never as mark-up.
  taskField_->setTextFormat(Qt::PlainText);
  progressField_->setTextFormat(Qt::PlainText);
  transferBar_ = new ProgressBarControl(this);
  transferBar_->setObjectName(QStringLiteral("TransferBar"));
  transferBar_->setTextVisible(false);
  transferBar_->setFixedHeight(12);
  transferBar_->setMaximum(0);
  transferBar_->setValue(0);
  transferDetails_ = new QLabel(this);
  transferDetails_->setObjectName(QStringLiteral("TransferDetails"));
  transferDetails_->setFont(Form::smallSystemFont());
  abortButton_ = new QPushButton(QStringLiteral("Abort"), this);
  abortButton_->setObjectName(QStringLiteral("AbortButton"));
  abortButton_->setAutoDefault(false);
  connect(abortButton_, &QPushButton::clicked, this, &ProgressWin::AbortButton_Action);

  auto *grid = new QGridLayout(this);
  grid->setContentsMargins(14, 11, 17, 14);
  grid->addWidget(taskField_, 0, 0, 1, 2);
  grid->addWidget(progressField_, 1, 0, 1, 2);
  grid->addWidget(transferBar_, 2, 0, 1, 2);
  grid->addWidget(transferDetails_, 3, 0);
  grid->addWidget(abortButton_, 3, 1, Qt::AlignRight);
  grid->setColumnStretch(0, 1);
  setMinimumSize(253, 123);
}

void ProgressWin::setUnattended(bool unattended) {
  if (unattended == unattended_ || isVisible())
    return;
  unattended_ = unattended;
  QWidget *mainWindow = parentWidget() ? parentWidget()->window() : nullptr;
  if (unattended && mainWindow) {
    // A modal sheet is activated as it shows and takes the keys of whoever types, in any of the
    // program's windows; and a window of its own, even one tied to its main window, is mapped
    // over the window the user works in, where a click meant for that one would hit Abort. A
    // scheduled run shows its progress as a panel inside its own main window instead.
    setWindowModality(Qt::NonModal);
    WorkPanels::adopt(*this, *mainWindow);
  } else {
    setParent(mainWindow, Qt::Sheet);
    setWindowModality(Qt::WindowModal);
  }
  setAttribute(Qt::WA_ShowWithoutActivating, unattended);
}

void ProgressWin::Set() {
  // A panel takes its place in its window's column as it shows.
  WindowPlacement::placeForShowing(*this);
  show();
}

void ProgressWin::showIfHidden() {
  if (!isVisible())
    Set();
}

void ProgressWin::Update(const QString &task, const QString &detail) {
  taskField_->setText(task);
  progressField_->setText(detail);
  showIfHidden();
}

void ProgressWin::Transfer(double transferred, double total, double) {
  if (total < transferred) {
    transferBar_->setMaximum(0);
    transferBar_->setValue(0);
    transferDetails_->setText(FTPModule::FormatBytes(transferred) + QStringLiteral(" transferred"));
  } else {
    transferBar_->setMaximum(barUnits(total, total));
    transferBar_->setValue(barUnits(transferred, total));
    transferDetails_->setText(FTPModule::FormatBytes(transferred) + QStringLiteral(" of ") +
                              FTPModule::FormatBytes(total));
  }
  showIfHidden();
}

void ProgressWin::Hide() {
  hide();
  abortButton_->setEnabled(true);
  taskField_->clear();
  progressField_->clear();
  transferBar_->setValue(0);
  transferBar_->setMaximum(0);
  transferDetails_->clear();
}

bool ProgressWin::event(QEvent *event) {
  // The sheet holds its main window, whose keys come here: the window's own shortcuts never see
  // them, and a close or Quit would go nowhere unsaid.
  if (event->type() == QEvent::ShortcutOverride && !unattended_ &&
      isCloseOrQuitKey(*static_cast<QKeyEvent *>(event))) {
    event->accept();
    return true;
  }
  return QDialog::event(event);
}

void ProgressWin::keyPressEvent(QKeyEvent *event) {
  // Closing or quitting typed here is the main window's, which asks whether to stop the upload.
  if (!unattended_ && isCloseOrQuitKey(*event)) {
    const QKeySequence typed(event->keyCombination());
    if (typed == QKeySequence(Qt::CTRL | Qt::Key_Q) ||
        QKeySequence::keyBindings(QKeySequence::Quit).contains(typed))
      MenuRouter::quit();
    else if (QWidget *mainWindow = parentWidget() ? parentWidget()->window() : nullptr)
      mainWindow->close();
    return;
  }
  QDialog::keyPressEvent(event);
}

void ProgressWin::AbortButton_Action() {
  if (!abortButton_->isEnabled())
    return;
  abortButton_->setEnabled(false);
  if (onAbort)
    onAbort();
}
