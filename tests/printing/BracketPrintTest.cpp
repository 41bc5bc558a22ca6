#include "PdfText.h"
#include "common/HeldAtEveryStep.h"
#include "common/ScriptedFeedback.h"
#include "common/TestPaths.h"

#include "base/TimeBudget.h"

#include "document/PoolDocument.h"
#include "printing/BracketOutline.h"
#include "printing/BracketPrintJob.h"
#include "sample/PoolGenerator.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Where the printable area starts on the test's paper: every position printed is this much
// further right and down on the page.
constexpr double kMargin = 18;

// A generated pool with names that print as single words, so each can be found on the page.
class BracketPrintTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    PoolSpec spec;
    spec.seed = 5;
    spec.entries = 30;
    spec.reports = 0;
    doc.replaceStore();
    PoolGenerator::Store(PoolGenerator(5).Generate(spec), *doc.fc());
    doc.InitializeAndLoadControls();
    doc.fc()->SetString(QStringLiteral("Web Pool Title"), QStringLiteral("Bracketfest"));
    for (int i = 1; i < doc.poolTeams().size(); ++i) {
      doc.poolTeams()[i]->name = QStringLiteral("T%1").arg(i);
      doc.poolTeams()[i]->record = QStringLiteral("%1-%2").arg(20 + i % 10).arg(i % 7);
    }
    for (int i = 0; i < doc.poolEntries().size(); ++i) {
      EntryClass &e = *doc.poolEntries()[i];
      e.name = QStringLiteral("Player%1").arg(i);
      e.email = QStringLiteral("p%1@example.org").arg(i);
      e.tie = QStringLiteral("14%1").arg(i % 10);
      e.quikPik = i == 2;
      e.score = i == 5 ? 40.5 : 42;
    }
  }

  QString pdfPath(const QString &name) const { return dir.filePath(name + QStringLiteral(".pdf")); }

  // A landscape letter page with the test's margins.
  std::unique_ptr<QPdfWriter> writer(const QString &name) const {
    auto pdf = std::make_unique<QPdfWriter>(pdfPath(name));
    pdf->setResolution(300);
    pdf->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                   QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point));
    return pdf;
  }

  QList<PdfText::Page> print(const QString &name, const QList<int> &entries, bool blank = false) {
    {
      auto pdf = writer(name);
      BracketPrintJob job(doc);
      if (blank)
        job.printBlank(*pdf);
      else
        job.printEntries(*pdf, entries);
    }
    PdfText::renderPng(pdfPath(name), 1, TestPaths::outputDir() + u'/' + name + QStringLiteral(".png"));
    return PdfText::read(pdfPath(name));
  }

  QTemporaryDir dir;
  ScriptedFeedback feedback;
  PoolDocument doc;
};

enum class Align { Left, Right, Centre };

// Whether the word stands where the bracket puts it: the printed x is its left edge, right
// edge or centre, and the baseline lies inside its box.
::testing::AssertionResult at(const PdfText::Page &page, const QString &text, Align align, double x,
                              double baseline) {
  QStringList seen;
  for (const PdfText::Word &w : page) {
    if (w.text != text)
      continue;
    const double edge = align == Align::Left ? w.xMin : align == Align::Right ? w.xMax : w.centreX();
    if (std::abs(edge - (x + kMargin)) <= 2 && w.yMin <= baseline + kMargin && baseline + kMargin <= w.yMax)
      return ::testing::AssertionSuccess();
    seen << QStringLiteral("(%1,%2)-(%3,%4)").arg(w.xMin).arg(w.yMin).arg(w.xMax).arg(w.yMax);
  }
  return ::testing::AssertionFailure() << qPrintable(text) << " not at " << x << "," << baseline
                                       << "; seen at " << qPrintable(seen.join(u' '));
}

QString teamName(PoolDocument &doc, int entry, int game) {
  return doc.poolTeams()[doc.poolEntries()[entry]->picks(game)]->name;
}

