#include "ui/dialogs/wProgressBar.h"

#include "ui/controls/WindowPlacement.h"
#include "ui/controls/WorkPanels.h"

#include "ui/dialogs/ModalDialog.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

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

wProgressBar::wProgressBar(bool besideUser) : QWidget(nullptr, Qt::Window), besideUser_(besideUser) {
  build();
}

wProgressBar::wProgressBar(QWidget &parent, bool besideUser)
    : QWidget(parent.window(), Qt::Window), over_(&parent), besideUser_(besideUser) {
  build();
}

void wProgressBar::build() {
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(Form::systemFont());
  if (besideUser_ && over_) {
    // Within its own pool's window: a window of its own, even one transient for that window, is
    // mapped over the window the user works in, where a click meant for it would land here.
    WorkPanels::adopt(*this, *over_->window());
  } else {
    // A dialog's window, which the window manager keeps over the window the work runs for (a
    // plain window of a parent's is not told to it, and may open behind that window with its
    // Cancel).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
  }
  setWindowTitle(QString());

  bar_ = new ProgressBarControl(this);
  bar_->setObjectName(QStringLiteral("ProgressBar1"));
  bar_->setFixedHeight(kRowHeight);
  bar_->setTextVisible(false);
  bar_->setValue(0);
  ProgressBar1_Open();

  action_ = new QLabel(QStringLiteral("Saving..."), this);
  action_->setObjectName(QStringLiteral("action"));
  // The form's width for short lines; a longer one (large counts, a pool's name) widens the
  // window so that it shows whole.
  action_->setMinimumSize(kWidth - 2 * kMargin, kRowHeight);
  action_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The work names what it does, at times with text from the pool: shown as written.
  action_->setTextFormat(Qt::PlainText);

  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("bCancel"));
  // As wide as the form gives it at the least, and as tall as its font needs.
  cancel_->setMinimumSize(80, 24);
  cancel_->hide();
  connect(cancel_, &QPushButton::clicked, this, &wProgressBar::requestCancel);

  auto *column = new QVBoxLayout(this);
  column->setSpacing(0);
  column->addWidget(action_);
  column->addSpacing(3);
  column->addWidget(bar_);
  // The gap above Cancel opens with it (setCancellable); a hidden Cancel takes no room.
  cancelGap_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
  column->addItem(cancelGap_);
  column->addWidget(cancel_, 0, Qt::AlignRight);
  // The window takes the size its rows ask for, and no other: it follows the line it shows. A
  // panel takes the size its window's column gives it, never wider than the window, so that its
  // Cancel stays within reach however long the line.
  column->setSizeConstraint(isWindow() ? QLayout::SetFixedSize : QLayout::SetMinimumSize);
  makeRoomForCancel(false);
  setTabOrder(bar_, action_);
  Show();
}

void wProgressBar::makeRoomForCancel(bool cancellable) {
  cancelGap_->changeSize(0, cancellable ? 10 : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
  layout()->setContentsMargins(kMargin, 14, kMargin, cancellable ? 16 : 20);
  layout()->invalidate();
}

void wProgressBar::UpdateNow() {
  // The work sets the line and repaints at once, with no turn of the event loop between for
  // the layout to catch up: it is brought up to date here.
  layout()->activate();
  if (!isWindow())
    WorkPanels::arrange(*window());
  repaint();
}

void wProgressBar::Show() {
  // Work nobody attends whose pool shows no window has no window to show its progress in, and
  // stands over nobody else's.
  if (besideUser_ && !over_)
    return;
  layout()->activate();
  if (!isVisible())
    place();
  setAttribute(Qt::WA_ShowWithoutActivating, besideUser_);
  show();
  // A panel comes up over its window's content, never over another window.
  if (!besideUser_ || !isWindow())
    raise();
}

void wProgressBar::place() {
  // Centred horizontally over the window or pane the work runs for, and standing on that window:
  // a window at the screen's top would stand over another window's menus and toolbar, where a
  // click meant for them would hit Cancel.
  if (!over_) {
    WindowPlacement::placeForShowing(*this);
    return;
  }
  if (!isWindow())
    return; // a panel takes its place in its window's column as it shows
  adjustSize();
  const QWidget &window = *over_->window();
  const QRect owner = window.frameGeometry();
  // The frame is only known once shown: the owner's is the best guess for its height.
  const int frameExtra = owner.height() - window.height();
  QRect frame(ModalDialog::centredLeft(*over_, width()), 0, width(), height() + frameExtra);
  frame.moveTop(owner.top() + (owner.height() - frame.height()) / 2);
  if (const QScreen *shownOn = window.screen())
    frame = WindowPlacement::keptWithin(frame, shownOn->availableGeometry());
  move(frame.topLeft());
}

void wProgressBar::setCancellable(bool cancellable) {
  cancellable_ = cancellable;
  cancel_->setVisible(cancellable);
  makeRoomForCancel(cancellable);
  layout()->activate();
}

void wProgressBar::resizeEvent(QResizeEvent *event) {
  // Widened or narrowed for its line while it shows, the window keeps its centre, where it was
  // placed over the work's window, within the screen.
  const int grown = event->size().width() - event->oldSize().width();
  if (isWindow() && isVisible() && event->oldSize().isValid() && grown != 0 && screen()) {
    const QRect frame(QPoint(x() - grown / 2, y()), frameGeometry().size());
    move(WindowPlacement::keptWithin(frame, screen()->availableGeometry()).topLeft());
  }
  QWidget::resizeEvent(event);
}

bool wProgressBar::event(QEvent *event) {
  // The pool window's own shortcuts do not reach here while this window is the active one.
  if (event->type() == QEvent::ShortcutOverride && isCloseOrQuitKey(*static_cast<QKeyEvent *>(event))) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void wProgressBar::keyPressEvent(QKeyEvent *event) {
  if (isUserCancelKey(*event)) {
    requestCancel();
    return;
  }
  // Closing or quitting typed here is a close of the window the work runs for, which refuses while
  // the work goes on and says why.
  if (isCloseOrQuitKey(*event) && over_) {
    over_->window()->close();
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

bool isCloseOrQuitKey(const QKeyEvent &event) {
  const QKeySequence typed(event.keyCombination());
  // The menus' own keys, whatever the platform's theme binds beside them.
  if (typed == QKeySequence(Qt::CTRL | Qt::Key_W) || typed == QKeySequence(Qt::CTRL | Qt::Key_Q))
    return true;
  for (const QKeySequence::StandardKey key : {QKeySequence::Close, QKeySequence::Quit})
    if (QKeySequence::keyBindings(key).contains(typed))
      return true;
  return false;
}

namespace {
const char *const kStopsWork = "stopsWork";
} // namespace

void markStopsWork(QWidget &progress) {
  progress.setProperty(kStopsWork, true);
}

QWidget *stopsWorkAround(QWidget *widget) {
  for (; widget; widget = widget->parentWidget())
    if (widget->property(kStopsWork).toBool())
      return widget;
  return nullptr;
}
