#include "standings/OutcomeEngine.h"

#include "base/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KESTROVA_WIDE_VECTORS 1
#endif

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

template <typename F> void forEachBit(std::uint64_t mask, F f) {
  while (mask) {
    f(std::countr_zero(mask));
    mask &= mask - 1;
  }
}

// The walk counts in whole numbers when every score and point value is one: exact, and twice
// as many scores per vector. Otherwise it adds a game's points in game order to the real score,
// the same sums in the same order as rescoring every outcome makes, and compares them exactly.
bool fitsInt(double v) {
  return std::floor(v) == v && std::fabs(v) <= double(1 << 24);
}

#if defined(KESTROVA_WIDE_VECTORS)
bool wideVectorsAllowed = true;

bool wideVectors() {
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported && wideVectorsAllowed;
}

// Splits the entries a..b-1 (at least eight, whole-number scores) between the two outcomes of
// the innermost game, won by w[s] for p[s] points: outcome s gets every entry that can be paid
// in it, and seldom more. The two leading scores of each of the eight lanes are sixteen
// different entries, so the `places`-th best of them (places <= 16) is a floor for the paid
// threshold that is nearly always the threshold itself.
template <typename Item>
__attribute__((target("avx2"))) void splitWide(const int *cur, const int *pk, int a, int b, const int *w,
                                               const int *p, int places, Item *out0, size_t &n0, Item *out1,
                                               size_t &n1) {
  // Lanes past the end score far below any entry and match no pick.
  constexpr int kPadScore = std::numeric_limits<int>::min() / 2, kPadPick = -3;
  const __m256i W0 = _mm256_set1_epi32(w[0]), P0 = _mm256_set1_epi32(p[0]), W1 = _mm256_set1_epi32(w[1]),
                P1 = _mm256_set1_epi32(p[1]);
  const int whole = a + (b - a) / 8 * 8;
  alignas(32) int tailCur[8], tailPick[8];
  for (int l = 0; l < 8; ++l) {
    tailCur[l] = whole + l < b ? cur[whole + l] : kPadScore;
    tailPick[l] = whole + l < b ? pk[whole + l] : kPadPick;
  }
  const __m256i pad = _mm256_set1_epi32(kPadScore);
  __m256i first0 = pad, second0 = pad, first1 = pad, second1 = pad;
  for (int i = a; i < b; i += 8) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(i < whole ? cur + i : tailCur));
    const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(i < whole ? pk + i : tailPick));
    const __m256i v0 = _mm256_add_epi32(c, _mm256_and_si256(_mm256_cmpeq_epi32(k, W0), P0));
    const __m256i v1 = _mm256_add_epi32(c, _mm256_and_si256(_mm256_cmpeq_epi32(k, W1), P1));
    second0 = _mm256_max_epi32(second0, _mm256_min_epi32(first0, v0));
    first0 = _mm256_max_epi32(first0, v0);
    second1 = _mm256_max_epi32(second1, _mm256_min_epi32(first1, v1));
    first1 = _mm256_max_epi32(first1, v1);
  }
  // The places-th best of the sixteen is the greatest of them that at least `places` reach.
  alignas(32) int best[16];
  int need[2];
  for (int s = 0; s < 2; ++s) {
    const __m256i hi = s ? first1 : first0, lo = s ? second1 : second0;
    _mm256_store_si256(reinterpret_cast<__m256i *>(best), hi);
    _mm256_store_si256(reinterpret_cast<__m256i *>(best + 8), lo);
    int t = kPadScore;
    for (int j = 0; j < 16; ++j) {
      const __m256i x = _mm256_set1_epi32(best[j] - 1);
      const int reach =
          std::popcount(unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(hi, x))))) +
          std::popcount(unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(lo, x)))));
      t = reach >= places ? std::max(t, best[j]) : t;
    }
    need[s] = t;
  }
  const __m256i G0 = _mm256_set1_epi32(need[0] - 1), G1 = _mm256_set1_epi32(need[1] - 1);
  for (int i = a; i < b; i += 8) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(i < whole ? cur + i : tailCur));
    const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(i < whole ? pk + i : tailPick));
    const __m256i v0 = _mm256_add_epi32(c, _mm256_and_si256(_mm256_cmpeq_epi32(k, W0), P0));
    const __m256i v1 = _mm256_add_epi32(c, _mm256_and_si256(_mm256_cmpeq_epi32(k, W1), P1));
    const unsigned real = i < whole ? 0xffu : (1u << (b - whole)) - 1;
    const unsigned m0 = real & unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(v0, G0))));
    const unsigned m1 = real & unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(v1, G1))));
    if ((m0 | m1) == 0)
      continue;
    alignas(32) int lane0[8], lane1[8];
    _mm256_store_si256(reinterpret_cast<__m256i *>(lane0), v0);
    _mm256_store_si256(reinterpret_cast<__m256i *>(lane1), v1);
    for (unsigned m = m0; m; m &= m - 1) {
      const int l = std::countr_zero(m);
      out0[n0++] = {lane0[l], i + l};
    }
    for (unsigned m = m1; m; m &= m - 1) {
      const int l = std::countr_zero(m);
      out1[n1++] = {lane1[l], i + l};
    }
  }
}
#endif

// Runs body(first, last) over slices of [0, count): the first slice on this thread, each other
// on a thread of its own. The body writes only what belongs to its slice.
template <typename Body> void inSlices(int workers, int count, const Body &body) {
  constexpr int kLeastSlice = 256; // fewer entries do not pay for starting a thread
  workers = std::clamp(workers, 1, std::max(1, count / kLeastSlice));
  if (workers == 1) {
    body(0, count);
    return;
  }
  const int per = (count + workers - 1) / workers;
  std::vector<std::exception_ptr> errors(workers);
  auto slice = [&](int w) {
    try {
      body(std::min(count, w * per), std::min(count, (w + 1) * per));
    } catch (...) {
      errors[w] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> threads;
    threads.reserve(workers - 1);
    for (int w = 1; w < workers; ++w) {
      WorkerThreads::starting();
      threads.emplace_back(slice, w);
    }
    slice(0);
  }
  for (const std::exception_ptr &error : errors)
    if (error)
      std::rethrow_exception(error);
}

} // namespace

