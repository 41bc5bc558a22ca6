#include "ui/dialogs/GuiFeedback.h"

#include "base/InputHold.h"
#include "ui/dialogs/Stacking.h"
#include "ui/dialogs/wProgressBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

// No chain of boxes over boxes is longer than this; the bound keeps a circle from looping.
constexpr int kMostBoxesOverBoxes = 64;

// A box or question goes when it is answered or withdrawn (its work ended), whatever box stands
// over it then, and takes its children with it: a box shown over another would go unread. So a
// box never stands over a box: over one, it stands over what that one stands over.
QWidget *beneathBoxes(QWidget *window) {
  for (int i = 0; window && qobject_cast<QMessageBox *>(window) && i < kMostBoxesOverBoxes; ++i) {
    QWidget *under = window->parentWidget();
    window = under ? under->window() : nullptr;
  }
  return qobject_cast<QMessageBox *>(window) ? nullptr : window;
}

// The question stands over the window of the pool it is about (closing one of several pools asks
// over that pool's window), over a dialog up in that window, whose code asks it, and over the
// window in front when the asker names no pool. A dialog up over another pool's window is that
// pool's.
QWidget *dialogParent(QWidget *owner) {
  QWidget *modal = beneathBoxes(QApplication::activeModalWidget());
  if (modal && (!owner || WorkUnderWay::windowOf(modal) == owner))
    return modal;
  if (owner && owner->isVisible())
    return owner;
  return modal ? modal : beneathBoxes(QApplication::activeWindow());
}

QMessageBox::Icon boxIcon(FeedbackIcon icon) {
  switch (icon) {
  case FeedbackIcon::Note:
    return QMessageBox::Information;
  case FeedbackIcon::Caution:
    return QMessageBox::Warning;
  case FeedbackIcon::Stop:
    return QMessageBox::Critical;
  case FeedbackIcon::Question:
    return QMessageBox::Question;
  case FeedbackIcon::None:
    break;
  }
  return QMessageBox::NoIcon;
}

// Questions and notices carry participants' names and files' text: every label of the box shows
// it as written, never as mark-up or a link. Qt reads the informative text as rich text when it
// looks like it, and only the main text has a format setting of its own.
void showTextLiterally(QMessageBox &box) {
  box.setTextFormat(Qt::PlainText);
  for (QLabel *label : box.findChildren<QLabel *>()) {
    label->setTextFormat(Qt::PlainText);
    label->setOpenExternalLinks(false);
  }
}

// The top-level widget an event goes to, whether it is sent to the widget or to its window: a
// progress window, a box, a pool's window.
QWidget *topLevelOf(QObject *receiver) {
  if (auto *widget = qobject_cast<QWidget *>(receiver))
    return widget->window();
  auto *window = qobject_cast<QWindow *>(receiver);
  if (!window)
    return nullptr;
  while (window->parent())
    window = window->parent();
  for (QWidget *top : QApplication::topLevelWidgets())
    if (top->windowHandle() == window)
      return top;
  return nullptr;
}

// A key typed in a modal window (a box, a dialog, the FTP sheet) is that window's; one typed in a
// window that a box about another pool leaves free is not.
bool typedInABox(QObject *receiver) {
  const QWidget *window = topLevelOf(receiver);
  return window && window->isModal();
}

// A box or dialog up and modal that was not when the input was held.
bool openedSinceHeld(const QWidget &window) {
  return window.isVisible() && window.isModal() && !InputHold::wasModalWhenHeld(window.windowHandle());
}

bool isKeyEvent(const QEvent &event) {
  return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease ||
         event.type() == QEvent::ShortcutOverride;
}

// No screen shows more of a box's text than this (over a hundred lines of a box a thousand
// pixels wide): longer texts are cut before they are laid out at all.
constexpr qsizetype kLongestShown = 16 * 1024;

