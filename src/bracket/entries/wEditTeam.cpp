#include "bracket/entries/wEditTeam.h"

#include "model/TeamClass.h"
#include "store/NumberText.h"
#include "ui/controls/KeyText.h"
#include "ui/controls/buttons/SmallControls.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QLabel *caption(QWidget *parent, const QString &text, const char *name, int left, int top, int width,
                Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter) {
  auto *label = Form::place(new QLabel(text, parent), name, left, top, width, 16);
  label->setAlignment(alignment);
  return label;
}
} // namespace

wEditTeam::wEditTeam() {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Edit Team"));
  setFixedSize(251, 184);

  caption(this, QStringLiteral("Seed"), "StaticText1", 6, 14, 60);
  efSeed_ = place(new QLineEdit(this), "efSeed", 77, 12, 30, 22);
  caption(this, QStringLiteral("Team"), "StaticText2", 6, 43, 60);
  efTeam_ = place(new QLineEdit(this), "efTeam", 77, 41, 154, 22);
  caption(this, QStringLiteral("Record"), "StaticText3", 6, 72, 60);
  efRecordW_ = place(new numberTextField(this), "efRecordW", 77, 70, 30, 22);
  caption(this, QStringLiteral("\u2013"), "StaticText5", 107, 72, 21, Qt::AlignCenter);
  efRecordL_ = place(new numberTextField(this), "efRecordL", 128, 70, 30, 22);
  caption(this, QStringLiteral("Abbr"), "StaticText4", 6, 102, 60);
  efAbbr_ = place(new QLineEdit(this), "efAbbr", 77, 100, 81, 22);
  efRecordW_->setMaxLength(2);
  efRecordL_->setMaxLength(2);
  efAbbr_->setMaxLength(10);
  addButtons(59, 151, 144);
  efTeam_->installEventFilter(this);

  // The name comes first in the tab order, the seed last among the fields.
  setTabOrder(efTeam_, efRecordW_);
  setTabOrder(efRecordW_, efRecordL_);
  setTabOrder(efRecordL_, efAbbr_);
  setTabOrder(efAbbr_, efSeed_);
  setTabOrder(efSeed_, bOK());
  setTabOrder(bOK(), bCancel());
  efTeam_->setFocus();
}

bool wEditTeam::efTeam_KeyDown(const QString &key) {
  return KeyText::code(key) == 34;
}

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
  const qsizetype dash = team.record.indexOf(u'-');
  efRecordW_->setText(dash < 0 ? team.record : team.record.left(dash));
  efRecordL_->setText(dash < 0 ? QString() : team.record.mid(dash + 1));
}

void wEditTeam::applyTo(TeamClass &team) const {
  team.seed = NumberText::ParseInt(efSeed_->text().trimmed());
  team.name = efTeam_->text();
  team.abbr = efAbbr_->text();
  team.record = efRecordW_->text() + QLatin1Char('-') + efRecordL_->text();
}
