/*
 * Tests the builders that turn a pool into report tables, and the rebuild that runs them in order.
 * A PoolFixture gives a pool with a number of entries played through a given round, a ReportTables
 * that collects the results, and a scripted feedback that records questions. Entry 0 of the pool
 * holds the results, the participants follow from 1. Many checks compare two builds cell by cell:
 * a what-if scenario with the same final really played, or texts with separators against the same
 * texts without.
 */
#include "PoolFixture.h"

#include "model/FileClass.h"
#include "model/PoolSettings.h"
#include "reports/data/ReportDataRebuild.h"
#include "reports/data/ReportRowBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QStringList column(const HTMLDataSource &table, int c) {
  QStringList out;
  for (int r = 0; r < table.ListCount(); ++r)
    out << table.Cell(r, c);
  return out;
}

// Every table as its report and size, then each of its cells as text, tag and italic flag.
QStringList everyCell(const ReportTables &rc) {
  QStringList out;
  for (const auto &table : rc.tables) {
    // The size goes in front of the cells, so tables of another shape differ even where their
    // cells happen to agree.
    out << QStringLiteral("report %1: %2 x %3")
               .arg(table->DSReportIndex)
               .arg(table->ListCount())
               .arg(table->ColumnCount());
    for (int r = 0; r < table->ListCount(); ++r)
      for (int c = 0; c < table->ColumnCount(); ++c)
        out << table->Cell(r, c) + u'|' + table->CellTag(r, c) + u'|' +
                   QString::number(table->CellItalic(r, c));
  }
  return out;
}

// The characters that divide cells and rows in a row text; one left inside a cell would move the
// cells after it.
bool holdsSeparator(const QString &text) {
  return text.contains(u'\t') || text.contains(u'\r') || text.contains(u'\n');
}

TEST(StandingsRows, RanksTiesBogusAndKeyRow) {
  PoolFixture f(4, 1);
  EntryArray &entries = f.doc.poolForEditing().poolEntries;
  const struct {
    const char *name;
    double score;
    bool bogus;
  } people[] = {{"Ann", 90, false}, {"Bob", 85, true}, {"Ben", 80, false}, {"Cid", 80, false}};
  for (int i = 0; i < 4; ++i) {
    entries[i + 1]->name = people[i].name;
    entries[i + 1]->score = people[i].score;
    entries[i + 1]->bogus = people[i].bogus;
    entries[i + 1]->quikPik = false;
  }
  // Dee is a copy of the fourth participant and needs an ID of her own, since links and pop-up
  // windows are named by it.
  entries.append(std::make_shared<EntryClass>(*entries[4]));
  entries.last()->name = "Dee";
  entries.last()->score = 70;
  entries.last()->ID = 99;
  entries[0]->score = 100;
  ReportRowBuilders builders(f.doc, f.rc);
  builders.CreateDSstandings(0, false, true);
  builders.CreateDSstandings(1, true, true);
  ASSERT_EQ(f.rc.tables.size(), 2);
  const HTMLDataSource &table = *f.rc.tables[0];
  // The key row and bogus Bob show "--" and use up no rank: Ann is 1, Ben and Cid tie at 2 with 80
  // points, and Dee follows as 4, not 3.
  EXPECT_EQ(column(table, 0), (QStringList{"--", "1", "--", "2", "2", "4"}));
  const QStringList names = column(table, 2);
  EXPECT_EQ(names[0], "The Results");
  EXPECT_TRUE(table.CellItalic(0, 2)) << "the key row";
  EXPECT_EQ(names[1], "Ann");
  EXPECT_EQ(names[2], "Bob");
  EXPECT_TRUE(table.CellItalic(2, 2)) << "a bogus entry";
  // The order of two tied entries is left open, so their names are compared as a set.
  EXPECT_EQ(QSet<QString>(names.begin() + 3, names.begin() + 5), (QSet<QString>{"Ben", "Cid"}));
  EXPECT_EQ(names[5], "Dee");
  EXPECT_FALSE(table.CellItalic(1, 2));
  EXPECT_EQ(table.CellTag(1, 2), QString("bracket%1.htm#win#%1#lnk#").arg(entries[1]->ID));
  // Each entry's bracket pop-up is a window of its own, named after the entry's ID.
  HTMLDataSource popup = table;
  popup.linkPopupFeatures = QStringLiteral("width=1000,height=750");
  const QString html = popup.CreateHTML(0, -1);
  EXPECT_TRUE(html.contains(
      QString("<a href=\"bracket%1.htm\" onclick=\"window.open(this.href,'window%1',").arg(entries[1]->ID)))
      << qPrintable(html);
  EXPECT_TRUE(
      html.contains(QStringLiteral("<a href=\"bracket99.htm\" onclick=\"window.open(this.href,'window99',")))
      << qPrintable(html);
  EXPECT_EQ(f.rc.tables[1]->ListCount(), 0) << "no QuikPiks, no key row, still a table";
}

