#include "model/PoolDigests.h"

#include "model/PoolContext.h"
#include "model/PoolSettings.h"

#include <QCryptographicHash>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

class Digest {
public:
  template <typename T> void add(const T &value) {
    hash_.addData(QByteArrayView(reinterpret_cast<const char *>(&value), sizeof value));
  }
  template <typename T> void addList(const QList<T> &values) {
    add(qint64(values.size()));
    hash_.addData(QByteArrayView(reinterpret_cast<const char *>(values.constData()),
                                 values.size() * qsizetype(sizeof(T))));
  }
  QCryptographicHash &hash() { return hash_; }
  QByteArray result() const { return hash_.result(); }

private:
  QCryptographicHash hash_{QCryptographicHash::Md5};
};

} // namespace

QByteArray PoolDigests::outcomeInputs(const PoolContext &pool) {
  Digest d;
  d.add(qint32(pool.Teams_Left));
  d.add(qint32(pool.fc ? PoolSettings::kPayoutPlaces.get(*pool.fc) : -1));
  d.addList(pool.bracket.firstFour());
  for (const TeamRef &team : pool.poolTeams)
    d.add(qint32(team ? team->seed : INT_MIN));
  d.add(bool(pool.ScoringSystem));
  if (pool.ScoringSystem)
    pool.ScoringSystem->addSettingsTo(d.hash());
  const EntryArray &entries = pool.poolEntries;
  d.add(qint64(entries.size()));
  if (entries.isEmpty())
    return d.result();
  if (entries[0])
    d.addList(entries[0]->picksArray);
  // In ID order, whatever order the pool holds them in now; the pool mostly holds them so.
  std::vector<qsizetype> order(size_t(entries.size() - 1));
  std::iota(order.begin(), order.end(), qsizetype(1));
  const auto id = [&entries](qsizetype i) { return entries[i] ? entries[i]->ID : INT_MIN; };
  const auto byId = [&](qsizetype a, qsizetype b) { return id(a) < id(b); };
  if (!std::is_sorted(order.begin(), order.end(), byId))
    std::stable_sort(order.begin(), order.end(), byId);
  for (const qsizetype i : order) {
    const EntryClass *e = entries[i].get();
    if (!e) {
      d.add(qint32(INT_MIN));
      continue;
    }
    d.add(qint32(e->ID));
    d.add(e->quikPik);
    d.add(e->bogus);
    d.add(e->score);
    d.addList(e->picksArray);
  }
  return d.result();
}

namespace {

double shownBest(const EntryClass &e) {
  return std::max(e.bestScore, e.bestPossScore);
}

template <typename T, qsizetype N> bool sameValues(const QVarLengthArray<T, N> &taken, const QList<T> &now) {
  return std::equal(taken.cbegin(), taken.cend(), now.cbegin(), now.cend());
}

} // namespace

PoolDigests::ScoredFigures::ScoredFigures(const EntryClass &entry)
    : score_(entry.score), upsetsScore_(entry.upsetsScore), shownBest_(shownBest(entry)),
      scores_(entry.scores.cbegin(), entry.scores.cend()),
      correctPicks_(entry.correctPicks.cbegin(), entry.correctPicks.cend()),
      correctPicksPct_(entry.correctPicksPct), finish_(entry.finish.cbegin(), entry.finish.cend()) {}

bool PoolDigests::ScoredFigures::shownBy(const EntryClass &entry) const {
  return score_ == entry.score && upsetsScore_ == entry.upsetsScore && shownBest_ == shownBest(entry) &&
         sameValues(scores_, entry.scores) && sameValues(correctPicks_, entry.correctPicks) &&
         correctPicksPct_ == entry.correctPicksPct && sameValues(finish_, entry.finish);
}