OutcomeEngine::OutcomeEngine(const OutcomeInput &input) : input_(input) {
  buildBracket();
  if (feasible()) {
    buildPoints();
    buildDecidedPoints();
  }
}

void OutcomeEngine::buildBracket() {
  std::array<int, OutcomeInput::kGames + 1> index;
  index.fill(-1);
  for (int g = 1; g <= OutcomeInput::kGames; ++g) {
    if (input_.result[g] != 0)
      continue;
    index[g] = int(open_.size());
    OpenGame og;
    og.game = g;
    open_.push_back(og);
  }
  if (!feasible())
    return;
  std::map<int, int> compact;
  auto compactTeam = [&](int team) {
    auto it = compact.find(team);
    if (it != compact.end())
      return it->second;
    const int c = int(teamOf_.size());
    compact.emplace(team, c);
    teamOf_.push_back(team);
    return c;
  };
  for (OpenGame &og : open_) {
    for (int s = 0; s < 2; ++s) {
      const int f = OutcomeInput::feederGame(og.game, s);
      if (f == 0)
        og.team[s] = compactTeam(input_.slotTeams[og.game][s]);
      else if (index[f] >= 0)
        og.feeder[s] = index[f];
      else
        og.team[s] = compactTeam(input_.result[f]);
      og.sidePossible[s] = og.feeder[s] >= 0 ? open_[og.feeder[s]].possible : std::uint64_t(1) << og.team[s];
    }
    og.possible = og.sidePossible[0] | og.sidePossible[1];
  }
  teams_ = int(teamOf_.size());
}

void OutcomeEngine::buildPoints() {
  const size_t kk = size_t(teams_) * teams_;
  pts_.assign(open_.size() * kk, 0.0);
  if (!input_.points)
    return;
  for (size_t j = 0; j < open_.size(); ++j) {
    const OpenGame &og = open_[j];
    forEachBit(og.sidePossible[0], [&](int a) {
      forEachBit(og.sidePossible[1], [&](int b) {
        pts_[j * kk + a * teams_ + b] = input_.points(og.game, teamOf_[a], teamOf_[b]);
        pts_[j * kk + b * teams_ + a] = input_.points(og.game, teamOf_[b], teamOf_[a]);
      });
    });
  }
}

void OutcomeEngine::buildDecidedPoints() {
  if (!input_.decidedPoints)
    return;
  std::array<int, OutcomeInput::kGames + 1> index;
  index.fill(-1);
  for (size_t j = 0; j < open_.size(); ++j)
    index[open_[j].game] = int(j);
  for (int g = 33; g <= OutcomeInput::kGames; ++g) {
    if (input_.result[g] == 0)
      continue;
    DecidedGame dg;
    dg.game = g;
    dg.winner = input_.result[g];
    for (int s = 0; s < 2; ++s) {
      const int f = OutcomeInput::feederGame(g, s);
      dg.feeder[s] = index[f];
      dg.team[s] = index[f] >= 0 ? 0 : input_.result[f];
    }
    if (dg.feeder[0] < 0 && dg.feeder[1] < 0)
      continue;
    // The real score valued the game with an empty slot on each open side.
    const double real = input_.decidedPoints(g, dg.team[0], dg.team[1]);
    const std::uint64_t fixed = 1;
    const std::uint64_t upper = dg.feeder[0] >= 0 ? open_[dg.feeder[0]].possible : fixed;
    const std::uint64_t lower = dg.feeder[1] >= 0 ? open_[dg.feeder[1]].possible : fixed;
    dg.delta.assign(size_t(teams_) * teams_ + 1, 0.0);
    bool changes = false;
    forEachBit(upper, [&](int a) {
      forEachBit(lower, [&](int b) {
        const int ta = dg.feeder[0] >= 0 ? teamOf_[a] : dg.team[0];
        const int tb = dg.feeder[1] >= 0 ? teamOf_[b] : dg.team[1];
        const double d = input_.decidedPoints(g, ta, tb) - real;
        dg.delta[size_t(a) * teams_ + b] = d;
        changes = changes || d != 0.0;
      });
    });
    if (changes)
      decided_.push_back(std::move(dg));
  }
}

int OutcomeEngine::compactPick(int entry, int j) const {
  if (input_.entries[entry].bogus)
    return -1;
  const int raw = input_.pick(entry, open_[j].game);
  // A pick that does not count never earns points, so it can never match a winner.
  if (raw <= 0)
    return -1;
  const auto it = std::find(teamOf_.begin(), teamOf_.end(), raw);
  if (it == teamOf_.end())
    return -1;
  const int c = int(it - teamOf_.begin());
  return (open_[j].possible >> c) & 1 ? c : -1;
}

// The greatest and smallest sums of points the entry can still add, over every outcome: a
// walk up each tree of open games keeping, per possible winner, the best and worst subtree sum.
void OutcomeEngine::scoreBounds(int entry, double &maxSum, double &minSum) const {
  const size_t k = open_.size();
  std::vector<double> hi(k * teams_, 0.0), lo(k * teams_, 0.0);
  const size_t kk = size_t(teams_) * teams_;
  maxSum = minSum = 0;
  for (size_t j = 0; j < k; ++j) {
    const OpenGame &og = open_[j];
    const int pc = compactPick(entry, int(j));
    for (int s = 0; s < 2; ++s) {
      const int fs = og.feeder[s], fo = og.feeder[1 - s];
      forEachBit(og.sidePossible[s], [&](int t) {
        double best = -kInf, worst = kInf;
        forEachBit(og.sidePossible[1 - s], [&](int l) {
          const double add = pc == t ? pts_[j * kk + t * teams_ + l] : 0.0;
          best = std::max(best, (fo >= 0 ? hi[fo * teams_ + l] : 0.0) + add);
          worst = std::min(worst, (fo >= 0 ? lo[fo * teams_ + l] : 0.0) + add);
        });
        hi[j * teams_ + t] = (fs >= 0 ? hi[fs * teams_ + t] : 0.0) + best;
        lo[j * teams_ + t] = (fs >= 0 ? lo[fs * teams_ + t] : 0.0) + worst;
      });
    }
    const int parent = OutcomeInput::parentGame(og.game);
    if (parent == 0 || input_.result[parent] != 0) {
      double best = -kInf, worst = kInf;
      forEachBit(og.possible, [&](int t) {
        best = std::max(best, hi[j * teams_ + t]);
        worst = std::min(worst, lo[j * teams_ + t]);
      });
      maxSum += best;
      minSum += worst;
    }
  }
}

