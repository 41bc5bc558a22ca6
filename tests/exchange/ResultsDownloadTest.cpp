#include "ExchangeFixture.h"
#include "ServerProcess.h"

#include "base/Feedback.h"
#include "base/InputHold.h"
#include "common/TestPaths.h"
#include "common/WaitUntil.h"
#include "exchange/ResultsDownload.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "net/HttpLimits.h"

#include <QNetworkReply>
#include <QSignalSpy>

#include <optional>

namespace {

// The time-out, in seconds, of a request whose reply the test awaits: a loaded machine may keep
// the server from answering for as long as the user's time-out lasts.
constexpr int kAnyReply = 600;

class ResultsDownloadTest : public ExchangeFixture {
protected:
  void SetUp() override {
    ExchangeFixture::SetUp();
    ASSERT_GT(server.port(), 0) << "the results server did not start";
    serviceAt(server.port());
    prefs->SetInteger(HttpLimits::kTimeoutKey, kAnyReply);
  }
  void serviceAt(int port) {
    prefs->SetString(QStringLiteral("Web Service Address"), QStringLiteral("http://127.0.0.1:%1/").arg(port));
  }
  void resultsName(const QString &name) { doc.fc()->SetString(QStringLiteral("Results DB Name"), name); }
  QList<int> results() const { return doc.results()->picksArray.mid(1); }
  // Whether a download stored the results, once its reply is in.
  static bool downloaded(ResultsDownload &download) {
    QSignalSpy spy(&download, &ResultsDownload::finished);
    if (!download.start() || !spy.wait(TestWait::kHangBoundMs))
      return false;
    return spy[0][0].toBool();
  }