TEST(StandingsRows, OutcomeCellsOnlyFromCurrentCounts) {
  PoolFixture f(6, 4);
  ASSERT_EQ(f.doc.pool().Teams_Left, 4);
  // The counts are the same for both builds; only the outcomesCurrent flag decides whether they
  // are shown.
  for (const EntryRef &entry : f.doc.pool().poolEntries)
    entry->finish = QList<int>{0, 3, 1, 0, 0, 0}; // stale counts of another stage
  ReportRowBuilders builders(f.doc, f.rc);
  builders.CreateDSstandings(0, false, true);
  builders.outcomesCurrent = true;
  builders.CreateDSstandings(0, false, true);
  const HTMLDataSource &stale = *f.rc.tables[0];
  const HTMLDataSource &current = *f.rc.tables[1];
  for (int c = 28; c <= 32; ++c)
    EXPECT_EQ(stale.Cell(0, c), QString()) << c;
  EXPECT_EQ(current.Cell(0, 29), "3");
  // Four teams leave three games and 2 * 2 * 2 = 8 outcomes, of which 3 are 37.5%.
  EXPECT_EQ(current.Cell(0, 30), "37.5%");
  EXPECT_FALSE(stale.Cell(0, 33).isEmpty()) << "the correct-pick share stays";
}

TEST(SummaryRows, CountsPerRoundAndFirstFourRows) {
  PoolFixture f(10, 1);
  ReportRowBuilders builders(f.doc, f.rc);
  builders.CreateDSsummary(false);
  // Three builds with different settings: none, four indexes beginning with 0, which gives 67 rows
  // in place of 68, and a lone "6", which makes the build fail with a message.
  f.doc.fc()->SetString("First Four Next Team Indexes", "0,22,34,50");
  builders.CreateDSsummary(false);
  f.doc.fc()->SetString("First Four Next Team Indexes", "6");
  builders.CreateDSsummary(false);
  ASSERT_EQ(f.rc.tables.size(), 3);
  EXPECT_EQ(f.rc.tables[0]->DSReportIndex, 0) << "the next table number is the report";
  EXPECT_EQ(f.rc.tables[0]->ListCount(), 68);
  EXPECT_EQ(f.rc.tables[1]->ListCount(), 67);
  EXPECT_EQ(f.rc.tables[2]->ListCount(), 0) << "a failing summary still adds its table";
  EXPECT_EQ(f.feedback.questions.size(), 1);
  int counted = 0;
  // Summary counts leave out QuikPiks and bogus entries, and the loop starts at 1 to skip the
  // results.
  for (int i = 1; i < f.doc.pool().poolEntries.size(); ++i)
    counted += !f.doc.pool().poolEntries[i]->quikPik && !f.doc.pool().poolEntries[i]->bogus;
  const QStringList first = f.rc.tables[0]->DataRecord;
  int round1 = 0, champion = 0;
  for (const QString &row : first) {
    // A cell reads like "5 (50%)", so the part before the blank is the count. Every counted entry
    // picks 32 winners in the first round and one champion, which gives the two totals below.
    round1 += row.split('\t')[6].section(' ', 0, 0).toInt();
    champion += row.split('\t')[11].section(' ', 0, 0).toInt();
  }
  EXPECT_EQ(round1, 32 * counted);
  EXPECT_EQ(champion, counted);
  // A team nobody picked shows its share as a number like any other.
  int unpicked = 0;
  for (const QString &row : first)
    for (const QString &cell : row.split('\t').mid(5)) {
      EXPECT_FALSE(cell.contains(QStringLiteral("(%)"))) << cell.toStdString();
      unpicked += cell == QStringLiteral("0 (0%)");
    }
  EXPECT_GT(unpicked, 0);
}