QString cut(const QString &text, qsizetype keep) {
  if (text.size() <= keep)
    return text;
  QStringView kept = QStringView(text).left(keep);
  if (!kept.isEmpty() && kept.back().isHighSurrogate())
    kept.chop(1);
  return kept.toString() + QChar(0x2026);
}

QString firstLines(const QString &text, qsizetype lines) {
  qsizetype end = -1;
  for (qsizetype i = 0; i < lines; ++i)
    if ((end = text.indexOf(u'\n', end + 1)) < 0)
      return text;
  return text.left(end) + QChar(0x2026);
}

// The texts of a box carry participants' names and files' text, of any length and with any
// number of line ends; a box taller than its screen would leave its buttons out of reach. A
// box that would not fit shows as much of each text as fits, the cut marked with an ellipsis.
class ScreenBoundBox : public QMessageBox {
public:
  using QMessageBox::QMessageBox;

protected:
  void showEvent(QShowEvent *event) override {
    // The box takes its size for its texts here, before it reaches the screen.
    QMessageBox::showEvent(event);
    fitScreen();
  }

private:
  void showCut(const QString &message, const QString &explanation, qsizetype keep) {
    setText(cut(message, keep));
    if (!explanation.isEmpty())
      setInformativeText(cut(explanation, keep));
  }

  void fitScreen() {
    const QScreen *shownOn = screen();
    // The window's frame and title bar take a little of the screen too.
    const int room = shownOn ? shownOn->availableGeometry().height() * 9 / 10 : 0;
    if (room <= 0 || height() <= room)
      return;
    // No text keeps more lines than the screen holds before its characters are counted out.
    const qsizetype mostLines = room / std::max(1, fontMetrics().lineSpacing()) + 1;
    const QString message = firstLines(text(), mostLines);
    const QString explanation = firstLines(informativeText(), mostLines);
    qsizetype tooMany = std::max(message.size(), explanation.size());
    showCut(message, explanation, tooMany);
    if (height() <= room)
      return;
    // The most characters of each text that fit; one always does.
    qsizetype fits = 1;
    while (tooMany - fits > 1) {
      const qsizetype keep = fits + (tooMany - fits) / 2;
      showCut(message, explanation, keep);
      if (height() <= room)
        fits = keep;
      else
        tooMany = keep;
    }
    showCut(message, explanation, fits);
  }
};

} // namespace

GuiFeedback::GuiFeedback() = default;

GuiFeedback::~GuiFeedback() {
  for (const QPointer<wProgressBar> &progress : std::as_const(shown_))
    if (progress)
      progress->Close();
}

void GuiFeedback::installForApplication() {
  static GuiFeedback *sink = nullptr;
  if (!sink) {
    sink = new GuiFeedback;
    sink->setParent(qApp);
  }
  Feedback::install(sink);
}

void GuiFeedback::runBox(QMessageBox &box) {
  // A box about one pool's work waits over that pool's window alone: the other pools' windows,
  // their work's Cancel and Abort among them, go on taking clicks. A box that names no pool
  // holds every window, as before.
  if (QWidget *owner = ownerWindow();
      owner && box.parentWidget() && WorkUnderWay::windowOf(box.parentWidget()) == owner)
    box.setWindowModality(Qt::WindowModal);
  // A box the work opens takes input while the rest is refused: the pointer over it is the usual
  // one, not the busy one.
  if (!InputHold::active()) {
    box.exec();
    return;
  }
  QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
  box.exec();
}

int GuiFeedback::ask(const Question &question) {
  return askQuestion(question, nullptr);
}

int GuiFeedback::askWithCheckBox(const Question &question, bool &checked) {
  return askQuestion(question, question.checkBoxCaption.isEmpty() ? nullptr : &checked);
}

namespace {

// The buttons a question's box shows, each with its answer.
struct QuestionButtons {
  QPushButton *action = nullptr;
  QPushButton *cancel = nullptr;
  QPushButton *alternate = nullptr;

