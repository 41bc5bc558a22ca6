/*
 * Shows a pool's scoring options for editing: a grid of four scoring columns by seven rounds, with
 * a tiebreaker group below. Initialize binds the pane to a store and fills the controls from
 * settings_, the last loaded or applied state. Edits stay in the controls until
 * ApplyScoringChanges collects them with shownSettings, makes them the new settings_ and writes
 * them to the bound store. Until Initialize has run there is no store, and applying does nothing.
 */
#include "settings/scoring/ccScoring.h"

#include "base/NumberText.h"
#include "model/FileClass.h"
#include "ui/controls/buttons/SmallControls.h"
#include "ui/dialogs/ModalDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kFirstFieldColumn = 2; // grid columns 0 and 1 hold the round number and name
constexpr int kFirstRoundRow = 3;    // grid rows 0-2 hold the headings and the column boxes

// The texts and object names of one grid column. The field name is a prefix that gets the round
// index appended, while the tip serves both the check box and the heading.
struct ColumnForm {
  const char *field;
  const char *box;
  const char *headingName;
  const char *heading;
  const char *tip;
};

// The entries follow the Column enum, because the same index picks the form here, the values in
// ScoringSettings and the widgets in boxes_ and fields_. Reordering one without the others would
// put numbers under the wrong heading.
const std::array<ColumnForm, ScoringSettings::kColumns> kColumnForms = {{
    {"efScoring", "cbScoringBasic", "StaticText1_1", "Basic",
     "Points allocated below are awarded for each correct pick."},
    {"efSeedRnd", "cbScoringSeedXweights", "StaticText1_6", "Seed x \nWeights",
     "Assign the appropriate weighting factors below for the Seed X Weight scoring option. \n\n"
     "For example, with weighting factors of 0, 2, 4, 6, 8, 10, 12:\n\n"
     "A correct pick for a #14 seed in Rd 2 (Sweet 16) would net 56 points (4 x 14) whereas a correct #2 "
     "seed in the same round would net only 8 points (4 x 2)."},
    {"efUpset", "cbUpsetPoints", "StaticText1_4", "Every\nUpset",
     "Points are awarded for each correctly picked upset (based on seeding). Specify points to award below. "
     "(A value of zero means 0 points will be awarded)"},
    {"efDiffUpset", "cbUpsetSeeds", "StaticText1_5", "Seed Diff \nx Weights",
     "Upset points awarded based on difference between seeds times weighting factors entered below. (A "
     "weight of zero means 0 points will be awarded)"},
}};

const char *const kRoundNames[ScoringSettings::kRounds] = {
    "First Four", "Round of 32", "Sweet 16", "Great Eight", "Final Four", "Final Two", "NCAA Champ"};
// What the Basic column shows before a pool is bound.
const char *const kFormBasic[ScoringSettings::kRounds] = {"0", "5", "10", "20", "30", "40", "80"};

// The tip may be null, in which case the radio button gets no tooltip.
struct TieForm {
  const char *caption;
  const char *tip;
};
// The position in this table is the tiebreaker value that is stored, 0 to 3, so entries can't be
// reordered without changing what saved pools mean.
const std::array<TieForm, 4> kTieForms = {{
    {"None", nullptr},
    {"Manual", "Ties will be broken manually. Can be a string or number. (Standings report will show them as "
               "tied.)"},
    {"Closest to a Number", "In case of scoring ties, final standings will show correct ranking based on "
                            "whoever is closest to the Tiebreaker value on The Results bracket."},
    {"Pick Percentage", "In case of scoring ties, final standings will show correct ranking based on whoever "
                        "has the most correct picks"},
}};

// Callers pass only the horizontal alignment; vertical centring is added here. The parent owns the
// label.
QLabel *label(const QString &text, const QString &name, QWidget *parent, const QFont &font,
              Qt::Alignment alignment) {
  auto *l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setFont(font);
  l->setAlignment(alignment | Qt::AlignVCenter);
  return l;
}

