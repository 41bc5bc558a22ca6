/*
 * Lays out a single text field above the Cancel and OK row inherited from SavedSheet. The sheet
 * neither checks nor trims the name; the caller reaches it through efRegion() and reads it when
 * saved is true.
 */
#include "bracket/entries/wRegion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

wRegion::wRegion() {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Rename Region"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 12, 20, 20);
  auto *row = new QHBoxLayout;
  row->setSpacing(12);
  auto *caption = new QLabel(QStringLiteral("Rename to"), this);
  caption->setObjectName(QStringLiteral("StaticText1"));
  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  caption->setMinimumWidth(73);
  efRegion_ = new QLineEdit(this);
  efRegion_->setObjectName(QStringLiteral("efRegion"));
  efRegion_->setMinimumWidth(133);
  row->addWidget(caption);
  row->addWidget(efRegion_, 1);
  layout->addLayout(row);
  layout->addStretch(1);
  layout->addLayout(buttonRow());
  openAtFormSize(258, 95);
  // The field takes the focus so that typing can start at once; Return then presses OK, the
  // default button.
  efRegion_->setFocus();
}
