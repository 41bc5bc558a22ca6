#include "common/GeneratedPoolDocument.h"
#include "common/HeldAtEveryStep.h"
#include "common/NotFree.h"
#include "common/ScriptedFeedback.h"
#include "common/WaitUntil.h"

#include "base/TimeBudget.h"
#include "base/WhenFree.h"
#include "base/WorkUnderWay.h"
#include "document/PoolDocument.h"
#include "mail/MailAttachments.h"
#include "model/PoolSettings.h"
#include "model/TeamClass.h"
#include "reports/service/ReportService.h"
#include "sample/PoolGenerator.h"
#include "standings/OutcomeInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// A scored pool with the built-in reports and its report service, with no window and no pane.
class ReportServiceTest : public ::testing::Test {
protected:
  void SetUp() override { open(1); }
  void open(int resultsThroughRound) {
    PoolSpec spec;
    spec.seed = 11;
    spec.entries = 12;
    spec.resultsThroughRound = resultsThroughRound;
    spec.reports = 0;
    loadGeneratedPool(doc, spec);
    service.manager().definitions().SetReports(*doc.fc());
  }
  // The standings table the manager holds now; a rebuild replaces it.
  // A table freed and one made anew may take the same memory: tables are told apart by their
  // ids, which no two tables of a run share.
  QString standingsTable() {
    return service.manager().DataSource.isEmpty() ? QString()
                                                  : service.manager().DataSource.first()->tableId();
  }
  // The cells of every row of the eight what-if tables, scenario after scenario.
  QList<QStringList> whatIfRows() {
    QList<QStringList> rows;
    for (const ReportManager::DataSourceRef &table : std::as_const(service.manager().DataSource))
      if (table->DSReportIndex == 5)
        for (const QString &record : table->Records())
          rows.append(record.split(u'\t'));
    return rows;
  }
  // Scoring that tells the entries apart.
  void scoreByRound() {
    doc.setSetting(PoolSettings::kScoringBasic, QList<double>{1, 10, 20, 40, 80, 160, 320});
    doc.applyScoringSettings();
    doc.setScoresNeedUpdating(true);
  }

  ScriptedFeedback feedback;
  PoolDocument doc;
  ReportService service{doc};
};

// A pane that records what the service tells it around a rebuild.
struct RecordingPane : ReportsPaneState {
  QStringList calls;
  void reportDataRebuilding() override { calls << QStringLiteral("rebuilding"); }
  void reportDataRebuilt(bool built) override {
    calls << (built ? QStringLiteral("rebuilt") : QStringLiteral("gave up"));
  }
};

// Scores worked out again with nothing changed since the last time.
void rescoreAsItIs(PoolDocument &doc) {
  doc.setScoresNeedUpdating(true);
  doc.CalculateAllScores();
}

} // namespace

