#include "document/PoolDocument.h"

#include "base/BundleText.h"
#include "base/Feedback.h"
#include "base/TimeBudget.h"
#include "document/ReportDataHolder.h"
#include "model/FileClassKeys.h"
#include "model/Globals.h"
#include "model/KestrovaGlobals.h"
#include "model/MissingRecords.h"
#include "model/PoolDigests.h"
#include "model/PoolSettings.h"
#include "model/ProgramSettings.h"
#include "secrets/SecretStore.h"
#include "store/FileTypeCodes.h"
#include "store/ZrCrypt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScopedValueRollback>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include <optional>
#include <utility>

#include <unistd.h>

namespace {

const QString kDocumentExtension = QStringLiteral(".kvl");
constexpr int kCurrentTeamCount = 68;
constexpr int kCurrentLastPick = 67;

QString withoutLineFeeds(QString text) {
  text.remove(QLatin1Char('\n'));
  return text;
}

void message(const QString &text, const QString &explanation = {}) {
  KestrovaGlobals::MsgBoxZr(text, explanation);
}

// An older pool's entries end wherever their format ended; every entry leaves the migration
// holding exactly games 0 to 67.
void normalizePicks(EntryClass &entry) {
  entry.picksArray.resize(kCurrentLastPick + 1);
  entry.correctPicks.resize(kCurrentLastPick + 1);
}

std::function<void()> &pageSetupReset() {
  static std::function<void()> reset;
  return reset;
}

// The file error a write to the target would meet, in the codes the program's file error
// check knows: 0 none, 101 not found, 102 access denied, 103 out of memory, 104 in use, 105
// invalid name. Nothing is written to find out.
int fileErrorCode(const QString &target) {
  const QFileInfo info(target);
  auto codeOf = [](int error) {
    switch (error) {
    case 0:
      return 0;
    case ENOENT:
      return 101;
    case EACCES:
    case EPERM:
    case EROFS:
      return 102;
    case ENOMEM:
      return 103;
    case ETXTBSY:
    case EBUSY:
      return 104;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return 105;
    default:
      return 0;
    }
  };
  if (info.exists())
    return ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) == 0 ? 0 : codeOf(errno);
  const QByteArray folder = QFile::encodeName(info.absolutePath());
  const long nameMax = ::pathconf(folder.constData(), _PC_NAME_MAX);
  const QByteArray name = QFile::encodeName(info.fileName());
  if (name.isEmpty() || name.contains('\0') || (nameMax > 0 && name.size() > nameMax))
    return 105;
  return ::access(folder.constData(), W_OK) == 0 ? 0 : codeOf(errno);
}

} // namespace

void PoolDocumentView::rememberLastFile(const QString &path) {
  FileClass *prefs = KestrovaGlobals::SystemPrefs();
  if (!prefs)
    return;
  if (!path.isEmpty())
    prefs->SetFolderItem(ProgramSettings::kLastFileOpened2015, path);
  if (prefs->Created())
    prefs->WriteFile();
}

PoolDocument::PoolDocument() {
  pool_.poolTeams.append(std::make_shared<TeamClass>());
  // Panes that mark the pool changed through its context reach the document's state.
  pool_.document = this;
}

PoolDocument::~PoolDocument() = default;

QString PoolDocument::shortVersion() {
  const QString version = QCoreApplication::applicationVersion();
  return version.isEmpty() ? QStringLiteral("2015.1") : version;
}

const QStringList &PoolDocument::secretKeys() {
  static const QStringList keys = {PoolSettings::kFTPLoginPassword, PoolSettings::kSMTPPassword,
                                   PoolSettings::kDBPassword};
  return keys;
}

void PoolDocument::setPageSetupReset(std::function<void()> reset) {
  pageSetupReset() = std::move(reset);
}

// ---------------------------------------------------------------------------------------
// Opening

QString PoolDocument::incompatibleFileMessage(const QString &path) {
  return QFileInfo(path).fileName() + QStringLiteral(" is not a compatible Kestrova File.\n\n") +
         QStringLiteral(
             "If this is a 'Teams' file (*.tms), create a new Kestrova file and the select File->Get "
             "Tournament Teams.. menu item to import this file.");
}

