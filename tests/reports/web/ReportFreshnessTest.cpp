#include "MainWindowFixture.h"

#include "bracket/BracketCanvas.h"
#include "bracket/BracketEditor.h"
#include "bracket/TeamButton.h"
#include "bracket/ccBracketControl.h"
#include "common/WaitUntil.h"
#include "model/PoolSettings.h"
#include "reports/engine/ReportManager.h"
#include "reports/engine/ReportWebPages.h"
#include "reports/pane/ccReports.h"
#include "reports/service/ReportService.h"
#include "reports/web/pane/WebReportsCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

// Each cell's text of each table row of a published page, tags taken off.
QList<QStringList> pageRows(const QString &html) {
  static const QRegularExpression row(QStringLiteral("<tr[^>]*>(.*?)</tr>"),
                                      QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression cell(QStringLiteral("<t[dh][^>]*>(.*?)</t[dh]>"),
                                       QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  QList<QStringList> rows;
  for (const QRegularExpressionMatch &r : row.globalMatch(html)) {
    QStringList cells;
    for (const QRegularExpressionMatch &c : cell.globalMatch(r.captured(1))) {
      QString text = c.captured(1).remove(tag).trimmed();
      text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
      cells << text;
    }
    rows << cells;
  }
  return rows;
}

// A pool with four teams left, opened in a window of its own; its bracket list in pool order,
// so that row 0 is the results.
class ReportFreshnessTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    openPool();
  }
  void openPool() {
    closePool();
    PoolSpec spec;
    spec.seed = 23;
    spec.entries = 16;
    spec.resultsThroughRound = 4;
    spec.quikPikShare = 0;
    spec.bogusShare = 0;
    spec.reports = 0;
    // Points doubling each round, so that the rounds left decide the best possible scores.
    QList<std::pair<QString, QString>> keys{
        {QStringLiteral("Listbox Sort Index"), QStringLiteral("2")},
        {QStringLiteral("Scoring: Basic NElements"), QStringLiteral("6")}};
    for (int round = 0; round <= 6; ++round)
      keys.append(
          {QStringLiteral("Scoring: Basic(%1)").arg(round), QString::number(round ? 10 << round : 1)});
    const QString file = dir.filePath(QStringLiteral("Four Left.kvl"));
    ASSERT_TRUE(PoolFiles::writeEnciphered(
        file, PoolFiles::documentText(PoolGenerator(spec.seed).Generate(spec), keys)));
    window = MainWindow::openFile(file);
    ASSERT_NE(window, nullptr);
    window->resize(1100, 760);
    window->show();
    ASSERT_EQ(window->document().Teams_Left(), 4);
    reports = dynamic_cast<ccReports *>(window->cclReports());
    bracket = dynamic_cast<ccBracketControl *>(window->ccBracket());
    ASSERT_NE(reports, nullptr);
    ASSERT_NE(bracket, nullptr);
    site = std::make_unique<QTemporaryDir>();
    reports->web().chooseFolder = [this](const QString &) { return site->path(); };
    reports->web().showFolderInBrowser = [](const QString &) { return true; };
  }
  void closePool() {
    if (!window)
      return;
    window->document().SetSaved(true);
    delete window;
    window = nullptr;
  }
  PoolDocument &doc() { return window->document(); }
  // Clicks in the results bracket, as the manager enters winners.
  void enterResults(const QList<int> &winnerSlots) {
    window->GoToPanel(PoolWindow::kBracketPage);
    bracket->selectRow(0);
    ASSERT_EQ(bracket->editor()->currentIndex(), 0);
    for (int s : winnerSlots) {
      TeamButton *button = bracket->canvas()->cTeam(s);
      QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }
  }
  QString standingsFile() const {
    return QDir(site->path()).filePath(reports->rc().web().webBase(0) + reports->reports().webExtension());
  }
  // Name -> text of a column, for every row of the standings table the page holds.
  QMap<QString, QString> shownColumn(const QString &heading) {
    QMap<QString, QString> cells;
    const HTMLDataSource &table = *reports->rc().DataSource.at(0);
    int name = -1, column = -1;
    for (int c = 0; c < table.ColumnCount(); ++c) {
      name = table.Heading(c) == QStringLiteral("Name") ? c : name;
      column = table.Heading(c) == heading ? c : column;
    }
    for (int r = 0; name >= 0 && column >= 0 && r < table.ListCount(); ++r)
      cells.insert(table.Cell(r, name), table.Cell(r, column));
    return cells;
  }
  // Name -> text of a column, for every row of the standings page the site holds.
  QMap<QString, QString> publishedColumn(const QString &heading) {
    QFile file(standingsFile());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    qsizetype name = -1, column = -1;
    QMap<QString, QString> cells;
    for (const QStringList &row : pageRows(QString::fromUtf8(file.readAll()))) {
      if (column < 0) {
        name = row.indexOf(QStringLiteral("Name"));
        column = row.indexOf(heading);
      } else if (row.size() > std::max(name, column)) {
        cells.insert(row[name], row[column]);
      }
    }
    return cells;
  }
  // Name -> best score as each entry's own picks and the results give it, worked out afresh.
  QMap<QString, QString> ownBestScores() {
    doc().setScoresNeedUpdating(true);
    EXPECT_TRUE(doc().CalculateAllScores());
    QMap<QString, QString> best;
    for (qsizetype i = 1; i < doc().poolEntries().size(); ++i)
      best.insert(doc().poolEntries()[i]->name, QString::number(doc().poolEntries()[i]->bestScore));
    return best;
  }

  MainWindow *window = nullptr;
  ccReports *reports = nullptr;
  ccBracketControl *bracket = nullptr;
  std::unique_ptr<QTemporaryDir> site;
};

} // namespace