// The walk over the outcomes for one score type: int when every score and point value is a
// whole number (exact and twice as wide per vector), double otherwise.
struct OutcomeWalk {
  template <typename T> struct Run;
  // Walks the subtrees below the first open games on `workers` threads and adds up what they
  // count into `set`, calling the hook from this thread while they run.
  template <typename T>
  static void inParallel(Run<T> &set, int workers, const OutcomeEngine::OutcomeHook &hook);
  // Every outcome scored in full, for decided games whose points follow the outcome.
  struct Rescoring;

  static int fixedGames(int k, int workers);
  // Walks the 2^fixed tasks on `workers` threads, each with a walker that `make` gives it, and
  // calls the hook on this thread while they run; `stopped` tells whether the hook stopped them.
  template <typename Walker>
  static std::vector<std::unique_ptr<Walker>>
  onThreads(int workers, int fixed, const std::function<std::unique_ptr<Walker>()> &make,
            const OutcomeEngine::OutcomeHook &hook, bool &stopped);
};

template <typename T> struct OutcomeWalk::Run {
  // The entries still in the running below one node of the walk, main entries first. Rows
  // run from the frame's first depth: picks of each remaining game, scores after each game.
  struct Frame {
    int d0 = 0, n = 0, nm = 0;
    long generation = 0;        // changes whenever the frame is refilled
    std::vector<int> orig;      // walked index of each entry
    std::vector<int> pick;      // (j - d0) * n + i: compact pick (-1: can never score)
    const int *picks = nullptr; // the rows read: `pick`, or the picks another walk prepared
    std::vector<T> levels;      // (d - d0) * n + i: score before game d
  };

  const OutcomeEngine &eng;
  const std::vector<OutcomeEngine::OpenGame> &open;
  int k = 0, places = 0, teams = 0;
  bool exact = true;
  std::vector<T> pts;            // [j][winner][loser]
  std::vector<T> gainHi, gainLo; // [j][winner]: the most and least a correct pick adds
  std::vector<Frame> frames;     // by depth: the root at 0, narrowed ones at filter depths
  std::uint32_t filterAt = 0;    // depths where the entries are narrowed again
  std::array<int, 16> chosen{};
  std::array<std::uint64_t, 16> possible{};
  std::vector<int> fin;
  // Scores collected for placing, with the entry of each; sized once for the whole walk.
  struct Collected {
    struct Item {
      T first;    // the score collected
      int second; // the entry
    };
    std::vector<Item> items;
    size_t count = 0;
    void clear() { count = 0; }
    void emplace_back(T v, int i) { items[count++] = {v, i}; }
    // Writes the item and keeps it only when `keep`: no branch on a pattern the predictor cannot
    // learn. The slot past the last kept item is always there (items hold one more than entries).
    void push_if(bool keep, T v, int i) {
      items[count] = {v, i};
      count += keep;
    }
    size_t size() const { return count; }
    auto begin() { return items.begin(); }
    auto end() { return items.begin() + count; }
    Item &operator[](size_t i) { return items[i]; }
  };
  std::vector<T> hi, lo, tableHi, tableLo;
  bool losing = false; // some correct pick takes points away
  std::vector<T> top;  // the leading values, highest first
  // Per pool, per winning side of the game before the innermost one and per outcome of the
  // innermost game: the entries that led when it was last placed, and the frame generation
  // they belong to.
  std::array<std::array<std::vector<int>, 4>, 2> leaders;
  std::array<std::array<long, 4>, 2> leadersOf{{{-1, -1, -1, -1}, {-1, -1, -1, -1}}};
  int lastSide = 0; // the side that won the game before the innermost one
  long generations = 0;
  std::vector<char> keep;
  std::vector<int> noPicks;
  std::array<Collected, 2> inMain, inQuikPik; // per outcome of the innermost game
  qint64 done = 0;
  bool stopped = false;
  const OutcomeEngine::OutcomeHook *hook = nullptr;
  // A walk of one subtree among several threads: the games above depth `fixed` keep the sides
  // that the bits of `task` give, the earliest game in the highest bit.
  int fixed = 0;
  unsigned task = 0;
  std::atomic<bool> *cancel = nullptr;     // checked after every outcome
  std::atomic<qint64> *progress = nullptr; // outcomes placed by every thread, told in batches
  qint64 told = 0;

  void tellProgress() {
    progress->fetch_add(done - told, std::memory_order_relaxed);
    told = done;
  }
  void walkTask() { walk(frames[0], 0, frames[0].levels.data()); }

  Run(const OutcomeEngine &e) : eng(e), open(e.open_) {}

  int sideWinner(int j, int s) const {
    const auto &og = open[j];
    return og.feeder[s] >= 0 ? chosen[og.feeder[s]] : og.team[s];
  }

  // Splits the entries a..b-1 between the two outcomes of the innermost game: outcome s takes
  // the entries whose score cur + (pick == w[s] ? p[s] : 0) is at least need[s].
  void collect(const T *__restrict cur, const int *__restrict pk, const int *w, const T *p, const T *need,
               int a, int b, std::array<Collected, 2> &sets) {
    int i = a;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, int>) {
      if (need[0] > std::numeric_limits<int>::lowest() && need[1] > std::numeric_limits<int>::lowest()) {
        const __m128i W0 = _mm_set1_epi32(w[0]), P0 = _mm_set1_epi32(p[0]), W1 = _mm_set1_epi32(w[1]),
                      P1 = _mm_set1_epi32(p[1]), G0 = _mm_set1_epi32(need[0] - 1),
                      G1 = _mm_set1_epi32(need[1] - 1);
        for (; i + 4 <= b; i += 4) {
          const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cur + i));
          const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pk + i));
          const __m128i v0 = _mm_add_epi32(c, _mm_and_si128(_mm_cmpeq_epi32(k, W0), P0));
          const __m128i v1 = _mm_add_epi32(c, _mm_and_si128(_mm_cmpeq_epi32(k, W1), P1));
          const int m0 = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(v0, G0)));
          const int m1 = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(v1, G1)));
          if ((m0 | m1) == 0)
            continue;
          alignas(16) int lane0[4], lane1[4];
          _mm_store_si128(reinterpret_cast<__m128i *>(lane0), v0);
          _mm_store_si128(reinterpret_cast<__m128i *>(lane1), v1);
          for (int l = 0; l < 4; ++l) {
            sets[0].push_if((m0 >> l) & 1, lane0[l], i + l);
            sets[1].push_if((m1 >> l) & 1, lane1[l], i + l);
          }
        }
      }
    }
