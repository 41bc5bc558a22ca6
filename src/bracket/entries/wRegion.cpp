#include "bracket/entries/wRegion.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

wRegion::wRegion() {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Rename Region"));
  setFixedSize(258, 95);
  auto *caption = place(new QLabel(QStringLiteral("Rename to"), this), "StaticText1", 20, 14, 73, 19);
  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  efRegion_ = place(new QLineEdit(this), "efRegion", 105, 12, 133, 22);
  addButtons(66, 158, 55);
  efRegion_->setFocus();
}
