#include "ui/dialogs/dPromptUserSheet.h"

#include "base/BundlePictures.h"
#include "ui/dialogs/wProgressBar.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

dPromptUserSheet::dPromptUserSheet() {
  build();
}

dPromptUserSheet::dPromptUserSheet(QWidget &parent, bool threeButtonsWanted)
    : threeButtons(threeButtonsWanted) {
  resize(kWidth, kHeight);
  placeOver(parent);
  build();
}

void dPromptUserSheet::build() {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QString());
  setFixedSize(kWidth, kHeight);

  stMessage_ =
      place(new QLabel(QStringLiteral("Do you want to save changes to this document before closing?"), this),
            "stMessage", 91, 13, 335, 54);
  stMessage_->setFont(Form::systemFont(13, true));
  stMessage_->setWordWrap(true);
  stMessage_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  stMessage_->setTextInteractionFlags(Qt::NoTextInteraction);
  // Callers' messages can hold names from the pool: they show as written, never as mark-up.
  stMessage_->setTextFormat(Qt::PlainText);

  canvas_ = place(new QLabel(this), "Canvas1", 15, 13, 64, 64);
  canvas_->setFocusPolicy(Qt::NoFocus);
  if (const QImage *logo = Bundle::logo(); logo && !logo->isNull())
    canvas_->setPixmap(
        QPixmap::fromImage(logo->scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation)));

  cbDontShowAgain_ =
      place(new QCheckBox(QStringLiteral("Don't show again"), this), "cbDontShowAgain", 91, 72, 334, 15);
  cbDontShowAgain_->setFont(Form::smallSystemFont());
  cbDontShowAgain_->hide();

  bAction_ = place(new QPushButton(QStringLiteral("Save"), this), "bAction", 346, 95, 80, 20);
  bCancel_ = place(new QPushButton(QStringLiteral("Cancel"), this), "bCancel", 254, 95, 80, 20);
  bAlternate_ = place(new QPushButton(QStringLiteral("Don't Save"), this), "bAlternate", 91, 95, 100, 20);
  bAction_->setDefault(true);
  bCancel_->setAutoDefault(false);
  bAlternate_->setAutoDefault(false);
  connect(bAction_, &QPushButton::clicked, this, [this] { answer(1); });
  connect(bCancel_, &QPushButton::clicked, this, [this] { answer(2); });
  connect(bAlternate_, &QPushButton::clicked, this, [this] { answer(3); });
  setTabOrder(cbDontShowAgain_, bAction_);
  setTabOrder(bAction_, bCancel_);
  setTabOrder(bCancel_, bAlternate_);
  // Shown, the check box would come first: Space meant for the sheet would tick it.
  bAction_->setFocus();
}

void dPromptUserSheet::answer(int code) {
  myAction = code;
  hide();
}

void dPromptUserSheet::reject() {
  bCancel_->click();
}

void dPromptUserSheet::keyPressEvent(QKeyEvent *event) {
  if (isUserCancelKey(*event)) {
    bCancel_->click();
    return;
  }
  ModalDialog::keyPressEvent(event);
}