#endif
    for (; i < b; ++i) {
      const T v0 = T(cur[i] + (pk[i] == w[0] ? p[0] : T(0)));
      const T v1 = T(cur[i] + (pk[i] == w[1] ? p[1] : T(0)));
      sets[0].push_if(v0 >= need[0], v0, i);
      sets[1].push_if(v1 >= need[1], v1, i);
    }
  }

  // Keeps v in the sorted list of the `places` leading values seen so far.
  void offer(T v, int &filled) {
    int j;
    if (filled < places)
      j = filled++;
    else if (v > top[places - 1])
      j = places - 1;
    else
      return;
    for (; j > 0 && top[j - 1] < v; --j)
      top[j] = top[j - 1];
    top[j] = v;
  }

  // The entries of a..b-1 (pool r) that can be paid in each outcome of the innermost game, won
  // by w[s] for p[s] points, with their scores in it. Any `places` entries bound the paid
  // threshold from below by the least of their scores, so the entries that led the last
  // outcome placed in this frame are scored first and only those reaching their bound are
  // collected; a frame's first outcome finds its threshold exactly in one pass.
  void contenders(const Frame &f, std::array<Collected, 2> &sets, const T *cur, const int *pk, const int *w,
                  const T *p, int a, int b, int r) {
    sets[0].clear();
    sets[1].clear();
    if (places <= 0 || a >= b)
      return;
    if (b - a <= places) {
      for (int s = 0; s < 2; ++s)
        for (int i = a; i < b; ++i)
          sets[s].emplace_back(T(cur[i] + (pk[i] == w[s] ? p[s] : T(0))), i);
      return;
    }
#if defined(KESTROVA_WIDE_VECTORS)
    if constexpr (std::is_same_v<T, int>) {
      if (places <= 16 && b - a >= 8 && wideVectors()) {
        splitWide(cur, pk, a, b, w, p, places, sets[0].items.data(), sets[0].count, sets[1].items.data(),
                  sets[1].count);
        return;
      }
    }
#endif
    T need[2];
    for (int s = 0; s < 2; ++s) {
      need[s] = std::numeric_limits<T>::lowest();
      for (int from = 0; from < 4; ++from) {
        if (leadersOf[r][from] != f.generation)
          continue;
        T least = std::numeric_limits<T>::max();
        for (int j = 0; j < places; ++j) {
          const int i = leaders[r][from][j];
          least = std::min(least, T(cur[i] + (pk[i] == w[s] ? p[s] : T(0))));
        }
        need[s] = std::max(need[s], least);
      }
      if (need[s] == std::numeric_limits<T>::lowest()) {
        int filled = 0;
        for (int i = a; i < b; ++i)
          offer(T(cur[i] + (pk[i] == w[s] ? p[s] : T(0))), filled);
        need[s] = top[places - 1];
      }
    }
    collect(cur, pk, w, p, need, a, b, sets);
  }

  template <typename It> static void sortByScore(It first, It last) {
    if (last - first > 32) {
      std::sort(first, last, [](const auto &x, const auto &y) { return x.first > y.first; });
      return;
    }
    for (auto i = first + (first != last); i < last; ++i)
      for (auto j = i; j > first && (j - 1)->first < j->first; --j)
        std::swap(j[-1], j[0]);
  }

  // Places one pool in one outcome, from the entries that can be paid in it and their scores.
  void place(const Frame &f, Collected &set, int r, int s) {
    auto end = set.end();
    if (int(set.size()) > places) {
      // The paid threshold, then everything at or above it moved to the front.
      int filled = 0;
      for (const auto &x : set)
        offer(x.first, filled);
      const T thr = top[places - 1];
      end = set.begin();
      for (auto it = set.begin(); it != set.end(); ++it)
        if (it->first >= thr)
          std::swap(*end++, *it);
    }
    sortByScore(set.begin(), end);
    if (int(set.size()) >= places) {
      const int key = 2 * lastSide + s;
      for (int j = 0; j < places; ++j)
        leaders[r][key][j] = set[j].second;
      leadersOf[r][key] = f.generation;
    }
    // Everything at or above the paid threshold, and only that, is placed.
    int position = 0, rank = 0;
    for (auto it = set.begin(); it != end; ++it) {
      ++position;
      if (position == 1 || it->first != (it - 1)->first)
        rank = position;
      ++fin[size_t(f.orig[it->second]) * places + rank - 1];
    }
  }

  // The two outcomes of the innermost game: the entries that can be paid in either are found
  // once, and the game's points are added to them only while placing.
  void lastGame(const Frame &f, int d, const T *cur, const int *pk) {
    const size_t kk = size_t(teams) * teams;
    int w[2];
    T p[2];
    for (int s = 0; s < 2; ++s) {
      w[s] = d < k ? sideWinner(d, s) : -2;
      p[s] = d < k ? pts[d * kk + w[s] * teams + sideWinner(d, 1 - s)] : T(0);
    }
    const int sides = d < k ? 2 : 1;
    lastSide = k >= 2 && d == k - 1 && chosen[k - 2] == sideWinner(k - 2, 1);
    contenders(f, inMain, cur, pk, w, p, 0, f.nm, 0);
    contenders(f, inQuikPik, cur, pk, w, p, f.nm, f.n, 1);
    for (int s = 0; s < sides && !stopped; ++s) {
      if (d < k)
        chosen[d] = w[s];
      if (eng.observer_) {
        std::array<int, 64> winners{};
        for (int g = 1; g <= OutcomeInput::kGames; ++g)
          winners[g] = eng.input_.result[g];
        for (int j = 0; j < k; ++j)
          winners[open[j].game] = eng.teamOf_[chosen[j]];
        eng.observer_(winners);
      }
      place(f, inMain[s], 0, s);
      place(f, inQuikPik[s], 1, s);
      ++done;
      if (hook && *hook && !(*hook)(done))
        stopped = true;
      if (progress) {
        // One shared counter touched per outcome would cost the small pools more than they gain.
        if ((done & 63) == 0)
          tellProgress();
        stopped = stopped || cancel->load(std::memory_order_relaxed);
      }
    }
  }

  // Keeps the entries of one pool range that can still reach a paid place below this node: at
  // least `places` others sure to score more rule an entry out for the whole subtree.
  void markRange(int a, int b) {
    if (b - a <= places) {
      std::fill(keep.begin() + a, keep.begin() + b, 1);
      return;
    }
    int filled = 0;
    for (int i = a; i < b; ++i)
      offer(lo[i], filled);
    double floor = double(top[places - 1]);
    if (!exact)
      floor -= 1e-9 * (std::fabs(floor) + 1); // bounds summed in another order
    for (int i = a; i < b; ++i)
      keep[i] = double(hi[i]) + (exact ? 0.0 : 1e-9 * (std::fabs(double(hi[i])) + 1)) >= floor;
  }

  void narrow(const Frame &f, int d, const T *cur, Frame &c) {
    // What a pick of each remaining game can still add below this node, by compact pick + 1
    // (0 for a pick that can never score).
    const int width = teams + 1;
    tableHi.assign(size_t(k - d) * width, T(0));
    tableLo.assign(size_t(k - d) * width, T(0));
    for (int j = d; j < k; ++j) {
      const auto &og = open[j];
      possible[j] = 0;
      for (int s = 0; s < 2; ++s) {
        const int fd = og.feeder[s];
        possible[j] |= fd < 0   ? std::uint64_t(1) << og.team[s]
                       : fd < d ? std::uint64_t(1) << chosen[fd]
                                : possible[fd];
      }
      forEachBit(possible[j], [&](int t) {
        tableHi[size_t(j - d) * width + t + 1] = gainHi[size_t(j) * teams + t];
        tableLo[size_t(j - d) * width + t + 1] = gainLo[size_t(j) * teams + t];
      });
    }
    hi.assign(cur, cur + f.n);
    lo.assign(cur, cur + f.n);
    for (int j = d; j < k; ++j) {
      const int *pk = f.picks + size_t(j - f.d0) * f.n;
      const T *th = tableHi.data() + size_t(j - d) * width + 1;
      for (int i = 0; i < f.n; ++i)
        hi[i] += th[pk[i]];
      if (losing) {
        const T *tl = tableLo.data() + size_t(j - d) * width + 1;
        for (int i = 0; i < f.n; ++i)
          lo[i] += tl[pk[i]];
      }
    }
    keep.assign(f.n, 0);
    markRange(0, f.nm);
    markRange(f.nm, f.n);
    c.d0 = d;
    c.picks = c.pick.data();
    c.generation = ++generations;
    c.n = c.nm = 0;
    for (int i = 0; i < f.n; ++i)
      if (keep[i]) {
        c.orig[c.n++] = f.orig[i];
        c.nm += i < f.nm;
      }
    int at = 0;
    for (int i = 0; i < f.n; ++i) {
      if (!keep[i])
        continue;
      c.levels[at] = cur[i];
      for (int j = d; j < k; ++j)
        c.pick[size_t(j - d) * c.n + at] = f.picks[size_t(j - f.d0) * f.n + i];
      ++at;
    }
  }

  static void addPoints(T *__restrict dst, const T *__restrict cur, const int *__restrict pk, int n, int w,
                        T p) {
    for (int i = 0; i < n; ++i)
      dst[i] = cur[i] + (pk[i] == w ? p : T(0));
  }

  void walk(const Frame &f, int d, const T *cur) {
    if (d > f.d0 && d < k && ((filterAt >> d) & 1)) {
      Frame &c = frames[d];
      narrow(f, d, cur, c);
      walk(c, d, c.levels.data());
      return;
    }
    if (d >= k - 1) {
      // With no open game at all, the real scores are the one outcome.
      lastGame(f, d, cur, d < k ? f.picks + size_t(d - f.d0) * f.n : noPicks.data());
      return;
    }
    const size_t kk = size_t(teams) * teams;
    const int *pk = f.picks + size_t(d - f.d0) * f.n;
    // Above the task's root only the task's own side of each game is walked.
    const int only = d < fixed ? int(task >> (fixed - 1 - d)) & 1 : -1;
    for (int s = std::max(only, 0); s < (only < 0 ? 2 : only + 1) && !stopped; ++s) {
      const int w = sideWinner(d, s), l = sideWinner(d, 1 - s);
      chosen[d] = w;
      const T p = pts[d * kk + w * teams + l];
      const T *next = cur;
      if (p != T(0)) {
        T *dst = const_cast<T *>(f.levels.data()) + size_t(d + 1 - f.d0) * f.n;
        addPoints(dst, cur, pk, f.n, w, p);
        next = dst;
      }
      walk(f, d + 1, next);
    }
  }

  void setUp(const std::vector<double> &base, const std::vector<int> &cand, int mainCount,
             const std::vector<double> &points, int workers) {
    const int n = int(cand.size());
    pts.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
      pts[i] = T(points[i]);
    gainHi.assign(size_t(k) * teams, T(0));
    gainLo.assign(size_t(k) * teams, T(0));
    const size_t kk = size_t(teams) * teams;
    for (int j = 0; j < k; ++j)
      for (int w = 0; w < teams; ++w)
        for (int l = 0; l < teams; ++l) {
          const T p = pts[j * kk + w * teams + l];
          gainHi[j * teams + w] = std::max(gainHi[j * teams + w], p);
          gainLo[j * teams + w] = std::min(gainLo[j * teams + w], p);
        }
    // Narrow every four games, so that the last games and the placing see few entries.
    for (int d = k - 7; d >= 1; d -= 4)
      filterAt |= 1u << d;
    for (T g : gainLo)
      losing = losing || g < T(0);
    allocate(n, true);
    Frame &root = frames[0];
    root.n = n;
    root.nm = mainCount;
    inSlices(workers, n, [&](int first, int last) {
      for (int i = first; i < last; ++i) {
        root.orig[i] = i;
        root.levels[i] = T(base[cand[i]]);
        for (int j = 0; j < k; ++j)
          root.pick[size_t(j) * n + i] = eng.compactPick(cand[i], j);
      }
    });
  }

  // A walk of some subtrees on another thread: the tables and the root's picks are read from the
  // walk that was set up, every array the walk writes is its own.
  void shareFrom(const Run &set) {
    k = set.k;
    places = set.places;
    teams = set.teams;
    exact = set.exact;
    pts = set.pts;
    gainHi = set.gainHi;
    gainLo = set.gainLo;
    filterAt = set.filterAt;
    losing = set.losing;
    const Frame &from = set.frames[0];
    allocate(from.n, false);
    Frame &root = frames[0];
    root.n = from.n;
    root.nm = from.nm;
    root.picks = from.picks;
    std::copy_n(from.orig.begin(), from.n, root.orig.begin());
    std::copy_n(from.levels.begin(), from.n, root.levels.begin());
  }

  // The work arrays of a walk over n entries, sized once.
  void allocate(int n, bool rootPicks) {
    frames.resize(std::max(k, 1));
    for (int d = 0; d < std::max(k, 1); ++d) {
      if (d != 0 && !((filterAt >> d) & 1))
        continue;
      const int rows = std::max(k - d, 1);
      frames[d].orig.resize(n);
      if (d != 0 || rootPicks)
        frames[d].pick.resize(size_t(k - d) * n);
      frames[d].picks = frames[d].pick.data();
      frames[d].levels.resize(size_t(rows) * n);
    }
    fin.assign(size_t(n) * places, 0);
    noPicks.assign(n, -1);
    top.resize(places);
    for (auto &pool : leaders)
      for (auto &list : pool)
        list.resize(places);
    for (auto *sets : {&inMain, &inQuikPik})
      for (Collected &set : *sets)
        set.items.resize(size_t(n) + 1);
  }
};