bool PoolDocument::OpenFileData(const QString &path) {
  // The reading's progress shows over this pool's window.
  const ProgressOwner owner(this);
  openCancelled_ = false;
  try {
    pool_.fc = nullptr;
    pool_.filePath.clear();
    fc_.reset();
    ZrCrypt::ContainerStatus status = ZrCrypt::ContainerStatus::Ok;
    const QString text = ZrCrypt::DecryptFile(path, &status);
    if (status == ZrCrypt::ContainerStatus::Missing || status == ZrCrypt::ContainerStatus::Unreadable) {
      message(QStringLiteral("ERROR: Problem in OpenFileData function."));
      return false;
    }
    if (!text.isEmpty() || status == ZrCrypt::ContainerStatus::Ok) {
      fc_ = std::make_unique<FileClass>(withoutLineFeeds(text), true);
    } else {
      QFile plain(path);
      if (!plain.open(QIODevice::ReadOnly)) {
        message(QStringLiteral("ERROR: Problem in OpenFileData function."));
        return false;
      }
      // Any other file is no pool: its first record tells so before the rest is read.
      QByteArray bytes = plain.read(4096);
      if (!FileClass::BeginsLikeText(bytes))
        return false;
      bytes += plain.readAll();
      fc_ = std::make_unique<FileClass>(withoutLineFeeds(QString::fromUtf8(bytes)), true);
      GetDefaultPreferences();
    }
    if (fc_->Cancelled()) {
      // Cancelled by the user: nothing half read is kept and nothing needs telling.
      fc_.reset();
      openCancelled_ = true;
      return false;
    }
    pool_.fc = fc_.get();
    fc_->theFile = QFileInfo(path).absoluteFilePath();

    if (!PoolSettings::kApplicationName.get(*fc_).contains(QLatin1String("kestrova"), Qt::CaseInsensitive)) {
      fc_->theFile.clear();
      return false;
    }
    if (PoolSettings::kResultsDBName.get(*fc_).isEmpty()) {
      QString name = PoolSettings::kTheResultsURL.get(*fc_).section(QLatin1Char('/'), -1);
      const int txt = name.indexOf(QLatin1String(".txt"));
      if (txt >= 0)
        name.truncate(txt);
      PoolSettings::kResultsDBName.set(*fc_, name);
    }
    SetMyWindowTitle(fc_->theFile);
    InitializeAndLoadControls();
    // Everything after the opening works on the results entry: a pool without one is no pool.
    if (pool_.poolEntries.isEmpty() || !pool_.poolEntries.first()) {
      fc_->theFile.clear();
      return false;
    }
    fc_->Get_Report_Array(PoolSettings::kReports, reports_);
    MissingRecords::Report(*fc_);
    // What was left out is gone from the pool as it stands: a save writes back what was read.
    fc_->KeepArraysAsRead();
    splitterDatabasePosition_ = PoolSettings::kSplitterDatabasePosition.get(*fc_, splitterDatabasePosition_);
    const QString version = PoolSettings::kKestrova2015Version.get(*fc_, shortVersion());
    if (QString::compare(version, QLatin1String("0.0.0"), Qt::CaseInsensitive) < 0) {
      fc_->theFile.clear();
      setTitle(QStringLiteral("Kestrova 2015: Untitled"));
    }
    // A password kept in an older document moves to the secret store as it is read.
    for (const QString &key : secretKeys())
      if (!fc_->GetString(key, QString()).isEmpty())
        PoolSecrets::read(*fc_, key);
    page_ = storedPage();
    syncFilePath();
    emit teamsChanged();
    emit entriesChanged({}, EntryField::All);
    return true;
  } catch (const std::exception &) {
    message(QStringLiteral("ERROR: Problem in OpenFileData function."));
    return false;
  }
}

int PoolDocument::storedPage() const {
  const int value = fc_ ? PoolSettings::kPagePanelValue.get(*fc_) : 0;
  // The reports and manager pages rebuild heavy data; a pool opens on its brackets instead.
  if (value == 1 || value == 2 || value < 0 || value > 5)
    return 0;
  return value;
}

void PoolDocument::InitializeAndLoadControls() {
  // The older format's game count holds only while its entries are read, whatever happens.
  struct GameCountReset {
    PoolContext &pool;
    ~GameCountReset() { pool.kAppNumberOfGames = EntryClass::kDefaultGames; }
  } reset{pool_};
  try {
    pool_.tiebreaker = PoolSettings::kTiebreaker.get(*fc_, pool_.tiebreaker);
    QList<double> payouts = {50, 20, 15, 10, 5};
    fc_->GetArrayDouble(PoolSettings::kPayoutPercentages, payouts);
    PoolSettings::kPayoutPlaces.set(*fc_, int(payouts.size()));
    KestrovaGlobals::loadSlotPictures();
    fc_->Get_KV_Array_Team(PoolSettings::kPoolTeams, pool_.poolTeams);
    fc_->GetArrayString(PoolSettings::kRegionNames, regionName_);
    // Older pools (64 or 65 teams) hold 64 picks per entry; reading more would take the
    // entry's baselines for picks.
    const qsizetype lastTeam = pool_.poolTeams.size() - 1;
    if (lastTeam == 64 || lastTeam == 65)
      pool_.kAppNumberOfGames = 64;
    fc_->Get_KV_Array_Entry(PoolSettings::kPoolEntries, pool_.poolEntries, pool_.kAppNumberOfGames);
    Check2011Compatibility();
    pool_.kAppNumberOfGames = EntryClass::kDefaultGames;
    KestrovaGlobals::ReDimEntryFinishes(pool_.poolEntries,
                                        PoolSettings::kPayoutPlaces.get(*fc_, int(payouts.size())));
    if (pageSetupReset())
      pageSetupReset()();
    prefDisplayReportDate_ = PoolSettings::kWebDisplayDate.get(*fc_);
    prefDisplayReportTime_ = PoolSettings::kWebDisplayTime.get(*fc_);
    prefDisplayWebTitle_ = PoolSettings::kWebDisplayPoolTitle.get(*fc_);
    pool_.loadPickColors();
    pool_.rebuildIdToIndexMap();
  } catch (const std::exception &) {
    message(QStringLiteral("ERROR: Problem in InitializeAndLoadControls function."));
  }
}

void PoolDocument::prepareScoring() {
  // The pool's bracket takes its First Four wiring and teams before scoring reads it.
  pool_.drawTeams();
  pool_.ScoringSystem =
      std::make_unique<ScoringSystemClass>(results(), &pool_.poolTeams, &pool_.bracket, *fc_);
  SetEliminatedForTeams();
  CalculateAllScores();
}

void PoolDocument::OpenNewFile() {
  try {
    if (!fc_) {
      fc_ = std::make_unique<FileClass>();
      pool_.fc = fc_.get();
    }
    fc_->theFile.clear();
    // Until a team list is imported the pool holds the tournament's 68 places, unnamed.
    if (pool_.poolTeams.size() <= 1) {
      for (int id = 1; id <= kCurrentTeamCount; ++id) {
        auto team = std::make_shared<TeamClass>();
        team->ID = id;
        pool_.poolTeams.append(team);
      }
      fc_->Set_KV_Array_Team(PoolSettings::kPoolTeams, pool_.poolTeams);
    }
    auto resultsEntry = std::make_shared<EntryClass>();
    resultsEntry->ID = KestrovaGlobals::getNextID(*fc_);
    resultsEntry->name = QStringLiteral("The Results");
    pool_.poolEntries.clear();
    pool_.poolEntries.append(resultsEntry);
    fc_->Set_KV_Array_Entry(PoolSettings::kPoolEntries, pool_.poolEntries);
    SetMyWindowTitle(QString());
    GetDefaultPreferences();
    InitializeAndLoadControls();
    fc_->Get_Report_Array(PoolSettings::kReports, reports_);
    splitterDatabasePosition_ = PoolSettings::kSplitterDatabasePosition.get(*fc_, splitterDatabasePosition_);
    pool_.Teams_Left = BracketModel::kNumberOfTeams;
    syncFilePath();
    emit teamsChanged();
    emit entriesChanged({}, EntryField::All);
    SetSaved(false);
  } catch (const std::exception &) {
    message(QStringLiteral("ERROR: Problem in OpenNewFile function."));
  }
}