TEST(BracketOutline, PictureCoversThePrintableAreaWithTheFixedGeometry) {
  const QPicture picture = BracketOutline::Get_Bracket_Pict(QSizeF(756, 576));
  EXPECT_EQ(picture.boundingRect(), QRect(0, 0, 756, 576));
  EXPECT_EQ(BracketOutline::bx[1], 70);
  EXPECT_EQ(BracketOutline::by[3], 34);
  EXPECT_EQ(BracketOutline::xCenter(), 364);
  QImage image(756, 576, QImage::Format_RGB32);
  image.fill(Qt::red);
  {
    QPainter p(&image);
    p.drawPicture(0, 0, picture);
  }
  image.save(TestPaths::outputDir() + QStringLiteral("/bracket-outline.png"));
  const QColor grey(229, 229, 229), black(Qt::black), white(Qt::white);
  struct Probe {
    int x, y;
    QColor colour;
    const char *what;
  };
  const Probe probes[] = {
      {35, 6, grey, "first left box"},          {35, 530, grey, "last pair's second box (top 525)"},
      {35, 13, white, "gap between a pair"},    {100, 14, black, "first winner line"},
      {100, 524, black, "last winner line"},    {673, 6, grey, "first right box"},
      {600, 14, black, "right winner line"},    {150, 31, black, "round of 32 line"},
      {290, 133, black, "regional final line"}, {340, 228, white, "left finalist box inside"},
      {340, 222, black, "left finalist frame"}, {323, 228, white, "box covers the semifinal line"},
      {354, 270, grey, "champion box"},         {385, 270, grey, "champion covers the right line"},
      {370, 308, white, "right finalist box"},  {720, 100, white, "outside the outline"},
  };
  for (const Probe &probe : probes)
    EXPECT_EQ(image.pixelColor(probe.x, probe.y), probe.colour) << probe.what;
}

TEST_F(BracketPrintTest, BlankBracketPrintsTeamsSeedsAndFirstFourPlaceholders) {
  const QList<PdfText::Page> pages = print(QStringLiteral("bracket-blank"), {}, true);
  ASSERT_EQ(pages.size(), 1);
  const PdfText::Page &page = pages[0];
  EXPECT_TRUE(at(page, QStringLiteral("Bracketfest"), Align::Centre, 364, 24));
  EXPECT_TRUE(at(page, QStringLiteral("East"), Align::Left, 178, 141));
  EXPECT_TRUE(at(page, QStringLiteral("West"), Align::Left, 178, 413));
  EXPECT_TRUE(at(page, QStringLiteral("South"), Align::Left, 488, 141));
  EXPECT_TRUE(at(page, QStringLiteral("Midwest"), Align::Left, 488, 413));
  // Slot 1 (first box, baseline 14): name and record inside the box, the seed left of it.
  const TeamClass &first = *doc.poolTeams()[1];
  EXPECT_TRUE(at(page, QStringLiteral("T1"), Align::Left, 11, 14));
  EXPECT_TRUE(PdfText::text(page).contains(QStringLiteral("T1 (") + first.record + u')'));
  EXPECT_TRUE(at(page, QString::number(first.seed), Align::Right, 8, 14));
  // Slot 33 heads the right half: the name at 650, the seed after the box at 720.
  EXPECT_TRUE(at(page, QStringLiteral("T33"), Align::Left, 650, 14));
  EXPECT_TRUE(at(page, QString::number(doc.poolTeams()[33]->seed), Align::Left, 720, 14));
  // Slot 6 waits for a First Four winner: "--" as its seed and no name.
  EXPECT_TRUE(at(page, QStringLiteral("--"), Align::Right, 8, 14 + 34 * 2 + 15));
  EXPECT_EQ(PdfText::find(page, QStringLiteral("T6")), nullptr);
  // No entry: no picks, no name block.
  EXPECT_EQ(PdfText::find(page, QStringLiteral("Score:")), nullptr);
  // The outline keeps its size in points on the page, whatever the printer's resolution.
  const QImage picture(TestPaths::outputDir() + QStringLiteral("/bracket-blank.png"));
  ASSERT_FALSE(picture.isNull());
  const auto pixel = [&](double x, double y) {
    return picture.pixelColor(int((x + kMargin) * picture.width() / 792.0),
                              int((y + kMargin) * picture.height() / 612.0));
  };
  EXPECT_NEAR(pixel(10 + 60, 5 + 3).red(), 229, 8);      // inside the first box
  EXPECT_EQ(pixel(10 + 100, 5 + 30), QColor(Qt::white)); // right of it, below its line
  EXPECT_NEAR(pixel(10 + 690, 5 + 3).red(), 229, 8);     // the first right box
}

