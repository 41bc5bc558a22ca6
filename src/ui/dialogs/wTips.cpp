#include "ui/dialogs/wTips.h"

#include "model/FileClass.h"
#include "model/PoolSettings.h"
#include "ui/richtext/StyledTextDocument.h"
#include "ui/richtext/XMLStyledText.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include <limits>

namespace {
constexpr int kFormWidth = 360;
constexpr int kFormHeight = 250;
} // namespace

wTips::wTips(FileClass &store, const QString &text)
    : ModalDialog(nullptr, Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint), data(text),
      fc(store) {
  build();
  Event_Open();
}

void wTips::build() {
  setWindowTitle(QStringLiteral("Kestrova Tips"));
  resize(kFormWidth, kFormHeight);
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);
  const QFont twelve = Form::systemFont(12);

  bClose_ = place(new QPushButton(QStringLiteral("Close"), this), "bClose", 260, 210, 80, 20);
  bPrev_ = place(new QPushButton(QStringLiteral("Previous"), this), "bPrev", 260, 176, 80, 20);
  bNext_ = place(new QPushButton(QStringLiteral("Next"), this), "bNext", 260, 144, 80, 20);
  for (QPushButton *button : {bClose_, bPrev_, bNext_}) {
    button->setFont(twelve);
    button->setAutoDefault(false);
  }
  bClose_->setDefault(true);
  connect(bClose_, &QPushButton::clicked, this, &QWidget::hide);
  connect(bNext_, &QPushButton::clicked, this, &wTips::bNext_Action);
  connect(bPrev_, &QPushButton::clicked, this, &wTips::bPrev_Action);

  efTip_ = place(new QTextEdit(this), "efTip", 20, 14, 223, 182);
  efTip_->setReadOnly(true);
  efTip_->setTabChangesFocus(true);
  efTip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  efTip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  efTip_->setFont(Form::font(QStringLiteral("Arial"), 12));

  checkBox1_ =
      place(new QCheckBox(QStringLiteral("Show Tips at startup"), this), "CheckBox1", 20, 210, 188, 20);
  checkBox1_->setFont(Form::systemFont(11));
  // CheckBox1_Open: before the open event, and before the change handler is attached.
  checkBox1_->setChecked(PoolSettings::kShowTipsAtStartup.get(fc));
  connect(checkBox1_, &QCheckBox::toggled, this,
          [this](bool checked) { PoolSettings::kShowTipsAtStartup.set(fc, checked); });

  canvas1_ = place(new QWidget(this), "Canvas1", 268, 14, 65, 67);
  stTipCount_ = place(new QLabel(QStringLiteral("Tip X of XX"), this), "stTipCount", 267, 83, 73, 30);
  stTipCount_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  stTipCount_->setWordWrap(true);
  stTipCount_->setFont(Form::smallSystemFont());

  setTabOrder(bClose_, bPrev_);
  setTabOrder(bPrev_, bNext_);
  setTabOrder(bNext_, efTip_);
  setTabOrder(efTip_, checkBox1_);
}

void wTips::Event_Open() {
  data.remove(QLatin1Char('\n'));
  tips = data.split(QStringLiteral("\r\r"));
  number_of_tips = static_cast<int>(tips.size()); // never 0: splitting even "" gives one field
  const int selection = PoolSettings::kTipsSelection.get(fc);
  // A negative stored selection counts from the end rather than indexing before the first tip.
  tip_number = ((selection % number_of_tips) + number_of_tips) % number_of_tips;
  showCurrentTip();
  // Stored bounds apply only when they lie on the main screen.
  QRect bounds = geometry();
  if (fc.GetWindow(PoolSettings::kTipsWindow, bounds))
    setGeometry(bounds);
}

void wTips::showCurrentTip() {
  const QString &tip = tips.at(tip_number);
  // A tip that is not styled text is shown as it stands.
  if (const std::optional<StyledText> styled = XMLStyledText::LoadStyleFromString(tip))
    StyledTextDocument::setStyledText(*efTip_->document(), styled);
  else
    efTip_->setPlainText(tip);
  stTipCount_->setText(QStringLiteral("%1 of %2").arg(tip_number + 1).arg(number_of_tips));
}

void wTips::bNext_Action() {
  tip_number = (tip_number + 1) % number_of_tips;
  showCurrentTip();
}

void wTips::bPrev_Action() {
  tip_number = tip_number - 1;
  if (tip_number < 0)
    tip_number = number_of_tips - 1;
  showCurrentTip();
}

void wTips::efTip_Close() {
  const int selection = PoolSettings::kTipsSelection.get(fc);
  PoolSettings::kTipsSelection.set(fc, selection == std::numeric_limits<int>::max() ? 0 : selection + 1);
}

void wTips::Event_Close() {
  fc.SetWindow(PoolSettings::kTipsWindow, geometry());
}

void wTips::closeEvent(QCloseEvent *event) {
  // The close box ends the modal display with the close events run at once; the caller's
  // Close afterwards must not run them again.
  if (!closed_) {
    closed_ = true;
    efTip_Close();
    Event_Close();
  }
  hide();
  event->accept();
}

void wTips::resizeEvent(QResizeEvent *event) {
  if (!stTipCount_)
    return ModalDialog::resizeEvent(event);
  const int dx = width() - kFormWidth;
  const int dy = height() - kFormHeight;
  bClose_->move(260 + dx, 210 + dy);
  bPrev_->move(260 + dx, 176 + dy);
  bNext_->move(260 + dx, 144 + dy);
  efTip_->resize(223 + dx, 182 + dy);
  checkBox1_->move(20, 210 + dy);
  canvas1_->move(268 + dx, 14);
  stTipCount_->move(267 + dx, 83);
  ModalDialog::resizeEvent(event);
}