// The first open games fixed per task so that each thread gets several: narrowing leaves some
// subtrees far fewer entries than others, and a thread that drew cheap ones takes more.
int OutcomeWalk::fixedGames(int k, int workers) {
  constexpr unsigned kTasksPerThread = 8;
  return std::min(k - 1, int(std::bit_width(unsigned(workers) * kTasksPerThread - 1)));
}

template <typename Walker>
std::vector<std::unique_ptr<Walker>>
OutcomeWalk::onThreads(int workers, int fixed, const std::function<std::unique_ptr<Walker>()> &make,
                       const OutcomeEngine::OutcomeHook &hook, bool &stopped) {
  const unsigned tasks = 1u << fixed;
  std::atomic<unsigned> next{0};
  std::atomic<bool> cancel{false};
  std::atomic<qint64> progress{0};
  std::mutex mutex;
  std::condition_variable finished;
  int running = workers;
  std::vector<std::unique_ptr<Walker>> walkers(workers);
  std::vector<std::exception_ptr> errors(workers);
  auto work = [&](int w) {
    try {
      std::unique_ptr<Walker> r = make();
      r->fixed = fixed;
      r->cancel = &cancel;
      r->progress = &progress;
      for (unsigned t = 0; !r->stopped && (t = next.fetch_add(1, std::memory_order_relaxed)) < tasks;) {
        r->task = t;
        r->walkTask();
      }
      r->tellProgress();
      walkers[w] = std::move(r);
    } catch (...) {
      errors[w] = std::current_exception();
      cancel = true;
    }
    const std::lock_guard lock(mutex);
    --running;
    finished.notify_all();
  };
  {
    std::vector<std::jthread> threads;
    threads.reserve(workers);
    try {
      for (int w = 0; w < workers; ++w) {
        WorkerThreads::starting();
        threads.emplace_back(work, w);
      }
    } catch (...) {
      cancel = true; // the threads that did start stop at once and are joined on the way out
      throw;
    }
    // The hook may run the event loop: it is called with the lock released, once as the
    // threads start and then every few milliseconds until they are done.
    for (;;) {
      if (hook && !cancel.load() && !hook(progress.load(std::memory_order_relaxed)))
        cancel = true;
      std::unique_lock lock(mutex);
      if (finished.wait_for(lock, std::chrono::milliseconds(10), [&] { return running == 0; }))
        break;
    }
  }
  for (const std::exception_ptr &error : errors)
    if (error)
      std::rethrow_exception(error);
  stopped = cancel.load();
  qint64 done = 0;
  for (const auto &r : walkers)
    done += r->done;
  // The hook sees the last outcome too, as it does when the walk runs on this thread.
  if (!stopped && hook && !hook(done))
    stopped = true;
  return walkers;
}

