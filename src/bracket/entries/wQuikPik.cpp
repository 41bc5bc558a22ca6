#include "bracket/entries/wQuikPik.h"

#include "bracket/entries/QuikPikBatch.h"
#include "bracket/entries/QuikPikGenerator.h"
#include "model/KestrovaGlobals.h"
#include "ui/controls/buttons/SmallControls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

wQuikPik::wQuikPik() {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Generate QuikPiks"));
  setFixedSize(326, 247);

  label(QStringLiteral("Name:"), "StaticText1", 17);
  efName_ = place(new QLineEdit(this), "efName", 92, 14, 214, 22);
  label(QStringLiteral("E-mail:"), "StaticText2", 49);
  efEmail_ = place(new QLineEdit(this), "efEmail", 92, 46, 214, 22);
  label(QStringLiteral("Number:"), "StaticText3", 80);
  efNumber_ = place(new numberTextField(this), "efNumber", 92, 77, 50, 22);
  efNumber_->setText(QStringLiteral("1"));

  rbAll_ = place(new QRadioButton(QStringLiteral("Randomize All Picks"), this), "rbRandom", 92, 111, 214, 20);
  rbBlank_ = place(new QRadioButton(QStringLiteral("Randomize Blank Picks Only"), this), "rbRandom1", 92, 136,
                   214, 20);
  auto *group = new QButtonGroup(this);
  for (QRadioButton *button : {rbAll_, rbBlank_}) {
    button->setFont(Form::smallSystemFont());
    group->addButton(button);
  }
  rbAll_->setChecked(true);
  rbAll_->setToolTip(QStringLiteral(
      "If the Selected brackets have picks filled in than selecting \"Blank Picks Only\" will randomize only "
      "the picks which have not been entered."));

  label(QStringLiteral("Format:"), "StaticText4", 171);
  cbFormat_ = place(new QComboBox(this), "cbFormat", 92, 168, 122, 20);
  cbFormat_->setEditable(true);
  cbFormat_->setCompleter(nullptr);
  cbFormat_->setInsertPolicy(QComboBox::NoInsert);
  cbFormat_->addItems({QStringLiteral(" (QPnn)"), QStringLiteral("-nn")});
  cbFormat_->setCurrentIndex(0);

  bCancel_ = place(new QPushButton(QStringLiteral("Cancel"), this), "bCancel", 134, 207, 80, 20);
  bCreate_ = place(new QPushButton(QStringLiteral("Create"), this), "bCreate", 226, 207, 80, 20);
  for (QPushButton *button : {bCancel_, bCreate_})
    button->setFont(Form::systemFont(12));
  bCreate_->setDefault(true);
  bCancel_->setAutoDefault(false);
  connect(bCreate_, &QPushButton::clicked, this, &wQuikPik::bCreate_Action);
  // Cancel and Escape both hide the sheet with saved left false.
  connect(bCancel_, &QPushButton::clicked, this, &QDialog::reject);

  setTabOrder(efName_, efEmail_);
  setTabOrder(efEmail_, efNumber_);
  setTabOrder(efNumber_, bCreate_);
  setTabOrder(bCreate_, bCancel_);
  setTabOrder(bCancel_, rbAll_);
  setTabOrder(rbAll_, rbBlank_);
  setTabOrder(rbBlank_, cbFormat_);
  efName_->installEventFilter(this);
  efNumber_->installEventFilter(this);
}

QLabel *wQuikPik::label(const QString &text, const char *name, int top) {
  auto *label = place(new QLabel(text, this), name, 20, top, 60, 16);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

bool wQuikPik::eventFilter(QObject *watched, QEvent *event) {
  // A field entered at its start has its whole text selected, ready to be typed over.
  if (event->type() == QEvent::FocusIn) {
    auto *field = static_cast<QLineEdit *>(watched);
    const int start = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    field->setSelection(start, int(field->text().size()) + 1);
  }
  return ModalDialog::eventFilter(watched, event);
}

void wQuikPik::bCreate_Action() {
  if (!QuikPikGenerator::validFormat(cbFormat_->currentText())) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral("Format must contain 'nn' within the text."));
    return;
  }
  saved = true;
  hide();
}

void wQuikPik::fillRequest(QuikPikRequest &request) const {
  request.perSource = QuikPikBatch::wholeCount(efNumber_->text());
  request.name = efName_->text();
  request.email = efEmail_->text();
  request.format = cbFormat_->currentText();
  request.randomizeAll = rbAll_->isChecked();
}
