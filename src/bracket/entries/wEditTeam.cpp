/*
 * Edits one team through five text fields, leaving the team itself untouched until applyTo() is
 * called. The caller runs fill() before showing the sheet and applyTo() once the inherited saved
 * flag is true. The record is one string in the team but two fields here, so fill() splits it and
 * applyTo() joins it again. An event filter on the name field drops one key before the field sees
 * it.
 */
#include "bracket/entries/wEditTeam.h"

#include "base/NumberText.h"
#include "model/TeamClass.h"
#include "ui/controls/KeyText.h"
#include "ui/controls/buttons/SmallControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel *caption(QWidget *parent, const QString &text, const char *name) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMinimumWidth(60);
  return label;
}

// Returns the widget in its own type, so that creating, naming and sizing it fit in one
// assignment.
template <class W> W *field(W *widget, const char *name, int width) {
  widget->setObjectName(QLatin1String(name));
  widget->setFixedWidth(width);
  return widget;
}
} // namespace

wEditTeam::wEditTeam() {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Edit Team"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 12, 20, 20);
  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(11);
  grid->setVerticalSpacing(7);
  efSeed_ = field(new QLineEdit(this), "efSeed", 30);
  efTeam_ = field(new QLineEdit(this), "efTeam", 154);
  efRecordW_ = field(new numberTextField(this), "efRecordW", 30);
  efRecordL_ = field(new numberTextField(this), "efRecordL", 30);
  efAbbr_ = field(new QLineEdit(this), "efAbbr", 81);
  auto *record = new QHBoxLayout;
  record->setSpacing(0);
  auto *dash = new QLabel(QStringLiteral("\u2013"), this);
  dash->setObjectName(QStringLiteral("StaticText5"));
  dash->setAlignment(Qt::AlignCenter);
  dash->setFixedWidth(21);
  record->addWidget(efRecordW_);
  record->addWidget(dash);
  record->addWidget(efRecordL_);
  record->addStretch(1);
  grid->addWidget(caption(this, QStringLiteral("Seed"), "StaticText1"), 0, 0);
  grid->addWidget(efSeed_, 0, 1, Qt::AlignLeft);
  grid->addWidget(caption(this, QStringLiteral("Team"), "StaticText2"), 1, 0);
  grid->addWidget(efTeam_, 1, 1, Qt::AlignLeft);
  grid->addWidget(caption(this, QStringLiteral("Record"), "StaticText3"), 2, 0);
  grid->addLayout(record, 2, 1);
  grid->addWidget(caption(this, QStringLiteral("Abbr"), "StaticText4"), 3, 0);
  grid->addWidget(efAbbr_, 3, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  layout->addStretch(1);
  // buttonRow() creates the OK and Cancel buttons, so it has to run before the tab order below
  // uses bOK() and bCancel().
  layout->addLayout(buttonRow());
  efRecordW_->setMaxLength(2);
  efRecordL_->setMaxLength(2);
  // QLineEdit applies its maximum length to text set by code as well, so fill() shows at most ten
  // characters and applyTo() writes back what is shown.
  efAbbr_->setMaxLength(10);
  efTeam_->installEventFilter(this);

  // The name comes first in the tab order, the seed last among the fields.
  setTabOrder(efTeam_, efRecordW_);
  setTabOrder(efRecordW_, efRecordL_);
  setTabOrder(efRecordL_, efAbbr_);
  setTabOrder(efAbbr_, efSeed_);
  setTabOrder(efSeed_, bOK());
  setTabOrder(bOK(), bCancel());
  openAtFormSize(251, 184);
  efTeam_->setFocus();
}

bool wEditTeam::efTeam_KeyDown(const QString &key) {
  return KeyText::code(key) == 34;
}

// Returning true ends the key press here, so the character never reaches the field; everything
// else takes the base class's path.
bool wEditTeam::eventFilter(QObject *watched, QEvent *event) {
  if (watched == efTeam_ && event->type() == QEvent::KeyPress &&
      efTeam_KeyDown(KeyText::of(static_cast<QKeyEvent *>(event))))
    return true;
  return ModalDialog::eventFilter(watched, event);
}

void wEditTeam::fill(const TeamClass &team) {
  efSeed_->setText(QString::number(team.seed));
  efTeam_->setText(team.name);
  efAbbr_->setText(team.abbr);
  // The split is at the first dash: "24-7" gives 24 and 7. A record without a dash goes whole into
  // the wins field and leaves the losses empty.
  const qsizetype dash = team.record.indexOf(u'-');
  efRecordW_->setText(dash < 0 ? team.record : team.record.left(dash));
  efRecordL_->setText(dash < 0 ? QString() : team.record.mid(dash + 1));
}

void wEditTeam::applyTo(TeamClass &team) const {
  team.seed = TeamClass::boundedSeed(NumberText::ParseInt(efSeed_->text().trimmed()));
  team.name = efTeam_->text();
  team.abbr = efAbbr_->text();
  // The dash is written whatever the fields hold, so two empty fields give "-" and wins of 24 with
  // no losses give "24-".
  team.record = efRecordW_->text() + QLatin1Char('-') + efRecordL_->text();
}
