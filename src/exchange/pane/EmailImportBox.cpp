/*
 * Builds the controls that take web entry mails in and passes each button press to the import
 * commands. Two routes share the three radio buttons: the upper button hands over the index of the
 * checked one, the lower button the text of the paste field. Text arriving in the field checks the
 * third radio button by itself, and the choice in turn decides whether the upper button can be
 * pressed.
 */
#include "exchange/pane/EmailImportBox.h"

#include "document/PoolWindow.h"
#include "exchange/pane/ExchangeCommands.h"
#include "ui/dialogs/ModalDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QLabel *wrappedLabel(const QString &text, QWidget *parent, const QFont &font) {
  auto *label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setFont(font);
  return label;
}

} // namespace

EmailImportBox::EmailImportBox(PoolWindow &window, QWidget *parent)
    : QGroupBox(QStringLiteral("Import from Emails"), parent), window_(window) {
  setObjectName(QStringLiteral("GroupBox1"));
  setFont(Form::systemFont());
  auto *select = new QLabel(QStringLiteral("Select one of the options below:"), this);
  select->setObjectName(QStringLiteral("StaticText1_8"));
  select->setWordWrap(true);
  static const char *const kImportCaptions[] = {"Import Directory of Emails", "Import Single Email File",
                                                "Import Email Contents"};
  for (int member = 0; member < 3; ++member) {
    auto *radio = new QRadioButton(QLatin1String(kImportCaptions[member]), this);
    // All three share one object name, so the "member" property is what tells them apart.
    radio->setObjectName(QStringLiteral("rbEmailImport"));
    radio->setProperty("member", member);
    radio->setChecked(member == 0);
    radio->setFont(Form::smallSystemFont());
    choices_.append(radio);
  }
  importEmail_ = new QPushButton(QStringLiteral("Import Emails..."), this);
  importEmail_->setObjectName(QStringLiteral("bImportEmail"));
  importEmail_->setFont(Form::smallSystemFont());
  auto *copyHint = wrappedLabel(QStringLiteral("Copy the SOURCE of Email and Paste it into the field below."),
                                this, Form::smallSystemFont());
  copyHint->setObjectName(QStringLiteral("StaticText1_7"));
  importContents_ = new QPushButton(QStringLiteral("Import Email Contents"), this);
  importContents_->setObjectName(QStringLiteral("bImportContents"));
  importContents_->setFont(Form::smallSystemFont());
  // The field starts empty, so there is nothing to import until contentsEdited() sees text.
  importContents_->setEnabled(false);
  contents_ = new QPlainTextEdit(this);
  contents_->setObjectName(QStringLiteral("efWebEntryContents"));
  contents_->setTabChangesFocus(true);
  contents_->setMinimumHeight(60);

  // Choices on the left, their buttons at the right edge; the text area takes the rest.
  auto *grid = new QGridLayout(this);
  grid->setContentsMargins(13, 12, 16, 12);
  grid->setHorizontalSpacing(8);
  grid->addWidget(select, 0, 0, 1, 2);
  for (int member = 0; member < 3; ++member)
    grid->addWidget(choices_[member], member + 1, 0);
  grid->addWidget(importEmail_, 1, 1);
  grid->setRowMinimumHeight(4, 8);
  grid->addWidget(copyHint, 5, 0, Qt::AlignTop);
  grid->addWidget(importContents_, 5, 1, Qt::AlignTop);
  grid->addWidget(contents_, 6, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(6, 1);

  // clicked fires for the user's action, not for setChecked(), so code that checks a button must
  // call choiceClicked() itself, as contentsEdited() does.
  for (int member = 0; member < choices_.size(); ++member)
    connect(choices_[member], &QRadioButton::clicked, this, [this, member] { choiceClicked(member); });
  connect(contents_, &QPlainTextEdit::textChanged, this, &EmailImportBox::contentsEdited);
  connect(importEmail_, &QPushButton::clicked, this,
          [this] { ExchangeCommands::importEmails(window_, choice()); });
  connect(importContents_, &QPushButton::clicked, this,
          [this] { ExchangeCommands::importContents(window_, contents_->toPlainText()); });
}

int EmailImportBox::choice() const {
  for (int member = 0; member < choices_.size(); ++member)
    if (choices_[member]->isChecked())
      return member;
  // Reached only when no radio button is checked; importEmails() imports nothing for -1.
  return -1;
}

// Runs on every change of the text. Emptying the field disables its button but leaves the third
// choice checked, so the upper button stays disabled until another choice is clicked.
void EmailImportBox::contentsEdited() {
  const bool hasText = !contents_->toPlainText().isEmpty();
  if (hasText) {
    choices_[2]->setChecked(true);
    choiceClicked(2);
  }
  importContents_->setEnabled(hasText);
}

void EmailImportBox::choiceClicked(int member) {
  // Indexes 0 and 1 use the upper button; index 2 has its own button beside the paste field.
  importEmail_->setEnabled(member != 2);
}