// Each change that alters a report's figure makes the data stale, and the next reader (through
// the document's check) gets it rebuilt; what alters no figure leaves it current.
TEST_F(ReportServiceTest, GoesStaleOnEachChangeThatAltersAFigure) {
  const struct {
    const char *change;
    std::function<void(PoolDocument &)> make;
    bool altersFigures;
  } cases[] = {
      {"an entry edited", [](PoolDocument &d) { d.markEntriesEdited({1}, EntryField::Name); }, true},
      {"an entry added", [](PoolDocument &d) { d.appendEntry(d.pool().newEntry()); }, true},
      {"an entry removed", [](PoolDocument &d) { d.removeEntries({2}); }, true},
      {"the scores", [](PoolDocument &d) { d.markScoresChanged(); }, true},
      {"the teams", [](PoolDocument &d) { d.markTeamsChanged(); }, true},
      {"a pool setting",
       [](PoolDocument &d) {
         d.setSetting(PoolSettings::kUseJavascriptBrackets,
                      !PoolSettings::kUseJavascriptBrackets.get(*d.fc()));
       },
       true},
      {"the preferences", [](PoolDocument &d) { d.markSettingsChanged(QStringLiteral("Round 2 Points")); },
       true},
      {"a splitter", [](PoolDocument &d) { d.setSetting(PoolSettings::kSsReportsVert, 321); }, false},
      {"the site's folder",
       [](PoolDocument &d) { d.setFolderSetting(PoolSettings::kWebSiteFolder, QStringLiteral("/tmp/site")); },
       false},
      {"a connection dialog",
       [](PoolDocument &d) {
         d.editSettings([](FileClass &fc) {
           return fc.SetString(QStringLiteral("SMTP Server"), QStringLiteral("mail.example")), true;
         });
       },
       false},
      {"the report chosen", [](PoolDocument &d) { d.setSetting(PoolSettings::kLastSelectedReport, 2); },
       false},
      {"the movement pictures",
       [](PoolDocument &d) {
         d.setSetting(PoolSettings::kReportUPImageURLV2, QStringLiteral("<img src=u.png>"));
       },
       true},
      {"a style sheet",
       [](PoolDocument &d) {
         d.setSetting(PoolSettings::kMasterStylesCss, QStringLiteral("td { color: red }"));
       },
       false},
      {"the printed footer, through the preferences",
       [](PoolDocument &d) {
         d.writeSettings([](FileClass &fc) {
           PoolSettings::kReportsFooterStyledText.set(fc, QStringLiteral("<StyledQuestion/>"));
           return QStringList{PoolSettings::kReportsFooterStyledText.name()};
         });
       },
       false},
      {"the splitters put back",
       [](PoolDocument &d) {
         d.markSettingsChanged(QStringList{PoolSettings::kSplitterDatabasePosition.name(),
                                           PoolSettings::kSplitterBracketPosition.name()});
       },
       false},
      {"a rescoring that changes no score", rescoreAsItIs, false},
      // The manager applies an edit of the definitions to its tables as it makes it.
      {"a report definition", [](PoolDocument &d) { d.markReportsChanged(); }, false},
      {"the saved mark", [](PoolDocument &d) { d.SetSaved(false); }, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.change);
    ASSERT_TRUE(doc.CheckReportStatus());
    ASSERT_FALSE(service.stale());
    const QString before = standingsTable();
    c.make(doc);
    EXPECT_EQ(service.stale(), c.altersFigures);
    EXPECT_TRUE(doc.CheckReportStatus());
    EXPECT_EQ(standingsTable() != before, c.altersFigures)
        << "a reader gets the data rebuilt only when stale";
    EXPECT_FALSE(service.stale());
  }
}

// A current service builds nothing again; a busy pool gets no half-old data.
TEST_F(ReportServiceTest, RebuildsWhenAskedAndNotWhenCurrent) {
  EXPECT_TRUE(service.stale()) << "a new service holds no data";
  EXPECT_EQ(standingsTable(), QString());
  EXPECT_TRUE(doc.CheckReportStatus());
  const QString first = standingsTable();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(service.stale());

  EXPECT_TRUE(service.update());
  EXPECT_TRUE(doc.CheckReportStatus());
  EXPECT_EQ(standingsTable(), first) << "current data is not rebuilt";

  doc.markEntriesEdited({1}, EntryField::Name);
  {
    const BusyGuard busy = doc.holdBusy();
    EXPECT_FALSE(doc.CheckReportStatus());
    EXPECT_FALSE(service.update());
  }
  EXPECT_EQ(standingsTable(), first);
  EXPECT_TRUE(service.stale());
  EXPECT_TRUE(doc.CheckReportStatus());
  EXPECT_NE(standingsTable(), first);
  EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'\n').toStdString();
}

// A generated pool, whatever reports it holds, has each of its report tables made from the data
// the program makes at that report's place: none is told of as one that could not be loaded.
TEST_F(ReportServiceTest, AGeneratedPoolHasEveryReportTableMade) {
  for (const int reports : {3, 12, 20}) {
    for (const int resultsThroughRound : {1, 4}) { // with the what-if tables at four teams left
      SCOPED_TRACE(testing::Message()
                   << reports << " reports, results through round " << resultsThroughRound);
      PoolSpec spec;
      spec.seed = 11;
      spec.entries = 12;
      spec.resultsThroughRound = resultsThroughRound;
      spec.reports = reports;
      loadGeneratedPool(doc, spec);
      service.manager().definitions().SetReports(*doc.fc());
      feedback.notices.clear();
      EXPECT_TRUE(service.rebuild());
      EXPECT_FALSE(service.manager().DataSource.isEmpty());
      EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'\n').toStdString();
    }
  }
}

