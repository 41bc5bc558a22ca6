#include "reports/data/ScenarioStandings.h"

#include "base/TimeBudget.h"
#include "model/FinalFourCells.h"
#include "model/KestrovaGlobals.h"
#include "model/NumberFormat.h"
#include "model/PoolContext.h"

#include <bit>
#include <stdexcept>
#include <utility>

namespace {
constexpr size_t kNameCell = 2;
} // namespace

ScenarioStandings::ScenarioStandings(const PoolContext &pool, Format format,
                                     std::function<QString(const EntryClass &)> link)
    : pool_(pool), format_(std::move(format)), link_(std::move(link)) {}

ScenarioStandings::Shared &ScenarioStandings::sharedCells(EntryClass &entry, const QString &link) {
  auto found = shared_.find(&entry);
  // Scoring gives every entry the same rounds; an entry that had others is made anew.
  if (found != shared_.end() && found->rounds == entry.scores.size())
    return *found;
  const QStringList cells = entry
                                .GetDataSourceStandings(pool_.poolTeams, pool_.Teams_Left, false, format_.marks,
                                                        link, format_.compact, format_.numbers, pool_.movementImages)
                                .split(u'\t');
  Shared made;
  made.link = link;
  made.scoreAt = 4 + entry.info.size();
  made.rounds = entry.scores.size();
  // The row as laid out: the scores, the seven final-four cells, tie-breaker, paid and the
  // empty cell behind the last tab.
  const qsizetype changedEnd = made.scoreAt + 3 + made.rounds + 7;
  if (cells.size() != changedEnd + 3)
    throw std::logic_error("standings row layout");
  made.cells.reserve(size_t(cells.size()));
  for (qsizetype c = 0; c < cells.size(); ++c) {
    const bool changed = c == 0 || (c >= made.scoreAt && c < changedEnd);
    made.cells.push_back(changed ? nullptr : this->made(cells[c]));
  }
  return *shared_.insert(&entry, std::move(made));
}

const MadeCell *ScenarioStandings::made(const QString &text) {
  return &store_->emplace_back(text);
}

const MadeCell *ScenarioStandings::number(double value) {
  auto [at, added] = numbers_.try_emplace(std::bit_cast<quint64>(value));
  if (added) {
    QString text;
    NumberFormat::appendFormatted(text, value, format_.numbers);
    at->second = made(text);
  }
  return at->second;
}

const MadeCell *ScenarioStandings::finalFourCell(int team, int mark) {
  auto [at, added] = finalFour_.try_emplace((quint64(quint32(team)) << 2) | quint64(mark));
  if (added) {
    QString text;
    FinalFourCells::append(text, pool_.poolTeams, team, FinalFourCells::Mark(mark));
    at->second = made(text);
  }
  return at->second;
}

const MadeCell *ScenarioStandings::rank(const QString &text) {
  const MadeCell *&cell = ranks_[text];
  if (!cell)
    cell = made(text);
  return cell;
}

ReportCellRows ScenarioStandings::rows(const EntryArray &entries) {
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
  ReportCellRows rows(store_);
  const int last = int(ranked.size()) - 1;
  if (last < 0)
    return rows;
  KestrovaGlobals::SortEntriesByScore(ranked, 0, last);
  KestrovaGlobals::SetRankings2(ranked, pool_);
  std::vector<const MadeCell *> row;
  TimeBudget budget;
  for (const EntryRef &ref : std::as_const(ranked)) {
    EntryClass &entry = *ref;
    const QString link = link_(entry);
    const Shared &shared = sharedCells(entry, link);
    if (rows.isEmpty())
      rows.reserve(int(ranked.size()), int(shared.cells.size()));
    row = shared.cells;
    row[0] = rank(entry.rank);
    if (link != shared.link) {
      QString name;
      entry.appendNameCell(name, link);
      row[kNameCell] = made(name);
    }
    if (entry.bestPossScore > entry.bestScore)
      entry.bestScore = entry.bestPossScore;
    size_t c = size_t(shared.scoreAt);
    for (double value : {entry.score, entry.upsetsScore, entry.bestScore})
      row[c++] = number(value);
    for (double value : std::as_const(entry.scores))
      row[c++] = number(value);
    for (int game : FinalFourCells::games(entry, format_.compact))
      row[c++] = finalFourCell(FinalFourCells::shownTeam(entry, game),
                               int(FinalFourCells::mark(entry, pool_.poolTeams, game, format_.marks)));
    rows.appendRow(row.data(), int(row.size()));
    budget.tick();
  }
  return rows;
}
