/*
 * Edits working copies of the region names, the teams and the First Four opponent list, and puts
 * them into the settings copy only in save. load has to come first: it sets the store pointer and
 * refills the copies. Choosing a region clears the chosen team and switches the team list, and the
 * chosen team in turn decides whether the opponent list can be used. Edits to the copies set
 * teamsDidChange, without which save writes nothing; the Update Results box bypasses it and writes
 * to the store at once.
 */
#include "settings/pool/TeamsPage.h"

#include "base/Feedback.h"
#include "model/BracketModel.h"
#include "model/FileClass.h"
#include "model/PoolSettings.h"
#include "settings/pool/RegionListModel.h"
#include "settings/pool/TeamListModel.h"
#include "ui/dialogs/ModalDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QTreeView>

namespace {
constexpr int kRegions = RegionListModel::kRegions;
} // namespace

TeamsPage::TeamsPage(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("page0"));
  auto *grid = new QGridLayout(this);
  regions_ = new RegionListModel(this);
  // The model keeps a reference to teams_, so load has to refill that same array while no region
  // is shown.
  teamList_ = new TeamListModel(teams_, this);
  lbRegion_ = new QListView(this);
  lbRegion_->setObjectName(QStringLiteral("lbRegion"));
  lbRegion_->setModel(regions_);
  lbRegion_->setMinimumSize(239, 120);
  lbEditTeams_ = new QTreeView(this);
  lbEditTeams_->setObjectName(QStringLiteral("lbEditTeams"));
  lbEditTeams_->setRootIsDecorated(false);
  lbEditTeams_->setModel(teamList_);
  lbEditTeams_->header()->setSectionResizeMode(QHeaderView::Stretch);
  // Setting the mode of a single section needs that section to exist, so the model is attached
  // before this.
  lbEditTeams_->header()->setSectionResizeMode(0, QHeaderView::Fixed);
  lbEditTeams_->setColumnWidth(0, 40);
  lbEditTeams_->setMinimumSize(381, 314);
  auto *regionsHeading = new QLabel(QStringLiteral("Regions"), this);
  regionsHeading->setObjectName(QStringLiteral("stRegionsHeading"));
  cbUpdateScores_ = new QCheckBox(QStringLiteral("Update Results"), this);
  cbUpdateScores_->setObjectName(QStringLiteral("cbUpdateScores"));
  cbUpdateScores_->setFont(Form::smallSystemFont());
  buildMatchups();
  grid->addWidget(regionsHeading, 0, 0);
  grid->addWidget(lbRegion_, 1, 0);
  grid->addWidget(buildFirstFour(), 2, 0);
  grid->addWidget(gbMatchups_, 3, 0, 2, 1, Qt::AlignBottom);
  grid->addWidget(lbEditTeams_, 0, 1, 4, 1);
  grid->addWidget(cbUpdateScores_, 4, 1, Qt::AlignRight);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);

  // Selection models are connected only after setModel, which gives the view a new one; a
  // connection made earlier would listen to the one replaced.
  connect(lbRegion_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex &current) { AddTeamsToListBox(current.row()); });
  connect(lbRegion_, &QListView::doubleClicked, this, &TeamsPage::RenameRegion);
  connect(lbEditTeams_, &QTreeView::doubleClicked, this, &TeamsPage::EditTeams);
  connect(lbEditTeams_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TeamsPage::lbEditTeams_Change);
  // The matchups name the regions as the list does.
  connect(regions_, &QAbstractItemModel::dataChanged, this, &TeamsPage::showMatchups);
  connect(regions_, &QAbstractItemModel::modelReset, this, &TeamsPage::showMatchups);
  // clicked and activated fire for the user's own actions only, so load and AddTeamsToPopup can
  // set these controls from code without running the handlers.
  connect(cbFirstFour_, &QCheckBox::clicked, this, &TeamsPage::cbFirstFour_Action);
  connect(cbDisplayFirstFour_, &QCheckBox::clicked, this, [this] { teamsDidChange = true; });
  connect(pmOpponentsForFF_, &QComboBox::activated, this, [this](int row) {
    SetFFOpponentPreference(row);
    teamsDidChange = true;
  });
  // Stored here because save returns early when no team was edited. Before the first load there is
  // no store to write to.
  connect(cbUpdateScores_, &QCheckBox::clicked, this, [this](bool on) {
    if (fc)
      PoolSettings::kUpdateTheResults.set(*fc, on);
  });
}

