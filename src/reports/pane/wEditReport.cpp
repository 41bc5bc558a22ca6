/*
 * Builds a small form of four labelled rows whose width and alignment rows start hidden. A Row
 * value serves at once as index into stLabel_, as grid row and as the number in the label's object
 * name, so the enum, the array and the layout must change together. OK and Cancel write action and
 * hide the window without checking or copying the fields, which stay readable until the dialog is
 * destroyed.
 */
#include "reports/pane/wEditReport.h"

#include "ui/controls/buttons/SmallControls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kPrintedTip = QStringLiteral("This field shows up on printed reports and web reports");
const QString kWidthTip =
    QStringLiteral("Column width is relative to other widths. So a value of 2 would means "
                   "the column is 2 times bigger than a column with a value of 1");

// Returns the widget with its own type, so creating, naming and storing it fit in one expression.
template <class W> W *named(W *widget, const char *name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}
} // namespace

wEditReport::wEditReport(QWidget *parent) : ModalDialog(parent) {
  setWindowTitle(QStringLiteral("Edit Report Attributes"));
  setMinimumSize(64, 64);
  stLabel_[NameRow] = label(QStringLiteral("Name"), NameRow);
  stLabel_[WebNameRow] = label(QStringLiteral("Display Name"), WebNameRow);
  stLabel_[WidthRow] = label(QStringLiteral("Column Width"), WidthRow);
  stLabel_[AlignRow] = label(QStringLiteral("Alignment"), AlignRow);
  stLabel_[WebNameRow]->setToolTip(kPrintedTip);
  stLabel_[WidthRow]->setToolTip(kWidthTip);
  stLabel_[AlignRow]->setToolTip(kPrintedTip);

  efName_ = named(new QLineEdit(this), "efName");
  efWebName_ = named(new QLineEdit(this), "efWebName");
  efWebName_->setToolTip(kPrintedTip);
  efColumnWidth_ = named(new numberTextField(this), "efColumnWidth");
  efColumnWidth_->setToolTip(kWidthTip);
  efColumnWidth_->setFixedWidth(50);
  pmWidthUnit_ = named(new QComboBox(this), "pmWidthUnit");
  pmWidthUnit_->addItems(
      {QStringLiteral("Relative (*)"), QStringLiteral("Percentage (%)"), QStringLiteral("Pixels")});
  pmWidthUnit_->setMinimumWidth(137);
  pmAlign_ = named(new QComboBox(this), "pmAlign");
  // The item's index is the column's alignment code.
  pmAlign_->addItems(
      {QStringLiteral("Default"), QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
  pmAlign_->setMinimumWidth(119);
  bOK_ = named(new QPushButton(QStringLiteral("OK"), this), "bOK");
  bOK_->setDefault(true);
  bCancel_ = named(new QPushButton(QStringLiteral("Cancel"), this), "bCancel");
  bCancel_->setAutoDefault(false);
  for (QPushButton *b : {bOK_, bCancel_})
    b->setMinimumWidth(80);

  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(11);
  grid->setVerticalSpacing(10);
  for (int row = 0; row < 4; ++row)
    grid->addWidget(stLabel_[row], row, 0);
  // The text fields span columns 1 to 3, and column 3 takes all the spare width. A wider window
  // therefore stretches them, while the width field and the popups stay at the left.
  grid->addWidget(efName_, NameRow, 1, 1, 3);
  grid->addWidget(efWebName_, WebNameRow, 1, 1, 3);
  grid->addWidget(efColumnWidth_, WidthRow, 1);
  grid->addWidget(pmWidthUnit_, WidthRow, 2);
  grid->addWidget(pmAlign_, AlignRow, 1, 1, 2, Qt::AlignLeft);
  grid->setColumnStretch(3, 1);
  grid->setColumnMinimumWidth(0, 97);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bCancel_);
  buttons->addSpacing(12);
  buttons->addWidget(bOK_);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(13, 14, 20, 20);
  column->addLayout(grid);
  column->addStretch(1);
  column->addLayout(buttons);

  setRowVisible(WidthRow, false);
  setRowVisible(AlignRow, false);
  // setRowVisible() does not touch the unit popup, so it needs its own hide here, and a caller
  // that shows WidthRow must show it separately.
  pmWidthUnit_->hide();
  setTabOrder(efName_, efWebName_);
  setTabOrder(efWebName_, efColumnWidth_);
  setTabOrder(efColumnWidth_, pmWidthUnit_);
  setTabOrder(pmWidthUnit_, bOK_);
  setTabOrder(bOK_, bCancel_);
  setTabOrder(bCancel_, pmAlign_);

  connect(bOK_, &QPushButton::clicked, this, &wEditReport::bOK_Action);
  connect(bCancel_, &QPushButton::clicked, this, &wEditReport::bCancel_Action);
  // Connected after addItems(), which moves the index from -1 to 0 and would otherwise set the
  // flag during construction. A later index change made by code sets it just as a user's choice
  // does, so a caller that preselects an alignment has to clear the flag afterwards.
  connect(pmAlign_, &QComboBox::currentIndexChanged, this, [this] { alignmentChanged = true; });
  resize(348, 189);
}

QLabel *wEditReport::label(const QString &text, int index) {
  auto *l = new QLabel(text, this);
  l->setObjectName(QStringLiteral("stLabel") + QString::number(index));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// Hiding the label together with its field keeps the grid from showing half a row. A new Row value
// needs a case here as well as a label.
void wEditReport::setRowVisible(Row row, bool visible) {
  stLabel_[row]->setVisible(visible);
  switch (row) {
  case NameRow:
    efName_->setVisible(visible);
    break;
  case WebNameRow:
    efWebName_->setVisible(visible);
    break;
  case WidthRow:
    efColumnWidth_->setVisible(visible);
    break;
  case AlignRow:
    pmAlign_->setVisible(visible);
    break;
  }
}

void wEditReport::bOK_Action() {
  action = 1;
  hide();
}

// Also reached through reject(), so action is 0 for each way out except OK.
void wEditReport::bCancel_Action() {
  action = 0;
  hide();
}
