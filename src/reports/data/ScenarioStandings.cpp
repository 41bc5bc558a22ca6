/*
 * Builds one standings table per scenario from cells made once per entry plus the few a scenario
 * changes. askLinks comes first, then makeShared, then rows for each scenario, and link last, once
 * that table's rows exist. Rows hold bare pointers to cells, so each table also keeps the stores
 * that own them. rows writes new cells only to a store of its own, while link adds to the common
 * one.
 */
#include "reports/data/ScenarioStandings.h"

#include "base/Parallel.h"
#include "base/TimeBudget.h"
#include "model/FinalFourCells.h"
#include "model/KestrovaGlobals.h"
#include "model/NumberFormat.h"
#include "model/PoolContext.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace {

constexpr size_t kNameCell = 2;

// Rows keep this address, so the store must not move its cells as it grows.
const MadeCell *madeIn(MadeCellStore &store, const QString &text) {
  return &store.emplace_back(text);
}

} // namespace

ScenarioStandings::ScenarioStandings(const PoolContext &pool, Format format,
                                     std::function<QString(const EntryClass &)> link)
    : pool_(pool), format_(std::move(format)), link_(std::move(link)) {}

ScenarioStandings::Shared ScenarioStandings::made(EntryClass &entry, const QString &link,
                                                  MadeCellStore &store) const {
  const QStringList cells =
      entry
          .GetDataSourceStandings(pool_.poolTeams, pool_.Teams_Left, false, format_.marks, link,
                                  format_.compact, format_.numbers, pool_.movementImages)
          .split(u'\t');
  Shared made;
  made.link = link;
  // With 2 info fields and 6 rounds the scores start at cell 6. Three scores, 6 rounds and 7
  // final-four cells end before cell 22, and the row has 25 cells. Cell 0 and cells 6 to 21 stay
  // null for the scenario to fill.
  made.scoreAt = 4 + entry.info.size();
  made.rounds = entry.scores.size();
  // The row as laid out: the scores, the seven final-four cells, tie-breaker, paid and the
  // empty cell behind the last tab.
  const qsizetype changedEnd = made.scoreAt + 3 + made.rounds + 7;
  // One tab too many or too few would shift scores into other columns, so a row of another length
  // is refused.
  if (cells.size() != changedEnd + 3)
    throw std::logic_error("standings row layout");
  made.cells.reserve(size_t(cells.size()));
  for (qsizetype c = 0; c < cells.size(); ++c) {
    const bool changed = c == 0 || (c >= made.scoreAt && c < changedEnd);
    made.cells.push_back(changed ? nullptr : madeIn(store, cells[c]));
  }
  return made;
}

void ScenarioStandings::askLinks(const EntryArray &entries) {
  // Place 0 stays empty because entries[0] holds the results. The list's length is what makeShared
  // checks.
  links_ = QStringList(entries.size());
  TimeBudget budget;
  for (qsizetype i = 1; i < entries.size(); ++i) {
    links_[i] = link_(*entries[i]);
    budget.tick();
  }
  keyLink_.clear();
  if (format_.keyRow && !entries.isEmpty())
    keyLink_ = link_(keyOf(*entries[0]));
}

EntryClass ScenarioStandings::keyOf(const EntryClass &results) {
  EntryClass key(results.UBoundPicks());
  KestrovaGlobals::CopyEntry(results, key);
  // Set after the copy, so it holds whatever CopyEntry brings over.
  key.bogus = true;
  return key;
}