// A pane on screen, so that a rebuild asks its question first.
struct ShownPane : RecordingPane {
  bool shown = true;
  bool onScreen() const override { return shown; }
};

// While a rebuild waits on its question the data is being replaced: no reader may take it as
// current, and the pool counts as busy, so that scheduled work waits for its next turn.
TEST_F(ReportServiceTest, DataUnderRebuildIsNotCurrent) {
  open(4);
  ASSERT_LE(doc.pool().Teams_Left, 16);
  ShownPane pane;
  service.attachPane(pane);
  int asked = 0;
  feedback.whileAsking = [&](const Question &) {
    ++asked;
    EXPECT_TRUE(service.stale());
    EXPECT_FALSE(service.update()) << "a rebuild under way is not current data";
    EXPECT_TRUE(doc.busy());
    EXPECT_FALSE(doc.CheckReportStatus());
  };
  feedback.answers = {Feedback::kCancel};
  ASSERT_TRUE(doc.CheckReportStatus());
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(doc.busy());
  EXPECT_FALSE(service.stale());
  EXPECT_TRUE(service.update());
  service.detachPane(pane);
}

// With many teams left no what-if is scored, so nothing but the rebuild itself holds the pool:
// from its first table to its last, a click or a key that would change what the tables are made
// of is refused, and commands and timers leave the pool alone.
TEST_F(ReportServiceTest, TheRebuildHoldsThePoolAtEveryStep) {
  ASSERT_GT(doc.Teams_Left(), 4);
  bool built = false;
  EXPECT_TRUE(heldAtEveryStep(feedback, doc, [&] { built = service.rebuild(); }));
  EXPECT_TRUE(built);
}

// A window whose pool was closed may linger until it is deleted: a site build it starts then
// writes nothing.
TEST_F(ReportServiceTest, AClosedPoolWritesNoSite) {
  QTemporaryDir open, closed;
  EXPECT_TRUE(service.buildSite(false, open.path(), {}).written);
  EXPECT_FALSE(QDir(open.path()).isEmpty()) << "the open pool's site";
  doc.forgetOpenFile();
  EXPECT_FALSE(service.buildSite(false, closed.path(), {}).written);
  EXPECT_TRUE(QDir(closed.path()).isEmpty()) << QDir(closed.path()).entryList().join(u' ').toStdString();
}

// A rebuild that fails part way leaves the data stale, though it was current before: the next
// reader rebuilds it rather than read the tables it left, and the pane hears that it gave up.
TEST_F(ReportServiceTest, ARebuildThatFailsLeavesTheDataStale) {
  RecordingPane pane;
  service.attachPane(pane);
  ASSERT_TRUE(doc.CheckReportStatus());
  ASSERT_FALSE(service.stale());
  const qsizetype tables = service.manager().DataSource.size();
  feedback.whileProgressing = [&](int value) {
    if (value == 5 && feedback.labels.last() == QStringLiteral("Gathering Data..."))
      throw std::runtime_error("a step of the rebuild failed");
  };
  pane.calls.clear();
  EXPECT_FALSE(service.rebuild());
  EXPECT_EQ(pane.calls, (QStringList{QStringLiteral("rebuilding"), QStringLiteral("gave up")}));
  ASSERT_LT(service.manager().DataSource.size(), tables) << "the rebuild stopped part way";
  EXPECT_TRUE(service.stale());
  EXPECT_FALSE(service.update()) << "a rebuild that fails again leaves it stale";
  EXPECT_TRUE(service.stale());

  feedback.whileProgressing = nullptr;
  EXPECT_TRUE(doc.CheckReportStatus());
  EXPECT_FALSE(service.stale());
  EXPECT_EQ(service.manager().DataSource.size(), tables);
  service.detachPane(pane);
}

