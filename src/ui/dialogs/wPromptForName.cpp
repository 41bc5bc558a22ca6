#include "ui/dialogs/wPromptForName.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

wPromptForName::wPromptForName() {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Save"));
  setFixedSize(200, 113);

  efName_ = place(new QLineEdit(this), "efName", 20, 39, 160, 20);
  stCaption_ = place(new QLabel(QStringLiteral("Save Set As:"), this), "stCaption", 20, 14, 160, 20);
  stCaption_->setTextFormat(Qt::PlainText); // the caller's caption, never mark-up
  bAction_ = place(new QPushButton(QStringLiteral("Save"), this), "bAction", 110, 73, 70, 20);
  bCancel_ = place(new QPushButton(QStringLiteral("Cancel"), this), "bCancel", 28, 73, 70, 20);
  bAction_->setDefault(true);
  bCancel_->setAutoDefault(false);
  connect(bAction_, &QPushButton::clicked, this, [this] { answer(true); });
  connect(bCancel_, &QPushButton::clicked, this, [this] { answer(false); });
  setTabOrder(efName_, bAction_);
  setTabOrder(bAction_, bCancel_);
  efName_->setFocus();
}

void wPromptForName::reject() {
  // Escape answers Cancel, as in every box.
  bCancel_->click();
}

void wPromptForName::answer(bool saved) {
  save = saved;
  hide();
}
