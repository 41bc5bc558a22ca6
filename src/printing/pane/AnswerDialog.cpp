/*
 * Both buttons end in answer(), which records the result and hides the dialog, while Escape
 * arrives through the rejected signal.
 */
#include "printing/pane/AnswerDialog.h"

#include <QHBoxLayout>
#include <QPushButton>

AnswerDialog::AnswerDialog(QWidget *parent) : ModalDialog(parent) {
  // Clears a true left over from an earlier confirmed showing.
  connect(this, &QDialog::rejected, this, [this] { OKed = false; });
}

QHBoxLayout *AnswerDialog::answerButtons(const QString &confirm) {
  bCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  bCancel_->setObjectName(QStringLiteral("bCancel"));
  bOK_ = new QPushButton(confirm, this);
  bOK_->setObjectName(QStringLiteral("bOK"));
  bOK_->setDefault(true);
  // Otherwise Cancel, once focused, would take Enter away from the confirming button.
  bCancel_->setAutoDefault(false);
  for (QPushButton *b : {bCancel_, bOK_})
    b->setMinimumWidth(80);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bCancel_);
  buttons->addWidget(bOK_);
  connect(bOK_, &QPushButton::clicked, this, [this] { answer(true); });
  connect(bCancel_, &QPushButton::clicked, this, [this] { answer(false); });
  return buttons;
}

void AnswerDialog::answer(bool ok) {
  OKed = ok;
  // confirmed() runs with OKed already true.
  if (ok)
    confirmed();
  hide();
}