TEST(CompareRows, ChoiceFollowsEntriesNotPositions) {
  PoolFixture f(6, 1);
  f.doc.setRegionNames({"East", "South", "West", "Midwest", "FINAL FOUR"});
  ReportRowBuilders builders(f.doc, f.rc);
  // With no choice stored, a row has just the game number and its label, the region cut to three
  // letters.
  EXPECT_EQ(builders.CreateDScompare().split('\r').first(), "1\t Rnd of 32 (Eas)");
  // The choice is given by position but has to be kept by entry: after entry 2 is removed, the one
  // chosen at 5 stands at 4 and must still be found.
  ReportRowBuilders::StoreCompareChoice(f.doc, {3, 0, 5});
  const QString carl = f.doc.pool().poolEntries[5]->name;
  f.doc.poolForEditing().poolEntries.removeAt(2); // an entry deleted since the choice was made
  const QString text = builders.CreateDScompare();
  const QStringList rows = text.split('\r');
  ASSERT_EQ(rows.size(), 63);
  // The first region has eight games in this round, so game 9 is the first of the second region.
  EXPECT_TRUE(rows[8].startsWith("9\t Rnd of 32 (Sou)\t"));
  EXPECT_TRUE(rows[62].startsWith("63\t Champion\t"));
  EXPECT_FALSE(text.endsWith('\r'));
  const ReportClass &report = *f.rc.Report(4);
  // Two fixed columns and one for each of the three chosen entries, in the order of the choice:
  // the results were chosen second and so stand in column 3.
  ASSERT_EQ(report.fields.size(), 5);
  EXPECT_EQ(report.fields[3]->name, "The Results");
  EXPECT_EQ(report.fields[4]->name, carl) << "the same entry after a deletion";
  EXPECT_EQ(report.fields[4]->width, "2*");
  EXPECT_EQ(rows[62].split('\t').size(), 5);

  // A pool saved before entry IDs were stored keeps its indexes; one beyond the last is dropped.
  f.doc.fc()->DeletePref(PoolSettings::kReportsCompareEntryIDs.name() + " NElements");
  f.doc.fc()->SetArrayInteger(PoolSettings::kReportsCompareIndexArray.name(), {1, 40, 2});
  builders.CreateDScompare();
  // Of 1, 40 and 2 only two exist, so two entry columns follow the two fixed ones. The reference
  // to the report still holds, as the build changes the fields in place.
  EXPECT_EQ(report.fields.size(), 4);
}

// The round the pool is played through, the tables expected for each kind of entry, and the
// sub-report count that goes with them, one less than the tables.
struct WhatIfCase {
  int throughRound;
  int tables, subreportCount;
};

class WhatIfRows : public ::testing::TestWithParam<WhatIfCase> {};

TEST_P(WhatIfRows, ScenariosAndRestoredResults) {
  PoolFixture f(8, GetParam().throughRound);
  const QStringList before = f.scoreState();
  // A choice left over from eight scenarios; with fewer tables it would point past the last one.
  f.rc.reports[6]->subreport = 7;
  ReportRowBuilders builders(f.doc, f.rc);
  builders.CreateDSwhatIfs(false);
  // Participants come first and QuikPiks second, so the tables of report 6 begin where those of
  // report 5 end.
  builders.CreateDSwhatIfs(true);
  EXPECT_EQ(f.rc.tablesOf(5).size(), GetParam().tables);
  EXPECT_EQ(f.rc.tablesOf(6).size(), GetParam().tables);
  EXPECT_EQ(f.rc.reports[5]->subreportCount, GetParam().subreportCount);
  EXPECT_EQ(f.rc.reports[5]->subreport, 0);
  EXPECT_EQ(f.rc.reports[6]->sourceIndex, GetParam().tables);
  EXPECT_LE(f.rc.reports[6]->subreport, f.rc.reports[6]->subreportCount)
      << "a kept sub-report is brought in range";
  // The scenarios are tried on the pool, so its results and scores must read afterwards as they
  // did before.
  EXPECT_EQ(f.scoreState(), before);
}

// After round 4 three games are open, giving 8 scenarios; after round 5 only the final is, giving
// 2. With more than four teams left, or none to play, there is a single table.
INSTANTIATE_TEST_SUITE_P(Stages, WhatIfRows,
                         ::testing::Values(WhatIfCase{4, 8, 7}, WhatIfCase{5, 2, 1}, WhatIfCase{3, 1, 0},
                                           WhatIfCase{6, 1, 0}));

