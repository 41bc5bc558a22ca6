/*
 * Collects the settings for a batch of generated entries and hands them over as a QuikPikRequest.
 * The constructor sets the defaults: one per source, all picks randomized, the first listed
 * format. Create goes through bCreate_Action(), which closes the sheet only when the format is
 * accepted, while Cancel leaves saved false. The caller checks saved and then calls fillRequest(),
 * which reads the widgets as they stand, so the sheet must still exist at that point.
 */
#include "bracket/entries/wQuikPik.h"

#include "entries/QuikPikBatch.h"
#include "entries/QuikPikGenerator.h"
#include "model/KestrovaGlobals.h"
#include "ui/controls/buttons/SmallControls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

wQuikPik::wQuikPik() {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Generate QuikPiks"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 14, 20, 20);
  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(10);
  layout->addLayout(grid);

  efName_ = new QLineEdit(this);
  efEmail_ = new QLineEdit(this);
  efNumber_ = new numberTextField(this);
  efNumber_->setText(QStringLiteral("1"));
  efNumber_->setFixedWidth(50);
  rbAll_ = new QRadioButton(QStringLiteral("Randomize All Picks"), this);
  rbBlank_ = new QRadioButton(QStringLiteral("Randomize Blank Picks Only"), this);
  cbFormat_ = new QComboBox(this);
  cbFormat_->setMinimumWidth(122);
  const std::pair<QWidget *, const char *> names[] = {{efName_, "efName"},     {efEmail_, "efEmail"},
                                                      {efNumber_, "efNumber"}, {rbAll_, "rbRandom"},
                                                      {rbBlank_, "rbRandom1"}, {cbFormat_, "cbFormat"}};
  for (const auto &[widget, name] : names)
    widget->setObjectName(QLatin1String(name));
  efName_->setMinimumWidth(214);
  grid->addWidget(label(QStringLiteral("Name:"), "StaticText1"), 0, 0);
  grid->addWidget(efName_, 0, 1);
  grid->addWidget(label(QStringLiteral("E-mail:"), "StaticText2"), 1, 0);
  grid->addWidget(efEmail_, 1, 1);
  grid->addWidget(label(QStringLiteral("Number:"), "StaticText3"), 2, 0);
  grid->addWidget(efNumber_, 2, 1, Qt::AlignLeft);
  grid->addWidget(rbAll_, 3, 1);
  grid->addWidget(rbBlank_, 4, 1);
  grid->addWidget(label(QStringLiteral("Format:"), "StaticText4"), 5, 0);
  grid->addWidget(cbFormat_, 5, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);

  // The group is exclusive, so with rbAll_ checked below exactly one of the two is on from then
  // on; fillRequest() therefore needs to look at rbAll_ alone.
  auto *group = new QButtonGroup(this);
  for (QRadioButton *button : {rbAll_, rbBlank_}) {
    button->setFont(Form::smallSystemFont());
    group->addButton(button);
  }
  rbAll_->setChecked(true);
  rbAll_->setToolTip(QStringLiteral(
      "If the Selected brackets have picks filled in than selecting \"Blank Picks Only\" will randomize only "
      "the picks which have not been entered."));
  // The user may type a format of their own. Without a completer the typed text is not extended to
  // a listed format, and NoInsert keeps Return from adding it to the list.
  cbFormat_->setEditable(true);
  cbFormat_->setCompleter(nullptr);
  cbFormat_->setInsertPolicy(QComboBox::NoInsert);
  // The blank at the start of the first format belongs to it; the text is passed on untrimmed.
  cbFormat_->addItems({QStringLiteral(" (QPnn)"), QStringLiteral("-nn")});
  cbFormat_->setCurrentIndex(0);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  buttons->addStretch(1);
  bCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  bCancel_->setObjectName(QStringLiteral("bCancel"));
  bCreate_ = new QPushButton(QStringLiteral("Create"), this);
  bCreate_->setObjectName(QStringLiteral("bCreate"));
  for (QPushButton *button : {bCancel_, bCreate_}) {
    button->setFont(Form::systemFont(12));
    button->setMinimumWidth(80);
    buttons->addWidget(button);
  }
  layout->addStretch(1);
  layout->addLayout(buttons);
  bCreate_->setDefault(true);
  bCancel_->setAutoDefault(false);
  connect(bCreate_, &QPushButton::clicked, this, &wQuikPik::bCreate_Action);
  // Cancel and Escape both hide the sheet with saved left false.
  connect(bCancel_, &QPushButton::clicked, this, &QDialog::reject);

  // Tab goes from the number straight to the buttons and reaches the radio buttons and the format
  // only after them, unlike the order on screen.
  setTabOrder(efName_, efEmail_);
  setTabOrder(efEmail_, efNumber_);
  setTabOrder(efNumber_, bCreate_);
  setTabOrder(bCreate_, bCancel_);
  setTabOrder(bCancel_, rbAll_);
  setTabOrder(rbAll_, rbBlank_);
  setTabOrder(rbBlank_, cbFormat_);
  // eventFilter() casts the object that gains the focus to QLineEdit, so this filter may be
  // installed on line edits only.
  efName_->installEventFilter(this);
  efNumber_->installEventFilter(this);
  openAtFormSize(326, 247);
}

QLabel *wQuikPik::label(const QString &text, const char *name) {
  auto *label = new QLabel(text, this);
  label->setObjectName(QLatin1String(name));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMinimumWidth(60);
  return label;
}

bool wQuikPik::eventFilter(QObject *watched, QEvent *event) {
  // A field entered at its start has its whole text selected, ready to be typed over.
  if (event->type() == QEvent::FocusIn) {
    auto *field = static_cast<QLineEdit *>(watched);
    // The selection runs from the cursor, or from the start of an existing selection, to the end.
    // For "Ann" with the cursor at 0 this asks for 4 characters and QLineEdit stops at the third;
    // with the cursor at 2 only the last letter is selected. The event then continues to the field
    // as usual.
    const int start = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    field->setSelection(start, int(field->text().size()) + 1);
  }
  return ModalDialog::eventFilter(watched, event);
}

// A refused format leaves the sheet open with everything typed still in place and saved still
// false, so the user can correct it and press Create again.
void wQuikPik::bCreate_Action() {
  if (!QuikPikGenerator::validFormat(cbFormat_->currentText())) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral("Format must contain 'nn' within the text."));
    return;
  }
  saved = true;
  hide();
}

// Writes the five values this sheet knows and leaves the rest of the request as the caller set it.
// The number is passed through wholeCount() rather than read directly, and randomizeAll false
// means that only blank picks are filled.
void wQuikPik::fillRequest(QuikPikRequest &request) const {
  request.perSource = QuikPikBatch::wholeCount(efNumber_->text());
  request.name = efName_->text();
  request.email = efEmail_->text();
  request.format = cbFormat_->currentText();
  request.randomizeAll = rbAll_->isChecked();
}
