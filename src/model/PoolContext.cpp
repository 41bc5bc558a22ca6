#include "model/PoolContext.h"

#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"

namespace {
QList<PoolContext *> &registry() {
  static QList<PoolContext *> pools;
  return pools;
}
} // namespace

PoolContext::PoolContext(FileClass *store) : fc(store) {
  registry().append(this);
}

PoolContext::~PoolContext() {
  registry().removeOne(this);
}

const QList<PoolContext *> &PoolContext::openPools() {
  return registry();
}

void PoolContext::createEmpty() {
  poolEntries.clear();
  auto results = std::make_shared<EntryClass>(kAppNumberOfGames);
  results->name = QStringLiteral("The Results");
  poolEntries.append(results);
  poolTeams.clear();
  for (int id = 0; id <= BracketModel::kNumberOfTeams; ++id) {
    auto team = std::make_shared<TeamClass>();
    team->ID = id;
    poolTeams.append(team);
  }
  Teams_Left = BracketModel::kNumberOfTeams;
  rebuildIdToIndexMap();
}

void PoolContext::loadPickColors() {
  if (!fc)
    return;
  kCorrectPickColor = PoolSettings::kCorrectPickColor.get(*fc);
  kDontCountPickColor = PoolSettings::kDontCountPickColor.get(*fc);
}

void PoolContext::drawTeams() {
  bracket.ApplyFirstFour(fc ? PoolSettings::kFirstFourNextTeamIndexes.tidy(*fc)
                            : PoolSettings::kFirstFourNextTeamIndexes.defaultText());
  bracket.PlaceTeams(poolTeams);
}

void PoolContext::createScoringSystem() {
  static const FileClass kNoSettings;
  ScoringSystem = std::make_unique<ScoringSystemClass>(
      poolEntries.value(0), &poolTeams, &bracket, fc ? *fc : static_cast<const FileClass &>(kNoSettings));
  CalculateAllScores();
}

bool PoolContext::CalculateAllScores() {
  if (!ScoringSystem || poolEntries.isEmpty() || !ScoringSystem->UpdateScoringParameters(1)) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral("ERROR: Problem occured when calculating all scores"));
    return false;
  }
  for (qsizetype i = 0; i < poolEntries.size(); ++i) {
    EntryClass::PrefetchForScoring(poolEntries, i);
    poolEntries.at(i)->UpdateScores(*ScoringSystem);
  }
  return true;
}

void PoolContext::rebuildIdToIndexMap() {
  idToIndexMap.clear();
  for (qsizetype i = 0; i < poolEntries.size(); ++i)
    idToIndexMap.insert(poolEntries[i]->ID, int(i));
}

int PoolContext::appendEntries(const EntryArray &entries, AppendIds ids) {
  if (entries.isEmpty())
    return -1;
  const int first = int(poolEntries.size());
  poolEntries.reserve(first + entries.size());
  for (const EntryRef &entry : entries) {
    const int index = int(poolEntries.size());
    if (ids == AppendIds::Next)
      entry->ID = fc ? KestrovaGlobals::getNextID(*fc) : index;
    idToIndexMap.insert(entry->ID, index);
    poolEntries.append(entry);
  }
  if (document)
    document->entriesAppended(first, int(poolEntries.size()) - 1);
  return first;
}

EntryRef PoolContext::newEntry() const {
  auto entry = std::make_shared<EntryClass>(kAppNumberOfGames);
  entry->finish = blankFinishes();
  return entry;
}

QList<int> PoolContext::blankFinishes() const {
  const EntryRef results = poolEntries.value(0);
  return QList<int>(results ? results->finish.size() : 1, 0);
}

void PoolContext::SetSaved(bool value) {
  if (document)
    document->SetSaved(value);
}

void PoolContext::markEntriesChanged() {
  if (document)
    document->markEntriesChanged();
}

void PoolContext::markTeamsChanged() {
  if (document)
    document->markTeamsChanged();
}