TEST(WhatIfRowsNames, EightScenariosInOrder) {
  PoolFixture f(8, 4);
  const EntryClass &results = *f.doc.pool().poolEntries[0];
  // The winners of games 57 to 60 are the last four teams: a and b meet in game 61, c and d in
  // game 62.
  auto abbr = [&](int game) { return f.doc.pool().poolTeams[results.picks(game)]->abbr; };
  const QString a = abbr(57), b = abbr(58), c = abbr(59), d = abbr(60);
  ReportRowBuilders builders(f.doc, f.rc);
  builders.CreateDSwhatIfs(false);
  QStringList names;
  for (HTMLDataSource *table : f.rc.tablesOf(5))
    names << table->Cell(0, table->ColumnCount() - 1);
  const QString o = " over ";
  // The winner of game 61 changes slowest, then that of game 62, and within a pairing the finalist
  // from game 61 wins first.
  EXPECT_EQ(names, (QStringList{a + o + c, c + o + a, a + o + d, d + o + a, b + o + c, c + o + b, b + o + d,
                                d + o + b}));
}

TEST(WhatIfRowsNames, NothingOutsideTheBuildSeesAHypotheticalFinal) {
  PoolFixture f(8, 4);
  // Scores of 0 would read the same under any final.
  ASSERT_TRUE(std::any_of(f.doc.pool().poolEntries.begin() + 1, f.doc.pool().poolEntries.end(),
                          [](const EntryRef &entry) { return entry->score > 0; }));
  const QStringList before = f.scoreState();
  ReportRowBuilders builders(f.doc, f.rc);
  // A row's link is made in the middle of a scenario: whatever reads the pool then (a page
  // painted in a yield, an upload) must find the results and scores as they really are.
  int looks = 0, hypothetical = 0;
  builders.bracketLink = [&](const EntryClass &, QStringList &) {
    ++looks;
    // Adds one for each look at which the pool differs from its state before the build. The count
    // of looks guards against a pass in which the link was never asked for.
    hypothetical += f.scoreState() != before;
    return QStringLiteral("b.htm");
  };
  builders.CreateDSwhatIfs(false);
  EXPECT_GT(looks, 0);
  EXPECT_EQ(hypothetical, 0);
}

TEST(WhatIfRowsNames, AScenarioScoresAsThatFinalWouldHavePlayedOut) {
  PoolFixture f(8, 4);
  ReportRowBuilders builders(f.doc, f.rc);
  builders.CreateDSwhatIfs(false);
  const auto whatIfs = f.rc.tablesOf(5);
  ASSERT_EQ(whatIfs.size(), 8);
  // The first scenario played for real: the winner of game 57 beats that of game 59 for the title.
  EntryClass &results = *f.doc.poolEntries()[0];
  // The what-if tables are already built, so changing the results here touches only the standings
  // made below.
  results.setPicks(61, results.picks(57));
  results.setPicks(62, results.picks(59));
  results.setPicks(63, results.picks(57));
  ASSERT_TRUE(f.doc.poolForEditing().CalculateAllScores());
  // Built without the key row, to match the fixture's setting for the scenarios, and compared by
  // whole row texts.
  builders.CreateDSstandings(0, false, false);
  const auto played = f.rc.tablesOf(0);
  ASSERT_EQ(played.size(), 1);
  EXPECT_EQ(whatIfs[0]->Records(), played[0]->DataRecord);
}

// Each what-if table is made from cells shared between scenarios, the standings from row
// texts: cell for cell, mark for mark, a scenario shows the standings of the pool had its
// final been played, under every way of showing them; also when the links carry the score and
// the final, as a script bracket's link does.
struct WhatIfFormat {
  // The first three are the pool's settings for eliminated marks, the compact format and the key
  // row; the last puts score and champion into the links.
  bool marks, compact, keyRow, scoredLinks;
};

class WhatIfCells : public ::testing::TestWithParam<WhatIfFormat> {};

