/*
 * Builds a random but repeatable bracket pool and turns it into a stored document. The generator
 * draws from one seeded random sequence, so the order and number of draws decide the outcome:
 * teams come first, then the results played with their seeds, then the entries. Contenders works
 * out who can meet in a game from the picks already made, and playGame chooses between the two;
 * filling a bracket therefore has to run from feeder games to later ones. Storing draws nothing:
 * the finished pool is copied into a key/value store, whose text can be enciphered to a file.
 */
#include "sample/PoolGenerator.h"

#include "model/FileClass.h"
#include "model/PoolSettings.h"
#include "model/ScoringSystemClass.h"
#include "store/ZrCrypt.h"

#include <algorithm>

namespace {

// Seeds of the first-round slots of a region, top to bottom.
constexpr int kSeedOrder[16] = {1, 16, 8, 9, 5, 12, 4, 13, 6, 11, 3, 14, 7, 10, 2, 15};

// The position in this table is the team ID less one. The first 64 names fill the first-round
// slots in order, 16 to a region, and the last four are the extra First Four teams 65 to 68.
const char *const kSchools[] = {"Duke",
                                "Kansas",
                                "Gonzaga",
                                "Houston",
                                "Purdue",
                                "Arizona",
                                "Baylor",
                                "UCLA",
                                "Kentucky",
                                "Tennessee",
                                "Alabama",
                                "Texas",
                                "Marquette",
                                "UConn",
                                "Creighton",
                                "Xavier",
                                "Indiana",
                                "Virginia",
                                "Miami",
                                "Saint Mary's",
                                "San Diego St.",
                                "Iowa St.",
                                "TCU",
                                "Kansas St.",
                                "Michigan St.",
                                "Northwestern",
                                "Maryland",
                                "Memphis",
                                "Auburn",
                                "Iowa",
                                "West Virginia",
                                "Arkansas",
                                "Illinois",
                                "Boise St.",
                                "Providence",
                                "Utah St.",
                                "Penn St.",
                                "Missouri",
                                "USC",
                                "Florida Atlantic",
                                "Texas A&M",
                                "Kent St.",
                                "Oral Roberts",
                                "Drake",
                                "VCU",
                                "Charleston",
                                "Furman",
                                "Iona",
                                "Louisiana",
                                "Kennesaw St.",
                                "Grand Canyon",
                                "UC Santa Barbara",
                                "Montana St.",
                                "Vermont",
                                "Colgate",
                                "Princeton",
                                "Northern Kentucky",
                                "Howard",
                                "Texas Southern",
                                "Fairleigh Dickinson",
                                "Southeast Missouri St.",
                                "Texas A&M-CC",
                                "Nevada",
                                "Arizona St.",
                                "Pittsburgh",
                                "Mississippi St.",
                                "Saint Peter's",
                                "Wagner"};
// Teams() reads kSchools[id - 1] for IDs up to kTeams, so a missing name would be read past the
// end of the table.
static_assert(std::size(kSchools) == PoolGenerator::kTeams);

// The table's length is the range of the draw in personName(), so adding or removing a name
// changes the pool that a given seed yields. With 21 first and 18 last names there are 378
// combinations, fewer than the default 500 entries, so full names repeat.
const char *const kFirstNames[] = {"Ann",    "José",   "Zoë",   "Łukasz", "Björn", "Siobhán", "François",
                                   "Chloé",  "Mikaël", "Ngozi", "Yuki",   "Ayşe",  "Dmitrij", "Renée",
                                   "Jürgen", "María",  "Søren", "Ciarán", "Tomás", "Élodie",  "Kai"};
const char *const kLastNames[] = {"Müller",  "Núñez",    "O'Brien",  "Zając",    "Øvergaard", "Smith",
                                  "Dubois",  "Kowalski", "Nakamura", "Öztürk",   "Ivanov",    "García",
                                  "Lefèvre", "Brennan",  "Johnson",  "Schröder", "Ferreira",  "Čapek"};
// Literals are UTF-8 and have to be decoded with fromUtf8. Quotes, markup, a percent sign, a tab
// and a line break are kept as plain characters of the text.
const char *const kInfos[] = {"Bürostraße 5, München",
                              "São Paulo",
                              "Müller & Söhne GmbH",
                              "☎ 555-0100",
                              "Office pool — 3rd floor",
                              "北京",
                              "Ελλάδα",
                              "Zürich",
                              "referred by \"Big Al\"",
                              "<b>not bold</b>",
                              "50% paid",
                              "Tab\there",
                              "Line one\nline two",
                              ""};

// Decomposition splits an accented letter into its base letter and a combining mark, and the
// filter then drops the mark: "José Núñez #12" becomes "josenunez". Letters without a
// decomposition vanish whole, so "Łukasz" becomes "ukasz". The fallback word keeps the result from
// being empty.
QString asciiLetters(const QString &text) {
  QString out;
  for (const QChar c : text.normalized(QString::NormalizationForm_D))
    if (c.unicode() < 128 && c.isLetter())
      out += c.toLower();
  return out.isEmpty() ? QStringLiteral("player") : out;
}

} // namespace

