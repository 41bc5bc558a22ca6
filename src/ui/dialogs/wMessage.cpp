#include "ui/dialogs/wMessage.h"

#include "model/FileClass.h"
#include "model/PoolSettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace {
const QString kHeading = QStringLiteral("ATTENTION: Pool Teams are not current for #YEAR#");
const QString kBody = QStringLiteral(
    "Your Tournament Teams are not currently set up for the #YEAR# NCAA pairings. You may continue with this "
    "wizard as a test run but keep in mind that the data being used is not current.\n\n"
    "You will need to run this wizard again AFTER you have imported the #YEAR# Tournament Teams file.\n\n"
    "The Tournament Teams file will be available approximately 2 hours after announced by the NCAA.");
} // namespace

wMessage::wMessage(QWidget *mainWindow, FileClass &pool)
    : ModalDialog(mainWindow, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      wb(pool) {
  setWindowTitle(QStringLiteral("Warning"));
  resize(471, 271);
  setMinimumSize(64, 64);

  labels_[0] = place(new QLabel(kHeading, this), "StaticText1_0", 20, 12, 431, 20);
  labels_[0]->setFont(Form::font(QStringLiteral("Arial"), 14, true));
  QPalette red = labels_[0]->palette();
  red.setColor(QPalette::WindowText, QColor(128, 0, 0));
  labels_[0]->setPalette(red);

  labels_[1] = place(new QLabel(kBody, this), "StaticText1_1", 20, 39, 431, 180);
  labels_[1]->setFont(Form::smallSystemFont());
  labels_[1]->setWordWrap(true);
  labels_[1]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  labels_[1]->setTextInteractionFlags(Qt::NoTextInteraction);
  for (QLabel *label : labels_) // StaticText1_Open
    label->setText(label->text().replace(QLatin1String("#YEAR#"), QLatin1String(kTournamentYear)));

  cbDontShow_ =
      place(new QCheckBox(QStringLiteral("Don't Show Again"), this), "cbDontShow", 20, 231, 200, 20);
  cbDontShow_->setChecked(PoolSettings::kMessageDontShowWebWizard.get(wb));
  connect(cbDontShow_, &QCheckBox::toggled, this,
          [this](bool checked) { PoolSettings::kMessageDontShowWebWizard.set(wb, checked); });

  pushButton1_ = place(new QPushButton(QStringLiteral("Close"), this), "PushButton1", 371, 232, 80, 20);
  // Return closes the warning as Escape does, and the focus starts on Close: on the check box,
  // Space meant for the warning would turn it off for good.
  pushButton1_->setDefault(true);
  pushButton1_->setFocus();
  connect(pushButton1_, &QPushButton::clicked, this, &QWidget::hide);
}

void wMessage::resizeEvent(QResizeEvent *event) {
  // "Close" keeps its distance to the bottom-right corner of the 471 x 271 form.
  pushButton1_->move(width() - (471 - 371), height() - (271 - 232));
  ModalDialog::resizeEvent(event);
}

bool wMessage::runTeamsNotice(QWidget *mainWindow, FileClass &pool) {
  if (PoolSettings::kPoolTeamsFileYear.get(pool) == QLatin1String(kTournamentYear))
    return false;
  wMessage notice(mainWindow, pool);
  if (!PoolSettings::kMessageDontShowWebWizard.get(pool))
    notice.ShowModal();
  notice.Close();
  return true;
}