TEST_P(WhatIfCells, EqualTheStandingsOfThatFinal) {
  // Sixty entries, so that QuikPiks are among them and the second kind of table has rows; a check
  // below makes sure of it.
  PoolFixture f(60, 4);
  FileClass &fc = *f.doc.fc();
  PoolSettings::kShowEliminatedOnStandings.set(fc, GetParam().marks);
  PoolSettings::kFinalFourCompactFormat.set(fc, GetParam().compact);
  PoolSettings::kIncludeKeyOnReports.set(fc, GetParam().keyRow);
  ReportRowBuilders builders(f.doc, f.rc);
  if (GetParam().scoredLinks) {
    builders.bracketLink = [](const EntryClass &entry, QStringList &) {
      return QStringLiteral("b%1.htm?score=%2&champion=%3").arg(entry.ID).arg(entry.score).arg(entry.picks(63));
    };
    // Goes with a link made from score and champion: it differs between scenarios, so one made for
    // the first cannot serve the others.
    builders.bracketLinkFollowsScores = true;
  }
  builders.CreateDSwhatIfs(false);
  builders.CreateDSwhatIfs(true);
  const QList<HTMLDataSource *> scenarios[] = {f.rc.tablesOf(5), f.rc.tablesOf(6)};
  ASSERT_EQ(scenarios[0].size(), 8);
  ASSERT_EQ(scenarios[1].size(), 8);
  ASSERT_GT(scenarios[1][0]->ListCount(), 0) << "no QuikPik entries";
  EntryClass &results = *f.doc.poolEntries()[0];
  const int a = results.picks(57), b = results.picks(58), c = results.picks(59), d = results.picks(60);
  // Counts the scenarios in step with the loops, which therefore must run in the builder's order:
  // 0 is a over c, 1 is c over a, 2 is a over d, and 7 is d over b.
  int s = 0;
  for (int w61 : {a, b})
    for (int w62 : {c, d})
      for (int champion : {w61, w62}) {
        results.setPicks(61, w61);
        results.setPicks(62, w62);
        results.setPicks(63, champion);
        ASSERT_TRUE(f.doc.poolForEditing().CalculateAllScores());
        for (int kind = 0; kind < 2; ++kind) {
          // The number of the table about to be added, read before the build appends it.
          const int first = f.rc.GetNextDataSourceIndex();
          // Uses report 5 or 6 rather than the standings' own, so both tables have the same
          // columns.
          builders.CreateDSstandings(5 + kind, kind == 1, false);
          const HTMLDataSource &played = *f.rc.tables[first];
          const HTMLDataSource &scenario = *scenarios[kind][s];
          EXPECT_EQ(scenario.Records(), played.DataRecord) << "scenario " << s << " kind " << kind;
          // Stops on a different row count, since the loops below read both tables with the same
          // indexes.
          ASSERT_EQ(scenario.ListCount(), played.ListCount());
          // The last column names the scenario.
          for (int r = 0; r < played.ListCount(); ++r)
            for (int col = 0; col < played.ColumnCount() - 1; ++col) {
              ASSERT_EQ(scenario.Cell(r, col), played.Cell(r, col)) << s << ' ' << r << ' ' << col;
              ASSERT_EQ(scenario.CellItalic(r, col), played.CellItalic(r, col)) << s << ' ' << r << ' ' << col;
              ASSERT_EQ(scenario.CellTag(r, col), played.CellTag(r, col)) << s << ' ' << r << ' ' << col;
            }
        }
        ++s;
      }
}

// The last two formats have scored links, one with marks and the key row, the other in the compact
// format.
INSTANTIATE_TEST_SUITE_P(Formats, WhatIfCells,
                         ::testing::Values(WhatIfFormat{true, true, true, false}, WhatIfFormat{true, false, false, false},
                                           WhatIfFormat{false, true, false, false}, WhatIfFormat{false, false, true, false},
                                           WhatIfFormat{true, false, true, true}, WhatIfFormat{false, true, false, true}));

TEST(WhatIfRowsNames, FailurePartWayRestoresTheResults) {
  PoolFixture f(8, 4);
  const QStringList before = f.scoreState();
  ReportRowBuilders builders(f.doc, f.rc);
  int links = 0;
  builders.bracketLink = [&](const EntryClass &, QStringList &) -> QString {
    // Within the first scenario, its final in place.
    if (++links == 3)
      throw std::runtime_error("injected");
    return "b.htm";
  };
  EXPECT_THROW(builders.CreateDSwhatIfs(false), std::runtime_error);
  EXPECT_EQ(f.scoreState(), before) << "no hypothetical final is left in the results";
}