int PoolGenerator::RoundOfGame(int game) {
  return ScoringSystemClass::scoringRound(game);
}

// Picks are indexed by game number. A list too short to reach a game counts as having no pick
// there, and the sign is dropped because a negative pick still names its team.
std::pair<int, int> PoolGenerator::Contenders(const QList<int> &picks, int game, const QList<int> &targets) {
  auto pickOf = [&](int g) { return g < picks.size() ? std::abs(picks[g]) : 0; };
  // A First Four game pairs the team already in the target slot with an extra team: with the
  // default targets, game 64 is team 6 against 65 and game 67 is team 50 against 68.
  if (game >= 64) {
    const int k = game - 64;
    return {targets.value(k), 65 + k};
  }
  // The team that stands in a slot: first-round slots hold their own team unless a First Four
  // winner enters there; winner slots hold the pick of their game.
  auto slotTeam = [&](int slot) {
    // Slot 64 + g belongs to the winner of game g. Game 33 has slots 65 and 66, so it takes the
    // picks of games 1 and 2; game 63 takes those of 61 and 62.
    if (slot > 64)
      return pickOf(slot - 64);
    // With the default targets, slot 6 is found at index 0 and takes the pick of game 64. While
    // that game has no pick the slot is 0, not team 6.
    const qsizetype k = targets.indexOf(slot);
    return k >= 0 ? pickOf(64 + static_cast<int>(k)) : slot;
  };
  return {slotTeam(2 * game - 1), slotTeam(2 * game)};
}

// Empty games are skipped, so an unfinished bracket can pass. A pick whose feeder games are both
// empty fails, since its contenders are both 0.
bool PoolGenerator::IsValidBracket(const QList<int> &picks, const QList<int> &targets) {
  for (int g = 1; g < picks.size() && g <= kGames; ++g) {
    const int p = std::abs(picks[g]);
    if (p == 0)
      continue;
    const auto [a, b] = Contenders(picks, g, targets);
    if (p != a && p != b)
      return false;
  }
  return true;
}

QString PoolGenerator::pick(const QStringList &list) {
  return list.at(rng_.bounded(list.size()));
}

// With one side missing the other advances without a draw, and with both missing the result is 0.
// Otherwise one number is drawn.
int PoolGenerator::playGame(int a, int b, const TeamArray &teams) {
  if (a == 0 || b == 0)
    return a == 0 ? b : a;
  // The lower seed wins more often: weight each side by the other's seed.
  const int sa = std::max(1, teams.value(a) ? teams[a]->seed : 8);
  const int sb = std::max(1, teams.value(b) ? teams[b]->seed : 8);
  // Side a wins with probability sb / (sa + sb). For seed 1 against seed 16 the draw is 0 to 16
  // and a wins below 16, so 16 times in 17; equal seeds are even. The floor of 1 on each seed
  // keeps the range positive, and a team not in the array counts as seed 8.
  return static_cast<int>(rng_.bounded(sa + sb)) < sb ? a : b;
}

