#include "MainWindowFixture.h"

#include "bracket/ccBracketControl.h"
#include "bracket/entries/EntriesListModel.h"
#include "bracket/entries/EntriesListView.h"
#include "document/EntryListing.h"
#include "document/WebUpload.h"
#include "ftp/pane/FtpReportsUpload.h"
#include "ftp/pane/ccFTP.h"
#include "printing/pane/PrintModule.h"
#include "reports/pane/ccReports.h"
#include "ui/window/ApplicationCommands.h"

#include <QStringList>

namespace {

// What the windows ask of the application, in order.
class RecordingApplication : public ApplicationCommands {
public:
  void newPool() override { calls << QStringLiteral("new"); }
  void openPool() override { calls << QStringLiteral("open"); }
  void addRecentFile(const QString &path) override { calls << QStringLiteral("recent ") + path; }
  QStringList calls;
};

class PoolWindowTest : public MainWindowFixture {
protected:
  void TearDown() override {
    MainWindow::setApplication(nullptr);
    MainWindowFixture::TearDown();
  }
};

TEST_F(PoolWindowTest, OpeningAndTheToolbarGoToTheApplication) {
  RecordingApplication application;
  MainWindow::setApplication(&application);
  MainWindow *window = open(2);
  ASSERT_TRUE(window);
  EXPECT_EQ(application.calls, QStringList{QStringLiteral("recent ") + window->document().file()});
  struct Case {
    const char *item;
    const char *call;
  };
  for (const Case &c : {Case{"tbNew", "new"}, Case{"tbOpen", "open"}}) {
    application.calls.clear();
    EXPECT_TRUE(window->runCommand(QLatin1String(c.item))) << c.item;
    EXPECT_EQ(application.calls, QStringList{QLatin1String(c.call)}) << c.item;
  }
}

TEST_F(PoolWindowTest, EachPageOffersItsServiceThroughTheWindow) {
  MainWindow *window = open(3);
  ASSERT_TRUE(window);
  PoolWindow &face = *window;
  auto *bracket = qobject_cast<ccBracketControl *>(window->ccBracket());
  auto *reports = dynamic_cast<ccReports *>(window->cclReports());
  auto *ftp = dynamic_cast<ccFTP *>(window->cclFTP());
  ASSERT_TRUE(bracket && reports && ftp);
  EXPECT_EQ(face.entryListing(), static_cast<EntryListing *>(bracket));
  EXPECT_EQ(face.webUpload(), static_cast<WebUpload *>(ftp));
  // The reports page shows the pool's report service, which also builds the upload's site.
  EXPECT_EQ(&reports->reports(), &window->reports());
  EXPECT_EQ(&reports->rc(), &window->reports().manager());
  EXPECT_TRUE(window->reports().hasPane());
  EXPECT_TRUE(ftp->reportsUpload().writeWebSite);
}

TEST_F(PoolWindowTest, TheEntryListingFollowsTheBracketList) {
  MainWindow *window = open(6);
  ASSERT_TRUE(window);
  auto *bracket = qobject_cast<ccBracketControl *>(window->ccBracket());
  ASSERT_TRUE(bracket && bracket->eLb());
  EntriesListView &view = *bracket->eLb();
  const EntriesListModel &model = *view.entriesModel();
  ASSERT_GE(model.rowCount(), 4);
  EntryListing &listing = *window->entryListing();
  QList<int> all;
  for (int row = 0; row < model.rowCount(); ++row)
    all << model.poolIndex(row);
  EXPECT_EQ(listing.listedEntries(false), all);

  struct Case {
    QList<int> rows;
  };
  for (const Case &c : {Case{{3, 1}}, Case{{0, 2}}, Case{{1}}}) {
    view.selectRows(c.rows);
    QList<int> sorted = c.rows;
    std::sort(sorted.begin(), sorted.end());
    QList<int> expected;
    for (int row : sorted)
      expected << model.poolIndex(row);
    EXPECT_EQ(listing.listedEntries(true), expected);
    EXPECT_EQ(listing.selectedEntries(), expected);
  }
  listing.selectResultsRow();
  EXPECT_EQ(view.selectedRows(), QList<int>{0});
  EXPECT_EQ(listing.selectedEntries(), QList<int>{model.poolIndex(0)});
}

} // namespace