template <typename T>
void OutcomeWalk::inParallel(Run<T> &set, int workers, const OutcomeEngine::OutcomeHook &hook) {
  const std::function<std::unique_ptr<Run<T>>()> make = [&set] {
    auto r = std::make_unique<Run<T>>(set.eng);
    r->shareFrom(set);
    return r;
  };
  const auto runs = onThreads(workers, fixedGames(set.k, workers), make, hook, set.stopped);
  set.done = 0;
  for (const auto &r : runs) {
    set.done += r->done;
    for (size_t i = 0; i < set.fin.size(); ++i)
      set.fin[i] += r->fin[i];
  }
}

int OutcomeEngine::workersFor(int walked) const {
  const int k = openGames();
  // The observer checks the order of the outcomes, which only one thread keeps.
  if (observer_ || k < 2)
    return 1;
  int workers = threads_;
  if (workers <= 0) {
    // Starting threads costs more than a walk of about a million entry outcomes.
    if ((qint64(walked) << k) < (qint64(1) << 20))
      return 1;
    workers = int(std::max(1u, std::thread::hardware_concurrency()));
  }
  return std::min(workers, 1 << (k - 1));
}

struct OutcomeWalk::Rescoring {
  // Prepared once and only read: compact picks [j * n + i], whether each entry picked the winner of
  // each changing decided game [p * n + i], and the entries of each pool.
  struct Shared {
    explicit Shared(const OutcomeEngine &e) : eng(e) {}
    const OutcomeEngine &eng;
    int n = 0, k = 0, places = 0;
    std::vector<int> pick;
    std::vector<char> hit;
    std::array<std::vector<int>, 2> members;
    std::vector<double> base;
  };
  const Shared &sh;
  std::vector<double> level, score, best;
  std::vector<int> finish;
  std::array<int, 16> chosen{};
  std::vector<std::pair<double, int>> pool;
  qint64 done = 0;
  bool stopped = false;
  const OutcomeEngine::OutcomeHook *hook = nullptr;
  int fixed = 0; // as in Run: the sides of the games above `fixed` come from the bits of `task`
  unsigned task = 0;
  std::atomic<bool> *cancel = nullptr;
  std::atomic<qint64> *progress = nullptr;
  qint64 told = 0;