// Gives each widget of a row or column its own object name: "efUpset" with index 3 becomes
// "efUpset_3".
QString indexed(const char *name, int index) {
  return QLatin1String(name) + QLatin1Char('_') + QString::number(index);
}

// The first-place option only means something for the two tiebreakers that rank ties.
bool ranksTies(int tiebreaker) {
  return tiebreaker == 2 || tiebreaker == 3;
}

} // namespace

// The order of the three calls matters. buildTieGroup appends to the layout that buildGrid
// installs, and orderTabs walks the widgets that both have created.
ccScoring::ccScoring(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ccScoring"));
  setFont(Form::systemFont());
  buildGrid();
  buildTieGroup();
  orderTabs();
}

void ccScoring::buildGrid() {
  auto *outer = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(14);
  grid->setVerticalSpacing(2);
  outer->addLayout(grid);
  const QFont small = Form::smallSystemFont();
  const QFont bold = Form::systemFont(13, true);
  auto *correct = label(QStringLiteral("Correct Pick\nScoring Options"), QStringLiteral("StaticText1_12"),
                        this, bold, Qt::AlignHCenter);
  auto *upset = label(QStringLiteral("Upset Pick\nScoring Options"), QStringLiteral("StaticText1_8"), this,
                      bold, Qt::AlignHCenter);
  // Each heading spans two columns: grid columns 2 and 3 hold Basic and the seed weights, 4 and 5
  // the two kinds of upset points. This relies on the order of the Column enum.
  grid->addWidget(correct, 0, kFirstFieldColumn, 1, 2);
  grid->addWidget(upset, 0, kFirstFieldColumn + 2, 1, 2);
  grid->addWidget(label(QStringLiteral("Rd"), QStringLiteral("StaticText1_11"), this, small, Qt::AlignLeft),
                  2, 0);
  grid->addWidget(label(QStringLiteral("Level"), QStringLiteral("StaticText1_2"), this, small, Qt::AlignLeft),
                  2, 1);
  for (int c = 0; c < ScoringSettings::kColumns; ++c) {
    const ColumnForm &form = kColumnForms[static_cast<size_t>(c)];
    const int column = kFirstFieldColumn + c;
    auto *box = new QCheckBox(this);
    box->setObjectName(QLatin1String(form.box));
    box->setToolTip(QLatin1String(form.tip));
    boxes_[static_cast<size_t>(c)] = box;
    grid->addWidget(box, 1, column, Qt::AlignHCenter);
    // clicked is emitted for the user's clicks but not for setChecked, which is why Initialize
    // calls columnBox_Action itself after setting a box.
    connect(box, &QCheckBox::clicked, this, [this, c] { columnBox_Action(c); });
    QLabel *heading =
        label(QLatin1String(form.heading), QLatin1String(form.headingName), this, small, Qt::AlignHCenter);
    heading->setWordWrap(true);
    heading->setToolTip(QLatin1String(form.tip));
    grid->addWidget(heading, 2, column);
    for (int r = 0; r < ScoringSettings::kRounds; ++r) {
      auto *field = new numberTextField(this);
      field->setObjectName(indexed(form.field, r));
      field->setAlignment(Qt::AlignCenter);
      field->setMinimumWidth(35);
      field->setMaximumWidth(60);
      // Fields start disabled, as their boxes start unticked; columnBox_Action enables them for
      // the columns that are in use.
      field->setEnabled(false);
      if (c == ScoringSettings::Basic)
        field->setText(QLatin1String(kFormBasic[r]));
      fields_[static_cast<size_t>(c)][static_cast<size_t>(r)] = field;
      grid->addWidget(field, kFirstRoundRow + r, column, Qt::AlignHCenter);
    }
  }
  for (int r = 0; r < ScoringSettings::kRounds; ++r) {
    // Row 0's number is a label of its own; the other six form the round-number array.
    const QString numberName = r == 0 ? QStringLiteral("StaticText1_26") : indexed("stRound", r - 1);
    grid->addWidget(label(QString::number(r + 1), numberName, this, font(), Qt::AlignHCenter),
                    kFirstRoundRow + r, 0);
    grid->addWidget(
        label(QLatin1String(kRoundNames[r]), indexed("stRoundName", r), this, font(), Qt::AlignLeft),
        kFirstRoundRow + r, 1);
  }
  grid->setColumnStretch(1, 1);
}

