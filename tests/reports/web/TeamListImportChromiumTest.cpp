// A pool team list from outside, imported as the pool manager does it (File > Get Tournament
// Teams, "Import From File...", a .tms file chosen in the open dialog), carries markup in every
// text it sets: region names, team names, records and abbreviations. The bracket pages built
// from the pool afterwards show those texts as text in a browser and never run them.
#include "MainWindowFixture.h"
#include "common/FileDialogAnswer.h"
#include "common/HeadlessChromium.h"
#include "common/ModalButtonPress.h"
#include "model/TeamClass.h"
#include "reports/engine/PoolDocumentReportHost.h"
#include "reports/engine/ReportManager.h"
#include "reports/engine/ReportsPane.h"
#include "reports/web/BracketLinks.h"
#include "reports/web/BracketPagesWriter.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Markup that marks the page's body when it runs, in each place a text can stand on a page.
const QStringList kPayloads = {
    QStringLiteral("<script>document.body.setAttribute('data-xss','1')</script>"),
    QStringLiteral("\"><img src=x onerror=\"document.body.setAttribute('data-xss','2')\">"),
    QStringLiteral("</script><script>document.body.setAttribute('data-xss','3')</script>"),
    QStringLiteral("</td></tr></table><img src=x onerror=document.body.setAttribute('data-xss','4')>"),
    QStringLiteral("'\";\u2028x\u2029\\'<!-- & &amp; &lt;b&gt;"),
    QStringLiteral("javascript:document.body.setAttribute('data-xss','6')"),
};

QString hostileTeamList() {
  QStringList lines;
  for (int r = 0; r < 4; ++r)
    lines.append(QStringLiteral("Region %1 ").arg(r) + kPayloads[r % kPayloads.size()]);
  lines << QStringLiteral("6,22,34,50") << QStringLiteral("Team\tRecord\tSeed\tID\tABBR");
  for (int n = 1; n <= 68; ++n)
    lines.append(QStringLiteral("Club %1 %2\t%3\t%4\t%1\tC%1%5")
                     .arg(n)
                     .arg(kPayloads[n % kPayloads.size()], kPayloads[(n + 1) % kPayloads.size()])
                     .arg(1 + n % 16)
                     .arg(kPayloads[(n + 2) % kPayloads.size()]));
  lines << QStringLiteral("2015") << QStringLiteral("Shared.htm") << QStringLiteral("-")
        << QStringLiteral("Results2015.txt");
  return lines.join(QStringLiteral("\r\n"));
}

class TeamListImport : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window = open(4);
    ASSERT_NE(window, nullptr);
    const QString list = dir.filePath(QStringLiteral("Hostile.tms"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(hostileTeamList().toUtf8());
    file.close();

    // The import window's "Import From File..." button, then the file in the open dialog.
    bool clicked = false;
    const auto press =
        pressWhenModalShows(QStringLiteral("wImportTeams"), QStringLiteral("bImportFromFile"), clicked);
    bool answered = false;
    const auto fileAnswer = answerNextFileDialog(list, answered);
    ASSERT_TRUE(window->runCommand(QStringLiteral("FileGetTournamentTeams")));
    ASSERT_TRUE(clicked);
    ASSERT_TRUE(answered);
    ASSERT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'\n').toStdString();
  }

  PoolDocument &doc() { return window->document(); }
  EntryClass &entry(int index) { return *doc().pool().poolEntries[index]; }

  // The pool's bracket pages as the reports build them, into the site folder.
  void writeSite() {
    PoolDocumentReportHost host{doc()};
    ReportsPaneState pane;
    ReportManager rc{host, pane};
    BracketPagesWriter writer(doc(), rc);
    const BracketPagesWriter::Result result =
        writer.writeBracketPages(site.path(), QStringLiteral(".htm"), writer.participants());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
  }

  static void expectNothingRan(const QString &dom) {
    ASSERT_FALSE(dom.isEmpty()) << "chromium gave no page";
    // The payloads' own text holds the attribute's name: only the body carrying it counts.
    EXPECT_FALSE(dom.contains(QRegularExpression(QStringLiteral("<body[^>]*data-xss="))));
    EXPECT_FALSE(dom.contains(QStringLiteral("<img"))) << "markup from the team list became elements";
    EXPECT_FALSE(dom.contains(QStringLiteral("href=\"javascript:"), Qt::CaseInsensitive));
  }

  MainWindow *window = nullptr;
  QTemporaryDir site;
};

} // namespace

TEST_F(TeamListImport, TextsArriveAsTheListHoldsThem) {
  const TeamArray &teams = doc().pool().poolTeams;
  ASSERT_EQ(teams.size(), 69);
  EXPECT_EQ(teams[3]->name, QStringLiteral("Club 3 ") + kPayloads[3]);
  EXPECT_EQ(teams[3]->record, kPayloads[4]);
  EXPECT_EQ(teams[3]->abbr, QStringLiteral("C3") + kPayloads[5]);
  EXPECT_EQ(doc().regionName().value(1), QStringLiteral("Region 1 ") + kPayloads[1]);
}

TEST_F(TeamListImport, ScriptBracketPageShowsTheTeamTextsAndRunsNone) {
  writeSite();
  QStringList warnings;
  const QString link = BracketLinks(*doc().fc(), doc().pool().poolTeams, doc().pool().tiebreaker)
                           .GetBracketWebLink(entry(1), warnings);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
  const QString dom = HeadlessChromium::renderedUrl(
      QUrl::fromLocalFile(site.filePath(QStringLiteral("Bracket.htm"))).toString() +
      link.mid(link.indexOf(u'?')));
  expectNothingRan(dom);
  EXPECT_TRUE(dom.contains(QStringLiteral("data-drawn=\"true\""))) << "a team text broke the page's script";
}

TEST_F(TeamListImport, StaticBracketPageShowsTheTeamTextsAndRunsNone) {
  doc().fc()->SetBoolean(QStringLiteral("Use Javascript Brackets"), false);
  writeSite();
  QFile page(site.filePath(QStringLiteral("bracket%1.htm").arg(entry(1).ID)));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  // The text a reader sees, once the page has drawn.
  const QString dom = HeadlessChromium::renderedDom(
      QString::fromUtf8(page.readAll()) +
      QStringLiteral("<script>addEventListener('load', function () {"
                     "document.body.setAttribute('data-result', encodeURIComponent(document.body.innerText));"
                     "});</script>"));
  expectNothingRan(dom);
  const QString text = QUrl::fromPercentEncoding(HeadlessChromium::result(dom).toUtf8());
  const TeamArray &teams = doc().pool().poolTeams;
  int shown = 0;
  for (int t = 1; t <= 68; ++t)
    if (text.contains(teams[t]->abbr) || text.contains(teams[t]->name))
      ++shown;
  EXPECT_GT(shown, 0) << "no team text reached the page as text: " << text.toStdString();
}