  explicit Rescoring(const Shared &shared)
      : sh(shared), level(size_t(shared.k + 1) * shared.n), score(shared.n), best(shared.n, 0.0),
        finish(size_t(shared.n) * shared.places, 0) {
    std::copy(sh.base.begin(), sh.base.end(), level.begin());
  }

  void tellProgress() {
    progress->fetch_add(done - told, std::memory_order_relaxed);
    told = done;
  }
  void walkTask() { walk(0); }

  int sideWinner(int j, int s) const {
    const OutcomeEngine::OpenGame &og = sh.eng.open_[j];
    return og.feeder[s] >= 0 ? chosen[og.feeder[s]] : og.team[s];
  }

  void placePool(const std::vector<int> &group) {
    const int places = sh.places;
    pool.clear();
    for (int i : group)
      pool.emplace_back(score[i], i);
    const auto byScore = [](const auto &x, const auto &y) { return x.first > y.first; };
    auto end = pool.end();
    if (int(pool.size()) > places) {
      std::nth_element(pool.begin(), pool.begin() + (places - 1), pool.end(), byScore);
      const double thr = pool[places - 1].first;
      end = std::partition(pool.begin(), pool.end(), [thr](const auto &x) { return x.first >= thr; });
    }
    std::sort(pool.begin(), end, byScore);
    int rank = 0;
    for (auto it = pool.begin(); it != end; ++it) {
      if (it == pool.begin() || it->first != (it - 1)->first)
        rank = int(it - pool.begin()) + 1;
      ++finish[size_t(it->second) * places + rank - 1];
    }
  }

  void outcome() {
    const OutcomeEngine &eng = sh.eng;
    const int n = sh.n, k = sh.k;
    std::copy(level.begin() + size_t(k) * n, level.end(), score.begin());
    for (size_t p = 0; p < eng.decided_.size(); ++p) {
      const OutcomeEngine::DecidedGame &dg = eng.decided_[p];
      const int a = dg.feeder[0] >= 0 ? chosen[dg.feeder[0]] : 0;
      const int b = dg.feeder[1] >= 0 ? chosen[dg.feeder[1]] : 0;
      const double delta = dg.delta[size_t(a) * eng.teams_ + b];
      for (int i = 0; i < n; ++i)
        if (sh.hit[p * n + i])
          score[i] += delta;
    }
    for (int i = 0; i < n; ++i)
      best[i] = std::max(best[i], score[i]);
    if (eng.observer_) {
      std::array<int, 64> winners{};
      for (int g = 1; g <= OutcomeInput::kGames; ++g)
        winners[g] = eng.input_.result[g];
      for (int j = 0; j < k; ++j)
        winners[eng.open_[j].game] = eng.teamOf_[chosen[j]];
      eng.observer_(winners);
    }
    if (sh.places > 0) {
      placePool(sh.members[0]);
      placePool(sh.members[1]);
    }
    ++done;
    stopped = hook && *hook && !(*hook)(done);
    if (progress) {
      if ((done & 63) == 0)
        tellProgress();
      stopped = stopped || cancel->load(std::memory_order_relaxed);
    }
  }

  void walk(int d) {
    const int n = sh.n;
    if (d == sh.k) {
      outcome();
      return;
    }
    const size_t kk = size_t(sh.eng.teams_) * sh.eng.teams_;
    const double *cur = level.data() + size_t(d) * n;
    double *next = level.data() + size_t(d + 1) * n;
    const int *pk = sh.pick.data() + size_t(d) * n;
    const int only = d < fixed ? int(task >> (fixed - 1 - d)) & 1 : -1;
    for (int s = std::max(only, 0); s < (only < 0 ? 2 : only + 1) && !stopped; ++s) {
      const int w = sideWinner(d, s), l = sideWinner(d, 1 - s);
      chosen[d] = w;
      const double p = sh.eng.pts_[size_t(d) * kk + size_t(w) * sh.eng.teams_ + l];
      for (int i = 0; i < n; ++i)
        next[i] = cur[i] + (pk[i] == w ? p : 0.0);
      walk(d + 1);
    }
  }
};