void ccScoring::buildTieGroup() {
  gbTie_ = new QGroupBox(QStringLiteral("Tie Breaker"), this);
  gbTie_->setObjectName(QStringLiteral("gbTie"));
  gbTie_->setFont(Form::systemFont(12));
  auto *grid = new QGridLayout(gbTie_);
  auto *group = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    const TieForm &form = kTieForms[static_cast<size_t>(i)];
    auto *radio = new QRadioButton(QLatin1String(form.caption), gbTie_);
    radio->setObjectName(indexed("rbTiebreaker", i));
    radio->setFont(font());
    if (form.tip)
      radio->setToolTip(QLatin1String(form.tip));
    // The button's id in the group equals its tiebreaker value, the same number the click handler
    // passes on.
    group->addButton(radio, i);
    radios_[static_cast<size_t>(i)] = radio;
    // None and Manual in the first column, the two ranking choices in the second.
    grid->addWidget(radio, i % 2, i / 2);
    connect(radio, &QRadioButton::clicked, this, [this, i] { rbTiebreaker_Action(i); });
  }
  // None is ticked before a pool is bound, which agrees with the default tiebreaker of 0 and with
  // the disabled first-place box below.
  radios_[0]->setChecked(true);
  cbTieFirstPlace_ = new QCheckBox(QStringLiteral("First-place only"), gbTie_);
  cbTieFirstPlace_->setObjectName(QStringLiteral("cbTieFirstPlace"));
  cbTieFirstPlace_->setFont(font());
  cbTieFirstPlace_->setToolTip(QStringLiteral(
      "Only ties for first place will be broken. All other places will remain tied in standings report."));
  cbTieFirstPlace_->setEnabled(false);
  // Spans both rows of radio buttons, so the option stands centred beside the two ranking choices
  // in the column to its left.
  grid->addWidget(cbTieFirstPlace_, 0, 2, 2, 1, Qt::AlignVCenter);
  grid->setColumnStretch(2, 1);
  // The cast holds because buildGrid made a QVBoxLayout the pane's layout. Another layout type
  // there would have to be changed here as well.
  static_cast<QVBoxLayout *>(layout())->addWidget(gbTie_);
  static_cast<QVBoxLayout *>(layout())->addStretch(1);
}

// The keyboard goes through the four radio buttons and the first-place box, then down each
// column's seven fields to the box that switches the column. That makes 4 + 1 + 4 x 8 = 37
// widgets, linked pair by pair in the loop at the end.
void ccScoring::orderTabs() {
  QList<QWidget *> order(radios_.begin(), radios_.end());
  order.append(cbTieFirstPlace_);
  for (int c = 0; c < ScoringSettings::kColumns; ++c) {
    const auto &column = fields_[static_cast<size_t>(c)];
    order.append(QList<QWidget *>(column.begin(), column.end()));
    order.append(boxes_[static_cast<size_t>(c)]);
  }
  for (qsizetype i = 1; i < order.size(); ++i)
    QWidget::setTabOrder(order[i - 1], order[i]);
}

// Both indexes are checked by at(), so a column outside 0 to 3 or a row outside 0 to 6 throws.
numberTextField *ccScoring::field(int column, int row) const {
  return fields_.at(static_cast<size_t>(column)).at(static_cast<size_t>(row));
}

