#include "bracket/entries/SavedSheet.h"

#include <QPushButton>

void SavedSheet::addButtons(int cancelLeft, int okLeft, int top) {
  bCancel_ = place(new QPushButton(QStringLiteral("Cancel"), this), "bCancel", cancelLeft, top, 80, 20);
  bOK_ = place(new QPushButton(QStringLiteral("OK"), this), "bOK", okLeft, top, 80, 20);
  bOK_->setDefault(true);
  bCancel_->setAutoDefault(false);
  connect(bOK_, &QPushButton::clicked, this, [this] {
    saved = true;
    hide();
  });
  connect(bCancel_, &QPushButton::clicked, this, &QDialog::reject);
}