// ---------------------------------------------------------------------------------------
// Migration of older pools

void PoolDocument::Check2011Compatibility() {
  const int last = int(pool_.poolTeams.size()) - 1;
  if (last == kCurrentTeamCount)
    return;
  BusyGuard guard(pool_.busy);
  TimeBudget budget;
  for (int i = last + 1; i <= kCurrentTeamCount; ++i) {
    auto team = std::make_shared<TeamClass>();
    team->ID = i;
    pool_.poolTeams.append(team);
  }
  // The older format holds the play-in pick at 1 and game g at g + 1. Picks keep their sign:
  // a pick that did not count before the move does not count after it.
  const EntryArray entries = pool_.poolEntries;
  for (const EntryRef &entry : entries) {
    if (entry->picksArray.size() < 65)
      entry->picksArray.resize(65);
    for (int j = 0; j <= 63; ++j)
      entry->picksArray[j] = entry->picksArray[j + 1];
    entry->picksArray[64] = 0;
    normalizePicks(*entry);
    for (int g = 64; g <= kCurrentLastPick; ++g) {
      entry->picksArray[g] = 0;
      entry->correctPicks[g] = false;
    }
    budget.tick();
  }
  if (PoolSettings::kPlayinGame.get(*fc_)) {
    int team = 0;
    const QString firstFour = SetFirstFourFor2011(PoolSettings::kPlayinNextSeed.get(*fc_), team);
    PoolSettings::kFirstFourNextTeamIndexes.set(*fc_,
                                                firstFour.isEmpty() ? BracketModel::kNoFirstFour : firstFour);
    if (team >= 65 && team <= kCurrentTeamCount) {
      const TeamRef &from = pool_.poolTeams[65];
      const TeamRef &to = pool_.poolTeams[team];
      to->name = from->name;
      to->record = from->record;
      to->seed = from->seed;
      to->abbr = from->name;
      for (const EntryRef &entry : entries)
        entry->picksArray[team - 1] = entry->picksArray[0];
    }
  } else {
    PoolSettings::kFirstFourNextTeamIndexes.set(*fc_, BracketModel::kNoFirstFour);
  }
  for (const EntryRef &entry : entries) {
    entry->picksArray[0] = 0;
    budget.tick();
  }
  static const char *const kScoringKeys[][2] = {
      {"Scoring Values", PoolSettings::kScoringBasic.key},
      {"Scoring Seed X Rnd Weights", PoolSettings::kScoringSeedXWeights.key},
      {"Upset Scoring Values", PoolSettings::kScoringEveryUpset.key},
      {"Scoring UpsetSeeds Weights", PoolSettings::kScoringUpsetSeedDifferential.key}};
  for (const auto &pair : kScoringKeys) {
    QList<double> values(7, 0.0);
    fc_->GetArrayDouble(QLatin1String(pair[0]), values);
    fc_->SetArrayDouble(QLatin1String(pair[1]), values);
  }
  fc_->Set_KV_Array_Team(PoolSettings::kPoolTeams, pool_.poolTeams);
}

void PoolDocument::CheckFillToResultsBug() {
  // The question is this pool's, asked as it opens: it stands over this pool's window, not over
  // the window in front.
  const ProgressOwner owner(this);
  const EntryRef key = results();
  if (!key)
    return;
  auto mismatch = [&](const EntryClass &entry, int g) {
    const int stored = g < entry.picksArray.size() ? entry.picksArray[g] : 0;
    return stored < 0 && EntryClass::teamOf(stored) != key->picks(g);
  };
  const EntryArray entries = pool_.poolEntries;
  bool found = false;
  for (int i = 1; i < entries.size() && !found; ++i)
    for (int g = 1; g <= 63 && !found; ++g)
      found = mismatch(*entries[i], g);
  if (!found)
    return;
  Question question;
  question.icon = FeedbackIcon::Caution;
  question.title = QStringLiteral("Save");
  question.message =
      QStringLiteral("Fill To Results Fix: Brackets do not match results, would you like to fix this?");
  question.explanation = QStringLiteral("Picks will be changed on all brackets which have this problem.");
  question.actionCaption = QStringLiteral("Yes");
  question.cancelCaption = QStringLiteral("No");
  if (Feedback::instance().ask(question) != Feedback::kAction)
    return;
  BusyGuard guard(pool_.busy);
  TimeBudget budget;
  for (int i = 1; i < entries.size(); ++i) {
    for (int g = 1; g <= 63; ++g)
      if (mismatch(*entries[i], g))
        entries[i]->setPicks(g, -key->picks(g));
    budget.tick();
  }
}

// ---------------------------------------------------------------------------------------
// Tournament bookkeeping

