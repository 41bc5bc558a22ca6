#include "reports/data/ScenarioStandings.h"

#include "base/TimeBudget.h"
#include "model/FinalFourCells.h"
#include "model/KestrovaGlobals.h"
#include "model/NumberFormat.h"
#include "model/PoolContext.h"

#include <bit>
#include <stdexcept>
#include <utility>

ScenarioStandings::ScenarioStandings(const PoolContext &pool, Format format,
                                     std::function<QString(const EntryClass &)> link)
    : pool_(pool), format_(std::move(format)), link_(std::move(link)) {}

ScenarioStandings::Shared &ScenarioStandings::sharedCells(EntryClass &entry) {
  auto found = shared_.find(&entry);
  // Scoring gives every entry the same rounds; an entry that had others is made anew.
  if (found != shared_.end() && found->rounds == entry.scores.size())
    return *found;
  Shared made;
  made.cells = entry.GetDataSourceStandings(pool_.poolTeams, pool_.Teams_Left, false, format_.marks, link_(entry),
                                           format_.compact, format_.numbers, pool_.movementImages)
                   .split(u'\t');
  made.scoreAt = 4 + entry.info.size();
  made.rounds = entry.scores.size();
  // The row as laid out: the scores, the seven final-four cells, tie-breaker, paid and the
  // empty cell behind the last tab.
  if (made.cells.size() != made.scoreAt + 3 + made.rounds + 7 + 3)
    throw std::logic_error("standings row layout");
  return *shared_.insert(&entry, made);
}

const QString &ScenarioStandings::number(double value) {
  auto [at, added] = numbers_.try_emplace(std::bit_cast<quint64>(value));
  if (added)
    NumberFormat::appendFormatted(at->second, value, format_.numbers);
  return at->second;
}

const QString &ScenarioStandings::finalFourCell(int team, int mark) {
  auto [at, added] = finalFour_.try_emplace((quint64(quint32(team)) << 2) | quint64(mark));
  if (added)
    FinalFourCells::append(at->second, pool_.poolTeams, team, FinalFourCells::Mark(mark));
  return at->second;
}

QList<QStringList> ScenarioStandings::rows(const EntryArray &entries) {
  EntryArray ranked;
  ranked.reserve(entries.size());
  for (qsizetype i = 1; i < entries.size(); ++i)
    ranked.append(entries[i]);
  if (format_.keyRow && !entries.isEmpty() && !ranked.isEmpty()) {
    if (!key_)
      key_ = std::make_shared<EntryClass>(entries[0]->UBoundPicks());
    KestrovaGlobals::CopyEntry(*entries[0], *key_);
    key_->bogus = true;
    ranked.append(key_);
  }
  QList<QStringList> rows;
  const int last = int(ranked.size()) - 1;
  if (last < 0)
    return rows;
  KestrovaGlobals::SortEntriesByScore(ranked, 0, last);
  KestrovaGlobals::SetRankings2(ranked, pool_);
  rows.reserve(ranked.size());
  TimeBudget budget;
  for (const EntryRef &ref : std::as_const(ranked)) {
    EntryClass &entry = *ref;
    const Shared &shared = sharedCells(entry);
    QStringList row = shared.cells;
    row[0] = entry.rank;
    if (entry.bestPossScore > entry.bestScore)
      entry.bestScore = entry.bestPossScore;
    qsizetype c = shared.scoreAt;
    for (double value : {entry.score, entry.upsetsScore, entry.bestScore})
      row[c++] = number(value);
    for (double value : std::as_const(entry.scores))
      row[c++] = number(value);
    for (int game : FinalFourCells::games(entry, format_.compact))
      row[c++] = finalFourCell(FinalFourCells::shownTeam(entry, game),
                               int(FinalFourCells::mark(entry, pool_.poolTeams, game, format_.marks)));
    rows.append(std::move(row));
    budget.tick();
  }
  return rows;
}