// An outcome analysis run with four teams left: after the semifinals (answering No to a new
// analysis) or the whole final are entered, the standings, the published site and the entries
// show each entry's own best possible score, not the larger one of the earlier analysis.
TEST_F(ReportFreshnessTest, BestPossibleHoldsOnlyForTheResultsItWasWorkedOutFrom) {
  const struct {
    const char *route;
    QList<int> clicks; // the semifinal winners, then perhaps the champion
    int teamsLeft;
  } routes[] = {{"semifinals, then No", {121, 123}, 2}, {"the final", {121, 123, 125}, 1}};
  const QString best = QStringLiteral("Best Possible");
  for (const auto &route : routes) {
    SCOPED_TRACE(route.route);
    openPool();
    feedback.questions.clear();
    feedback.answers.clear(); // Yes to the analysis
    window->GoToPanel(PoolWindow::kReportsPage);
    ASSERT_EQ(feedback.questions.size(), 1);
    ASSERT_TRUE(doc().outcomesCurrent());
    QMap<QString, double> analysed;
    for (qsizetype i = 1; i < doc().poolEntries().size(); ++i)
      analysed.insert(doc().poolEntries()[i]->name, doc().poolEntries()[i]->bestPossScore);

    enterResults(route.clicks);
    feedback.answers = {Feedback::kCancel}; // No, where asked
    window->GoToPanel(PoolWindow::kReportsPage);
    ASSERT_EQ(doc().Teams_Left(), route.teamsLeft);
    EXPECT_EQ(feedback.questions.size(), route.teamsLeft == 2 ? 2 : 1);
    ASSERT_TRUE(window->runCommand(QStringLiteral("WebReportsCreateAll")));
    const QMap<QString, QString> shown = shownColumn(best);
    const QMap<QString, QString> published = publishedColumn(best);
    const QMap<QString, QString> own = ownBestScores();
    ASSERT_EQ(own.size(), int(doc().poolEntries().size()) - 1);
    int wouldShowMore = 0;
    for (auto it = own.cbegin(); it != own.cend(); ++it) {
      SCOPED_TRACE(it.key().toStdString());
      EXPECT_EQ(shown.value(it.key()), it.value()) << "the standings table";
      EXPECT_EQ(published.value(it.key()), it.value()) << "the published page";
      wouldShowMore += analysed.value(it.key()) > it.value().toDouble() ? 1 : 0;
    }
    EXPECT_GT(wouldShowMore, 0) << "the earlier analysis gave someone more than is now possible";
  }
}

// A scheduled run that fires while the reports page waits on its outcome question publishes
// nothing: the data is being rebuilt for a result just entered. It waits for its next turn, which
// publishes the pool as it now is.
TEST_F(ReportFreshnessTest, AScheduledRunInsideTheQuestionPublishesNothingOld) {
  PoolSettings::kAutoUpdateType.set(*doc().fc(), 1); // rebuild the site, no upload
  doc().setFolderSetting(PoolSettings::kWebSiteFolder, site->path());
  WebReportsCommands &web = reports->web();
  int runs = 0;
  web.downloadResults = [&runs](const auto &done) { done((++runs, true), QString()); };
  const auto pages = [this] { return QDir(site->path()).entryList({QStringLiteral("*.htm")}, QDir::Files); };

  enterResults({121});
  int skippedInside = -1;
  feedback.whileAsking = [&](const Question &) {
    web.schedule().Test();
    QTest::qWait(0);
    ASSERT_TRUE(TestWait::until([&] { return web.schedule().skippedTurns() + runs > 0; }, "the turn"));
    skippedInside = web.schedule().skippedTurns();
  };
  feedback.answers = {Feedback::kCancel};
  window->GoToPanel(PoolWindow::kReportsPage);
  feedback.whileAsking = nullptr;
  EXPECT_EQ(skippedInside, 1) << "the turn inside the question is skipped";
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(pages().isEmpty()) << pages().join(u' ').toStdString();

  // The next turn publishes the result just entered.
  web.schedule().Test();
  ASSERT_TRUE(TestWait::untilEqual(
      "the runs", [&] { return runs; }, 1));
  ASSERT_TRUE(QFile::exists(standingsFile()));
  EXPECT_EQ(publishedColumn(QStringLiteral("Score")), shownColumn(QStringLiteral("Score")));
}
