#include "ui/dialogs/GuiFeedback.h"

#include "ui/dialogs/wProgressBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

QWidget *dialogParent() {
  if (QWidget *modal = QApplication::activeModalWidget())
    return modal;
  return QApplication::activeWindow();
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

} // namespace

GuiFeedback::GuiFeedback() = default;

GuiFeedback::~GuiFeedback() {
  if (progress_)
    progress_->close();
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
  if (hook_)
    hook_(box);
  box.exec();
}

int GuiFeedback::ask(const Question &question) {
  return askQuestion(question, nullptr);
}

int GuiFeedback::askWithCheckBox(const Question &question, bool &checked) {
  return askQuestion(question, question.checkBoxCaption.isEmpty() ? nullptr : &checked);
}

int GuiFeedback::askQuestion(const Question &question, bool *checked) {
  QMessageBox box(boxIcon(question.icon), question.title, question.message, QMessageBox::NoButton,
                  dialogParent());
  box.setInformativeText(question.explanation);
  if (checked) {
    // The message box owns its check box.
    auto *checkBox = new QCheckBox(question.checkBoxCaption);
    checkBox->setChecked(*checked);
    box.setCheckBox(checkBox);
  }
  QPushButton *action = nullptr;
  QPushButton *cancel = nullptr;
  QPushButton *alternate = nullptr;
  if (!question.alternateCaption.isEmpty())
    alternate = box.addButton(question.alternateCaption, QMessageBox::DestructiveRole);
  if (!question.cancelCaption.isEmpty()) {
    cancel = box.addButton(question.cancelCaption, QMessageBox::RejectRole);
    box.setEscapeButton(cancel);
  }
  action = box.addButton(question.actionCaption.isEmpty() ? QStringLiteral("OK") : question.actionCaption,
                         QMessageBox::AcceptRole);
  box.setDefaultButton(action);
  runBox(box);
  if (checked)
    *checked = box.checkBox()->isChecked();
  if (box.clickedButton() == action)
    return kAction;
  if (alternate && box.clickedButton() == alternate)
    return kAlternate;
  return kCancel;
}

void GuiFeedback::notify(const QString &message, const QString &explanation) {
  QMessageBox box(QMessageBox::NoIcon, QString(), message, QMessageBox::Ok, dialogParent());
  // Notices can carry text from outside (a service's reply): it shows as written, never as mark-up.
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(explanation);
  box.setDefaultButton(QMessageBox::Ok);
  runBox(box);
}

void GuiFeedback::progressBegin(const QString &label, int maximum) {
  if (!progress_) {
    QWidget *parent = QApplication::activeWindow();
    progress_ = parent ? new wProgressBar(*parent) : new wProgressBar;
    progress_->setCancellable(true);
    qApp->installEventFilter(this);
  }
  progress_->ProgressBar1()->setMaximum(maximum);
  progress_->ProgressBar1()->setValue(0);
  progress_->action()->setText(label);
  progress_->Show();
  progress_->UpdateNow();
}

void GuiFeedback::progressSetLabel(const QString &label) {
  if (!progress_)
    return;
  progress_->action()->setText(label);
  progress_->UpdateNow();
}

void GuiFeedback::progressSetValue(int value) {
  if (!progress_)
    return;
  progress_->ProgressBar1()->setValue(value);
  progress_->UpdateNow();
}

bool GuiFeedback::progressCancelled() {
  return progress_ && progress_->cancelRequested();
}

void GuiFeedback::progressEnd() {
  qApp->removeEventFilter(this);
  if (progress_)
    progress_->Close();
  progress_.clear();
}

bool GuiFeedback::eventFilter(QObject *watched, QEvent *event) {
  // A question asked while the work runs answers its own keys: Escape there is its cancel
  // button, not a request to stop the work.
  if (progress_ && event->type() == QEvent::KeyPress && !QApplication::activeModalWidget() &&
      isUserCancelKey(*static_cast<QKeyEvent *>(event))) {
    progress_->requestCancel();
    return true;
  }
  return QObject::eventFilter(watched, event);
}