void TeamsPage::buildMatchups() {
  gbMatchups_ = new QGroupBox(QStringLiteral("Matchups"), this);
  gbMatchups_->setObjectName(QStringLiteral("gbMatchups"));
  auto *grid = new QGridLayout(gbMatchups_);
  const QFont small = Form::smallSystemFont();
  // The Final Four pairs the winners of regions 0 and 1, and of regions 2 and 3.
  for (int line = 0; line < 2; ++line) {
    for (int side = 0; side < 2; ++side) {
      const int region = line * 2 + side;
      auto *label = new QLabel(gbMatchups_);
      label->setObjectName(QStringLiteral("stRegion_%1").arg(region));
      label->setTextFormat(Qt::PlainText); // the region's name as written, never mark-up
      label->setFont(small);
      label->setMinimumWidth(60);
      stRegion_[static_cast<size_t>(region)] = label;
      grid->addWidget(label, line, side * 2);
    }
    auto *vs = new QLabel(QStringLiteral("vs."), gbMatchups_);
    vs->setObjectName(QStringLiteral("stVs_%1").arg(line));
    vs->setFont(small);
    vs->setAlignment(Qt::AlignCenter);
    grid->addWidget(vs, line, 1);
  }
}

QWidget *TeamsPage::buildFirstFour() {
  auto *box = new QWidget(this);
  box->setObjectName(QStringLiteral("firstFourControls"));
  auto *grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  const QFont small = Form::smallSystemFont();
  cbFirstFour_ = new QCheckBox(QStringLiteral("Use First Four"), box);
  cbFirstFour_->setObjectName(QStringLiteral("cbFirstFour"));
  stOpponentFF_ = new QLabel(QStringLiteral("Opponent"), box);
  stOpponentFF_->setObjectName(QStringLiteral("stOpponentFF"));
  stOpponentFF_->setFont(small);
  stOpponentFF_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  pmOpponentsForFF_ = new QComboBox(box);
  pmOpponentsForFF_->setObjectName(QStringLiteral("pmOpponentsForFF"));
  pmOpponentsForFF_->setFont(small);
  pmOpponentsForFF_->setMinimumWidth(162);
  cbDisplayFirstFour_ = new QCheckBox(QStringLiteral("Display First Four on Top"), box);
  cbDisplayFirstFour_->setObjectName(QStringLiteral("cbDisplayFirstFour"));
  cbDisplayFirstFour_->setFont(small);
  // These start disabled: lbEditTeams_Change enables the opponent label and list once a First Four
  // team is chosen, while the display box follows cbFirstFour_.
  for (QWidget *w : {static_cast<QWidget *>(stOpponentFF_), static_cast<QWidget *>(pmOpponentsForFF_),
                     static_cast<QWidget *>(cbDisplayFirstFour_)})
    w->setEnabled(false);
  grid->addWidget(cbFirstFour_, 0, 0, 1, 2);
  grid->addWidget(stOpponentFF_, 1, 0);
  grid->addWidget(pmOpponentsForFF_, 1, 1);
  grid->addWidget(cbDisplayFirstFour_, 2, 0, 1, 2, Qt::AlignRight);
  return box;
}

// Reads the settings copy, not the list being edited: firstFour_ can differ from it until save.
QString TeamsPage::storedFirstFour() const {
  return PoolSettings::kFirstFourNextTeamIndexes.get(fc);
}