// A failure that leaves the rebuild before any table is made (here while it asks whether to count
// the outcomes) leaves the data stale all the same.
TEST_F(ReportServiceTest, AFailureThatLeavesTheRebuildEarlyLeavesTheDataStale) {
  open(4);
  ShownPane pane;
  service.attachPane(pane);
  ASSERT_TRUE(doc.CheckReportStatus());
  ASSERT_FALSE(service.stale());
  doc.setOutcomesCurrent(false);
  feedback.whileAsking = [](const Question &) { throw std::runtime_error("the question failed"); };
  EXPECT_THROW(service.rebuild(), std::runtime_error);
  feedback.whileAsking = nullptr;
  EXPECT_TRUE(service.stale());
  EXPECT_FALSE(doc.busy());
  service.detachPane(pane);
}

// A rebuild asked for while another waits on its question is refused; the one running builds
// from what it read before, so the data is left stale for the next reader.
TEST_F(ReportServiceTest, ARebuildRefusedWhileAnotherRunsLeavesTheDataStale) {
  open(4);
  ShownPane pane;
  service.attachPane(pane);
  feedback.whileAsking = [&](const Question &) { EXPECT_FALSE(service.rebuild()); };
  feedback.answers = {Feedback::kCancel};
  EXPECT_TRUE(service.rebuild());
  EXPECT_TRUE(service.stale());
  feedback.whileAsking = nullptr;
  EXPECT_TRUE(doc.CheckReportStatus());
  EXPECT_FALSE(service.stale());
  service.detachPane(pane);
}

