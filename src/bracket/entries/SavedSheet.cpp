/*
 * Builds the button row shared by the small sheets: a derived constructor calls buttonRow() once
 * and places the returned layout itself.
 */
#include "bracket/entries/SavedSheet.h"

#include <QHBoxLayout>
#include <QPushButton>

QBoxLayout *SavedSheet::buttonRow() {
  auto *row = new QHBoxLayout;
  row->setSpacing(12);
  row->addStretch(1);
  bCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  bCancel_->setObjectName(QStringLiteral("bCancel"));
  bOK_ = new QPushButton(QStringLiteral("OK"), this);
  bOK_->setObjectName(QStringLiteral("bOK"));
  for (QPushButton *button : {bCancel_, bOK_}) {
    button->setMinimumWidth(80);
    row->addWidget(button);
  }
  bOK_->setDefault(true);
  bCancel_->setAutoDefault(false);
  // The answer is set before the sheet hides, so it already stands when the caller goes on.
  connect(bOK_, &QPushButton::clicked, this, [this] {
    saved = true;
    hide();
  });
  connect(bCancel_, &QPushButton::clicked, this, &QDialog::reject);
  return row;
}
