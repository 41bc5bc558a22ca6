/*
 * Lets the user choose paper, orientation and margins for a printer, starting from the layout the
 * printer has now. The constructor fills the controls from that layout, and fitMargins keeps the
 * margin limits in step with the chosen paper. The printer is held by reference and stays
 * unchanged until confirmed builds one new layout from all the controls. The static ask runs the
 * dialog from start to finish and reports the answer.
 */
#include "printing/pane/dPageSetup.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The papers offered, besides the one the printer has.
constexpr QPageSize::PageSizeId kPapers[] = {QPageSize::Letter, QPageSize::Legal,    QPageSize::Tabloid,
                                             QPageSize::A3,     QPageSize::A4,       QPageSize::A5,
                                             QPageSize::B5,     QPageSize::Executive};

// Uses the shorter side, so the limit holds in both orientations: A4 is 210 by 297 mm and allows
// 70 mm.
double widestMargin(const QPageSize &paper) {
  const QSizeF size = paper.size(QPageSize::Millimeter);
  return std::min(size.width(), size.height()) / 3;
}

} // namespace

dPageSetup::dPageSetup(QPrinter &printer, QWidget *parent) : AnswerDialog(parent), printer_(printer) {
  setObjectName(QStringLiteral("dPageSetup"));
  setWindowTitle(QStringLiteral("Page Setup"));
  const QPageLayout page = printer.pageLayout();

  pmPaper_ = new QComboBox(this);
  pmPaper_->setObjectName(QStringLiteral("pmPaper"));
  for (QPageSize::PageSizeId id : kPapers)
    papers_ << QPageSize(id);
  // The printer's own paper stays on offer, a custom one included.
  if (!std::any_of(papers_.begin(), papers_.end(),
                   [&](const QPageSize &p) { return p.isEquivalentTo(page.pageSize()); }))
    papers_.prepend(page.pageSize());
  // The list rows follow papers_ index for index, which chosenPaper relies on; add or reorder
  // papers in both together.
  for (const QPageSize &paper : std::as_const(papers_)) {
    pmPaper_->addItem(paper.name());
    if (paper.isEquivalentTo(page.pageSize()))
      pmPaper_->setCurrentIndex(pmPaper_->count() - 1);
  }

  rbPortrait_ = new QRadioButton(QStringLiteral("Portrait"), this);
  rbPortrait_->setObjectName(QStringLiteral("rbPortrait"));
  rbLandscape_ = new QRadioButton(QStringLiteral("Landscape"), this);
  rbLandscape_->setObjectName(QStringLiteral("rbLandscape"));
  (page.orientation() == QPageLayout::Landscape ? rbLandscape_ : rbPortrait_)->setChecked(true);

  const QMarginsF margins = page.margins(QPageLayout::Millimeter);
  // Sides are numbered 0 top, 1 left, 2 right, 3 bottom here, in the places table, in confirmed
  // and for callers of efMargin.
  const double values[] = {margins.top(), margins.left(), margins.right(), margins.bottom()};
  const char *names[] = {"efTop", "efLeft", "efRight", "efBottom"};
  for (int side = 0; side < 4; ++side) {
    auto *box = new QDoubleSpinBox(this);
    box->setObjectName(QLatin1String(names[side]));
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    efMargins_ << box;
  }
  // The ranges come before the values because a spin box clips a value to the range it has at that
  // moment. A printer margin wider than the limit therefore shows as the limit.
  fitMargins();
  for (int side = 0; side < 4; ++side)
    efMargins_[side]->setValue(values[side]);
  // Connected after the boxes exist and the first paper is selected. Going from A4 to A5, 148 mm
  // wide, lowers the limit to 49.3 mm, so a margin of 60 drops to 49.3 and does not grow back on
  // return to A4.
  connect(pmPaper_, &QComboBox::currentIndexChanged, this, [this] { fitMargins(); });

  auto *form = new QGridLayout;
  form->addWidget(new QLabel(QStringLiteral("Paper:"), this), 0, 0);
  form->addWidget(pmPaper_, 0, 1, 1, 4);
  form->addWidget(new QLabel(QStringLiteral("Orientation:"), this), 1, 0);
  form->addWidget(rbPortrait_, 1, 1, 1, 2);
  form->addWidget(rbLandscape_, 1, 3, 1, 2);
  form->addWidget(new QLabel(QStringLiteral("Margins:"), this), 2, 0);
  // Top and bottom on one row, left and right on the next.
  const struct {
    // The column is the label's; its box goes one to the right, so the boxes stand in columns 2
    // and 4, which share the spare width.
    const char *label;
    int side, row, column;
  } places[] = {{"Top", 0, 2, 1}, {"Bottom", 3, 2, 3}, {"Left", 1, 3, 1}, {"Right", 2, 3, 3}};
  for (const auto &place : places) {
    form->addWidget(new QLabel(QLatin1String(place.label), this), place.row, place.column);
    form->addWidget(efMargins_[place.side], place.row, place.column + 1);
  }
  form->setColumnStretch(2, 1);
  form->setColumnStretch(4, 1);

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(20, 16, 20, 20);
  column->addLayout(form);
  column->addStretch(1);
  column->addSpacing(12);
  column->addLayout(answerButtons(QStringLiteral("OK")));
}

QPageSize dPageSetup::chosenPaper() const {
  // With no row selected the index is -1, and the first paper stands in.
  return papers_.value(pmPaper_->currentIndex(), papers_.value(0));
}

void dPageSetup::fitMargins() {
  const double widest = widestMargin(chosenPaper());
  for (QDoubleSpinBox *box : std::as_const(efMargins_))
    box->setRange(0, widest);
}

void dPageSetup::confirmed() {
  const auto margin = [this](int side) { return efMargins_[side]->value(); };
  // QMarginsF takes left, top, right, bottom, hence the side order 1, 0, 2, 3.
  printer_.setPageLayout(
      QPageLayout(chosenPaper(), rbLandscape_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait,
                  QMarginsF(margin(1), margin(0), margin(2), margin(3)), QPageLayout::Millimeter));
}

// The dialog lives on the stack and is gone on return, so the caller gets the flag and, after OK,
// the printer's new layout.
bool dPageSetup::ask(QPrinter &printer, QWidget *window) {
  dPageSetup dialog(printer, window);
  if (window)
    dialog.ShowModalWithin(window);
  else
    dialog.ShowModal();
  const bool ok = dialog.OKed;
  dialog.Close();
  return ok;
}