// What an outcome analysis leaves in the entries holds for the results, picks, scores, seeds and
// settings it was worked out from. A change to one of them drops the counts and the best
// possible scores at the next rescoring, and the next rebuild asks again; any other change
// (a name, a printed footer, a rescoring that changes nothing) keeps them, asking nothing.
// The rounds played are worth nothing here and the open games a live team's seed: a result of
// the last round played or such a seed changes no score and no count of teams left, only the
// outcomes still possible.
TEST_F(ReportServiceTest, AnOutcomeAnalysisHoldsForWhatItWasWorkedOutFrom) {
  open(4);
  ASSERT_EQ(doc.pool().Teams_Left, 4);
  QList<double> basic(7, 0.0);
  doc.fc()->GetArrayDouble(PoolSettings::kScoringBasic, basic);
  basic[4] = 0;
  doc.setSetting(PoolSettings::kScoringBasic, basic);
  doc.setSetting(PoolSettings::kUsingSeedXRound, true);
  doc.setSetting(PoolSettings::kScoringSeedXWeights, QList<double>{0, 0, 0, 0, 0, 1, 1, 0});
  doc.applyScoringSettings();
  ShownPane pane;
  service.attachPane(pane);
  const auto firstParticipant = [&] { return doc.pool().poolEntries.value(1); };
  const auto outcomeQuestions = [&] {
    return int(std::count_if(feedback.questions.cbegin(), feedback.questions.cend(), [](const Question &q) {
      return q.message.startsWith(QStringLiteral("Possible Outcomes have not been computed."));
    }));
  };
  const auto someCounts = [&] {
    for (qsizetype i = 1; i < doc.pool().poolEntries.size(); ++i)
      if (doc.pool().poolEntries[i]->bestPossScore > 0 || doc.pool().poolEntries[i]->GetMoneyPoss() > 0)
        return true;
    return false;
  };
  // The figures a change of the results or a seed could move besides the outcomes.
  const auto scoresAndTeamsLeft = [&] {
    QList<double> figures{double(doc.pool().Teams_Left)};
    for (const EntryRef &entry : doc.pool().poolEntries)
      figures << entry->score;
    return figures;
  };
  // The team that won game 57 and the one it beat there.
  const auto game57 = [](const PoolDocument &d) {
    const EntryClass &results = *d.pool().poolEntries[0];
    const int winner = results.picks(57), upper = results.picks(OutcomeInput::feederGame(57, 0));
    return std::pair{winner, winner == upper ? results.picks(OutcomeInput::feederGame(57, 1)) : upper};
  };
  const struct {
    const char *change;
    std::function<void(PoolDocument &)> make;
    bool input;
    bool keepsScores = false; // and the teams left
  } cases[] = {
      {"a name",
       [&](PoolDocument &d) {
         firstParticipant()->name = QStringLiteral("Someone Else");
         d.markEntriesEdited({1}, EntryField::Name);
       },
       false},
      {"the printed footer",
       [](PoolDocument &d) { d.setSetting(PoolSettings::kReportsFooterStyledText, QStringLiteral("<x/>")); },
       false},
      {"a rescoring that changes no score", rescoreAsItIs, false},
      {"a participant's pick of the final",
       [&](PoolDocument &d) {
         EntryClass &e = *firstParticipant();
         e.setPicks(63, e.picks(63) == d.pool().poolEntries[0]->picks(57)
                            ? d.pool().poolEntries[0]->picks(59)
                            : d.pool().poolEntries[0]->picks(57));
         d.markEntriesEdited({1}, EntryField::Picks);
         d.markScoresChanged();
       },
       true},
      {"the paid places",
       [](PoolDocument &d) {
         d.setSetting(PoolSettings::kPayoutPlaces, PoolSettings::kPayoutPlaces.get(*d.fc()) - 1);
         d.markScoresChanged();
       },
       true},
      {"the points of the final",
       [](PoolDocument &d) {
         QList<double> basic(7, 0.0);
         d.fc()->GetArrayDouble(PoolSettings::kScoringBasic, basic);
         basic[6] += 7;
         d.setSetting(PoolSettings::kScoringBasic, basic);
         d.applyScoringSettings();
         d.markScoresChanged();
       },
       true},
      {"a participant marked bogus",
       [&](PoolDocument &d) {
         firstParticipant()->bogus = !firstParticipant()->bogus;
         d.markEntriesEdited({1}, EntryField::Bogus);
         d.markScoresChanged();
       },
       true},
      {"the result of a game worth nothing, its loser in the final four instead",
       [&](PoolDocument &d) {
         d.pool().poolEntries[0]->setPicks(57, game57(d).second);
         d.markEntriesEdited({0}, EntryField::Picks);
         d.SetEliminatedForTeams();
         d.markScoresChanged();
       },
       true, true},
      {"the seed of a team still in, in the teams' preferences",
       [&](PoolDocument &d) {
         TeamClass &team = *d.poolTeams()[game57(d).first];
         team.seed = team.seed == 16 ? 1 : 16;
         d.markTeamsChanged();
         d.markEntriesChanged();
         d.markScoresChanged();
       },
       true, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.change);
    feedback.answers.clear(); // Yes
    ASSERT_TRUE(service.rebuild());
    ASSERT_TRUE(doc.outcomesCurrent());
    ASSERT_TRUE(someCounts()) << "the analysis left counts to check";
    const int asked = outcomeQuestions();
    const QList<double> figures = scoresAndTeamsLeft();
    c.make(doc);
    doc.setScoresNeedUpdating(true);
    ASSERT_TRUE(doc.CalculateAllScores());
    if (c.keepsScores) {
      ASSERT_EQ(scoresAndTeamsLeft(), figures) << "only the outcomes still possible change";
    }
    EXPECT_EQ(doc.outcomesCurrent(), !c.input);
    EXPECT_EQ(someCounts(), !c.input) << "counts of another state of the pool are dropped";
    feedback.answers = {Feedback::kCancel}; // No, if asked
    ASSERT_TRUE(doc.CheckReportStatus());
    EXPECT_EQ(outcomeQuestions() - asked, c.input ? 1 : 0);
    EXPECT_EQ(someCounts(), !c.input);
  }
  service.detachPane(pane);
}