void PoolDocument::SetEliminatedForTeams() {
  // The walk reads a bracket of its own filled from the results entry, so whatever entry a
  // view shows in the pool's bracket is neither read nor disturbed.
  resultsBracket_.ApplyFirstFour(PoolSettings::kFirstFourNextTeamIndexes.checked(fc_.get()));
  resultsBracket_.PlaceTeams(pool_.poolTeams);
  const EntryRef key = results();
  for (int g = 1; g <= BracketModel::kNumberOfGames; ++g) {
    const int slot = resultsBracket_.winnerSlot(g);
    if (slot != 0)
      resultsBracket_.setTeamID(slot, key && g <= key->UBoundPicks() ? key->picks(g) : 0);
  }
  BusyGuard guard(pool_.busy);
  TimeBudget budget;
  for (int i = 1; i <= BracketModel::kNumberOfTeams && i < pool_.poolTeams.size(); ++i) {
    const TeamRef team = pool_.poolTeams[i];
    if (team && team->buttonIndex != 0)
      SetEliminated(i, team->buttonIndex);
    budget.tick();
  }
  pool_.Teams_Left = UpdateTeamsLeft();
}

void PoolDocument::SetEliminated(int teamIndex, int slot) {
  TeamClass &team = *pool_.poolTeams.at(teamIndex);
  const auto &cells = resultsBracket_.bTeam;
  // A path is at most seven games long; the bound keeps a damaged wiring from looping.
  for (int step = 0; step < 16; ++step) {
    if (slot < 0 || slot >= cells.size())
      break;
    const int next = cells[slot].nextTeamIdx;
    const int occupant = next >= 0 && next < cells.size() ? EntryClass::teamOf(cells[next].teamID) : 0;
    if (occupant == 0 || next == 0)
      break;
    if (occupant != team.ID) {
      team.eliminated = true;
      return;
    }
    slot = next;
  }
  team.eliminated = false;
}

int PoolDocument::UpdateTeamsLeft() const {
  int count = 0;
  for (qsizetype i = 1; i < pool_.poolTeams.size(); ++i)
    if (pool_.poolTeams[i] && !pool_.poolTeams[i]->eliminated)
      ++count;
  return count;
}

namespace {
int seedTable(int n, bool seedToIndex) {
  static const int kSeedAt[17] = {0, 1, 16, 8, 9, 5, 12, 4, 13, 6, 11, 3, 14, 7, 10, 2, 15};
  if (n == 65)
    return 65;
  if (n <= 0 || n > 64)
    return 0;
  const int region = (n - 1) / 16;
  const int k = (n - 1) % 16 + 1;
  int value = kSeedAt[k];
  if (seedToIndex)
    for (int position = 1; position <= 16; ++position)
      if (kSeedAt[position] == k)
        value = position;
  return region * 16 + value;
}
} // namespace

int PoolDocument::Convert_Seed_to_Index(int n) {
  return seedTable(n, true);
}
int PoolDocument::Index_to_Seed(int n) {
  return seedTable(n, false);
}
bool PoolDocument::odd(int count) {
  return count > 0 && count % 2 == 1;
}

QString PoolDocument::SetFirstFourFor2011(int slot, int &team) {
  if (slot < 1 || slot > 64)
    return {};
  const int field = (slot - 1) / 16; // 0..3, the region of the slot
  QStringList fields(4);
  fields[field] = QString::number(slot);
  team = 65 + field;
  return fields.join(QLatin1Char(','));
}

// ---------------------------------------------------------------------------------------
// Recalculation

namespace {
bool holdsOutcomes(const EntryClass &entry) {
  return entry.bestPossScore != 0 || entry.GetMoneyPoss() != 0;
}

// Drops what an analysis left in the participants' entries; true when one held any.
bool forgetOutcomes(const EntryArray &entries) {
  bool held = false;
  for (qsizetype i = 1; i < entries.size(); ++i) {
    EntryClass *entry = entries[i].get();
    if (entry && holdsOutcomes(*entry)) {
      entry->forgetOutcomes();
      held = true;
    }
  }
  return held;
}
} // namespace

bool PoolDocument::CalculateAllScores() {
  if (busy())
    return false;
  const ProgressOwner owner(this);
  BusyGuard guard(pool_.busy);
  if (!pool_.ScoringSystem && fc_ && results())
    pool_.ScoringSystem =
        std::make_unique<ScoringSystemClass>(results(), &pool_.poolTeams, &pool_.bracket, *fc_);
  const bool tablesBuilt =
      pool_.ScoringSystem && results() && pool_.ScoringSystem->UpdateScoringParameters(1);
  if (pool_.ScoringSystem)
    pool_.ScoringSystem->reportTeamsOutside(pool_.poolEntries);
  if (!tablesBuilt) {
    message(QStringLiteral("ERROR: Problem occured when calculating all scores"));
    return false;
  }
  const EntryArray entries = pool_.poolEntries;
  // With no analysis held no entry keeps counts. Each entry's figures are compared with the ones
  // it showed as it is scored, until one differs.
  const bool analysisHeld = outcomesFor_.has_value();
  bool figuresChanged = false;
  TimeBudget budget;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    EntryClass::PrefetchForScoring(entries, i);
    EntryClass &entry = *entries[i];
    std::optional<PoolDigests::ScoredFigures> before;
    if (!figuresChanged)
      before.emplace(entry);
    entry.UpdateScores(*pool_.ScoringSystem);
    if (!analysisHeld && i > 0 && holdsOutcomes(entry))
      entry.forgetOutcomes();
    figuresChanged = figuresChanged || !before->shownBy(entry);
    budget.tick();
  }
  // An analysis of the results, picks and settings as they were before goes with its counts.
  if (analysisHeld && !outcomesCurrent()) {
    outcomesFor_.reset();
    figuresChanged = forgetOutcomes(pool_.poolEntries) || figuresChanged;
  }
  scoresNeedUpdating_ = false;
  // A rescoring that changed no figure (the preferences confirmed with only a font changed)
  // leaves what was made from the scores current.
  if (figuresChanged)
    emit scoresChanged();
  return true;
}

bool PoolDocument::outcomesCurrent() const {
  return outcomesFor_ && *outcomesFor_ == PoolDigests::outcomeInputs(pool_);
}