void ScenarioStandings::makeShared(const EntryArray &entries) {
  if (links_.size() != entries.size())
    throw std::logic_error("what-if links not asked for");
  constexpr qsizetype kPart = 1024;
  const int parts = int((entries.size() + kPart - 1) / kPart);
  // Tables made earlier hold the old parts themselves, so their cells outlive the clearing here.
  shared_.assign(size_t(entries.size()), Shared());
  parts_.clear();
  for (int p = 0; p < parts; ++p)
    parts_.push_back(std::make_shared<MadeCellStore>());
  // Each part writes only its own store and its own places in shared_, which already has its full
  // size, so no lock is needed. 2500 entries make three parts: 1 to 1023, 1024 to 2047 and 2048 to
  // 2499.
  Parallel::forEach(parts, [&](int p) {
    for (qsizetype i = std::max<qsizetype>(1, p * kPart); i < std::min(entries.size(), (p + 1) * kPart); ++i)
      shared_[size_t(i)] = made(*entries[i], links_[i], *parts_[size_t(p)]);
  });
  if (format_.keyRow && !entries.isEmpty()) {
    EntryClass key = keyOf(*entries[0]);
    key_ = made(key, keyLink_, *store_);
  }
}

// Position ties an entry to its shared cells, so the order must be that given to makeShared. After
// that the entry's address is the key, because sorting moves the entries. The list holds pointers,
// so changes to rank and best score reach the caller's entries.
ScenarioStandings::Table ScenarioStandings::rows(const EntryArray &entries) const {
  Table table;
  QHash<const EntryClass *, const Shared *> sharedOf;
  sharedOf.reserve(entries.size());
  EntryArray &ranked = table.ranked;
  ranked.reserve(entries.size());
  for (qsizetype i = 1; i < entries.size() && size_t(i) < shared_.size(); ++i) {
    ranked.append(entries[i]);
    sharedOf.insert(entries[i].get(), &shared_[size_t(i)]);
  }
  // The key joins before the sort, so it is placed along with the others. With no entries to rank
  // there is no key row either.
  if (format_.keyRow && !entries.isEmpty() && !ranked.isEmpty()) {
    auto key = std::make_shared<EntryClass>(entries[0]->UBoundPicks());
    KestrovaGlobals::CopyEntry(*entries[0], *key);
    key->bogus = true;
    ranked.append(key);
    sharedOf.insert(key.get(), &key_);
  }
  // The cells this scenario makes: its own, so that scenarios made side by side share nothing
  // they write.
  const auto store = std::make_shared<MadeCellStore>();
  table.rows.keep(store_);
  for (const auto &part : parts_)
    table.rows.keep(part);
  table.rows.keep(store);
  const int last = int(ranked.size()) - 1;
  if (last < 0)
    return table;
  // The rows follow this order and read entry.rank, so both calls come before any cell is made.
  KestrovaGlobals::SortEntriesByScore(ranked, 0, last);
  KestrovaGlobals::SetRankings2(ranked, pool_);
  std::unordered_map<quint64, const MadeCell *> numbers;
  std::unordered_map<quint64, const MadeCell *> finalFour;
  QHash<QString, const MadeCell *> ranks;
  const auto number = [&](double value) {
    // Keyed by the bits of the value: a NaN, which equals nothing, is still found again, while 0.0
    // and -0.0 get a cell each.
    auto [at, added] = numbers.try_emplace(std::bit_cast<quint64>(value));
    if (added) {
      QString text;
      NumberFormat::appendFormatted(text, value, format_.numbers);
      at->second = madeIn(*store, text);
    }
    return at->second;
  };
  const auto finalFourCell = [&](int team, FinalFourCells::Mark mark) {
    // The mark takes the low two bits, so its values must stay within 0 to 3; team 5 with mark 2
    // gives 22.
    auto [at, added] = finalFour.try_emplace((quint64(quint32(team)) << 2) | quint64(mark));
    if (added) {
      QString text;
      FinalFourCells::append(text, pool_.poolTeams, team, mark);
      at->second = madeIn(*store, text);
    }
    return at->second;
  };
  // The rows are made in rank order, which is no order in memory: the entries and their shared
  // cells a few rows ahead are asked for meanwhile.
  std::vector<const Shared *> sharedByRow(size_t(ranked.size()));
  // Looked up once here, since both the prefetch and the row loop need the result.
  for (qsizetype i = 0; i < ranked.size(); ++i) {
    sharedByRow[size_t(i)] = sharedOf.value(ranked[i].get());
    if (!sharedByRow[size_t(i)])
      throw std::logic_error("what-if entry without its shared cells");
  }
  constexpr qsizetype kAhead = 4;
  const auto prefetch = [&](qsizetype i) {
    // The entry is asked for eight rows ahead, because its lists can be reached only through it,
    // four rows ahead.
    if (i + 2 * kAhead < ranked.size())
      __builtin_prefetch(ranked[i + 2 * kAhead].get());
    if (i + kAhead >= ranked.size())
      return;
    // The final-four cells read the last games' picks and marks.
    const EntryClass &ahead = *ranked[i + kAhead];
    // Starts at the eighth element from the end, 56 in a list of 64. The clamp holds it between 0
    // and 57, so a short list starts at its beginning.
    const auto lastGames = [](const auto &list) {
      return list.constData() + std::clamp<qsizetype>(list.size() - 8, 0, 57);
    };
    __builtin_prefetch(lastGames(ahead.picksArray));
    __builtin_prefetch(lastGames(ahead.correctPicks));
    const std::vector<const MadeCell *> &cells = sharedByRow[size_t(i + kAhead)]->cells;
    for (size_t c = 0; c < cells.size(); c += 8)
      __builtin_prefetch(cells.data() + c);
  };
  if (format_.linksFollowScores)
    table.links.reserve(ranked.size());
  for (qsizetype i = 0; i < ranked.size(); ++i) {
    prefetch(i);
    EntryClass &entry = *ranked[i];
    const Shared *shared = sharedByRow[size_t(i)];
    // Scoring gives every entry the same rounds; an entry whose shared cells had others gets
    // cells of its own here, with the link they were made with.
    Shared own;
    if (shared->rounds != entry.scores.size()) {
      // The new cells live in the table's store, so the row's pointers stay valid after this local
      // is gone.
      own = made(entry, shared->link, *store);
      shared = &own;
    }
    if (table.rows.isEmpty())
      table.rows.reserve(int(ranked.size()), int(shared->cells.size()));
    // The row is its shared cells with the scenario's own in their places.
    table.rows.appendRow(shared->cells.data(), int(shared->cells.size()));
    const int r = table.rows.rows() - 1;
    // Entries with the same rank text share one cell. The reference is used up before the next
    // lookup can move the hash's contents.
    const MadeCell *&rank = ranks[entry.rank];
    if (!rank)
      rank = madeIn(*store, entry.rank);
    table.rows.setCell(r, 0, rank);
    if (entry.bestPossScore > entry.bestScore)
      entry.bestScore = entry.bestPossScore;
    // c runs on through the three loops and must end where made() stopped leaving nulls, so
    // games() has to give seven games. With scoreAt 6 and 6 rounds they fill 6 to 8, 9 to 14 and
    // 15 to 21.
    int c = int(shared->scoreAt);
    for (double value : {entry.score, entry.upsetsScore, entry.bestScore})
      table.rows.setCell(r, c++, number(value));
    for (double value : std::as_const(entry.scores))
      table.rows.setCell(r, c++, number(value));
    for (int game : FinalFourCells::games(entry, format_.compact))
      table.rows.setCell(r, c++,
                         finalFourCell(FinalFourCells::shownTeam(entry, game),
                                       FinalFourCells::mark(entry, pool_.poolTeams, game, format_.marks)));
    // Only links that follow scores are compared again, once the scenario is scored.
    if (format_.linksFollowScores)
      table.links.append(shared->link);
  }
  return table;
}

void ScenarioStandings::link(Table &table) {
  // rows() fills table.links only under this same setting, so the comparison below has a link for
  // each row.
  if (!format_.linksFollowScores)
    return;
  TimeBudget budget;
  for (int r = 0; r < table.rows.rows() && r < table.ranked.size(); ++r) {
    const EntryClass &entry = *table.ranked[r];
    const QString link = link_(entry);
    if (link != table.links[r]) {
      QString name;
      entry.appendNameCell(name, link);
      // The cell goes into the store common to this object's tables, which each of them keeps
      // alive, so calls must not overlap.
      table.rows.setCell(r, int(kNameCell), madeIn(*store_, name));
      table.links[r] = link;
    }
    budget.tick();
  }
}