TeamArray PoolGenerator::Teams() {
  TeamArray teams;
  teams.reserve(kTeams + 1);
  // The placeholder at 0 lets a team ID serve directly as the index, with 0 left free to mean no
  // team.
  teams << std::make_shared<TeamClass>();
  for (int id = 1; id <= kTeams; ++id) {
    auto team = std::make_shared<TeamClass>();
    team->ID = id;
    team->name = QString::fromUtf8(kSchools[id - 1]);
    team->abbr = asciiLetters(team->name).left(4).toUpper();
    // The seed order repeats for each region, so teams 1, 17, 33 and 49 are all seed 1. Teams 65
    // to 68 get 0 here and their real seed after the loop.
    team->seed = id <= 64 ? kSeedOrder[(id - 1) % 16] : 0;
    const int wins = 14 + static_cast<int>(rng_.bounded(17));
    team->record = QStringLiteral("%1-%2").arg(wins).arg(4 + static_cast<int>(rng_.bounded(12)));
    teams << team;
  }
  // An extra First Four team carries the seed of the slot it plays into.
  const QList<int> targets = DefaultFirstFourTargets();
  // Slots 6 and 22 hold seed 12, and slots 34 and 50 hold seed 16, so teams 65 and 66 become seed
  // 12 and teams 67 and 68 seed 16. This has to follow the loop, which creates both teams
  // involved.
  for (int k = 0; k < 4; ++k)
    teams[65 + k]->seed = teams[targets[k]]->seed;
  return teams;
}

QStringList PoolGenerator::RegionNames() {
  return {QStringLiteral("East"), QStringLiteral("West"), QStringLiteral("South"), QStringLiteral("Midwest"),
          QStringLiteral("FINAL FOUR")};
}

// Changes the passed teams as well as building the entry. A different throughRound also uses a
// different number of draws, so entries generated afterwards differ even under the same seed.
EntryRef PoolGenerator::Results(TeamArray &teams, const QList<int> &targets, int throughRound) {
  auto results = std::make_shared<EntryClass>(kGames);
  results->name = QStringLiteral("The Results");
  // Games are decided in bracket order: the First Four, then the rounds in turn.
  QList<int> order;
  // Games 64 to 67 feed the first round despite their higher numbers. Played in plain number
  // order, game 3 would find slot 6 empty and hand team 5 the win without a draw.
  for (int g = 64; g <= 67; ++g)
    order << g;
  for (int g = 1; g <= 63; ++g)
    order << g;
  for (const int g : order) {
    if (RoundOfGame(g) > throughRound)
      continue;
    const auto [a, b] = Contenders(results->picksArray, g, targets);
    const int winner = playGame(a, b, teams);
    results->picksArray[g] = winner;
    const int loser = winner == a ? b : a;
    // The bounds check keeps the placeholder at 0, and IDs outside the array, from being marked.
    if (loser > 0 && loser < teams.size())
      teams[loser]->eliminated = true;
  }
  // The tiebreaker, 120 to 169, exists only once the final has been played.
  if (throughRound >= 6)
    results->tie = QString::number(120 + rng_.bounded(50));
  return results;
}

QString PoolGenerator::personName() {
  // Two draws in one expression come in whichever order the compiler picks, and GCC and clang
  // pick differently: the seed would give another pool to each.
  const int first = static_cast<int>(rng_.bounded(static_cast<int>(std::size(kFirstNames))));
  const int last = static_cast<int>(rng_.bounded(static_cast<int>(std::size(kLastNames))));
  return QString::fromUtf8(kFirstNames[first]) + u' ' + QString::fromUtf8(kLastNames[last]);
}