TEST_F(BracketPrintTest, TeamTextsStayInsideTheirBoxesAndKeepTheirRecords) {
  struct Case {
    int slot;
    const char *name;
    const char *record;
    double boxLeft, boxRight, baseline;
    const char *firstWords; // what the page shows of the name: whole, or its start
  };
  const Case cases[] = {
      {1, "Northwestern State", "25-8", 10, 80, 14, "Northwestern State"},
      {2, "Southeastern Louisiana University of Technology", "31-2", 10, 80, 29, "Southeastern"},
      {33, "Northwestern State", "25-8", 648, 718, 14, "Northwestern State"},
      {36, "Southeastern Louisiana University of Technology", "31-2", 648, 718, 63, "Southeastern"},
  };
  for (const Case &c : cases) {
    doc.poolTeams()[c.slot]->name = QLatin1String(c.name);
    doc.poolTeams()[c.slot]->record = QLatin1String(c.record);
  }
  const QList<PdfText::Page> pages = print(QStringLiteral("bracket-long-teams"), {}, true);
  ASSERT_EQ(pages.size(), 1);
  for (const Case &c : cases) {
    // The words printed from the box's left edge on, on the slot's line; the seeds stand
    // outside the box.
    QStringList words;
    double right = 0;
    for (const PdfText::Word &w : pages[0]) {
      const double y = c.baseline + kMargin;
      if (w.yMin <= y && y <= w.yMax && w.xMin >= c.boxLeft + kMargin - 0.5 &&
          w.xMin < c.boxRight + kMargin) {
        words << w.text;
        right = std::max(right, w.xMax);
      }
    }
    const QString shown = words.join(u' ');
    EXPECT_TRUE(shown.startsWith(QLatin1String(c.firstWords))) << c.slot << ": " << qPrintable(shown);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("(%1)").arg(QLatin1String(c.record)))) << c.slot;
    EXPECT_LE(right, c.boxRight + kMargin) << c.slot << ": " << qPrintable(shown);
  }
  // The right half's seeds keep their place after the boxes.
  EXPECT_TRUE(at(pages[0], QString::number(doc.poolTeams()[33]->seed), Align::Left, 720, 14));
}

TEST_F(BracketPrintTest, EntryPagesCarryPicksAndTheEntryInTheOrderGiven) {
  doc.setTiebreaker(1);
  const QList<PdfText::Page> pages = print(QStringLiteral("bracket-entries"), {5, 2});
  ASSERT_EQ(pages.size(), 2);
  const PdfText::Page &page = pages[0];
  EXPECT_TRUE(at(page, QStringLiteral("Player5"), Align::Centre, 364, 481));
  EXPECT_TRUE(at(page, QStringLiteral("p5@example.org"), Align::Centre, 364, 494));
  EXPECT_NE(PdfText::text(page).indexOf(QStringLiteral("Current Score: 40.5")), -1);
  EXPECT_EQ(PdfText::find(page, QStringLiteral("(QuikPik)")), nullptr);
  // Picks sit on their lines: the round of 64 from 88 on the left and up to 640 on the right,
  // the later rounds one step further in, the finalists and the champion in the middle.
  EXPECT_TRUE(at(page, teamName(doc, 5, 1), Align::Left, 88, 17));
  EXPECT_TRUE(at(page, teamName(doc, 5, 33), Align::Left, 150, 34));
  EXPECT_TRUE(at(page, teamName(doc, 5, 49), Align::Left, 212, 68));
  EXPECT_TRUE(at(page, teamName(doc, 5, 58), Align::Left, 274, 408));
  EXPECT_TRUE(at(page, teamName(doc, 5, 17), Align::Right, 640, 17));
  EXPECT_TRUE(at(page, teamName(doc, 5, 59), Align::Right, 454, 136));
  EXPECT_TRUE(at(page, teamName(doc, 5, 61), Align::Left, 316, 236));
  EXPECT_TRUE(at(page, teamName(doc, 5, 62), Align::Right, 412, 316));
  EXPECT_TRUE(at(page, teamName(doc, 5, 63), Align::Centre, 364, 279));
  EXPECT_NE(PdfText::text(page).indexOf(QStringLiteral("Tiebreaker: 145")), -1);
  // Slot 6 shows the team this entry sends through the First Four (game 64).
  EXPECT_TRUE(at(page, teamName(doc, 5, 64), Align::Left, 11, 14 + 34 * 2 + 15));
  // The second page is the second index given, a QuikPik.
  EXPECT_TRUE(at(pages[1], QStringLiteral("Player2"), Align::Centre, 364, 481));
  EXPECT_TRUE(at(pages[1], QStringLiteral("(QuikPik)"), Align::Centre, 364, 520));
}