void PoolDocument::setOutcomesCurrent(bool current) {
  if (current) {
    outcomesFor_ = PoolDigests::outcomeInputs(pool_);
    return;
  }
  outcomesFor_.reset();
  forgetOutcomes(pool_.poolEntries);
}

bool PoolDocument::CheckReportStatus() {
  // Report data built while a long operation changes the entries would be half old.
  if (busy())
    return false;
  if (scoresNeedUpdating_ && !CalculateAllScores())
    return false;
  return !reportData_ || reportData_->updateReportData();
}

bool PoolDocument::reportsReadyFor(const QString &refused) {
  if (CheckReportStatus())
    return true;
  if (busy())
    view_->tellBusy(refused);
  return false;
}

void PoolDocument::Check_Baselines() {
  if (pool_.poolEntries.size() <= 1 || busy())
    return;
  if (!pool_.theKey || !PoolSettings::kPromptForBaselines.get(*fc_))
    return;
  pool_.Teams_Left = UpdateTeamsLeft();
  const QString points = PoolSettings::kMovementBaseline.get(*fc_);
  if (!points.contains(QLatin1Char(',') + QString::number(pool_.Teams_Left) + QLatin1Char(',')))
    return;
  // The Baselines window waits for the user: a run nobody attends opens it not, and says why.
  if (UnattendedRun::current()) {
    Feedback::instance().notify(
        QStringLiteral("A baseline point was reached (%1 %2 left) and was not recorded; Reports > "
                       "Baselines... records it.")
            .arg(pool_.Teams_Left)
            .arg(pool_.Teams_Left == 1 ? QStringLiteral("team") : QStringLiteral("teams")));
    return;
  }
  EditBaselines();
}

void PoolDocument::EditBaselines() {
  if (pool_.poolEntries.size() <= 1)
    return;
  CalculateAllScores();
  const auto baselines = [this] {
    QList<QStringList> bases;
    bases.reserve(pool_.poolEntries.size());
    for (const EntryRef &entry : std::as_const(pool_.poolEntries))
      bases.append(entry ? entry->base : QStringList());
    return bases;
  };
  const QList<QStringList> before = baselines();
  view_->showBaselines();
  // The baselines are kept with the entries; a window closed without recording or deleting one
  // changes no movement figure, though the pool counts as edited either way.
  if (baselines() != before)
    markEntriesChanged();
  else
    SetSaved(false);
}

void PoolDocument::markSettingsChanged(const QString &key) {
  SetSaved(false);
  tellSetting(key, valueKind(key));
}

void PoolDocument::markSettingsChanged(const QStringList &keys) {
  SetSaved(false);
  for (const QString &key : keys)
    tellSetting(key, valueKind(key));
}

SettingKind PoolDocument::valueKind(const QString &key) {
  // Where the preferences window stood when its OK closed it: stored with the settings it
  // confirmed, but nothing the pool shows is made from it.
  if (key == PoolSettings::kPrefsPanelIndex.name() || key == PoolSettings::kPrefsWindowHeight.name())
    return SettingKind::windowOrPlace;
  return PoolSettings::looksOnly(key) ? SettingKind::look : SettingKind::poolValue;
}

void PoolDocument::tellSetting(const QString &key, SettingKind kind) {
  if (applying_ == 0) {
    emit settingChanged(key, kind);
    return;
  }
  for (auto &[held, heldKind] : heldSettings_)
    if (held == key) {
      // The kinds run from the strongest: a key written as a value and as a look is a value.
      heldKind = std::min(heldKind, kind);
      return;
    }
  heldSettings_.append({key, kind});
}

void PoolDocument::tellHeldSettings() {
  QList<std::pair<QString, SettingKind>> held = std::exchange(heldSettings_, {});
  std::stable_sort(held.begin(), held.end(),
                   [](const auto &a, const auto &b) { return a.second < b.second; });
  for (const auto &[key, kind] : held)
    emit settingChanged(key, kind);
}

void PoolDocument::writeSetting(const QString &key, SettingWrite write,
                                const std::function<void(FileClass &)> &set, bool array, bool place) {
  if (!fc_)
    return;
  // An array's stored forms: its element count and each element it had or has.
  const auto stored = [&] {
    if (!array)
      return QStringList{fc_->HasKey(key) ? QStringLiteral("1") : QString(), fc_->StoredValue(key)};
    const QString bound = FileClassKeys::upperBound(key);
    QStringList forms{fc_->HasKey(bound) ? QStringLiteral("1") : QString(), fc_->StoredValue(bound)};
    const int n = std::min(fc_->GetInteger(bound, -1), fc_->Count());
    for (int i = 0; i <= n; ++i)
      forms << fc_->StoredValue(FileClassKeys::element(key, i));
    return forms;
  };
  const QStringList before = stored();
  set(*fc_);
  if (write == SettingWrite::marksUnsaved)
    SetSaved(false);
  if (stored() != before)
    tellSetting(key, place || (write == SettingWrite::keepsSaved && !PoolSettings::figureKeptSaved(key))
                         ? SettingKind::windowOrPlace
                         : valueKind(key));
}

void PoolDocument::setSetting(const StoreKey &key, const QList<double> &values) {
  writeSetting(
      key.name(), key.write, [&](FileClass &fc) { fc.SetArrayDouble(key.name(), values); }, true);
}

void PoolDocument::setSetting(const StoreKey &key, const QList<int> &values) {
  writeSetting(
      key.name(), key.write, [&](FileClass &fc) { fc.SetArrayInteger(key.name(), values); }, true);
}

void PoolDocument::setSetting(const StoreKey &key, const QStringList &values) {
  writeSetting(
      key.name(), key.write, [&](FileClass &fc) { fc.SetArrayString(key.name(), values); }, true);
}

void PoolDocument::setWindowSetting(const StoreKey &key, const std::optional<QRect> &bounds) {
  writeSetting(
      key.name(), key.write, [&](FileClass &fc) { fc.SetWindow(key.name(), bounds); }, false, true);
}

