#pragma once

#include "model/TeamClass.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class FileClass;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListView;
class QTreeView;
class RegionListModel;
class TeamListModel;

// The Teams page of the pool settings: the four regions, the teams of the selected region,
// the Final Four matchups and the "Update Results" switch. It edits copies of the region names
// and teams; the settings window hands them to the pool only when it is confirmed.
class TeamsPage : public QWidget {
  Q_OBJECT
public:
  explicit TeamsPage(QWidget *parent = nullptr);

  // Fills the page from the settings copy and the pool's teams (copied, never edited in place);
  // `entries` counts the participants, who are warned before the First Four goes.
  void load(FileClass &store, const TeamArray &poolTeams, int entries);
  // Writes the regions and teams into the settings copy when they were edited.
  void save(FileClass &store) const;

  // The dialogs that edit a region name and a team; true when confirmed. Until they are
  // installed, double-clicks change nothing.
  std::function<bool(QString &name)> regionSheet;
  std::function<bool(TeamClass &team)> teamSheet;

  bool teamsDidChange = false;
  QStringList regionNames() const;
  const TeamArray &teams() const { return teams_; }

  QListView *lbRegion() const { return lbRegion_; }
  QTreeView *lbEditTeams() const { return lbEditTeams_; }
  QGroupBox *gbMatchups() const { return gbMatchups_; }
  QLabel *stRegion(int index) const { return stRegion_.at(static_cast<size_t>(index)); }
  QCheckBox *cbUpdateScores() const { return cbUpdateScores_; }
  QCheckBox *cbFirstFour() const { return cbFirstFour_; }
  QCheckBox *cbDisplayFirstFour() const { return cbDisplayFirstFour_; }
  QComboBox *pmOpponentsForFF() const { return pmOpponentsForFF_; }
  QLabel *stOpponentFF() const { return stOpponentFF_; }
  // The opponent list being edited ("6,22,34,50"; ",,," without the First Four).
  const QString &firstFourList() const { return firstFour_; }

  void cbFirstFour_Action();
  void lbEditTeams_Change();
  void AddTeamsToPopup();
  void SetFFOpponentPreference(int row);

signals:
  // The First Four was switched on or off (or kept on after all): its scoring row follows.
  void firstFourChanged(bool on);

public:
  void AddTeamsToListBox(int row);
  void RenameRegion();
  void EditTeams();

private:
  void buildMatchups();
  QWidget *buildFirstFour();
  QString storedFirstFour() const;
  void showMatchups();

  FileClass *fc = nullptr;
  TeamArray teams_;
  RegionListModel *regions_ = nullptr;
  TeamListModel *teamList_ = nullptr;
  QListView *lbRegion_ = nullptr;
  QTreeView *lbEditTeams_ = nullptr;
  QGroupBox *gbMatchups_ = nullptr;
  std::array<QLabel *, 4> stRegion_{};
  QCheckBox *cbUpdateScores_ = nullptr;
  QCheckBox *cbFirstFour_ = nullptr;
  QCheckBox *cbDisplayFirstFour_ = nullptr;
  QComboBox *pmOpponentsForFF_ = nullptr;
  QLabel *stOpponentFF_ = nullptr;
  QString firstFour_;
  int entries_ = 0;
};