// Long team and participant names and a long title stay in their places: each pick between the
// connectors of its round, the finalists and the champion in their boxes, the tiebreaker between
// the semifinal connectors, the entry's lines between the lower regions' picks, the title between
// the first-round boxes. Each region is from..to on the page, with its line's baseline.
TEST_F(BracketPrintTest, LongNamesStayBetweenTheLines) {
  for (int i = 1; i < doc.poolTeams().size(); ++i)
    doc.poolTeams()[i]->name = QStringLiteral("George Washington University Colonials %1").arg(i);
  doc.setTiebreaker(1);
  doc.fc()->SetString(QStringLiteral("Web Pool Title"),
                      QStringLiteral("The Westfield Elementary Parent Teacher Association Basketball "
                                     "Bracket Challenge of the Year 2015"));
  EntryClass &entry = *doc.poolEntries()[5];
  entry.name = QStringLiteral("The Westfield Elementary Parent Teacher Association Bracket Number One");
  entry.email = QStringLiteral("a.very.long.address.of.the.westfield.parents@elementary-school.example.org");
  entry.tie = QStringLiteral("145 points in all, 77 to 68 for the champion after overtime");
  const QList<PdfText::Page> pages = print(QStringLiteral("bracket-long-names"), {5});
  ASSERT_EQ(pages.size(), 1);
  struct Case {
    const char *what;
    Align align;
    double from, to, baseline;
    bool title = false; // the title's large letters cross the lines of the first-round picks
  };
  const Case cases[] = {
      {"title", Align::Centre, 84, 644, 24, true},
      {"first-round pick", Align::Left, 88, 144, 17},
      {"second-round pick", Align::Left, 150, 206, 34},
      {"Sweet 16 pick", Align::Left, 212, 268, 68},
      {"Elite 8 pick", Align::Left, 274, 330, 408},
      {"right first-round pick", Align::Right, 584, 640, 17},
      {"right second-round pick", Align::Right, 522, 578, 34},
      {"right Sweet 16 pick", Align::Right, 460, 516, 68},
      {"right Elite 8 pick", Align::Right, 398, 454, 136},
      {"left finalist", Align::Left, 316, 381, 236},
      {"right finalist", Align::Right, 347, 412, 316},
      {"tiebreaker", Align::Centre, 335, 393, 295},
      {"champion", Align::Centre, 315, 413, 279},
      {"entry name", Align::Centre, 276, 452, 481},
      {"entry e-mail", Align::Centre, 276, 452, 494},
  };
  for (const Case &c : cases) {
    // The words of the text: those that start (or, right-aligned, end) inside the region, or
    // any on the line that crosses the centre of a centred one.
    QStringList words;
    double left = 1e9, right = -1e9;
    for (const PdfText::Word &w : pages[0]) {
      const double y = c.baseline + kMargin;
      if (w.yMin > y || y > w.yMax || (w.yMax - w.yMin > 20) != c.title)
        continue;
      const double from = c.from + kMargin, to = c.to + kMargin;
      const bool ours = c.align == Align::Left    ? w.xMin >= from - 1 && w.xMin < to
                        : c.align == Align::Right ? w.xMax <= to + 1 && w.xMax > from
                                                  : w.xMax > from - 60 && w.xMin < to + 60;
      if (!ours)
        continue;
      words << w.text;
      left = std::min(left, w.xMin);
      right = std::max(right, w.xMax);
    }
    ASSERT_FALSE(words.isEmpty()) << c.what;
    EXPECT_GE(left, c.from + kMargin - 0.5) << c.what << ": " << qPrintable(words.join(u' '));
    EXPECT_LE(right, c.to + kMargin + 0.5) << c.what << ": " << qPrintable(words.join(u' '));
  }
}