// Keeps a pointer to the store without owning it, so the store must stay alive while the pane can
// still apply changes. Calling this again rebinds the pane and replaces whatever the controls
// showed.
void ccScoring::Initialize(FileClass &store) {
  fc = &store;
  settings_ = ScoringSettings::read(store);
  // Every column is refreshed, also one whose box already shows the stored state.
  for (int c = 0; c < ScoringSettings::kColumns; ++c) {
    columnBox(c)->setChecked(settings_.used[static_cast<size_t>(c)]);
    columnBox_Action(c);
  }
  // Ticking the radio button doesn't emit clicked, so the handler is called by hand; otherwise
  // tieBreakerSelection would keep its earlier value and be stored in place of the loaded one.
  rbTiebreaker(settings_.tiebreaker)->setChecked(true);
  rbTiebreaker_Action(settings_.tiebreaker);
  cbTieFirstPlace_->setEnabled(ranksTies(settings_.tiebreaker));
  // The stored first-place option shows only together with a ranking tiebreaker. With tiebreaker 1
  // and the option stored as true, the box appears unticked and disabled.
  cbTieFirstPlace_->setChecked(ranksTies(settings_.tiebreaker) && settings_.tieFirstPlace);
}

void ccScoring::columnBox_Action(int column) {
  // Every column, switched on or off, shows the values it holds: a switched-off column keeps
  // its configured values for the day it is switched on again. The switch itself reaches the
  // store only when the host confirms.
  const bool on = columnBox(column)->isChecked();
  const QList<double> &values = settings_.values[static_cast<size_t>(column)];
  for (int r = 0; r < ScoringSettings::kRounds; ++r) {
    numberTextField *f = field(column, r);
    // value(r) gives 0 for an index past the end of the list, so a short list would show zeros and
    // not fail.
    f->setText(NumberText::FromDouble(values.value(r)));
    f->setEnabled(on);
  }
}

void ccScoring::rbTiebreaker_Action(int index) {
  // Only remembers the choice; shownSettings reads it from here and not from the radio buttons.
  tieBreakerSelection = index;
}

void ccScoring::FirstFourStateChange(bool on) {
  for (int c = 0; c < ScoringSettings::kColumns; ++c)
    field(c, 0)->setEnabled(on);
}

// Reads the controls into a copy and changes neither settings_ nor the store, so it can be called
// at any time to see what applying would write.
ScoringSettings ccScoring::shownSettings() const {
  ScoringSettings shown = settings_;
  for (int c = 0; c < ScoringSettings::kColumns; ++c) {
    // The assignment by index below needs seven entries in the list. The constructor and read of
    // ScoringSettings both ensure that length.
    QList<double> &values = shown.values[static_cast<size_t>(c)];
    for (int r = 0; r < ScoringSettings::kRounds; ++r)
      values[r] = NumberText::Parse(field(c, r)->text());
    shown.used[static_cast<size_t>(c)] = columnBox(c)->isChecked();
  }
  shown.tiebreaker = tieBreakerSelection;
  shown.tieFirstPlace = cbTieFirstPlace_->isChecked();
  return shown;
}

void ccScoring::ApplyScoringChanges() {
  if (!fc)
    return;
  // settings_ takes over the shown state as well as the store, because columnBox_Action refills
  // the fields from it: after applying a 12, switching the column off and on shows 12 again.
  settings_ = shownSettings();
  settings_.write(*fc);
  showFirstPlaceFor(tieBreakerSelection);
}

// For tiebreakers 2 and 3 the box becomes usable and keeps its tick. For 0 and 1 it is cleared as
// well as disabled, since shownSettings reads the tick whether or not the box is enabled.
void ccScoring::showFirstPlaceFor(int tiebreaker) {
  if (ranksTies(tiebreaker)) {
    cbTieFirstPlace_->setEnabled(true);
  } else {
    cbTieFirstPlace_->setChecked(false);
    cbTieFirstPlace_->setEnabled(false);
  }
}