  int answerOf(const QAbstractButton *clicked) const {
    if (clicked && clicked == action)
      return Feedback::kAction;
    if (clicked && clicked == alternate)
      return Feedback::kAlternate;
    return Feedback::kCancel;
  }
};

void setTexts(QMessageBox &box, const Question &question) {
  box.setText(cut(question.message, kLongestShown));
  box.setInformativeText(cut(question.explanation, kLongestShown));
  showTextLiterally(box);
}

QuestionButtons addButtons(QMessageBox &box, const Question &question) {
  QuestionButtons buttons;
  if (!question.alternateCaption.isEmpty())
    buttons.alternate = box.addButton(question.alternateCaption, QMessageBox::DestructiveRole);
  if (!question.cancelCaption.isEmpty()) {
    buttons.cancel = box.addButton(question.cancelCaption, QMessageBox::RejectRole);
    box.setEscapeButton(buttons.cancel);
  }
  buttons.action = box.addButton(
      question.actionCaption.isEmpty() ? QStringLiteral("OK") : question.actionCaption, QMessageBox::AcceptRole);
  box.setDefaultButton(question.cancelIsDefault && buttons.cancel ? buttons.cancel : buttons.action);
  return buttons;
}

// How often a question that waits in no loop looks whether what it asks about has changed.
constexpr int kLookAgainMs = 100;

} // namespace

int GuiFeedback::askQuestion(const Question &question, bool *checked) {
  ScreenBoundBox box(boxIcon(question.icon), question.title, QString(), QMessageBox::NoButton,
                     dialogParent(ownerWindow()));
  setTexts(box, question);
  if (checked) {
    // The message box owns its check box.
    auto *checkBox = new QCheckBox(question.checkBoxCaption);
    checkBox->setChecked(*checked);
    box.setCheckBox(checkBox);
  }
  const QuestionButtons buttons = addButtons(box, question);
  runBox(box);
  if (checked)
    *checked = box.checkBox()->isChecked();
  return buttons.answerOf(box.clickedButton());
}

void GuiFeedback::askThen(const Question &question, QObject *pool,
                          std::function<std::optional<Question>()> current, std::function<void(int)> answered) {
  auto *owner = qobject_cast<QWidget *>(WorkUnderWay::windowOf(pool));
  auto *box = new ScreenBoundBox(boxIcon(question.icon), question.title, QString(), QMessageBox::NoButton,
                                 dialogParent(owner));
  setTexts(*box, question);
  const QuestionButtons buttons = addButtons(*box, question);
  // Answered once, as the box goes: by its button, or withdrawn. The box is gone by then, so that
  // what the answer sets off (the window's close) finds no question up.
  auto withdrawn = std::make_shared<bool>(false);
  connect(box, &QDialog::finished, box, [box, buttons, withdrawn, answered = std::move(answered)] {
    box->deleteLater();
    answered(*withdrawn ? kWithdrawn : buttons.answerOf(box->clickedButton()));
  });
  if (current) {
    auto *look = new QTimer(box);
    look->setInterval(kLookAgainMs);
    connect(look, &QTimer::timeout, box, [box, look, current, withdrawn, shown = question]() mutable {
      const std::optional<Question> now = current();
      if (!now) {
        look->stop();
        *withdrawn = true;
        box->done(QDialog::Rejected);
        return;
      }
      if (now->message != shown.message || now->explanation != shown.explanation) {
        shown = *now;
        setTexts(*box, shown);
      }
    });
    look->start();
  }
  // Over its pool's window, and over a dialog the whole program waits on (File > New's wizard,
  // the Open dialog) when one is up: beneath it, its buttons would be covered and a click meant
  // for them would land on the dialog.
  Stacking::showQuestion(*box);
}

