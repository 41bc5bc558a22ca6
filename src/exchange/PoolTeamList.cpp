/*
 * Turns the text of a team list into the pool's region names, teams and web settings in two
 * stages. The lines are first read strictly in order into a ParsedList, and only a complete one is
 * stored, so a list that breaks off early leaves the pool untouched. The device overload only
 * bounds the size before it hands the text on. The results entry is cleared and the pool rescored
 * in afterTeamsImported, which the caller runs after a true return.
 */
#include "exchange/PoolTeamList.h"

#include "base/Feedback.h"
#include "base/NumberText.h"
#include "document/PoolDocument.h"
#include "model/BracketModel.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"

#include <QStringList>

namespace PoolTeamList {

namespace {

constexpr int kTeams = BracketModel::kNumberOfTeams;
// A team list is 78 short lines, a few kilobytes: a file many times longer is of another kind.
constexpr qint64 kLongestList = 256 * 1024;

void refuse() {
  Feedback::instance().notify(QStringLiteral("Sorry, This is not a valid pool teams file"));
}

struct ParsedList {
  QStringList regions;
  QString firstFour;
  TeamArray teams; // 1..68
  QString year;
  QString sharedForm;
  QString resultsName;
};

class Lines {
public:
  explicit Lines(QStringList lines) : lines_(std::move(lines)) {}
  // The next line; nothing once the text has run out.
  std::optional<QString> take() {
    if (next_ >= lines_.size())
      return std::nullopt;
    return lines_[next_++];
  }
  std::optional<QString> takeWithoutTabs() {
    auto line = take();
    if (line)
      line->remove(QLatin1Char('\t'));
    return line;
  }

private:
  QStringList lines_;
  qsizetype next_ = 0;
};

// Splits a line at its tabs into name, record, seed, ID and abbreviation. A field the line lacks
// is read as an empty string, so a short line is not refused here.
std::shared_ptr<TeamClass> readTeam(const QString &line) {
  const QStringList f = line.split(QLatin1Char('\t'));
  auto team = std::make_shared<TeamClass>();
  team->name = f.value(0);
  team->record = f.value(1);
  team->seed = TeamClass::boundedSeed(NumberText::ParseInt(f.value(2)));
  team->ID = NumberText::ParseInt(f.value(3));
  team->abbr = f.value(4);
  return team;
}

std::optional<ParsedList> parse(const QString &normalised) {
  QString body = normalised;
  // Blank lines at the end are dropped and cannot stand in for required ones: a list whose last
  // line is blank runs out of lines and is refused.
  while (body.endsWith(QLatin1Char('\n')))
    body.chop(1);
  Lines lines(body.split(QLatin1Char('\n')));
  ParsedList list;
  for (int i = 0; i < 4; ++i) {
    auto region = lines.takeWithoutTabs();
    if (!region)
      return std::nullopt;
    list.regions.append(*region);
  }
  auto firstFour = lines.takeWithoutTabs();
  if (!firstFour || !lines.take())
    return std::nullopt;
  // A comma in the First Four line marks a list of 68 teams. Without one, 65 team lines are read
  // and places 66 to 68 get blank teams, so the array holds 68 either way.
  const bool sixtyEight = firstFour->contains(QLatin1Char(','));
  list.firstFour = sixtyEight ? *firstFour : QStringLiteral(",,,,");
  const int count = sixtyEight ? kTeams : 65;
  for (int n = 1; n <= kTeams; ++n) {
    if (n > count) {
      list.teams.append(std::make_shared<TeamClass>());
      continue;
    }
    auto line = lines.take();
    if (!line)
      return std::nullopt;
    list.teams.append(readTeam(*line));
  }
  auto year = lines.takeWithoutTabs();
  auto shared = lines.takeWithoutTabs();
  auto skipped = lines.take();
  auto results = lines.takeWithoutTabs();
  if (!year || !shared || !skipped || !results)
    return std::nullopt;
  list.year = *year;
  list.sharedForm = *shared;
  // The name is cut at the first ".txt" in any case: "Results.TXT" is stored as "Results".
  const qsizetype txt = results->indexOf(QStringLiteral(".txt"), 0, Qt::CaseInsensitive);
  list.resultsName = txt < 0 ? *results : results->left(txt);
  return list;
}

void store(PoolDocument &doc, const ParsedList &list, const QString &webService) {
  doc.setSetting(PoolSettings::kFirstFourNextTeamIndexes, list.firstFour);
  for (int i = 0; i < 4; ++i)
    doc.setRegionName(i, list.regions[i]);
  const TeamArray &teams = doc.poolTeams();
  // Teams are numbered from 1, so index 0 must stay filled: by the pool's present element there,
  // or a blank team when the pool has none.
  const TeamRef placeholder = teams.isEmpty() ? std::make_shared<TeamClass>() : teams[0];
  doc.replaceTeams(TeamArray{placeholder} + list.teams);
  doc.setSetting(PoolSettings::kPoolTeamsFileYear, list.year);
  doc.setSetting(PoolSettings::kWebEntryFormSharedURL, list.sharedForm);
  doc.setSetting(PoolSettings::kResultsDBName, list.resultsName);
  doc.setSetting(PoolSettings::kTheResultsURL,
                 webService + QStringLiteral("TournamentResults/") + list.resultsName);
  doc.fc()->Set_KV_Array_Team(PoolSettings::kPoolTeams, teams);
  // The fifth name does not come from the list; it is set before the names are saved together
  // below.
  doc.setRegionName(4, QStringLiteral("FINAL FOUR"));
  doc.setSetting(PoolSettings::kRegionNames, doc.regionName());
}

} // namespace

bool importPoolTeams(PoolDocument &doc, const QString &text, const FileClass *appPrefs) {
  const QString normalised = KestrovaGlobals::FormatPoolTeams(text);
  if (!doc.fc() || !KestrovaGlobals::Check_Pool_Teams_Content(normalised)) {
    refuse();
    return false;
  }
  const std::optional<ParsedList> list = parse(normalised);
  if (!list) {
    Feedback::instance().notify(
        QStringLiteral("ERROR: Problem occured while trying to import Pool Teams File"));
    return false;
  }
  store(doc, *list, KestrovaGlobals::WebService(appPrefs));
  return true;
}

bool importPoolTeams(PoolDocument &doc, QIODevice &file, const FileClass *appPrefs) {
  // One byte more than the limit is requested: 262144 bytes pass, while 262145 prove the file too
  // long without reading the rest.
  const QByteArray bytes = file.read(kLongestList + 1);
  if (bytes.size() > kLongestList) {
    refuse();
    return false;
  }
  return importPoolTeams(doc, QString::fromUtf8(bytes), appPrefs);
}

// The old picks are zeroed first and scoring comes last, so no score is computed from picks that
// refer to the replaced teams.
void afterTeamsImported(PoolDocument &doc) {
  if (const EntryRef results = doc.results())
    results->ZeroPicksArray();
  doc.drawTeams();
  doc.SetEliminatedForTeams();
  doc.markTeamsChanged();
  doc.markEntriesChanged();
  doc.CalculateAllScores();
}

} // namespace PoolTeamList
