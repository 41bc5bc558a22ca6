/*
 * Builds the web reports form and carries its values to and from a settings store. The build
 * methods create check boxes through addBox, which files them by name in boxes_, and kBindings
 * ties such names to boolean keys, so load and save treat those boxes in one loop. Info boxes,
 * text fields and combo boxes are handled separately after it. Two toggle handlers enable or
 * disable dependent controls, and load calls them itself at the end. applyToPool hands three
 * display choices straight to the document.
 */
#include "settings/pool/ReportsPage.h"

#include "base/NumberText.h"
#include "document/PoolDocument.h"
#include "model/FileClass.h"
#include "model/PoolSettings.h"
#include "model/ScoringSystemClass.h"
#include "ui/controls/buttons/SmallControls.h"
#include "ui/dialogs/ModalDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The page's check boxes and the boolean keys they stand for.
struct Binding {
  const char *box;
  const Setting<bool> *setting;
  bool negated; // the box shows the opposite of the key
};
// The name in a row has to match the one given to addBox letter for letter, because load and save
// use what checkBox finds without testing for null. A new yes/no setting needs both a box in a
// build method and a row here.
constexpr Binding kBindings[] = {
    {"cbDisplayTitle", &PoolSettings::kWebDisplayPoolTitle, false},
    {"cbTeamRecords", &PoolSettings::kWebDisplayTeamRecords, false},
    {"cbWebScores", &PoolSettings::kWebBktCorrectIncorrect, false},
    {"cbMovement", &PoolSettings::kShowMovementOnStandings, false},
    {"cbShowResults", &PoolSettings::kIncludeKeyOnReports, false},
    {"cbIncludeUpsetsInTotal", &PoolSettings::kIncludeUpsetsInTotalScore, false},
    {"cbIncludeUpsetsInScores", &PoolSettings::kIncludeUpsetsInRoundScores, false},
    {"cbTeamsEliminated", &PoolSettings::kShowEliminatedOnStandings, false},
    {"cbPromptPossibles", &PoolSettings::kDontAskForPossibleOutcomes, true},
    {"cbBracketHorizontal", &PoolSettings::kUseHorizontalBrackets, false},
    {"cbInclDontCountsinPct", &PoolSettings::kIncludeDontCountsInPct, false},
    {"cbIncludeBogusEntires", &PoolSettings::kIncludeBogusEntries, false},
    {"cbShowFiles", &PoolSettings::kShowCreatedFilesInFinder, false},
    {"cbCreateXMLFiles", &PoolSettings::kCreateXMLFiles, false},
    {"cbBracketType", &PoolSettings::kUseJavascriptBrackets, false},
    {"cbIncludeEmalLink", &PoolSettings::kIncludeEmailLinkOnBrackets, false},
    {"cbDisplayDate", &PoolSettings::kWebDisplayDate, false},
    {"cbDisplayTime", &PoolSettings::kWebDisplayTime, false},
    {"cbCompactView", &PoolSettings::kFinalFourCompactFormat, false},
    {"cbBracketLinks", &PoolSettings::kBracketLinkOpensInNewWindow, false},
};

const QString kComboTag =
    QStringLiteral("Select the LAST number of games to be used for calculating the overall statistics");

QLabel *label(const QString &text, const char *name, QWidget *parent) {
  auto *l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

// A row of controls with an optional indent, as the form stacks them in a column.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets, int indent = 0) {
  // The closing stretch takes the spare width, so the controls stay packed at the left after the
  // indent.
  auto *line = new QHBoxLayout;
  line->setContentsMargins(indent, 0, 0, 0);
  for (QWidget *w : widgets)
    line->addWidget(w);
  line->addStretch(1);
  return line;
}

} // namespace

ReportsPage::ReportsPage(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("page5"));
  setFont(Form::smallSystemFont());
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(20, 10, 20, 10);
  column->addLayout(buildTitleRow());
  column->addWidget(buildWebOutput(), 1);
  // The boxes exist once the build methods have run, so the connections come last.
  connect(cbBracketType(), &QCheckBox::toggled, this, &ReportsPage::cbBracketType_Action);
  connect(cbBracketLinks(), &QCheckBox::toggled, this, &ReportsPage::cbBracketLinks_Action);
}

QCheckBox *ReportsPage::addBox(const char *name, const QString &caption) {
  auto *box = new QCheckBox(caption, this);
  box->setObjectName(QLatin1String(name));
  // The key is the name at this moment: a later rename does not move the entry, and a second box
  // filed under the same name would replace it.
  boxes_[box->objectName()] = box;
  return box;
}