  ResultsServer server;
};

TEST_F(ResultsDownloadTest, DownloadStoresOnlyValidListsWithSuccessStatus) {
  struct Case {
    const char *name;
    bool stored;
    int game1, game67;
  };
  const Case cases[] = {
      {"good", true, 5, 5},     {"short", true, 7, -1},     {"bad", false, -1, -1},
      {"range", false, -1, -1}, {"missing", false, -1, -1}, {"slow", false, -1, -1},
  };
  for (const Case &c : cases) {
    doc.results()->picksArray.fill(0);
    doc.results()->setPicks(67, 3);
    ASSERT_TRUE(doc.CalculateAllScores());
    doc.SetSaved(true);
    resultsName(QString::fromLatin1(c.name));
    prefs->SetInteger(HttpLimits::kTimeoutKey, c.name == std::string("slow") ? 1 : kAnyReply);
    ResultsDownload download(doc, prefs.get());
    EXPECT_EQ(downloaded(download), c.stored) << c.name;
    EXPECT_EQ(results()[0], c.stored ? c.game1 : 0) << c.name;
    EXPECT_EQ(results()[66], c.game67 < 0 ? 3 : c.game67) << c.name;
    // Only stored results change the pool: a refused download leaves it saved, its scores current.
    EXPECT_EQ(doc.Saved(), !c.stored) << c.name;
    EXPECT_EQ(doc.scoresNeedUpdating(), c.stored) << c.name;
  }
}

TEST_F(ResultsDownloadTest, AsynchronousDownloadReportsItsOutcome) {
  struct Case {
    const char *name;
    bool stored;
    const char *status;
    bool invalid;
  };
  // A failed request names its cause after the code, so that the user can act on it.
  const Case cases[] = {
      {"good", true, "Results are up-to-date", false},
      {"bad", false, "Could not download results file", true},
      {"missing", false, "File was not found.", false},
      {"slow", false, "Error code 5 has occurred. The request timed out.", false},
      {"huge", false, "Error code 200 has occurred. The reply is larger than the limit of 1 KB.", false},
  };
  prefs->SetInteger(HttpLimits::kSizeLimitKey, 1);
  for (const Case &c : cases) {
    prefs->SetInteger(HttpLimits::kTimeoutKey, c.name == std::string("slow") ? 1 : kAnyReply);
    resultsName(QString::fromLatin1(c.name));
    ResultsDownload download(doc, prefs.get());
    QSignalSpy spy(&download, &ResultsDownload::finished);
    ASSERT_TRUE(download.start());
    EXPECT_FALSE(download.start()) << "one download at a time";
    ASSERT_TRUE(spy.wait(TestWait::kHangBoundMs)) << c.name;
    EXPECT_EQ(spy[0][0].toBool(), c.stored) << c.name;
    EXPECT_EQ(spy[0][1].toString().toStdString(), c.status) << c.name;
    EXPECT_EQ(spy[0][2].toBool(), c.invalid) << c.name;
  }
}

// The pool is closed while its download waits for the reply: the reply stores nothing and tells
// nobody. Nor does it wait for another pool's work to end first, as a reply for an open pool
// must: nothing will take it.
struct ClosedPoolCase {
  const char *name;
  bool programHeld; // another pool's work holds the program when the reply comes
};

void PrintTo(const ClosedPoolCase &c, std::ostream *os) {
  *os << c.name;
}

class ClosedPoolReplyTest : public ResultsDownloadTest,
                            public ::testing::WithParamInterface<ClosedPoolCase> {};

TEST_P(ClosedPoolReplyTest, StoresNothingAndTellsNobody) {
  resultsName(QStringLiteral("good"));
  const QList<int> before = results();
  ResultsDownload download(doc, prefs.get());
  QSignalSpy told(&download, &ResultsDownload::finished);
  std::optional<InputHold> otherWork;
  if (GetParam().programHeld)
    otherWork.emplace();
  ASSERT_TRUE(download.start());
  auto *reply = download.findChild<QNetworkReply *>();
  ASSERT_NE(reply, nullptr);
  QSignalSpy replied(reply, &QNetworkReply::finished);
  doc.forgetOpenFile();
  ASSERT_TRUE(TestWait::until([&] { return !replied.isEmpty(); }, "the reply"));
  EXPECT_FALSE(download.running()) << "the reply was kept for a closed pool";
  otherWork.reset();
  ASSERT_TRUE(TestWait::until([&] { return !download.running(); }, "the reply let go"));
  EXPECT_TRUE(told.isEmpty());
  EXPECT_EQ(results(), before);
}

// A reply that comes in a turn that running work hands out waits for that turn's end: storing the
// results starts scoring, which never runs inside other work's turn.
TEST_F(ResultsDownloadTest, AReplyInAnotherWorksTurnIsStoredAfterIt) {
  resultsName(QStringLiteral("good"));
  ResultsDownload download(doc, prefs.get());
  QSignalSpy told(&download, &ResultsDownload::finished);
  ASSERT_TRUE(download.start());
  auto *reply = download.findChild<QNetworkReply *>();
  ASSERT_NE(reply, nullptr);
  QSignalSpy replied(reply, &QNetworkReply::finished);
  {
    const LoopTurn turn;
    ASSERT_TRUE(TestWait::until([&] { return !replied.isEmpty(); }, "the reply"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(told.isEmpty()) << "the results were stored inside other work's turn";
  }
  ASSERT_TRUE(TestWait::until([&] { return !told.isEmpty(); }, "the results after the turn"));
  EXPECT_TRUE(told[0][0].toBool());
}

// Results that bring the pool to a baseline point open the Baselines window, which waits for the
// user: a download that a scheduled run made opens nothing, and keeps a line for the run to say.
TEST_F(ResultsDownloadTest, AScheduledDownloadToABaselinePointOpensNoWindow) {
  struct Baselines : PoolDocumentView {
    int shown = 0;
    void showBaselines() override { ++shown; }
  } view;
  doc.setView(&view);
  // The prompt comes with the results shown, as they are while the user enters them.
  doc.setResultsShown(true);
  doc.setSetting(PoolSettings::kPromptForBaselines, true);
  QString everyCount = QStringLiteral(",");
  for (int left = 1; left <= 68; ++left)
    everyCount += QString::number(left) + u',';
  doc.setSetting(PoolSettings::kMovementBaseline, everyCount);
  resultsName(QStringLiteral("good"));
  for (const bool unattended : {false, true}) {
    SCOPED_TRACE(unattended ? "scheduled" : "by hand");
    view.shown = 0;
    doc.results()->picksArray.fill(0);
    ResultsDownload download(doc, prefs.get());
    download.setUnattended(unattended);
    ASSERT_TRUE(downloaded(download));
    EXPECT_EQ(view.shown, unattended ? 0 : 1);
    if (unattended) {
      ASSERT_EQ(download.notices().size(), 1);
      EXPECT_TRUE(download.notices()[0].startsWith(QStringLiteral("A baseline point was reached (")))
          << download.notices()[0].toStdString();
    } else {
      EXPECT_TRUE(download.notices().isEmpty());
    }
  }
  doc.setView(nullptr);
}

INSTANTIATE_TEST_SUITE_P(ResultsDownload, ClosedPoolReplyTest,
                         ::testing::Values(ClosedPoolCase{"free", false}, ClosedPoolCase{"otherWork", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ResultsDownloadTest, RequestNamesTheListAndGoesThroughTheProxyWhenSet) {
  resultsName(QStringLiteral("good"));
  doc.fc()->SetString(QStringLiteral("First Four Next Team Indexes"), QStringLiteral(",,,"));
  EXPECT_EQ(ResultsDownload::form(doc).first().second, QStringLiteral("good"));
  doc.fc()->SetString(QStringLiteral("First Four Next Team Indexes"), QStringLiteral("6,22,34,50"));
  EXPECT_EQ(ResultsDownload::form(doc).first().second, QStringLiteral("good_FirstFour"));
  EXPECT_EQ(ResultsDownload::ResultsList(*doc.results()).count(u','), 66);

  // The service address names a port where nothing listens; only the proxy can answer.
  serviceAt(TestPaths::freeLocalPort());
  doc.fc()->SetInteger(QStringLiteral("Proxy Connection Type"), 1);
  doc.fc()->SetString(QStringLiteral("HTTP Proxy Address"), QStringLiteral("127.0.0.1"));
  doc.fc()->SetInteger(QStringLiteral("HTTP Proxy Port"), server.port());
  ResultsDownload download(doc, prefs.get());
  EXPECT_TRUE(downloaded(download));
  doc.fc()->SetInteger(QStringLiteral("Proxy Connection Type"), 0);
  EXPECT_FALSE(downloaded(download)) << "without the proxy the request goes directly";
}

TEST_F(ResultsDownloadTest, ServiceAddressIsHttpsByDefault) {
  prefs->SetString(QStringLiteral("Web Service Address"), QString());
  EXPECT_EQ(ResultsDownload::scriptUrl(prefs.get()).scheme(), QStringLiteral("https"));
  EXPECT_EQ(ResultsDownload::scriptUrl(nullptr).scheme(), QStringLiteral("https"));
  EXPECT_TRUE(ResultsDownload::scriptUrl(nullptr).path().endsWith(
      QStringLiteral("/php/database/getResultsInDBforForm.php")));
}

} // namespace
