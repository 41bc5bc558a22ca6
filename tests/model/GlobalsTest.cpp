#include "common/ScriptedFeedback.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolContext.h"

#include <gtest/gtest.h>

using namespace KestrovaGlobals;

TEST(FirstFour, SettingDecidesWhetherItIsPlayed) {
  FileClass store;
  EXPECT_TRUE(UsingFirstFour(store)); // default "6,22,34,50"
  const std::pair<const char *, bool> cases[] = {
      {"  ,,,  ", false},
      {"0,0,0,0", false},
      {",,,5", true},
      {"6,22,34,50", true},
      {"0, 22,0,0", true},
      // A target that is no first-round slot plays no game, so no First Four is played.
      {"-1,0,0,0", false},
      {"0,65,0,0", false}};
  for (const auto &[value, played] : cases) {
    store.SetString(QStringLiteral("First Four Next Team Indexes"), QString::fromLatin1(value));
    EXPECT_EQ(UsingFirstFour(store), played) << value;
  }
}

namespace {
QString teamList(int pieces, const QString &lineEnd, const QString &header = "Team\tRecord\tSeed\tID\tABBR") {
  QStringList lines{header};
  while (lines.size() < pieces)
    lines << QStringLiteral("Team %1\t20-10\t1\t%1\tT%1").arg(lines.size());
  return lines.join(lineEnd);
}
} // namespace

TEST(TeamList, ShapeCheck) {
  EXPECT_TRUE(Check_Pool_Teams_Content(teamList(75, "\n")));
  EXPECT_TRUE(Check_Pool_Teams_Content(teamList(78, "\n")));
  EXPECT_FALSE(Check_Pool_Teams_Content(teamList(76, "\n")));
  EXPECT_FALSE(Check_Pool_Teams_Content(teamList(77, "\n")));
  EXPECT_FALSE(Check_Pool_Teams_Content(teamList(75, "\n", "Team Record Seed ID ABBR")));
  // A final line end, or other line-end conventions, do not make a valid list invalid.
  EXPECT_TRUE(Check_Pool_Teams_Content(teamList(75, "\n") + "\n"));
  EXPECT_TRUE(Check_Pool_Teams_Content(teamList(75, "\r\n") + "\r\n"));
  EXPECT_TRUE(Check_Pool_Teams_Content(teamList(78, "\r")));
  EXPECT_TRUE(Check_Pool_Teams_Content(FormatPoolTeams(teamList(75, "\r\n"))));
}

TEST(TeamList, LineEndsMadeUniform) {
  EXPECT_EQ(FormatPoolTeams(QStringLiteral("A\r\nB")), QStringLiteral("A\nB"));
  EXPECT_EQ(FormatPoolTeams(QStringLiteral("A\r\n\r\nB")), QStringLiteral("A\n\nB"));
  EXPECT_EQ(FormatPoolTeams(QStringLiteral("A\n\nB")), QStringLiteral("A\nB"));
}

TEST(MessageBox, StylesMapToCaptionsIconsAndResults) {
  struct Case {
    int style;
    FeedbackIcon icon;
    const char *action, *cancel, *alternate;
  } cases[] = {
      {0, FeedbackIcon::Note, "OK", "", ""},          {1, FeedbackIcon::Note, "OK", "Cancel", ""},
      {2, FeedbackIcon::Note, "Yes", "No", "Cancel"}, {3, FeedbackIcon::Note, "Save", "Don't Save", "Cancel"},
      {4, FeedbackIcon::Note, "Yes", "No", ""},       {5, FeedbackIcon::Note, "Save", "Don't Save", ""},
      {6, FeedbackIcon::Note, "Fix", "Ignore", ""},   {16, FeedbackIcon::Stop, "OK", "", ""},
      {36, FeedbackIcon::Question, "Yes", "No", ""},  {52, FeedbackIcon::Caution, "Yes", "No", ""},
      {64, FeedbackIcon::None, "OK", "", ""},         {80, FeedbackIcon::Note, "OK", "", ""},
  };
  for (const Case &c : cases) {
    ScriptedFeedback feedback;
    feedback.answers = {Feedback::kAction, Feedback::kCancel, Feedback::kAlternate};
    EXPECT_EQ(MsgBoxZr(QStringLiteral("Sure?"), c.style, QString()), 1);
    EXPECT_EQ(MsgBoxZr(QStringLiteral("Sure?"), c.style, QString()), 0);
    EXPECT_EQ(MsgBoxZr(QStringLiteral("Sure?"), c.style, QString()), *c.alternate ? 2 : 0) << c.style;
    const Question &q = feedback.questions[0];
    EXPECT_EQ(q.icon, c.icon) << c.style;
    EXPECT_EQ(q.actionCaption, QString::fromLatin1(c.action)) << c.style;
    EXPECT_EQ(q.cancelCaption, QString::fromLatin1(c.cancel)) << c.style;
    EXPECT_EQ(q.alternateCaption, QString::fromLatin1(c.alternate)) << c.style;
    EXPECT_TRUE(q.title.isEmpty());
  }
}

TEST(MessageBox, SaveSetsExplainTheLoss) {
  ScriptedFeedback feedback;
  MsgBoxZr(QStringLiteral("Save?"), 3, QString());
  MsgBoxZr(QStringLiteral("Save?"), 5, QStringLiteral("Mine"));
  MsgBoxZr(QStringLiteral("Save?"), 2, QString());
  MsgBoxZr(QStringLiteral("Notice"));
  EXPECT_EQ(feedback.questions[0].explanation,
            QStringLiteral("If you don't save, your changes will be lost. "));
  EXPECT_EQ(feedback.questions[1].explanation, QStringLiteral("Mine"));
  EXPECT_TRUE(feedback.questions[2].explanation.isEmpty());
  EXPECT_EQ(feedback.questions[3].actionCaption, QStringLiteral("OK"));
  EXPECT_TRUE(feedback.questions[3].cancelCaption.isEmpty() &&
              feedback.questions[3].alternateCaption.isEmpty());
}

TEST(PerPool, PickColoursDoNotLeakBetweenPools) {
  FileClass custom;
  custom.SetColor(QStringLiteral("kCorrectPickColor"), QColor(200, 10, 10));
  FileClass plain;
  PoolContext first(&custom);
  PoolContext second(&plain);
  first.loadPickColors();
  second.loadPickColors();
  EXPECT_EQ(first.kCorrectPickColor, QColor(200, 10, 10));
  EXPECT_EQ(second.kCorrectPickColor, QColor(0, 0, 102));
  EXPECT_EQ(second.kDontCountPickColor, QColor(85, 85, 85));
}

TEST(PerPool, OlderPoolGameCountStaysWithThatPool) {
  PoolContext older;
  PoolContext current;
  older.kAppNumberOfGames = 64;
  older.createEmpty();
  current.createEmpty();
  EXPECT_EQ(older.poolEntries[0]->UBoundPicks(), 64);
  EXPECT_EQ(current.poolEntries[0]->UBoundPicks(), 67);
}

TEST(PerPool, MalformedFirstFourSettingIsRewrittenWhenDrawn) {
  FileClass store;
  store.SetString(QStringLiteral("First Four Next Team Indexes"), QStringLiteral("6,22"));
  PoolContext pool(&store);
  pool.createEmpty();
  pool.drawTeams();
  EXPECT_EQ(store.GetString(QStringLiteral("First Four Next Team Indexes"), QString()),
            QStringLiteral(",,,"));
  EXPECT_FALSE(UsingFirstFour(pool));
  EXPECT_EQ(pool.bracket.winnerSlot(64), 0);
}