QComboBox *ReportsPage::addCombo(const char *name, const QStringList &items, int width) {
  auto *combo = new QComboBox(this);
  combo->setObjectName(QLatin1String(name));
  // The listed items are suggestions, since the user may type another value and save takes the
  // current text. Without a completer the typed text is not completed to a listed one, and
  // NoInsert keeps it out of the list.
  combo->setEditable(true);
  combo->addItems(items);
  combo->setCompleter(nullptr);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setToolTip(kComboTag);
  combo->setMinimumWidth(width);
  return combo;
}

numberTextField *ReportsPage::addNumberField(const char *name, int width) {
  auto *field = new numberTextField(this);
  field->setObjectName(QLatin1String(name));
  field->setMinimumWidth(width);
  // A field made with width 45 can grow from 45 to 90 pixels.
  field->setMaximumWidth(width * 2);
  return field;
}

// Gives null for a name that was not filed, so callers that dereference the result need a known
// name.
QCheckBox *ReportsPage::checkBox(const QString &name) const {
  const auto it = boxes_.find(name);
  return it == boxes_.end() ? nullptr : it->second;
}

QLayout *ReportsPage::buildTitleRow() {
  efPoolTitle_ = new QLineEdit(this);
  efPoolTitle_->setObjectName(QStringLiteral("efPoolTitle"));
  efPoolTitle_->setMinimumWidth(296);
  auto *line = new QHBoxLayout;
  auto *caption = label(QStringLiteral("Web Pool Title:"), "StaticText1_9", this);
  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  line->addWidget(caption);
  line->addWidget(efPoolTitle_, 1);
  line->addSpacing(8);
  line->addWidget(addBox("cbDisplayTitle", QStringLiteral("Display on Reports")));
  return line;
}

QWidget *ReportsPage::buildWebOutput() {
  auto *group = new QGroupBox(QStringLiteral("Reports Web Output"), this);
  group->setObjectName(QStringLiteral("GroupBox2"));
  auto *grid = new QGridLayout(group);
  grid->setContentsMargins(18, 12, 18, 12);
  grid->setHorizontalSpacing(36);
  grid->addLayout(buildStandingsColumn(), 0, 0);
  grid->addLayout(buildBracketsColumn(), 0, 1);
  // The two fields of the bottom line stand side by side, whatever the columns above hold.
  efWebTableRows_ = addNumberField("efWebTableRows", 45);
  // Shown until load replaces it with the store's number.
  efWebTableRows_->setText(QStringLiteral("25"));
  grid->addLayout(
      row({efWebTableRows_, label(QStringLiteral("Rows Per Page for Web Reports"), "StaticText1_17", this)}),
      1, 0);
  cBoxWebReportExtension_ =
      addCombo("cBoxWebReportExtension", {QStringLiteral(".htm"), QStringLiteral(".html")}, 60);
  grid->addLayout(
      row({cBoxWebReportExtension_, label(QStringLiteral("Web Reports Extension"), "StaticText1_29", this)}),
      1, 1);
  // The spare height goes to the columns, which keeps the two bottom fields on a low line at the
  // foot of the group.
  grid->setRowStretch(0, 1);
  return group;
}