void TeamsPage::load(FileClass &store, const TeamArray &poolTeams, int entries) {
  fc = &store;
  entries_ = entries;
  // Leaving the region shown empties the team list before its teams are replaced.
  lbRegion_->selectionModel()->clear();
  teams_.clear();
  // Each team is cloned, so edits leave the pool's objects alone. Empty slots are kept as null,
  // because a team is found by its position in the array.
  for (const TeamRef &team : poolTeams)
    teams_.append(team ? std::make_shared<TeamClass>(*team) : nullptr);
  QStringList names;
  store.GetArrayString(PoolSettings::kRegionNames, names);
  const bool on = BracketModel::usesFirstFour(storedFirstFour());
  regions_->setRegions(names, on);
  cbFirstFour_->setChecked(on);
  firstFour_ = on ? storedFirstFour() : QStringLiteral(",,,");
  cbDisplayFirstFour_->setChecked(PoolSettings::kDisplayFirstFourOnTop.get(store));
  cbDisplayFirstFour_->setEnabled(on);
  // Through the selection only: a list that gets the focus later still offers its first region.
  lbRegion_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::ClearAndSelect);
  cbUpdateScores_->setChecked(PoolSettings::kUpdateTheResults.get(store));
  // Filling the page is not an edit: save leaves the store as it is until the user changes
  // something.
  teamsDidChange = false;
}

QStringList TeamsPage::regionNames() const {
  return regions_->names();
}

void TeamsPage::showMatchups() {
  for (int r = 0; r < kRegions; ++r)
    stRegion(r)->setText(regions_->name(r));
}

void TeamsPage::save(FileClass &store) const {
  if (!teamsDidChange)
    return;
  // The fifth name (the Final Four heading) is kept as stored.
  QStringList names;
  store.GetArrayString(PoolSettings::kRegionNames, names);
  // Guarantees that the indexed writes below are in range; a store with fewer names gets empty
  // ones up to the fifth.
  if (names.size() < kRegions + 1)
    names.resize(kRegions + 1);
  for (int r = 0; r < kRegions; ++r)
    names[r] = regions_->name(r);
  store.SetArrayString(PoolSettings::kRegionNames, names);
  store.Set_KV_Array_Team(PoolSettings::kPoolTeams, teams_);
  PoolSettings::kFirstFourNextTeamIndexes.set(store, firstFour_);
  PoolSettings::kDisplayFirstFourOnTop.set(store, cbDisplayFirstFour_->isChecked());
}

// The click has already flipped the box, so isChecked is the state the user asks for.
void TeamsPage::cbFirstFour_Action() {
  if (cbFirstFour_->isChecked()) {
    regions_->showFirstFour(true);
    // Starts again from the stored opponents: choices made on the page before the box was cleared,
    // and not yet saved, do not come back.
    firstFour_ = storedFirstFour();
    // The First Four row follows the four regions, so it can be selected only after showFirstFour
    // has added it. The selection then brings its teams into the team list.
    lbRegion_->selectionModel()->setCurrentIndex(regions_->index(kRegions),
                                                 QItemSelectionModel::ClearAndSelect);
    emit firstFourChanged(true);
  } else {
    Question question;
    question.message = QStringLiteral("The First Four games will be removed from ALL entries");
    question.explanation =
        QStringLiteral("This change is permanent so be sure this is really what you want to do.");
    question.icon = FeedbackIcon::Caution;
    question.actionCaption = QStringLiteral("Proceed");
    question.cancelCaption = QStringLiteral("Cancel");
    question.cancelIsDefault = true;
    // Without entries there are no picks to lose, so the question is skipped and the removal goes
    // ahead.
    if (entries_ > 0 && Feedback::instance().ask(question) != Feedback::kAction) {
      // Declining restores the tick. setChecked does not emit clicked, so this handler is not
      // entered again, and firstFour_ still holds its opponents.
      cbFirstFour_->setChecked(true);
      emit firstFourChanged(true);
    } else {
      firstFour_ = QStringLiteral(",,,");
      regions_->showFirstFour(false);
      emit firstFourChanged(false);
    }
  }
  // Placed after the question, so that it follows the final state of the box, a declined removal
  // included.
  cbDisplayFirstFour_->setEnabled(cbFirstFour_->isChecked());
  teamsDidChange = true;
}

void TeamsPage::lbEditTeams_Change() {
  // An opponent belongs to one First Four team, so three things are needed: region row 4, the box
  // ticked and a team row chosen.
  const bool choosing = lbRegion_->currentIndex().row() > kRegions - 1 && cbFirstFour_->isChecked() &&
                        lbEditTeams_->currentIndex().row() >= 0;
  pmOpponentsForFF_->setEnabled(choosing);
  stOpponentFF_->setEnabled(choosing);
  if (choosing)
    AddTeamsToPopup();
}

