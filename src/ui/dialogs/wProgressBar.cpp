#include "ui/dialogs/wProgressBar.h"

#include "ui/controls/WindowPlacement.h"

#include "ui/dialogs/ModalDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

void ProgressBarControl::setMaximum(int maximum) {
  QProgressBar::setRange(0, maximum < 0 ? 0 : maximum);
  show(value_);
}

void ProgressBarControl::setValue(int value) {
  value_ = value;
  show(value);
}

void ProgressBarControl::show(int value) {
  const int maximum = QProgressBar::maximum();
  if (maximum == 0)
    return; // indeterminate: the bar animates on its own
  QProgressBar::setValue(value < 0 ? 0 : (value > maximum ? maximum : value));
}

wProgressBar::wProgressBar() : QWidget(nullptr, Qt::Window) {
  build();
}

wProgressBar::wProgressBar(QWidget &parent) : QWidget(parent.window(), Qt::Window) {
  // Placed before the window is built so that it first shows in place.
  move(ModalDialog::centredLeft(parent, kWidth), y());
  build();
}

void wProgressBar::build() {
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(Form::systemFont());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
  setWindowTitle(QString());
  setFixedSize(kWidth, kHeight);

  bar_ = new ProgressBarControl(this);
  bar_->setObjectName(QStringLiteral("ProgressBar1"));
  bar_->setGeometry(20, 37, 312, 20);
  bar_->setTextVisible(false);
  bar_->setValue(0);
  ProgressBar1_Open();

  action_ = new QLabel(QStringLiteral("Saving..."), this);
  action_->setObjectName(QStringLiteral("action"));
  action_->setGeometry(20, 14, 312, 20);
  action_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The work names what it does, at times with text from the pool: shown as written.
  action_->setTextFormat(Qt::PlainText);

  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("bCancel"));
  cancel_->setGeometry(252, 67, 80, 24);
  cancel_->hide();
  connect(cancel_, &QPushButton::clicked, this, &wProgressBar::requestCancel);
  setTabOrder(bar_, action_);
  Show();
}

void wProgressBar::Show() {
  WindowPlacement::placeForShowing(*this);
  show();
  raise();
}

void wProgressBar::setCancellable(bool cancellable) {
  cancellable_ = cancellable;
  cancel_->setVisible(cancellable);
  setFixedSize(kWidth, cancellable ? kHeight + 30 : kHeight);
}

void wProgressBar::keyPressEvent(QKeyEvent *event) {
  if (isUserCancelKey(*event)) {
    requestCancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

void wProgressBar::closeEvent(QCloseEvent *event) {
  if (closing_)
    event->accept();
  else
    event->ignore();
}

bool isUserCancelKey(const QKeyEvent &event) {
  return event.key() == Qt::Key_Escape ||
         (event.key() == Qt::Key_Period && (event.modifiers() & Qt::ControlModifier));
}