// The movement pictures are the manager's own mark-up, pasted into the baselines window with
// whatever came along: at every stage a TAB or line end in them stops no rebuild and moves no
// cell; the pictures read as the page would have read them.
struct ArrowCase {
  // The parameters: the round played through, the teams that leaves, which the test verifies
  // first, and the characters placed in the pictures.
  int throughRound;
  int teamsLeft;
  const char *separator;
};

// Gives the test framework a readable form of a case. The separator is written in hex, "\r\n" as
// 0d0a, because the raw characters would break up the output line.
void PrintTo(const ArrowCase &c, std::ostream *out) {
  *out << c.teamsLeft << " left, separator " << QByteArray(c.separator).toHex().toStdString();
}

class ArrowSeparators : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowSeparators, EveryReportIsBuiltWithItsColumnsInPlace) {
  PoolFixture f(12, GetParam().throughRound);
  ASSERT_EQ(f.doc.pool().Teams_Left, GetParam().teamsLeft);
  // Every entry, the results too, moved up or down since the baseline before.
  const EntryArray &entries = f.doc.poolForEditing().poolEntries;
  for (qsizetype i = 0; i < entries.size(); ++i)
    entries[i]->base = {QString(), QString::number(2 * i + 2),
                        QString::number(i % 2 ? 2 * i + 1 : 2 * i + 3)};
  const auto rebuild = [&f](const QString &up, const QString &down) {
    f.doc.setSetting(PoolSettings::kReportUPImageURLV2, up);
    f.doc.setSetting(PoolSettings::kReportDOWNImageURLV2, down);
    ReportDataRebuild rebuild(f.doc, f.rc);
    // With the pane hidden the rebuild does not ask about outcomes, so the check for no questions
    // can only fail on a real message.
    rebuild.paneVisible = false;
    EXPECT_TRUE(rebuild.CreateDataSources());
    return everyCell(f.rc);
  };
  const QString s = QString::fromLatin1(GetParam().separator);
  // Inside a quoted value a TAB stays a TAB, while "\r", "\n" and "\r\n" are all read as one line
  // feed, hence a single reference for the three.
  const QString ref = s == u"\t" ? QStringLiteral("&#9;") : QStringLiteral("&#10;");
  const QStringList read =
      rebuild(QStringLiteral("<img src=\"up.png\" alt=up>"),
              QStringLiteral("<img src=\"down.png\" alt=\"down") + ref + QStringLiteral("\">") + ref);
  // The same mark-up with the raw separator: between attributes it must act as the blank of the
  // version above, inside the quotes and behind the tag as the character reference.
  const QStringList pasted =
      rebuild(QStringLiteral("<img") + s + QStringLiteral("src=\"up.png\"") + s + QStringLiteral("alt=up>"),
              QStringLiteral("<img src=\"down.png\" alt=\"down") + s + QStringLiteral("\">") + s);
  EXPECT_TRUE(f.feedback.questions.isEmpty()) << f.feedback.questions.value(0).message.toStdString();
  const int left = GetParam().teamsLeft;
  // Sixteen teams give one table; otherwise there are left - 1 open games with two outcomes each:
  // 8 tables for four teams, 2 for two.
  EXPECT_EQ(f.rc.tablesOf(5).size(), left == 16 ? 1 : 1 << (left - 1));
  // Each row of the standings and of every what-if shows its entry's movement picture.
  for (const auto &table : f.rc.tables) {
    // Only the standings and the what-ifs carry the picture in column 1.
    if (!QList<int>{0, 1, 5, 6}.contains(table->DSReportIndex))
      continue;
    for (int r = 0; r < table->ListCount(); ++r)
      ASSERT_TRUE(table->CellTag(r, 1).endsWith(QStringLiteral("#image#")))
          << table->DSReportIndex << ' ' << r;
  }
  ASSERT_EQ(pasted.size(), read.size());
  // Compared as standard strings, which a failure prints as plain text.
  for (qsizetype i = 0; i < read.size(); ++i)
    ASSERT_EQ(pasted[i].toStdString(), read[i].toStdString()) << i;
}

INSTANTIATE_TEST_SUITE_P(Stages, ArrowSeparators,
                         ::testing::Values(ArrowCase{2, 16, "\t"}, ArrowCase{2, 16, "\r"},
                                           ArrowCase{2, 16, "\n"}, ArrowCase{4, 4, "\t"},
                                           ArrowCase{4, 4, "\r"}, ArrowCase{4, 4, "\n"},
                                           ArrowCase{4, 4, "\r\n"}, ArrowCase{5, 2, "\t"},
                                           ArrowCase{5, 2, "\r"}, ArrowCase{5, 2, "\n"}));