TEST_F(BracketPrintTest, TiebreakerAndEmailLinesFollowThePoolSettings) {
  struct Case {
    int mode;
    bool showEmail;
    bool tiebreakerShown;
    int scoreBaseline;
  };
  const Case cases[] = {
      {0, true, false, 507}, {1, true, true, 507}, {2, false, true, 494}, {3, false, false, 494}};
  for (const Case &c : cases) {
    doc.setTiebreaker(c.mode);
    doc.fc()->SetString(QStringLiteral("Show Email on Bracket"),
                        c.showEmail ? QStringLiteral("true") : QStringLiteral("false"));
    const QList<PdfText::Page> pages = print(QStringLiteral("bracket-mode-%1").arg(c.mode), {3});
    ASSERT_EQ(pages.size(), 1);
    const QString text = PdfText::text(pages[0]);
    EXPECT_EQ(text.contains(QStringLiteral("Tiebreaker:")), c.tiebreakerShown) << c.mode;
    EXPECT_EQ(text.contains(QStringLiteral("p3@example.org")), c.showEmail) << c.mode;
    const PdfText::Word *score = PdfText::find(pages[0], QStringLiteral("Score:"));
    ASSERT_NE(score, nullptr);
    EXPECT_LE(score->yMin, c.scoreBaseline + kMargin) << c.mode;
    EXPECT_GE(score->yMax, c.scoreBaseline + kMargin) << c.mode;
  }
}

TEST_F(BracketPrintTest, LongJobsShowProgressAndStopOnCancel) {
  QList<int> all;
  for (int i = 0; i < doc.poolEntries().size(); ++i)
    all << i;
  feedback.cancelAfterValue = 3;
  const QString name = QStringLiteral("bracket-cancelled");
  bool finished = true;
  int printed = 0;
  {
    auto pdf = writer(name);
    BracketPrintJob job(doc);
    finished = job.printEntries(*pdf, all);
    printed = job.pagesPrinted();
  }
  EXPECT_FALSE(finished);
  EXPECT_EQ(printed, 3);
  EXPECT_EQ(feedback.labels, QStringList{QStringLiteral("Printing brackets...")});
  EXPECT_EQ(feedback.progressMaximum, all.size());
  EXPECT_FALSE(feedback.progressOpen);
  EXPECT_EQ(PdfText::read(pdfPath(name)).size(), 3);
  EXPECT_FALSE(doc.busy());
}

// The event loop gets its turns between the pages: meanwhile the pool is busy and the user's input
// held, so that nothing changes the entries being printed. Two pages show it.
TEST_F(BracketPrintTest, PrintingHoldsThePoolBetweenPages) {
  QList<int> all;
  for (int i = 0; i < doc.poolEntries().size(); ++i)
    all << i;
  feedback.cancelAfterValue = 2;
  auto pdf = writer(QStringLiteral("bracket-held"));
  BracketPrintJob job(doc);
  EXPECT_TRUE(heldAtEveryStep(feedback, doc, [&] { job.printEntries(*pdf, all); }));
}

TEST_F(BracketPrintTest, BusyPoolAndUnknownDataPrintNothingHarmful) {
  {
    const BusyGuard busy = doc.holdBusy();
    auto pdf = writer(QStringLiteral("bracket-busy"));
    BracketPrintJob job(doc);
    EXPECT_FALSE(job.printEntries(*pdf, {1}));
    EXPECT_EQ(job.pagesPrinted(), 0);
  }
  // A pick naming no team of the pool and a First Four slot outside the first round print
  // as empty, and indexes outside the pool are skipped.
  doc.poolEntries()[4]->setPicks(1, 999);
  doc.fc()->SetString(QStringLiteral("First Four Next Team Indexes"), QStringLiteral("6,99,-3"));
  const QList<PdfText::Page> pages = print(QStringLiteral("bracket-odd-data"), {4, 777, -1});
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(at(pages[0], QStringLiteral("Player4"), Align::Centre, 364, 481));
}

} // namespace