QLayout *ReportsPage::buildStandingsColumn() {
  auto *column = new QVBoxLayout;
  column->setSpacing(3);
  column->addWidget(addBox("cbCompactView", QStringLiteral("Final Four Compact Format on Standings")));
  column->addWidget(addBox("cbTeamsEliminated", QStringLiteral("Show Teams Eliminated on Standings")));
  column->addWidget(addBox("cbMovement", QStringLiteral("Show 'Movement' on Standings")));
  column->addWidget(addBox("cbShowResults", QStringLiteral("Show 'The Results' on Standings")));
  column->addWidget(addBox("cbIncludeUpsetsInTotal", QStringLiteral("Include Upset Scoring in Total Score")));
  column->addWidget(
      addBox("cbIncludeUpsetsInScores", QStringLiteral("Include Upset Scoring in Round Scores")));
  cBoxScoreFormat_ = addCombo(
      "cBoxScoreFormat",
      {QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.00"), QStringLiteral("0.000")}, 60);
  column->addLayout(
      row({cBoxScoreFormat_, label(QStringLiteral("Scoring Format on Standings"), "StaticText1_20", this)}));
  column->addSpacing(12);
  column->addWidget(addBox("cbDisplayDate", QStringLiteral("Display Date on Reports")));
  column->addWidget(addBox("cbDisplayTime", QStringLiteral("Display Time on Reports")));
  column->addWidget(addBox("cbTeamRecords", QStringLiteral("Display Team Records")));
  column->addSpacing(12);
  column->addWidget(
      addBox("cbPromptPossibles", QStringLiteral("Prompt before calculating Possible Outcomes")));
  column->addWidget(
      addBox("cbInclDontCountsinPct", QStringLiteral("Include Don't Counts in Pick Pct. Calculation")));
  column->addWidget(
      addBox("cbIncludeBogusEntires", QStringLiteral("Include Bogus Entries on Summary Report")));
  column->addStretch(1);
  return column;
}

QLayout *ReportsPage::buildBracketsColumn() {
  auto *column = new QVBoxLayout;
  column->setSpacing(3);
  column->addWidget(addBox("cbBracketLinks", QStringLiteral("Bracket Links Open in New Window")));
  // Both labels are kept as members because cbBracketLinks_Action switches them together with the
  // size fields.
  stBktWinPopupText_[0] = label(QStringLiteral("Dimensions (W x H):"), "stBktWinPopupText_0", this);
  stBktWinPopupText_[1] = label(QStringLiteral("X"), "stBktWinPopupText_1", this);
  stBktWinPopupText_[1]->setAlignment(Qt::AlignCenter);
  efBktWinPopupWidth_ = addNumberField("efBktWinPopupWidth", 45);
  efBktWinPopupWidth_->setText(QStringLiteral("750"));
  efBktWinPopupHeight_ = addNumberField("efBktWinPopupHeight", 45);
  efBktWinPopupHeight_->setText(QStringLiteral("1100"));
  column->addLayout(
      row({stBktWinPopupText_[0], efBktWinPopupWidth_, stBktWinPopupText_[1], efBktWinPopupHeight_}, 16));
  column->addSpacing(6);
  column->addWidget(addBox("cbWebScores", QStringLiteral("Show Correct/Incorrect on Brackets")));
  column->addSpacing(6);
  column->addWidget(addBox("cbBracketType", QStringLiteral("Use Javascript for Creating Brackets")));
  column->addLayout(row({addBox("cbIncludeEmalLink", QStringLiteral("Include Email Link on Brackets"))}, 28));
  for (int i = 0; i < kInfoBoxes; ++i) {
    // addBox files the box under the name it is given, before the numbered name is set, so
    // checkBox does not find it by that number; cbIncludeInfo_ holds it instead. Names count from
    // 0 and captions from 1: i = 0 gives cbIncludeInfo_0 with the caption "Include Info #1 Field".
    QCheckBox *box = addBox("", QStringLiteral("Include Info #%1 Field").arg(i + 1));
    box->setObjectName(QStringLiteral("cbIncludeInfo_%1").arg(i));
    box->setToolTip(
        QStringLiteral("NOTE: Fields will be stripped of all carriage returns, tabs and line breaks"));
    cbIncludeInfo_[static_cast<size_t>(i)] = box;
    column->addLayout(row({box}, 28));
  }
  column->addSpacing(6);
  column->addWidget(addBox("cbBracketHorizontal", QStringLiteral("Horizontal (Landscape) Form Layout")));
  column->addLayout(
      row({label(QStringLiteral(" (2 regions on the left, 2 on the right)"), "StaticText1_48", this)}, 16));
  column->addSpacing(6);
  column->addWidget(addBox("cbShowFiles", QStringLiteral("Show Files After Creating Web Reports")));
  column->addWidget(addBox("cbCreateXMLFiles", QStringLiteral("Create XML Files When Creating Web Reports")));
  column->addStretch(1);
  return column;
}

// An index outside the info boxes is ignored.
void ReportsPage::setInfoCaption(int k, const QString &caption) {
  if (k >= 0 && k < kInfoBoxes)
    cbIncludeInfo(k)->setText(caption);
}

// The email link and info boxes depend on Javascript brackets. Disabling them leaves their checks
// alone and save still stores them, so the earlier choices are back when the box is switched on
// again.
void ReportsPage::cbBracketType_Action() {
  const bool on = cbBracketType()->isChecked();
  cbIncludeEmalLink()->setEnabled(on);
  for (QCheckBox *box : cbIncludeInfo_)
    box->setEnabled(on);
}

void ReportsPage::cbBracketLinks_Action() {
  const bool on = cbBracketLinks()->isChecked();
  // The casts give the list one element type, as the fields and labels are of different classes.
  for (QWidget *w :
       {static_cast<QWidget *>(efBktWinPopupWidth_), static_cast<QWidget *>(efBktWinPopupHeight_),
        static_cast<QWidget *>(stBktWinPopupText_[0]), static_cast<QWidget *>(stBktWinPopupText_[1])})
    w->setEnabled(on);
}

void ReportsPage::load(const FileClass &store, bool dontCountsNow) {
  for (const Binding &b : kBindings) {
    const Setting<bool> &s = *b.setting;
    // The Don't Counts setting is told apart by its address, and its get also takes the caller's
    // value. Other rows pass the store alone.
    const bool value =
        &s == &PoolSettings::kIncludeDontCountsInPct ? s.get(store, dontCountsNow) : s.get(store);
    // Comparing with != flips negated rows and leaves the others as they are. For
    // cbPromptPossibles a stored false gives false != true, so the box is checked; save applies
    // the same comparison and turns checked back into false.
    checkBox(QLatin1String(b.box))->setChecked(value != b.negated);
  }
  for (int i = 0; i < kInfoBoxes; ++i) {
    cbIncludeInfo(i)->setChecked(PoolSettings::kIncludeInfoOnBrackets.get(store, i));
    // Info box i is captioned from entry field i + 2, so the first box uses field 2.
    cbIncludeInfo(i)->setText(PoolSettings::kEntryFieldName.get(store, i + 2, cbIncludeInfo(i)->text()));
  }
  efPoolTitle_->setText(PoolSettings::kWebPoolTitle.get(store));
  efWebTableRows_->setText(QString::number(PoolSettings::kWebTableRowsCount.get(store)));
  cBoxWebReportExtension_->setCurrentText(PoolSettings::kWebReportsExtension.get(store));
  cBoxScoreFormat_->setCurrentText(PoolSettings::kScoringNumberFormat.get(store));
  // Width and height share one text, split at the comma: "750,1100" fills in 750 and 1100. Without
  // a comma the height field comes out empty.
  const QString size = PoolSettings::kBracketLinkWindowPopupDimensions.get(store);
  efBktWinPopupWidth_->setText(size.section(QLatin1Char(','), 0, 0));
  efBktWinPopupHeight_->setText(size.section(QLatin1Char(','), 1, 1));
  // A box set to the value it already had raises no toggle: the dependent states are set here.
  cbBracketType_Action();
  cbBracketLinks_Action();
}

void ReportsPage::load(const FileClass &store, PoolDocument &document) {

  // A pool without a scoring system counts as true here.
  const bool dontCounts =
      document.pool().ScoringSystem ? document.pool().ScoringSystem->prefUseDontCountsInPct : true;
  load(store, dontCounts);
}

// Stores what the form holds, disabled controls included, without judging it; the checks on the
// row count and extension belong before this call.
void ReportsPage::save(FileClass &store) const {
  for (const Binding &b : kBindings)
    b.setting->set(store, checkBox(QLatin1String(b.box))->isChecked() != b.negated);
  for (int i = 0; i < kInfoBoxes; ++i)
    PoolSettings::kIncludeInfoOnBrackets.set(store, i, cbIncludeInfo(i)->isChecked());
  PoolSettings::kWebPoolTitle.set(store, efPoolTitle_->text());
  // Trimmed and parsed as in PoolSettingsChecks::webTableRows, so the number that was judged is
  // the number stored.
  PoolSettings::kWebTableRowsCount.set(store,
                                       NumberText::ParseInt(QStringView(efWebTableRows_->text()).trimmed()));
  PoolSettings::kWebReportsExtension.set(store, cBoxWebReportExtension_->currentText());
  PoolSettings::kScoringNumberFormat.set(store, cBoxScoreFormat_->currentText());
  // Width comes first, as load expects when it splits the text, so the two have to change
  // together.
  PoolSettings::kBracketLinkWindowPopupDimensions.set(store, efBktWinPopupWidth_->text() + QLatin1Char(',') +
                                                                 efBktWinPopupHeight_->text());
}

// Reads the boxes, not a store, so the document gets what the form shows at the time of the call.
void ReportsPage::applyToPool(PoolDocument &document) const {
  document.setPrefDisplayWebTitle(checkBox(QStringLiteral("cbDisplayTitle"))->isChecked());
  document.setPrefDisplayReportDate(checkBox(QStringLiteral("cbDisplayDate"))->isChecked());
  document.setPrefDisplayReportTime(checkBox(QStringLiteral("cbDisplayTime"))->isChecked());
}