// Whatever a participant, a team list or the pool's settings hold, a TAB or line end in it moves
// no cell of any report: it shows as a blank, or as the cell's own line break where the cell
// keeps them.
class TextSeparators : public ::testing::TestWithParam<const char *> {};

// Every cell of every report of a pool whose texts hold `separator` in the same places.
QStringList cellsWith(const QString &separator, QStringList &told) {
  // The pool is built anew for each call, so two calls differ in nothing but the separator.
  PoolFixture f(12, 4);
  const EntryArray &entries = f.doc.poolForEditing().poolEntries;
  for (const EntryRef &entry : entries) {
    entry->name += separator + u'x';
    entry->email += separator;
    entry->info[0] += separator + u'i';
    entry->tie += separator;
  }
  // The list of teams can have empty places, which are passed over.
  for (const TeamRef &team : f.doc.pool().poolTeams)
    if (team) {
      team->name += separator + u'n';
      // Here the separator goes into the middle of the text, where trimming the ends would not
      // remove it.
      team->abbr = team->abbr.left(1) + separator + team->abbr.mid(1);
      team->record += separator;
    }
  f.doc.setRegionNames({QStringLiteral("Ea") + separator + QStringLiteral("st"),
                        QStringLiteral("So") + separator, QStringLiteral("We") + separator,
                        QStringLiteral("Mi") + separator, QStringLiteral("FINAL FOUR")});
  f.doc.setSetting(PoolSettings::kScoringNumberFormat,
                   QStringLiteral("0") + separator + QStringLiteral("pts"));
  // Without a stored choice the comparison would have no entry columns and their names would go
  // unchecked.
  ReportRowBuilders::StoreCompareChoice(f.doc, {1, 2, 3});
  ReportDataRebuild rebuild(f.doc, f.rc);
  rebuild.paneVisible = false;
  EXPECT_TRUE(rebuild.CreateDataSources());
  // Messages are handed to the caller, since the fixture and its feedback end with this function.
  for (const Question &question : std::as_const(f.feedback.questions))
    told << question.message;
  return everyCell(f.rc);
}

TEST_P(TextSeparators, MoveNoCell) {
  QStringList told;
  // The "~" is an ordinary character that survives the build, so it marks the spots where the
  // second run must show a blank or a line break.
  const QStringList placed = cellsWith(QStringLiteral("~"), told);
  const QStringList built = cellsWith(QString::fromLatin1(GetParam()), told);
  EXPECT_EQ(told.join(u'\n').toStdString(), "");
  ASSERT_EQ(built.size(), placed.size());
  // A '~' of the texts stands where each separator shows.
  int shown = 0;
  for (qsizetype i = 0; i < placed.size(); ++i) {
    const QString &want = placed[i];
    const QString &got = built[i];
    // Equal lengths mean that one "~" matches one character, so "\r\n" has to shrink to a single
    // one.
    ASSERT_EQ(got.size(), want.size()) << got.toStdString() << " / " << want.toStdString();
    ASSERT_FALSE(holdsSeparator(got)) << got.toStdString();
    for (qsizetype k = 0; k < want.size(); ++k) {
      if (want[k] != u'~') {
        ASSERT_EQ(got[k], want[k]) << got.toStdString() << " / " << want.toStdString();
        continue;
      }
      // Character 31 is the line break a cell keeps inside its text; elsewhere a separator becomes
      // a blank.
      ASSERT_TRUE(got[k] == u' ' || got[k] == QChar(31)) << got.toStdString();
      ++shown;
    }
  }
  // Fails if no "~" was met, when the comparison would have proved nothing.
  EXPECT_GT(shown, 0);
}

INSTANTIATE_TEST_SUITE_P(Separators, TextSeparators, ::testing::Values("\t", "\r", "\n", "\r\n"));

