/*
 * Builds a small dialog with three radio buttons and keeps the number of the chosen one in result.
 * Both constructors go through build, which ties each button to rbPrint_Action.
 */
#include "printing/pane/dPrint.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

dPrint::dPrint() {
  build();
}

// The 148 subtracted is half the dialog's width: a parent at x 200 and 1000 wide puts the left
// edge at 1200 / 2 - 148 = 452.
dPrint::dPrint(QWidget *parent) : AnswerDialog(parent) {
  // Half-way between the screen's left edge and the parent's right edge.
  move((parent ? (parent->x() + parent->width()) / 2 : 0) - 296 / 2, parent ? parent->y() : 0);
  build();
}

void dPrint::build() {
  setObjectName(QStringLiteral("dPrint"));
  setWindowTitle(QStringLiteral("Print"));
  resize(296, 174);
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);
  setFont(Form::systemFont());

  stMessage_ = new QLabel(QStringLiteral("Select a Print option..."), this);
  stMessage_->setObjectName(QStringLiteral("stMessage"));
  auto *group = new QButtonGroup(this);
  const char *captions[] = {"Blank Bracket", "Selected Entries", "All Brackets (including RESULTS)"};
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(20, 10, 20, 20);
  column->addWidget(stMessage_);
  column->addSpacing(10);
  for (int i = 1; i <= 3; ++i) {
    auto *button = new QRadioButton(QLatin1String(captions[i - 1]), this);
    button->setObjectName(QStringLiteral("rbPrint%1").arg(i));
    group->addButton(button, i);
    rbPrint_.append(button);
    auto *row = new QHBoxLayout;
    row->addSpacing(7);
    row->addWidget(button);
    column->addLayout(row);
    // Switching choices toggles two buttons, one off and one on; reacting to the one going on
    // leaves result at the new choice whichever signal comes first.
    connect(button, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on)
        rbPrint_Action(i);
    });
  }
  // Starts disabled, and nothing in this class enables it; a caller with selected rows does so
  // through rbPrint(2).
  rbPrint(2)->setEnabled(false);
  column->addStretch(1);

  column->addLayout(answerButtons(QStringLiteral("Print")));
}

void dPrint::rbPrint_Action(int index) {
  result = index;
}
