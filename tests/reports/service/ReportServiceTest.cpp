#include "common/ScriptedFeedback.h"

#include "base/TimeBudget.h"
#include "document/PoolDocument.h"
#include "mail/MailAttachments.h"
#include "model/PoolSettings.h"
#include "reports/service/ReportService.h"
#include "sample/PoolGenerator.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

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
    doc.replaceStore();
    PoolGenerator::Store(PoolGenerator(spec.seed).Generate(spec), *doc.fc());
    doc.InitializeAndLoadControls();
    doc.prepareScoring();
    service.manager().definitions().SetReports(*doc.fc());
  }
  // The standings table the manager holds now; a rebuild replaces it.
  const HTMLDataSource *standingsTable() {
    return service.manager().DataSource.isEmpty() ? nullptr : service.manager().DataSource.first().get();
  }

  ScriptedFeedback feedback;
  PoolDocument doc;
  ReportService service{doc};
};

// A pane that records what the service tells it around a rebuild.
struct RecordingPane : ReportsPaneState {
  QStringList calls;
  void reportDataRebuilding() override { calls << QStringLiteral("rebuilding"); }
  void reportDataRebuilt() override { calls << QStringLiteral("rebuilt"); }
};

} // namespace

// Each change the data is built from makes it stale, also where the document's own flag stays
// clear (the data is then rebuilt only when asked, not at the document's next report check).
TEST_F(ReportServiceTest, GoesStaleOnEachChangeTheDataIsBuiltFrom) {
  const struct {
    const char *change;
    std::function<void(PoolDocument &)> make;
  } cases[] = {
      {"entriesChanged", [](PoolDocument &d) { d.markEntriesEdited({1}, EntryField::Name); }},
      {"scoresChanged", [](PoolDocument &d) { d.markScoresChanged(); }},
      {"settingChanged",
       [](PoolDocument &d) {
         d.markSettingsChanged(QLatin1String(PoolSettings::kUseJavascriptBrackets.key));
       }},
      {"reportsChanged", [](PoolDocument &d) { d.markReportsChanged(); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.change);
    ASSERT_TRUE(service.rebuild());
    ASSERT_FALSE(service.stale());
    ASSERT_FALSE(doc.reportsNeedUpdating());
    c.make(doc);
    doc.setReportsNeedUpdating(false);
    doc.setScoresNeedUpdating(false);
    EXPECT_TRUE(service.stale());
    const HTMLDataSource *before = standingsTable();
    doc.CheckReportStatus();
    EXPECT_EQ(standingsTable(), before) << "the document's check rebuilds only when its flag says so";
    EXPECT_TRUE(service.update());
    EXPECT_NE(standingsTable(), before);
    EXPECT_FALSE(service.stale());
  }
  // What the data is not built from leaves it current.
  doc.SetSaved(false);
  EXPECT_FALSE(service.stale());
}

// The document asks when its flag says the reports are out of date; a current service builds
// nothing again.
TEST_F(ReportServiceTest, RebuildsWhenAskedAndNotWhenCurrent) {
  EXPECT_TRUE(service.stale()) << "a new service holds no data";
  EXPECT_EQ(standingsTable(), nullptr);
  doc.CheckReportStatus();
  const HTMLDataSource *first = standingsTable();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(doc.reportsNeedUpdating());
  EXPECT_FALSE(service.stale());

  EXPECT_FALSE(service.update());
  doc.CheckReportStatus();
  EXPECT_EQ(standingsTable(), first) << "current data is not rebuilt";

  doc.setReportsNeedUpdating(true);
  EXPECT_TRUE(service.stale());
  doc.CheckReportStatus();
  EXPECT_NE(standingsTable(), first);
  EXPECT_FALSE(doc.reportsNeedUpdating());

  // A pool busy with a long operation gets no half-old data; the data stays stale.
  doc.setReportsNeedUpdating(true);
  const HTMLDataSource *second = standingsTable();
  {
    const BusyGuard busy = doc.holdBusy();
    EXPECT_FALSE(service.update());
  }
  EXPECT_EQ(standingsTable(), second);
  EXPECT_TRUE(service.stale());
  EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'\n').toStdString();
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