// A bracket whose link warns is named once a rebuild is over, however many of its tables link
// it: the key row shows the results in the standings of both kinds of entry.
TEST(ReportDataRebuild, AWarnedBracketIsNamedOnce) {
  PoolFixture f(20, 4);
  PoolSettings::kIncludeKeyOnReports.set(*f.doc.fc(), true);
  const EntryArray &entries = f.doc.pool().poolEntries;
  // Both kinds of entry must be present, or the results would be linked from one standings table
  // only and the test would pass without a repeat.
  ASSERT_TRUE(std::any_of(entries.begin() + 1, entries.end(), [](const EntryRef &e) { return e->quikPik; }));
  ASSERT_TRUE(std::any_of(entries.begin() + 1, entries.end(), [](const EntryRef &e) { return !e->quikPik; }));
  ReportDataRebuild rebuild(f.doc, f.rc);
  rebuild.paneVisible = false;
  rebuild.bracketLink = [](const EntryClass &entry, QStringList &warnings) {
    // Here every link warns, so the finished list should hold each entry of the pool exactly once,
    // the results among them.
    warnings << entry.name;
    return QStringLiteral("b.htm");
  };
  ASSERT_TRUE(rebuild.CreateDataSources());
  QStringList named = rebuild.warnedEntries;
  EXPECT_EQ(named.count(entries[0]->name), 1) << "the results, on the key row of both standings";
  QStringList every;
  for (const EntryRef &entry : entries)
    every << entry->name;
  // Both lists are sorted, because the order of the names is not part of the promise.
  named.sort();
  every.sort();
  EXPECT_EQ(named.join(u'\n').toStdString(), every.join(u'\n').toStdString());
}

TEST(ReportDataRebuild, AsksAndFillsEveryReport) {
  PoolFixture f(8, 4);
  // The scripted reply to the one expected question: Cancel, which is its No, with the check box
  // ticked.
  f.feedback.answers = {Feedback::kCancel};
  f.feedback.checkBoxAnswers = {true};
  ReportDataRebuild rebuild(f.doc, f.rc);
  ASSERT_TRUE(rebuild.CreateDataSources());
  ASSERT_EQ(f.feedback.questions.size(), 1);
  EXPECT_EQ(f.feedback.questions[0].checkBoxCaption, "Always Yes. Don't ask again.");
  EXPECT_TRUE(f.doc.fc()->GetBoolean(PoolSettings::kDontAskForPossibleOutcomes.name(), false));
  EXPECT_FALSE(f.doc.outcomesCurrent()) << "No computes nothing now";
  QList<int> owners;
  for (const auto &table : f.rc.tables)
    owners << table->DSReportIndex;
  // One table each for reports 0 to 4, then eight scenarios for participants and eight for
  // QuikPiks, as four teams are left.
  EXPECT_EQ(owners, (QList<int>{0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6}));
  EXPECT_EQ(f.rc.initialized, 1);
  EXPECT_EQ(f.rc.listLoads, 1);
  // The pool must not stay marked as busy once the rebuild is over.
  EXPECT_EQ(f.doc.pool().busy, 0);
  EXPECT_EQ(f.feedback.labels.last(), "Generating Reports...");

  // Next time the outcomes are computed without a question.
  ASSERT_TRUE(rebuild.CreateDataSources());
  EXPECT_EQ(f.feedback.questions.size(), 1);
  EXPECT_TRUE(f.doc.outcomesCurrent());
  // The first rebuild computed no outcomes, so a filled cell here also shows that the second one
  // replaced the tables.
  EXPECT_FALSE(f.rc.tables[0]->Cell(0, 29).isEmpty());
}

TEST(ReportDataRebuild, AFailingStepSaysSoAndLeavesThePoolFree) {
  PoolFixture f(8, 1);
  ReportDataRebuild rebuild(f.doc, f.rc);
  // The return type has to be written out: a body that only throws would be deduced as void and
  // would not fit a link returning text.
  rebuild.bracketLink = [](const EntryClass &, QStringList &) -> QString { throw std::runtime_error("x"); };
  EXPECT_FALSE(rebuild.CreateDataSources());
  // The report list is loaded only after a complete build, so a failed one leaves the count at 0.
  EXPECT_EQ(f.rc.listLoads, 0);
  EXPECT_EQ(f.doc.pool().busy, 0);
  EXPECT_FALSE(f.feedback.progressOpen);
  // The error message itself counts as the single question.
  ASSERT_EQ(f.feedback.questions.size(), 1) << "more than 16 teams: no outcome question";
  EXPECT_EQ(f.feedback.questions[0].message, "ERROR: Problem occured while building the reports.");
}

} // namespace