// A rescoring tells of a change to any figure the rows show, though no score changes: a best
// score, a percentage of correct picks, an upsets score, the round scores.
TEST_F(ReportServiceTest, ARescoringTellsOfEachFigureItChangesThoughNoScoreDoes) {
  // A pick of a game played that does not count, so that the percentage can leave it out.
  EntryClass &entry = *doc.pool().poolEntries.value(1);
  entry.setPicks(1, -EntryClass::teamOf(entry.picksArray[1]));
  doc.markEntriesEdited({1}, EntryField::Picks);
  doc.markScoresChanged();
  const auto scores = [&] {
    QList<double> all;
    for (const EntryRef &e : doc.pool().poolEntries)
      all << e->score;
    return all;
  };
  const auto setUpsets = [](PoolDocument &d, bool inRounds) {
    d.setSetting(PoolSettings::kUsingUpsetPoints, true);
    d.setSetting(PoolSettings::kScoringEveryUpset, QList<double>{0, 3, 3, 3, 3, 3, 3});
    d.setSetting(PoolSettings::kIncludeUpsetsInTotalScore, false);
    d.setSetting(PoolSettings::kIncludeUpsetsInRoundScores, inRounds);
  };
  const struct {
    const char *change;
    std::function<void(PoolDocument &)> make;
  } cases[] = {
      {"the points of the final, not played yet",
       [](PoolDocument &d) {
         QList<double> basic(7, 0.0);
         d.fc()->GetArrayDouble(PoolSettings::kScoringBasic, basic);
         basic[6] += 5;
         d.setSetting(PoolSettings::kScoringBasic, basic);
       }},
      {"picks that do not count left out of the percentage",
       [](PoolDocument &d) {
         d.setSetting(PoolSettings::kIncludeDontCountsInPct,
                      !PoolSettings::kIncludeDontCountsInPct.get(*d.fc()));
       }},
      {"upsets worth points apart from the scores", [&](PoolDocument &d) { setUpsets(d, false); }},
      {"those points in the round scores", [&](PoolDocument &d) { setUpsets(d, true); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.change);
    ASSERT_TRUE(doc.CheckReportStatus());
    const QList<double> before = scores();
    c.make(doc);
    doc.applyScoringSettings();
    int told = 0;
    QObject context;
    QObject::connect(&doc, &PoolDocument::scoresChanged, &context, [&told] { ++told; });
    doc.setScoresNeedUpdating(true);
    ASSERT_TRUE(doc.CalculateAllScores());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(scores(), before);
  }
}

// A what-if scenario is a pool whose every game is decided: each row's best possible score is
// its score in that scenario, whatever the analysis of the real pool left in the entries.
TEST_F(ReportServiceTest, AWhatIfShowsEachEntrysBestScoreInThatScenario) {
  open(4);
  scoreByRound();
  ASSERT_TRUE(doc.CheckReportStatus()); // no pane: the analysis runs unasked
  ASSERT_TRUE(doc.outcomesCurrent());
  int analysedHigher = 0;
  const QList<QStringList> rows = whatIfRows();
  for (const QStringList &cells : rows) {
    ASSERT_GT(cells.size(), 11);
    EXPECT_EQ(cells[11], cells[9]) << "best possible and score of " << cells[2].toStdString();
  }
  for (qsizetype i = 1; i < doc.pool().poolEntries.size(); ++i)
    analysedHigher += doc.pool().poolEntries[i]->bestPossScore > doc.pool().poolEntries[i]->score ? 1 : 0;
  EXPECT_TRUE(!rows.isEmpty() && rows.size() % 8 == 0) << rows.size() << " rows in eight scenarios";
  EXPECT_GT(analysedHigher, 0) << "the real pool's analysis leaves best possible scores above the scores";
}

// A script bracket's link carries the entry's score: in a what-if table, the score of that
// scenario, as the row beside it shows.
TEST_F(ReportServiceTest, AWhatIfScriptBracketLinkCarriesThatScenariosScore) {
  open(4);
  scoreByRound();
  doc.setSetting(PoolSettings::kUseJavascriptBrackets, true);
  ASSERT_TRUE(doc.CheckReportStatus());
  const QRegularExpression score(QStringLiteral("&score=([-0-9.]+)"));
  QSet<QString> linkScores;
  const QList<QStringList> rows = whatIfRows();
  for (const QStringList &cells : rows) {
    ASSERT_GT(cells.size(), 9);
    const QRegularExpressionMatch link = score.match(cells[2]);
    ASSERT_TRUE(link.hasMatch()) << cells[2].toStdString();
    EXPECT_EQ(link.captured(1).toDouble(), cells[9].toDouble()) << cells[2].toStdString();
    linkScores.insert(link.captured(1));
  }
  EXPECT_TRUE(!rows.isEmpty() && rows.size() % 8 == 0) << rows.size() << " rows in eight scenarios";
  EXPECT_GT(linkScores.size(), 1);
}

// A page on screen shows the pool as it is: an edit made while it shows (the preferences, say)
// rebuilds its data without the page being left; a page that is not shown waits for its reader.
TEST_F(ReportServiceTest, APaneOnScreenFollowsEachEdit) {
  ShownPane pane;
  pane.shown = false;
  service.attachPane(pane);
  ASSERT_TRUE(service.rebuild());
  const QString before = standingsTable();
  doc.markSettingsChanged(QStringLiteral("Round 2 Points"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(service.stale()) << "a hidden page waits";
  EXPECT_EQ(standingsTable(), before);

  pane.shown = true;
  doc.markScoresChanged();
  EXPECT_TRUE(TestWait::until([&] { return !service.stale(); }, "the rebuild"));
  EXPECT_NE(standingsTable(), before);
  EXPECT_FALSE(doc.scoresNeedUpdating()) << "the scores come first";

  // While a long operation holds the pool the page waits, then follows.
  const QString second = standingsTable();
  {
    const BusyGuard busy = doc.holdBusy();
    doc.markEntriesEdited({1}, EntryField::Name);
    QCoreApplication::processEvents();
    EXPECT_EQ(standingsTable(), second);
  }
  EXPECT_TRUE(TestWait::until([&] { return !service.stale(); }, "the rebuild once the pool is free"));
  EXPECT_NE(standingsTable(), second);
  service.detachPane(pane);
}

// A page on screen waits while the program is not free for its rebuild (work holds it, a turn is
// handed out beneath running code, its own pool is busy): on the one hook whatever waits, beside
// every other thing that waits, and not before it is free; then it follows.
TEST_F(ReportServiceTest, AShownPageWaitsOnTheOneHookUntilFree) {
  ShownPane pane;
  service.attachPane(pane);
  ASSERT_TRUE(service.rebuild());
  // Until the turns after an edit have run whatever they ran: a later timer fires after it.
  const auto afterTheEditsTurn = [] {
    bool fired = false;
    QTimer::singleShot(1, [&fired] { fired = true; });
    return TestWait::runUntil([&] { return fired; });
  };
  std::vector<NotFree::Way> ways = NotFree::ways();
  ways.push_back({"its pool busy", [this](const std::function<void()> &meanwhile) {
                    const BusyGuard busy = doc.holdBusy();
                    meanwhile();
                  }});
  for (const NotFree::Way &c : ways) {
    SCOPED_TRACE(c.name);
    const QString before = standingsTable();
    c.during([&] {
      doc.markEntriesEdited({1}, EntryField::Name);
      EXPECT_TRUE(afterTheEditsTurn());
      EXPECT_EQ(standingsTable(), before) << "the page was rebuilt before the program was free";
      EXPECT_EQ(WhenFree::waiting(), 1) << "the page does not wait on the one hook";
    });
    EXPECT_TRUE(TestWait::until([&] { return !service.stale(); }, "the rebuild once free"));
    EXPECT_NE(standingsTable(), before);
    EXPECT_EQ(WhenFree::waiting(), 0);
  }
  service.detachPane(pane);
}

// A rebuild is work on its own pool, whoever asks for the tables: its progress stands over its
// pool's window, not over the window in front nor another pool's that asked in the middle of its
// own work.
TEST_F(ReportServiceTest, TheRebuildsProgressIsItsOwnPools) {
  QObject otherPool;
  QList<QObject *> owners;
  feedback.whileProgressing = [&](int) { owners << WorkUnderWay::current().pool(); };
  for (QObject *around : {static_cast<QObject *>(nullptr), &otherPool}) {
    SCOPED_TRACE(around ? "asked by another pool's work" : "asked by nobody's");
    owners.clear();
    {
      std::optional<ProgressOwner> others;
      if (around)
        others.emplace(around);
      ASSERT_TRUE(service.rebuild());
    }
    ASSERT_FALSE(owners.isEmpty()) << "the rebuild showed no progress";
    EXPECT_EQ(owners.count(&doc), owners.size()) << "the rebuild's progress belonged to another";
  }
}

// The mail's standings page comes from a document and its service alone.
TEST_F(ReportServiceTest, MailStandingsPageWithNoReportsPane) {
  ASSERT_FALSE(service.hasPane());
  doc.CheckReportStatus();
  MailAttachments files;
  const QString path = files.standings(service.manager(), 0, 3, service.webExtension());
  ASSERT_FALSE(path.isEmpty());
  QFile page(path);
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(page.readAll());
  int named = 0;
  for (int i = 1; i < doc.pool().poolEntries.size(); ++i)
    named += html.contains(doc.pool().poolEntries[i]->name.toHtmlEscaped()) ? 1 : 0;
  // The top three rows, not the whole pool.
  EXPECT_GE(named, 3) << html.left(3000).toStdString();
  EXPECT_LT(named, int(doc.pool().poolEntries.size()) - 1);
  EXPECT_TRUE(feedback.questions.isEmpty()) << "no pane shows: the rebuild asks nothing";
}

// With 16 teams left a rebuild works out the possible outcomes; it asks first only when a
// reports pane shows, so with none it runs them unasked.
TEST_F(ReportServiceTest, WithNoPaneTheOutcomesRunUnasked) {
  open(2);
  ASSERT_LE(doc.pool().Teams_Left, 16);
  doc.setOutcomesCurrent(false);
  ASSERT_TRUE(service.rebuild());
  EXPECT_TRUE(feedback.questions.isEmpty());
  EXPECT_TRUE(doc.outcomesCurrent());
}

// Brackets whose picks make no bracket link are named once a rebuild is over, in one box, each
// once, though the standings and every what-if table link them.
TEST_F(ReportServiceTest, WarnedBracketsAreNamedOnceAfterTheRebuild) {
  open(4);
  ASSERT_EQ(doc.pool().Teams_Left, 4);
  doc.setSetting(PoolSettings::kUseJavascriptBrackets, true);
  const EntryArray &entries = doc.pool().poolEntries;
  for (const qsizetype i : {2, 5})
    entries[i]->setPicks(1, 0);
  RecordingPane pane;
  service.attachPane(pane);
  QList<qsizetype> heardBefore; // what the pane had heard when each box came
  feedback.whileAsking = [&](const Question &) { heardBefore << pane.calls.size(); };
  ASSERT_TRUE(service.rebuild());
  service.detachPane(pane);
  ASSERT_EQ(feedback.questions.size(), 1);
  const Question &box = feedback.questions[0];
  EXPECT_EQ(box.message, QStringLiteral("The following brackets produced some warnings:"));
  EXPECT_EQ(box.explanation, entries[2]->name + QStringLiteral(", ") + entries[5]->name +
                                 QStringLiteral("\n\nMost likely cause is the brackets are not filled out "
                                                "completely. If you do not want to see this message, go to "
                                                "PREFERENCES, Reports tab and uncheck the 'Use Javascript "
                                                "for Creating Brackets' check box."));
  EXPECT_EQ(heardBefore, QList<qsizetype>{2}) << "the box comes after the rebuild";
}

// A pane attached is told of each rebuild and gets the manager's models; detached, it hears
// nothing more and the manager goes back to models of its own.
TEST_F(ReportServiceTest, APaneAttachesAndDetaches) {
  RecordingPane pane;
  service.attachPane(pane);
  EXPECT_TRUE(service.hasPane());
  EXPECT_EQ(&service.manager().pane(), &pane);
  ASSERT_TRUE(service.rebuild());
  EXPECT_EQ(pane.calls, (QStringList{QStringLiteral("rebuilding"), QStringLiteral("rebuilt")}));
  EXPECT_EQ(pane.listboxCount(), int(doc.reports().size()));
  EXPECT_GT(pane.reportList().rowCount(), 0);

  service.detachPane(pane);
  EXPECT_FALSE(service.hasPane());
  EXPECT_NE(&service.manager().pane(), &pane);
  ASSERT_TRUE(service.rebuild());
  EXPECT_EQ(pane.calls.size(), 2);
  EXPECT_EQ(service.manager().pane().listboxCount(), int(doc.reports().size()));
}