// The statements draw in a fixed order; moving one, or adding a draw, changes this entry and those
// generated after it. Only seeds are read from the teams, so teams already eliminated in the
// results can still be picked.
EntryRef PoolGenerator::RandomEntry(int id, const TeamArray &teams, const QList<int> &targets,
                                    const PoolSpec &spec) {
  auto entry = std::make_shared<EntryClass>(kGames);
  entry->ID = id;
  entry->name = personName();
  if (rng_.bounded(4) == 0)
    entry->name += QStringLiteral(" #%1").arg(id);
  // Names repeat, but the ID after the dot keeps the address distinct for each entry.
  entry->email = QStringLiteral("%1.%2@example.org").arg(asciiLetters(entry->name)).arg(id);
  for (QString &info : entry->info)
    info = QString::fromUtf8(kInfos[rng_.bounded(static_cast<int>(std::size(kInfos)))]);
  entry->tie = QString::number(110 + rng_.bounded(70));
  // generateDouble() gives a value from 0 up to but not including 1, so a share of 0 never sets
  // the flag and a share of 1 always does.
  entry->paid = rng_.generateDouble() < spec.paidShare;
  entry->quikPik = rng_.generateDouble() < spec.quikPikShare;
  entry->bogus = rng_.generateDouble() < spec.bogusShare;
  // A bogus entry is often left unfinished.
  const int lastGame = entry->bogus && rng_.bounded(2) == 0 ? 32 + static_cast<int>(rng_.bounded(31)) : 63;
  for (int g = 64; g <= 67; ++g) {
    const auto [a, b] = Contenders(entry->picksArray, g, targets);
    entry->picksArray[g] = playGame(a, b, teams);
  }
  // An unfinished entry stops at a game from 32 to 62, so the first round is complete and at least
  // game 63 is empty. Ascending order works because games from 33 on are fed by lower-numbered
  // ones.
  for (int g = 1; g <= lastGame; ++g) {
    const auto [a, b] = Contenders(entry->picksArray, g, targets);
    entry->picksArray[g] = playGame(a, b, teams);
  }
  // Negating keeps the team, so -12 is still a pick of team 12 and the bracket stays valid. Empty
  // games use no draw.
  for (int g = 1; g <= kGames; ++g)
    if (entry->picksArray[g] != 0 && rng_.generateDouble() < spec.dontCountShare)
      entry->picksArray[g] = -entry->picksArray[g];
  // Some entries have been through a couple of movement baselines.
  const int baselines = static_cast<int>(rng_.bounded(3));
  // Each of the zero to two baselines is a number from 1 to the entry count. The floor of 1 keeps
  // the range from being empty when the spec has no entries.
  for (int i = 0; i < baselines; ++i)
    entry->base << QString::number(1 + rng_.bounded(std::max(1, spec.entries)));
  return entry;
}

// Values follow from the index alone, with no random draw, so reports are the same for every seed.
ReportArray PoolGenerator::Reports(int count) {
  static const char *const kNames[] = {"Standings", "Summary", "Compare", "What If", "Results", "Custom"};
  ReportArray reports;
  for (int i = 0; i < count; ++i) {
    auto report = std::make_shared<ReportClass>();
    report->index = i;
    // The six names repeat with the index added from 6 on: report 5 is "Custom", 6 is "Standings
    // 6" and 7 is "Summary 7".
    report->name = QString::fromLatin1(kNames[i % 6]) + (i >= 6 ? QStringLiteral(" %1").arg(i) : QString());
    report->webName = QStringLiteral("report%1.html").arg(i);
    report->show = i % 3 != 2;
    report->sortcolumn = i % 4;
    report->sortdirection = i % 2 == 0 ? 1 : -1;
    report->sourceIndex = i % 6;
    report->lbOrder = i;
    report->subreport = (i % 4) - 3;
    report->subreportCount = -1;
    report->copiedSourceIndex = -1;
    report->header =
        QStringLiteral("<StyledQuestion><SectionText font=\"Arial\" size=\"14\">"
                       "<![CDATA[Pool Standings\r\nupdated daily]]></SectionText></StyledQuestion>");
    for (int c = 0; c < 6; ++c) {
      auto field = std::make_shared<FieldClass>();
      field->show = c != 5;
      field->align = c % 3 + 1;
      field->index = c;
      field->order = c;
      // The program makes a table at each of its reports' places from data of its own, and the
      // compare table's rows hold two columns before those of the compared brackets: a column
      // reads one of the first two, which every table holds, so that a report fits whatever
      // table its place is given.
      field->sourceCol = c % 2;
      field->name = QStringLiteral("Column %1").arg(c);
      field->webName = QStringLiteral("col%1").arg(c);
      field->width = c == 0 ? QStringLiteral("40") : QStringLiteral("*");
      field->columnType = c % 3;
      report->fields << field;
    }
    reports << report;
  }
  return reports;
}