void PoolDocument::setFolderSetting(const StoreKey &key, const QString &path) {
  writeSetting(
      key.name(), key.write, [&](FileClass &fc) { fc.SetFolderItem(key.name(), path); }, false, true);
}

void PoolDocument::setSettingText(const QString &key, const QString &text, SettingWrite write) {
  writeSetting(key, write, [&](FileClass &fc) { fc.SetString(key, text); });
}

bool PoolDocument::editSettings(const std::function<bool(FileClass &)> &edit) {
  if (!fc_)
    return false;
  const FileClass before = *fc_;
  const bool confirmed = edit(*fc_);
  QStringList changed;
  for (int i = 0; i < fc_->Count(); ++i) {
    const QString key = fc_->Key(i);
    if (!before.HasKey(key) || before.StoredValue(key) != fc_->StoredValue(key))
      changed << key;
  }
  for (int i = 0; i < before.Count(); ++i)
    if (!fc_->HasKey(before.Key(i)))
      changed << before.Key(i);
  if (confirmed)
    SetSaved(false);
  for (const QString &key : changed)
    tellSetting(key, SettingKind::windowOrPlace);
  return confirmed;
}

void PoolDocument::writeSettings(const std::function<QStringList(FileClass &)> &write) {
  if (!fc_)
    return;
  // A write that changed no key leaves the pool as saved as it was.
  if (const QStringList changed = write(*fc_); !changed.isEmpty())
    markSettingsChanged(changed);
}

void PoolDocument::markReportsChanged() {
  SetSaved(false);
  emit reportsChanged();
}

// ---------------------------------------------------------------------------------------
// Saving and closing

void PoolDocument::SetSaved(bool saved) {
  if (saved == saved_)
    return;
  saved_ = saved;
  emit savedChanged(saved);
}

void PoolDocument::SetMyWindowTitle(const QString &path) {
  setTitle(path.isEmpty() ? QStringLiteral("Untitled")
                          : Globals::nameWithoutExtension(QFileInfo(path).fileName()));
}

void PoolDocument::setTitle(const QString &title) {
  if (title == title_)
    return;
  title_ = title;
  emit titleChanged(title);
}

void PoolDocument::markEntriesChanged() {
  SetSaved(false);
  emit entriesChanged({}, EntryField::All);
}

// ---------------------------------------------------------------------------------------
// Entry edits

void PoolDocument::entriesAppended(int first, int last) {
  SetSaved(false);
  emit entriesInserted(first, last);
}

void PoolDocument::reassignIds() {
  const bool saved = saved_;
  KestrovaGlobals::ReAssignIDs(pool_);
  SetSaved(saved);
}

void PoolDocument::replaceParticipantEntries(const EntryArray &entries) {
  pool_.poolEntries.resize(std::min<qsizetype>(pool_.poolEntries.size(), 1));
  pool_.poolEntries.append(entries);
  pool_.rebuildIdToIndexMap();
}

void PoolDocument::dropEntriesAndSortById(const QList<int> &indexes) {
  EntryArray &entries = pool_.poolEntries;
  for (auto it = indexes.crbegin(); it != indexes.crend(); ++it)
    entries.removeAt(*it);
  if (entries.size() > 2)
    std::stable_sort(entries.begin() + 1, entries.end(),
                     [](const EntryRef &a, const EntryRef &b) { return a->ID < b->ID; });
}

void PoolDocument::followRemoval(QList<int> &indexes, QList<int> removed) {
  std::sort(removed.begin(), removed.end());
  for (int &index : indexes)
    index -= int(std::lower_bound(removed.cbegin(), removed.cend(), index) - removed.cbegin());
}

QList<int> PoolDocument::removeEntries(const QList<int> &indexes) {
  QList<int> doomed = entryIndexes(indexes, 1);
  std::reverse(doomed.begin(), doomed.end());
  for (int i : std::as_const(doomed))
    pool_.poolEntries.removeAt(i);
  if (doomed.isEmpty())
    return doomed;
  pool_.rebuildIdToIndexMap();
  SetSaved(false);
  emit entriesRemoved(doomed);
  return doomed;
}

QList<int> PoolDocument::editEntries(const QList<int> &indexes, EntryField field,
                                     const std::function<bool(EntryClass &)> &edit) {
  QList<int> changed;
  for (int i : entryIndexes(indexes, 0))
    if (pool_.poolEntries[i] && edit(*pool_.poolEntries[i]))
      changed.append(i);
  if (!changed.isEmpty())
    markEntriesEdited(changed, field);
  return changed;
}

void PoolDocument::markEntriesEdited(const QList<int> &indexes, EntryField field) {
  SetSaved(false);
  emit entriesChanged(indexes, field);
}

QList<int> PoolDocument::entryIndexes(QList<int> indexes, int first) const {
  const qsizetype size = pool_.poolEntries.size();
  indexes.removeIf([first, size](int i) { return i < first || i >= size; });
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  return indexes;
}

void PoolDocument::markTeamsChanged() {
  SetSaved(false);
  emit teamsChanged();
}

void PoolDocument::markScoresChanged() {
  scoresNeedUpdating_ = true;
  SetSaved(false);
  emit scoresChanged();
}

void PoolDocument::syncFilePath() {
  pool_.filePath = file();
}

bool PoolDocument::MenuAction_SaveFile() {
  try {
    const QString path = file();
    if (!path.isEmpty() && path.right(4).compare(kDocumentExtension, Qt::CaseInsensitive) == 0)
      return SaveFile(path);
    return SaveFileAs();
  } catch (const std::exception &) {
    message(QStringLiteral("Problem encountered when saving the file."));
    return false;
  }
}