void GuiFeedback::notify(const QString &message, const QString &explanation) {
  ScreenBoundBox box(QMessageBox::NoIcon, QString(), cut(message, kLongestShown), QMessageBox::Ok,
                     dialogParent(ownerWindow()));
  box.setInformativeText(cut(explanation, kLongestShown));
  showTextLiterally(box);
  box.setDefaultButton(QMessageBox::Ok);
  runBox(box);
}

QWidget *GuiFeedback::ownerWindow() {
  return qobject_cast<QWidget *>(WorkUnderWay::current().window());
}

wProgressBar *GuiFeedback::progressWindow() const {
  return progressOf(WorkUnderWay::current());
}

wProgressBar *GuiFeedback::progressOf(const WorkUnderWay &work) const {
  auto *progress = qobject_cast<wProgressBar *>(work.progress());
  return shown_.contains(progress) ? progress : nullptr;
}

void GuiFeedback::progressBegin(const QString &label, int maximum) {
  WorkUnderWay &work = WorkUnderWay::current();
  wProgressBar *progress = progressOf(work);
  if (!progress) {
    // The window stands over its own pool's window, whoever started the work. Work that names
    // no pool stands over the window in front when it starts, unless nobody attends it: the
    // window in front is then the user's, not the work's.
    const bool besideUser = work.run() != nullptr;
    auto *parent = qobject_cast<QWidget *>(WorkUnderWay::windowOf(work.pool()));
    if (!parent && !besideUser)
      parent = qobject_cast<QWidget *>(WorkUnderWay::windowOf(beneathBoxes(QApplication::activeWindow())));
    progress = parent ? new wProgressBar(*parent, besideUser) : new wProgressBar(besideUser);
    // Cancel only where the work looks at it (progressOfferCancel).
    progress->setCancellable(false);
    work.setProgress(progress);
    shown_.removeIf([](const QPointer<wProgressBar> &p) { return p.isNull(); });
    shown_.append(progress);
    qApp->installEventFilter(this);
  }
  progress->ProgressBar1()->setMaximum(maximum);
  progress->ProgressBar1()->setValue(0);
  progress->action()->setText(label);
  progress->Show();
  progress->UpdateNow();
}

void GuiFeedback::progressOfferCancel() {
  if (wProgressBar *progress = progressWindow())
    progress->setCancellable(true);
}

void GuiFeedback::progressSetLabel(const QString &label) {
  if (wProgressBar *progress = progressWindow()) {
    progress->action()->setText(label);
    progress->UpdateNow();
  }
}

void GuiFeedback::progressSetValue(int value) {
  if (wProgressBar *progress = progressWindow()) {
    progress->ProgressBar1()->setValue(value);
    progress->UpdateNow();
  }
}

bool GuiFeedback::progressCancelled() {
  // Work that offered no Cancel is never told of one.
  const wProgressBar *progress = progressWindow();
  return progress && progress->isCancellable() && progress->cancelRequested();
}

void GuiFeedback::progressClearCancel() {
  if (wProgressBar *progress = progressWindow())
    progress->clearCancelRequest();
}

void GuiFeedback::progressEnd() {
  workEnded(WorkUnderWay::current());
}

void GuiFeedback::workEnded(WorkUnderWay &work) {
  const QPointer<wProgressBar> progress = progressOf(work);
  work.setProgress(nullptr);
  if (progress) {
    shown_.removeAll(progress);
    progress->Close();
  }
  // Windows that went away took their progress windows with them.
  shown_.removeIf([](const QPointer<wProgressBar> &p) { return p.isNull(); });
  if (shown_.isEmpty())
    qApp->removeEventFilter(this);
}

namespace {

// The widget an event sent to the receiver goes to: the window system hands a press to the
// window, and where it lands tells whose it is (a progress panel is drawn inside its pool's
// window).
QWidget *widgetOf(QObject *receiver, const QEvent &event) {
  if (auto *widget = qobject_cast<QWidget *>(receiver))
    return widget;
  QWidget *window = topLevelOf(receiver);
  if (window && event.isSinglePointEvent()) {
    const QPointF at = static_cast<const QSinglePointEvent &>(event).globalPosition();
    if (QWidget *under = window->childAt(window->mapFromGlobal(at.toPoint())))
      return under;
  }
  return window;
}

} // namespace