void TeamsPage::AddTeamsToPopup() {
  pmOpponentsForFF_->clear();
  // Each region fills 17 rows, a heading and 16 slots. A slot without a team still gets a blank
  // item carrying its number; leaving it out would shift the rows computed below.
  for (int r = 0; r < kRegions; ++r) {
    pmOpponentsForFF_->addItem(QStringLiteral("---- ") + regions_->name(r) + QStringLiteral(" ----"),
                               QString());
    for (int j = 1; j <= TeamListModel::kTeamsPerRegion; ++j) {
      const TeamRef team = teams_.value(r * TeamListModel::kTeamsPerRegion + j);
      if (team)
        pmOpponentsForFF_->addItem(team->name + QStringLiteral(" (#") + QString::number(team->seed) +
                                       QLatin1Char(')'),
                                   QString::number(team->ID));
      else
        pmOpponentsForFF_->addItem(QString(), QString::number(r * TeamListModel::kTeamsPerRegion + j));
    }
  }
  const QStringList fields = firstFour_.split(QLatin1Char(','));
  const int slot = fields.value(lbEditTeams_->currentIndex().row()).toInt();
  // Adds one row for each heading after the first: slot 16 is row 16, slot 17 is row 18 and slot
  // 50 is 50 + 49 / 16 = 53. An empty or unreadable field becomes 0 and selects row 0, the first
  // heading.
  const int row = slot >= 1 && slot <= 64 ? slot + (slot - 1) / TeamListModel::kTeamsPerRegion : 0;
  pmOpponentsForFF_->setCurrentIndex(row);
  // As a choice of the manager's: the slot is written back (empty for no opponent).
  SetFFOpponentPreference(row);
  teamsDidChange = true;
}

// Replaces one field of the comma list, the one at the chosen team's row. With ",,," and team row
// 1, choosing list row 23 (slot 22) gives ",22,,".
void TeamsPage::SetFFOpponentPreference(int row) {
  if (row < 0)
    return;
  QStringList fields = firstFour_.split(QLatin1Char(','));
  // Pads a short or empty list, so that indexing with a team row of 0 to 3 stays in range.
  fields.resize(4);
  const int team = lbEditTeams_->currentIndex().row();
  if (team < 0 || team > 3)
    return;
  // Headings carry an empty string, so choosing one clears the opponent.
  fields[team] = pmOpponentsForFF_->itemData(row).toString();
  firstFour_ = fields.join(QLatin1Char(','));
}

// A model reset drops the view's selection without emitting currentChanged, so clearing it
// explicitly is what makes lbEditTeams_Change run and disable the opponent list. Row -1, no
// region, empties the team list.
void TeamsPage::AddTeamsToListBox(int row) {
  // The choice of team goes first, so that the opponent list follows it.
  lbEditTeams_->selectionModel()->clear();
  teamList_->showRegion(row);
}

// The First Four row has no editable name. The sheet works on a local copy, so a cancelled rename
// leaves the list untouched.
void TeamsPage::RenameRegion() {
  const int row = lbRegion_->currentIndex().row();
  if (row < 0 || row >= kRegions || !regionSheet)
    return;
  QString name = regions_->name(row);
  if (!regionSheet(name))
    return;
  regions_->rename(row, name);
  teamsDidChange = true;
}

void TeamsPage::EditTeams() {
  const int region = lbRegion_->currentIndex().row();
  const int row = lbEditTeams_->currentIndex().row();
  if (region < 0 || row < 0 || !teamSheet)
    return;
  // The same formula serves the First Four: region 4, row 2 gives 2 + 64 + 1 = 67. The sheet then
  // edits the working copy itself, so teamChanged only has to repaint the row.
  const TeamRef team = teams_.value(row + TeamListModel::kTeamsPerRegion * region + 1);
  if (!team || !teamSheet(*team))
    return;
  teamList_->teamChanged(row);
  // When the current cell is already in column 0 this emits no change, hence the direct call that
  // follows; it gives the opponent list the edited name and seed.
  lbEditTeams_->setCurrentIndex(teamList_->index(row, 0));
  // The opponent list is made again, as on any choice of team.
  lbEditTeams_Change();
  teamsDidChange = true;
}