namespace {
// Why the target cannot be written, in the system's own words; nothing when it can. A file that
// does not exist yet can be written when its folder takes new files (Save As often hands over
// such a file).
std::optional<QString> unwritableReason(const QString &target) {
  if (target.isEmpty())
    return qt_error_string(ENOENT);
  const QFileInfo info(target);
  if (info.exists()) {
    if (info.isDir())
      return qt_error_string(EISDIR);
    if (!info.isFile())
      return QStringLiteral("Not a regular file");
    if (::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) != 0)
      return qt_error_string(errno);
    return std::nullopt;
  }
  // A missing folder, or a file standing where the folder should be, is named by the system too.
  if (::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0)
    return qt_error_string(errno);
  if (!QFileInfo(info.absolutePath()).isDir())
    return qt_error_string(ENOTDIR);
  return std::nullopt;
}
} // namespace

void PoolDocument::giveCopyItsOwnSecrets() {
  // The document's link to its secrets is copied with it: two pools would share (and
  // overwrite) each other's passwords. The copy gets a link of its own and copies of them.
  const QStringList lost = PoolSecrets::separate(*fc_, secretKeys());
  if (lost.isEmpty())
    return;
  static const QHash<QString, QString> kNames = {
      {PoolSettings::kFTPLoginPassword.name(), QStringLiteral("FTP password")},
      {PoolSettings::kSMTPPassword.name(), QStringLiteral("SMTP password")},
      {PoolSettings::kDBPassword.name(), QStringLiteral("online database security code")}};
  QStringList names;
  for (const QString &key : lost)
    names.append(kNames.value(key, key));
  Feedback::instance().notify(QStringLiteral("The copy could not keep some of its passwords."),
                              QStringLiteral("Enter them again in the copy's settings: ") +
                                  names.join(QStringLiteral(", ")) + QLatin1Char('.'));
}

void PoolDocument::moveSecretsOut() {
  for (const QString &key : secretKeys()) {
    const QString secret = fc_->GetString(key, QString());
    if (!secret.isEmpty())
      PoolSecrets::write(*fc_, key, secret);
  }
}

bool PoolDocument::SaveFile(const QString &target) {
  // A save while a long operation works on the entries would write them half done.
  if (busy())
    return false;
  const ProgressOwner owner(this);
  try {
    view_->syncWindowState();
    fc_->Set_KV_Array_Entry(PoolSettings::kPoolEntries, pool_.poolEntries);
    PoolSettings::kSplitterDatabasePosition.set(*fc_, splitterDatabasePosition_);
    fc_->Set_Report_Array(PoolSettings::kReports, reports_);
    PoolSettings::kKestrova2015Version.set(*fc_, shortVersion());
    if (const std::optional<QRect> bounds = view_->windowBounds())
      fc_->SetWindow(PoolSettings::kBracketWindow, bounds);
    PoolSettings::kPagePanelValue.set(*fc_, page_ == 1 ? 0 : page_);
    view_->panesSavePrefs();
    const QDateTime now = QDateTime::currentDateTime();
    if (!PoolSettings::kFileCreatedDateHasBeenSet.get(*fc_)) {
      fc_->SetDate(PoolSettings::kFileCreatedDate, now);
      PoolSettings::kFileCreatedDateHasBeenSet.set(*fc_, true);
    }
    fc_->SetDate(PoolSettings::kDateModified, now);
    PoolSettings::kApplicationName.set(*fc_, QStringLiteral("Kestrova 2015"));
    moveSecretsOut();

    if (const std::optional<QString> reason = unwritableReason(target)) {
      message(QStringLiteral(
                  "File does not exist or file is not writeable.\n\nyou will need to resave the file to "
                  "another location."),
              QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()) + QStringLiteral(": ") +
                  *reason);
      return SaveFileAs();
    }
    if (!Globals::LastErrorCodeIsValid(fileErrorCode(target), QFileInfo(target).absoluteFilePath()))
      return false;
    // A secret the secret store refused still never reaches the file.
    QHash<QString, QString> withheld;
    for (const QString &key : secretKeys()) {
      const QString secret = fc_->GetString(key, QString());
      if (!secret.isEmpty()) {
        withheld.insert(key, secret);
        fc_->SetString(key, QString());
      }
    }
    bool written = false;
    {
      // Building the text yields to show its progress: nothing may change or close the pool
      // meanwhile.
      BusyGuard guard(pool_.busy);
      written = ZrCrypt::EncryptFile(fc_->WriteDataString(), target);
    }
    for (auto it = withheld.cbegin(); it != withheld.cend(); ++it)
      fc_->SetString(it.key(), it.value());
    if (!written)
      return false;
    FileTypeCodes::Set(target, QStringLiteral("2015"), QStringLiteral("KSTV"));
    SetMyWindowTitle(target);
    syncFilePath();
    SetSaved(true);
    return true;
  } catch (const std::out_of_range &) {
    message(QStringLiteral("Error: Item out of range."));
  } catch (const std::exception &) {
    message(QStringLiteral("File appears to be corrupted (Error encountered in SaveFile)."));
  }
  return false;
}

namespace {
QString nameForSaving(const QString &current) {
  return (current.isEmpty() ? QStringLiteral("Untitled")
                            : Globals::nameWithoutExtension(QFileInfo(current).fileName())) +
         kDocumentExtension;
}
} // namespace

bool PoolDocument::SaveFileAs() {
  const QString chosen = view_->chooseSaveFile(KestrovaGlobals::DefaultFileDirectory(), nameForSaving(file()),
                                               KestrovaGlobals::DIALOG_FILTER());
  return saveAsChosen(chosen);
}

bool PoolDocument::saveAsChosen(const QString &chosen) {
  if (chosen.isEmpty())
    return false;
  const QString current = file();
  QString path = QFileInfo(chosen).absoluteFilePath();
  // A name given without an extension gets the pool's: without it the file would be hidden
  // from the Open and Save dialogs and every Save would ask for a file again.
  if (QFileInfo(path).suffix().isEmpty())
    path += kDocumentExtension;
  if (!current.isEmpty() && QFileInfo(current).absoluteFilePath() != path)
    giveCopyItsOwnSecrets();
  fc_->theFile = path;
  syncFilePath();
  const bool saved = SaveFile(path);
  KestrovaGlobals::DefaultFileDirectorySet(QFileInfo(path).absolutePath());
  view_->addRecentFile(path);
  return saved;
}