void OutcomeEngine::runWithDecidedGames(OutcomeCounts &out, const std::vector<double> &base,
                                        const OutcomeHook &hook) {
  OutcomeWalk::Rescoring::Shared sh(*this);
  const int n = sh.n = int(input_.entries.size()), k = sh.k = openGames();
  sh.places = out.places;
  sh.base = base;
  sh.pick.resize(size_t(k) * n);
  for (int j = 0; j < k; ++j)
    for (int i = 0; i < n; ++i)
      sh.pick[size_t(j) * n + i] = compactPick(i, j);
  sh.hit.assign(decided_.size() * n, 0);
  for (size_t d = 0; d < decided_.size(); ++d)
    for (int i = 0; i < n; ++i)
      sh.hit[d * n + i] = !input_.entries[i].bogus && input_.pick(i, decided_[d].game) == decided_[d].winner;
  for (int i = 0; i < n; ++i)
    sh.members[input_.entries[i].quikPik].push_back(i);

  const int workers = workersFor(n);
  std::vector<std::unique_ptr<OutcomeWalk::Rescoring>> walks;
  bool stopped = false;
  if (workers > 1) {
    const std::function<std::unique_ptr<OutcomeWalk::Rescoring>()> make = [&sh] {
      return std::make_unique<OutcomeWalk::Rescoring>(sh);
    };
    walks = OutcomeWalk::onThreads(workers, OutcomeWalk::fixedGames(k, workers), make, hook, stopped);
  } else {
    walks.push_back(std::make_unique<OutcomeWalk::Rescoring>(sh));
    walks[0]->hook = &hook;
    walks[0]->walk(0);
    stopped = walks[0]->stopped;
  }
  std::vector<double> best(n, 0.0);
  out.outcomes = 0;
  for (const auto &w : walks) {
    out.outcomes += w->done;
    for (int i = 0; i < n; ++i)
      best[i] = std::max(best[i], w->best[i]);
    for (size_t i = 0; i < out.finish.size(); ++i)
      out.finish[i] += w->finish[i];
  }
  out.bestPossScore = best;
  out.completed = !stopped;
  walked_ = n;
}

void OutcomeEngine::setWideVectors(bool allowed) {
#if defined(KESTROVA_WIDE_VECTORS)
  wideVectorsAllowed = allowed;
#else
  (void)allowed;
#endif
}

OutcomeCounts OutcomeEngine::run(const OutcomeHook &hook) {
  OutcomeCounts out;
  const int total = int(input_.entries.size());
  out.places = std::max(0, input_.payoutPlaces);
  out.finish.assign(size_t(total) * out.places, 0);
  out.bestPossScore.assign(total, 0.0);
  if (!feasible())
    return out;
  const int k = openGames();
  if (!decided_.empty()) {
    std::vector<double> base(total);
    for (int e = 0; e < total; ++e)
      base[e] = input_.entries[e].bogus ? 0.0 : input_.entries[e].score;
    runWithDecidedGames(out, base, hook);
    return out;
  }

  // Real scores and reachable range of every entry.
  std::vector<double> base(total), top(total), bottom(total);
  inSlices(workersFor(total), total, [&](int first, int last) {
    for (int e = first; e < last; ++e) {
      const OutcomeEntry &en = input_.entries[e];
      base[e] = en.bogus ? 0.0 : en.score;
      double maxSum = 0, minSum = 0;
      if (!en.bogus)
        scoreBounds(e, maxSum, minSum);
      top[e] = base[e] + maxSum;
      bottom[e] = base[e] + minSum;
      if (k > 0)
        out.bestPossScore[e] = std::max(0.0, top[e]);
    }
  });

  // Leave out entries that finish out of the money in every outcome: at least `places`
  // others of their pool are sure to score more.
  std::vector<int> cand;
  int mainCount = 0;
  for (int qp = 0; qp < 2; ++qp) {
    std::vector<int> pool;
    for (int e = 0; e < total; ++e)
      if (input_.entries[e].quikPik == bool(qp))
        pool.push_back(e);
    double floor = -kInf;
    if (out.places > 0 && int(pool.size()) > out.places) {
      std::vector<double> lows;
      for (int e : pool)
        lows.push_back(bottom[e]);
      std::nth_element(lows.begin(), lows.begin() + (out.places - 1), lows.end(), std::greater<double>());
      floor = lows[out.places - 1];
      floor -= 1e-9 * (std::fabs(floor) + 1); // sums in another order may differ in the last bit
    }
    if (out.places > 0)
      for (int e : pool)
        if (top[e] + 1e-9 * (std::fabs(top[e]) + 1) >= floor)
          cand.push_back(e);
    if (qp == 0)
      mainCount = int(cand.size());
  }
  walked_ = int(cand.size());

  bool whole = true;
  for (int e : cand)
    whole = whole && fitsInt(base[e]);
  for (double v : pts_)
    whole = whole && fitsInt(v);

  auto go = [&](auto zero) {
    using T = decltype(zero);
    OutcomeWalk::Run<T> r(*this);
    r.k = k;
    r.places = out.places;
    r.teams = teams_;
    r.exact = whole;
    r.hook = &hook;
    const int workers = workersFor(int(cand.size()));
    r.setUp(base, cand, mainCount, pts_, workers);
    if (workers > 1)
      OutcomeWalk::inParallel(r, workers, hook);
    else
      r.walk(r.frames[0], 0, r.frames[0].levels.data());
    for (size_t i = 0; i < cand.size(); ++i)
      for (int p = 0; p < r.places; ++p)
        out.finish[size_t(cand[i]) * r.places + p] = r.fin[i * r.places + p];
    out.outcomes = r.done;
    out.completed = !r.stopped;
  };
  if (whole)
    go(int(0));
  else
    go(double(0));
  return out;
}