// The sequence continues between calls, so a second call on the same generator gives a different
// pool; repeating one takes a new generator with the same seed.
GeneratedPool PoolGenerator::Generate(const PoolSpec &spec) {
  GeneratedPool pool;
  pool.firstFourTargets = DefaultFirstFourTargets();
  pool.teams = Teams();
  pool.regionNames = RegionNames();
  // The results have to come first, so that entry i sits at index i. They also need the seeds that
  // Teams() has set.
  pool.entries << Results(pool.teams, pool.firstFourTargets, spec.resultsThroughRound);
  pool.entries.reserve(spec.entries + 1);
  for (int i = 1; i <= spec.entries; ++i)
    pool.entries << RandomEntry(i, pool.teams, pool.firstFourTargets, spec);
  pool.nextId = spec.entries;
  pool.reports = Reports(spec.reports);
  return pool;
}

void PoolGenerator::Store(const GeneratedPool &pool, FileClass &fc) {
  PoolSettings::kApplicationName.set(fc, QStringLiteral("Kestrova 2015"));
  PoolSettings::kPoolName.set(fc, QString::fromUtf8("Büro-Tippspiel 2015"));
  PoolSettings::kTiebreaker.set(fc, 2);
  PoolSettings::kNextID.set(fc, pool.nextId);
  QStringList targets;
  for (const int t : pool.firstFourTargets)
    targets << QString::number(t);
  // The default targets are stored as the text "6,22,34,50", in game order from 64, which is what
  // ties a slot to its First Four game.
  PoolSettings::kFirstFourNextTeamIndexes.set(fc, targets.join(u','));
  // Five percentages adding up to 100, matching the five payout places set next.
  fc.SetArrayDouble(PoolSettings::kPayoutPercentages, {50, 20, 15, 10, 5});
  PoolSettings::kPayoutPlaces.set(fc, 5);
  PoolSettings::kBackgroundAppearanceColor.set(fc, QColor(233, 233, 233));
  PoolSettings::kPrintHeaderMargin.set(fc, 0.5);
  fc.SetWindow(PoolSettings::kBracketWindow, QRect(120, 80, 900, 640));
  fc.Set_KV_Array_Team(PoolSettings::kPoolTeams, pool.teams);
  fc.SetArrayString(PoolSettings::kRegionNames, pool.regionNames);
  fc.Set_KV_Array_Entry(PoolSettings::kPoolEntries, pool.entries);
  fc.Set_Report_Array(PoolSettings::kReports, pool.reports);
}

// A fresh store is filled on each call, so nothing from an earlier pool can end up in the text.
QString PoolGenerator::DocumentText(const GeneratedPool &pool) {
  FileClass fc;
  Store(pool, fc);
  return fc.WriteDataString();
}

// The whole text is built in memory before the file is written, and the result of EncryptFile is
// passed on, so the caller has to check it.
bool PoolGenerator::WriteDocumentFile(const GeneratedPool &pool, const QString &path) {
  return ZrCrypt::EncryptFile(DocumentText(pool), path);
}