void PoolDocument::saveFileThen(std::function<void(bool saved)> done) {
  const QString path = file();
  if (!path.isEmpty() && path.right(4).compare(kDocumentExtension, Qt::CaseInsensitive) == 0) {
    done(MenuAction_SaveFile());
    return;
  }
  const QPointer<PoolDocument> self(this);
  view_->chooseSaveFileThen(KestrovaGlobals::DefaultFileDirectory(), nameForSaving(path),
                            KestrovaGlobals::DIALOG_FILTER(), [self, done](const QString &chosen) {
                              if (!self)
                                return;
                              bool saved = false;
                              try {
                                saved = self->saveAsChosen(chosen);
                              } catch (const std::exception &) {
                                message(QStringLiteral("Problem encountered when saving the file."));
                              }
                              done(saved);
                            });
}

Question PoolDocument::saveQuestion() const {
  const QString name = file().isEmpty() ? QStringLiteral("Untitled") : QFileInfo(file()).fileName();
  Question question;
  question.icon = FeedbackIcon::Caution;
  question.title = QStringLiteral("Save");
  question.message = QStringLiteral("Do you want to save the changes you made in the document '") + name +
                     QStringLiteral("'?");
  question.explanation = QStringLiteral("Your changes will be lost if you don\u2019t save them.");
  question.actionCaption = QStringLiteral("Save");
  question.cancelCaption = QStringLiteral("Cancel");
  question.alternateCaption = QStringLiteral("Don't Save");
  return question;
}

bool PoolDocument::CancelClose() {
  view_->rememberLastFile(file());
  if (saved_)
    return false;
  const ProgressOwner owner(this);
  const QScopedValueRollback<bool> asking(closing_, true);
  switch (Feedback::instance().ask(saveQuestion())) {
  case Feedback::kAction:
    // The window goes only once the pool is really on disk.
    return !MenuAction_SaveFile();
  case Feedback::kCancel:
    return true;
  default:
    return false;
  }
}

void PoolDocument::askToClose(std::function<void(bool keepOpen)> done) {
  view_->rememberLastFile(file());
  if (saved_) {
    done(false);
    return;
  }
  closing_ = true;
  const QPointer<PoolDocument> self(this);
  Feedback::instance().askThen(
      saveQuestion(), this,
      [self]() -> std::optional<Question> {
        // Saved meanwhile (as the question stands over the window, only by the pool's own code):
        // nothing is left to ask.
        if (!self || self->saved_)
          return std::nullopt;
        return self->saveQuestion();
      },
      [self, done](int answer) {
        if (!self)
          return;
        const auto answered = [self, done](bool keepOpen) {
          if (self)
            self->closing_ = false;
          done(keepOpen);
        };
        if (answer == Feedback::kAction) {
          // The window goes only once the pool is really on disk.
          self->saveFileThen([answered](bool saved) { answered(!saved); });
          return;
        }
        answered(answer == Feedback::kCancel);
      });
}

// ---------------------------------------------------------------------------------------
// Default preferences

void PoolDocument::readDefaultPreferencesInto(const FileClass &defaults) {
  defaults.Get_Report_Array(PoolSettings::kReports, reports_);
  fc_->Set_Report_Array(PoolSettings::kReports, reports_);
  PoolSettings::kMasterStylesCss.set(*fc_,
                                     PoolSettings::kMasterStylesCss.get(defaults, Bundle::MasterStyles1()));
  PoolSettings::kBracketStylesCss.set(
      *fc_, PoolSettings::kBracketStylesCss.get(defaults, Bundle::BracketStyles1()));
}

void PoolDocument::GetDefaultPreferences() {
  const FileClass defaults(withoutLineFeeds(Bundle::DefaultPreferences()), false);
  readDefaultPreferencesInto(defaults);
}

QString PoolDocument::CopyDefaultPreferences() const {
  FileClass out;
  out.Set_Report_Array(PoolSettings::kReports, reports_);
  PoolSettings::kMasterStylesCss.set(
      out, fc_ ? PoolSettings::kMasterStylesCss.get(*fc_, Bundle::MasterStyles1()) : Bundle::MasterStyles1());
  PoolSettings::kBracketStylesCss.set(
      out,
      fc_ ? PoolSettings::kBracketStylesCss.get(*fc_, Bundle::BracketStyles1()) : Bundle::BracketStyles1());
  return out.WriteDataString();
}

// ---------------------------------------------------------------------------------------
// Services

bool PoolDocument::ConfirmDelete(const QString &what) const {
  Question question;
  question.icon = FeedbackIcon::None;
  question.message =
      QStringLiteral("Are you sure you want to delete the selected ") + what + QStringLiteral("?");
  question.explanation = QStringLiteral("This action cannot be undone.");
  question.actionCaption = QStringLiteral("Delete");
  question.cancelCaption = QStringLiteral("Cancel");
  // Nothing brings the deleted reports or server files back: Return keeps them.
  question.cancelIsDefault = true;
  return Feedback::instance().ask(question) == Feedback::kAction;
}

// ---------------------------------------------------------------------------------------
// Fields the panes and the window set

FileClass &PoolDocument::replaceStore() {
  fc_ = std::make_unique<FileClass>();
  pool_.fc = fc_.get();
  return *fc_;
}

void PoolDocument::setRegionName(int region, const QString &name) {
  if (region < 0)
    return;
  if (region >= regionName_.size())
    regionName_.resize(region + 1);
  regionName_[region] = name;
}

void PoolDocument::setRegionNames(const QStringList &names) {
  regionName_ = names;
}