wProgressBar *GuiFeedback::shownProgressAt(QObject *receiver, const QEvent &event) const {
  for (QWidget *widget = widgetOf(receiver, event); widget; widget = widget->parentWidget())
    if (auto *progress = qobject_cast<wProgressBar *>(widget))
      return shown_.contains(progress) ? progress : nullptr;
  return nullptr;
}

wProgressBar *GuiFeedback::cancellableFor(QObject *receiver, const QEvent &event) const {
  // The progress window or panel itself, whichever work it shows.
  if (wProgressBar *progress = shownProgressAt(receiver, event))
    return progress->isCancellable() ? progress : nullptr;
  // Else the work of the pool whose window has the key, or none: a key in a window whose pool has
  // no work is that window's.
  for (const WorkUnderWay *work : WorkUnderWay::ofWindow(receiver))
    if (wProgressBar *progress = progressOf(*work); progress && progress->isCancellable())
      return progress;
  return nullptr;
}

bool GuiFeedback::takesHeldInput(QObject *receiver, const QEvent &event) {
  if (isKeyEvent(event) && isUserCancelKey(static_cast<const QKeyEvent &>(event)) &&
      cancellableFor(receiver, event))
    return true;
  if (shownProgressAt(receiver, event) ||
      (isKeyEvent(event) && isCloseOrQuitKey(static_cast<const QKeyEvent &>(event))))
    return true;
  // Another work's Abort (an upload's) is answered too, the work this hold is for left as it is.
  if (const QWidget *stops = stopsWorkAround(widgetOf(receiver, event)); stops && stops->isVisible())
    return true;
  QWidget *window = topLevelOf(receiver);
  if (!window)
    return false;
  // A window that turned modal since the input was held was opened by the work, or by a close
  // that asks: a question waits for its answer, a list it pops up with it. Each takes its own
  // input, whichever opened last: one pool's question stays answerable under another pool's.
  if (QWidget *popup = QApplication::activePopupWidget(); popup && window == popup)
    window = popup->parentWidget() ? popup->parentWidget()->window() : nullptr;
  return window && openedSinceHeld(*window);
}

void GuiFeedback::inputRefused(QObject *receiver) {
  QApplication::beep();
  // The pool's window it was made in says why, on its status line, when it has one: made in a
  // dialog or box over that window, it is about that pool too, whichever window is in front.
  QWidget *top = topLevelOf(receiver);
  auto *window = qobject_cast<QMainWindow *>(top ? WorkUnderWay::windowOf(top) : nullptr);
  if (QStatusBar *status =
          window ? window->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
    status->showMessage(
        QStringLiteral("The key or click went nowhere: wait until the current operation has finished."));
}

void GuiFeedback::keyReleasedAway(QObject *receiver) {
  // The window system hands keys to the window, which passes them on to its focus widget.
  auto *target = qobject_cast<QWidget *>(receiver);
  if (!target || target->isWindow())
    target = QApplication::focusWidget();
  // A button that Space put down would click on its release: it goes up without clicking.
  if (auto *button = qobject_cast<QAbstractButton *>(target); button && button->isDown())
    button->setDown(false);
}

bool GuiFeedback::eventFilter(QObject *watched, QEvent *event) {
  // A question asked while the work runs answers its own keys: Escape there is its cancel
  // button, not a request to stop the work.
  if (event->type() == QEvent::KeyPress && !typedInABox(watched) &&
      isUserCancelKey(*static_cast<QKeyEvent *>(event))) {
    // The key stops the work of the window it was pressed in, or of the progress window that
    // has it; in a window whose pool has no work it is that window's key.
    if (wProgressBar *progress = cancellableFor(watched, *event)) {
      progress->requestCancel();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
