// The static bracket page of one entry: the frame and bracket templates filled, each pool text
// escaped where it goes in, picks marked against the results.
#include "BracketFixture.h"

#include "model/TeamClass.h"
#include "reports/web/BracketPageStatic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Compares with a golden page under golden/; KESTROVA_UPDATE_GOLDEN=1 writes it instead.
void expectGolden(const QString &page, const QString &name) {
  const QString path = QStringLiteral(KESTROVA_TEST_SOURCE_DIR "/reports/web/golden/") + name;
  // An update run returns before the comparison, so it passes whatever the page holds.
  if (qEnvironmentVariableIsSet("KESTROVA_UPDATE_GOLDEN")) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(page.toUtf8());
    return;
  }
  QFile in(path);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
  EXPECT_EQ(page, QString::fromUtf8(in.readAll())) << name.toStdString();
}

// Gives the lowest team index with the wanted state, or 0 when there is none. The search starts at
// 1 because teams are numbered 1 to 68.
int eliminatedTeam(const TeamArray &teams, bool eliminated) {
  for (int t = 1; t < teams.size(); ++t)
    if (teams[t]->eliminated == eliminated)
      return t;
  return 0;
}

} // namespace

class StaticBracketPage : public BracketPoolTest {
protected:
  QString build(const EntryClass &e) { return BracketPageStatic(doc, rc).BuildBracket(e); }
  // The filled bracket alone: the part of the page inside the frame's report area.
  QString bracketOf(const QString &page) {
    // The 5 skips the opening tag itself. Taking the last closing tag keeps any div inside the
    // bracket in the result; this relies on the tiny frame, which has a single div.
    const qsizetype start = page.indexOf(QStringLiteral("<div>")) + 5;
    return page.mid(start, page.lastIndexOf(QStringLiteral("</div>")) - start);
  }
  TeamClass &team(int t) { return *doc.pool().poolTeams[t]; }
};

TEST_F(StaticBracketPage, GoldenPageFromATinyTemplate) {
  // Some markers stand twice to check that both occurrences are filled. #pk0# lies below the first
  // game, and games 33 and 63 are still undecided on the results page after round 1.
  useTinyTemplates(QStringLiteral("<p>#region_1#|#region_1#|#team_1#|#team_2#|#team_6#|#team_6#</p>\r\n"
                                  "   <p>#pk0#|#pk1#|#pk2#|#pk33#|#pk64#|#pk63#</p>\n"
                                  "<p>#name#|#name#|#email#|#info1#|#info5#|#score#|#tiebreaker#</p>"));
  fc().SetBoolean(QStringLiteral("Include Email Link on Brackets"), true);
  doc.setRegionName(0, QStringLiteral("East & \"West\""));
  team(1).abbr = QStringLiteral("A<1>");
  team(1).record = QStringLiteral("20-11");
  EntryClass &e = entry(1);
  // The name and the first information field contain marker text of their own, so the golden page
  // also settles how a pool text that looks like a marker comes out.
  e.name = QStringLiteral("Ann & <Bo> #date# #report#");
  e.email = QStringLiteral("ann@example.org?cc=boss@example.org");
  e.info[0] = QStringLiteral("#pk1#");
  e.info[4] = QStringLiteral("it's");
  e.tie = QStringLiteral("<140>");
  e.score = 42.5;
  expectGolden(build(e), QStringLiteral("static_entry.htm"));
  // The results entry: every decided game correct, undecided games empty, the menu kept.
  expectGolden(build(results()), QStringLiteral("static_results.htm"));
}

TEST_F(StaticBracketPage, MarksFollowResultsEliminationsAndTheSetting) {
  useTinyTemplates(QStringLiteral("#pk1#|#pk40#|#pk41#|#pk64#|#team_6#|#score#"));
  EntryClass &e = entry(1);
  const int out = eliminatedTeam(doc.pool().poolTeams, true);
  const int alive = eliminatedTeam(doc.pool().poolTeams, false);
  // One round of results decides games 1 to 32 and the First Four, so games 40 and 41 have no
  // winner to compare with. The mark then rests on the picked team: an eliminated one is already
  // incorrect, one still playing gets no mark.
  e.setPicks(40, out);
  e.setPicks(41, alive);
  e.score = 7;
  const QString ff = team(e.picks(64)).abbr;
  const QString ffMark = e.correctPicks[64] ? QStringLiteral("cor") : QStringLiteral("inc");
  const QString first = team(e.picks(1)).abbr;
  const QString firstMark = e.correctPicks[1] ? QStringLiteral("cor") : QStringLiteral("inc");
  auto span = [](const QString &mark, const QString &text) {
    return QStringLiteral("<span class=\"%1\">%2</span>").arg(mark, text);
  };
  // #team_6# repeats the pick of game 64 with its mark, because slot 6 is where that First Four
  // winner goes.
  EXPECT_EQ(bracketOf(build(e)),
            QStringList({span(firstMark, first), span(QStringLiteral("inc"), team(out).abbr),
                         team(alive).abbr, span(ffMark, ff), span(ffMark, ff), QStringLiteral("7")})
                .join(u'|'));
  fc().SetBoolean(QStringLiteral("Web Bkt Correct & Incorrect"), false);
  // Without marks the picks are plain and the score goes, but the First Four slot keeps its mark.
  EXPECT_EQ(
      bracketOf(build(e)),
      QStringList({first, team(out).abbr, team(alive).abbr, ff, span(ffMark, ff), QString()}).join(u'|'));
}

TEST_F(StaticBracketPage, SettingsChooseMenuMailLinkAndTiebreaker) {
  useTinyTemplates(QStringLiteral("#email#|#tiebreaker#"));
  EntryClass &e = entry(2);
  e.ID = 5;
  e.email = QStringLiteral("bo@example.org");
  e.tie = QStringLiteral("120");
  doc.setTiebreaker(0);
  QString page = build(e);
  // E-mail addresses are published only when the pool says so.
  EXPECT_EQ(bracketOf(page), QStringLiteral("|"));
  // Outside a popup both link markers are filled with the same menu. In a popup the first becomes
  // a blank and the second stays unfilled, but the results page gets no such blank.
  const QString menu = rc.web().Get_HTML_Report_Menu(8);
  EXPECT_TRUE(page.contains(u'[' + menu + QStringLiteral("][") + menu + u']'));
  fc().SetBoolean(QStringLiteral("Include Email Link on Brackets"), true);
  fc().SetBoolean(QStringLiteral("BracketLink Opens in new Window"), true);
  doc.setTiebreaker(2);
  page = build(e);
  EXPECT_EQ(bracketOf(page),
            QStringLiteral("<a href=\"mailto:bo@example.org\">bo@example.org</a>|Tiebreaker: 120"));
  EXPECT_TRUE(page.contains(QStringLiteral("[&nbsp;][#report_links#]")));
  EXPECT_FALSE(build(results()).contains(QStringLiteral("[&nbsp;]")));
}

TEST_F(StaticBracketPage, FailureIsReportedWithItsCauseAndGivesNoText) {
  useTinyTemplates(QStringLiteral("#pk5#"));
  // Team indexes end at 68, so 99 names no team. BuildBracket raises the question itself: the
  // message is general and the explanation names the bad pick.
  entry(1).setPicks(5, 99);
  EXPECT_TRUE(build(entry(1)).isEmpty());
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_EQ(feedback.questions[0].message,
            QStringLiteral("Could not make the 'Bracket' page from this pool's data."));
  EXPECT_TRUE(feedback.questions[0].explanation.contains(QStringLiteral("team 99")));
}
