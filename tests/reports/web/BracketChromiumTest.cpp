// Bracket pages in headless Chromium: the script page draws each entry's bracket from its
// link exactly as the pool holds it, and participants' texts never run as script on either
// kind of page.
#include "BracketFixture.h"

#include "common/HeadlessChromium.h"
#include "model/FileClass.h"
#include "model/TeamClass.h"
#include "reports/web/BracketLinks.h"
#include "reports/web/BracketPageStatic.h"
#include "reports/web/BracketPagesWriter.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>

namespace {

QString plainText(const QString &html) {
  QString text = html;
  text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  text.replace(QStringLiteral("&nbsp;"), QStringLiteral("\u00a0"));
  text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return text;
}

// The text of every table cell with an id, by id, as the page's DOM holds it.
QMap<QString, QString> cellsById(const QString &dom) {
  QMap<QString, QString> cells;
  static const QRegularExpression cell(QStringLiteral("<td[^>]*\\bid=\"([^\"]+)\"[^>]*>(.*?)</td>"),
                                       QRegularExpression::DotMatchesEverythingOption);
  for (auto it = cell.globalMatch(dom); it.hasNext();) {
    const auto m = it.next();
    cells.insert(m.captured(1), plainText(m.captured(2)));
  }
  return cells;
}

// Markup that marks the page's body when it runs.
const QStringList kPayloads = {
    QStringLiteral("<script>document.body.setAttribute('data-xss','1')</script>"),
    QStringLiteral("\"><img src=x onerror=\"document.body.setAttribute('data-xss','2')\">"),
    QStringLiteral("</script><script>document.body.setAttribute('data-xss','3')</script>"),
    QStringLiteral("javascript:document.body.setAttribute('data-xss','4')"),
    QStringLiteral("'\";\u2028x\u2029\\'<!--"),
    QStringLiteral("<img src=x onerror=document.body.setAttribute('data-xss','6')>"),
};

} // namespace

class BracketPagesInChromium : public BracketPoolTest {
protected:
  BracketPagesInChromium() : BracketPoolTest(4, 1) {}

  QString scriptPageUrl(const EntryClass &e) {
    QStringList warnings;
    const QString link =
        BracketLinks(fc(), doc.pool().poolTeams, doc.pool().tiebreaker).GetBracketWebLink(e, warnings);
    EXPECT_TRUE(warnings.isEmpty());
    return QUrl::fromLocalFile(site.filePath(QStringLiteral("Bracket.htm"))).toString() +
           link.mid(link.indexOf(u'?'));
  }
  void writeSite() {
    BracketPagesWriter writer(doc, rc);
    const BracketPagesWriter::Result result =
        writer.writeBracketPages(site.path(), QStringLiteral(".htm"), writer.participants());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
  }
  // Every participant text and every team text that reaches a page gets a payload.
  void fillWithPayloads() {
    fc().SetBoolean(QStringLiteral("Include Email Link on Brackets"), true);
    for (int n = 0; n < 5; ++n)
      fc().SetBoolean(QStringLiteral("Include Info%1 on Brackets").arg(n), true);
    doc.setTiebreaker(2);
    EntryClass &e = entry(1);
    e.name = kPayloads[0] + kPayloads[4];
    e.email = kPayloads[3];
    for (int n = 0; n < 5; ++n)
      e.info[n] = kPayloads[(n + 1) % kPayloads.size()];
    e.tie = kPayloads[2];
    for (int t = 1; t <= 68; ++t) {
      doc.pool().poolTeams[t]->abbr = QStringLiteral("T%1").arg(t) + kPayloads[t % kPayloads.size()];
      doc.pool().poolTeams[t]->record = kPayloads[(t + 1) % kPayloads.size()];
    }
    for (int r = 0; r < 4; ++r)
      doc.setRegionName(r, kPayloads[(r + 2) % kPayloads.size()]);
  }
  // The text a reader sees: the body's innerText once the page has drawn, so rows the style
  // sheet hides do not count.
  static QString visibleText(const QString &page) {
    return page + QStringLiteral("<script>addEventListener('load', function () {"
                                 "document.body.setAttribute('data-result',"
                                 "encodeURIComponent(document.body.innerText));});</script>");
  }
  static QString decodedResult(const QString &dom) {
    return QUrl::fromPercentEncoding(HeadlessChromium::result(dom).toUtf8());
  }
  static void expectNothingRan(const QString &dom) {
    ASSERT_FALSE(dom.isEmpty()) << "chromium gave no page";
    // The payloads' own text holds the attribute's name: only the body carrying it counts.
    EXPECT_FALSE(dom.contains(QRegularExpression(QStringLiteral("<body[^>]*data-xss="))));
    EXPECT_FALSE(dom.contains(QStringLiteral("<img"))) << "markup from pool texts became elements";
    EXPECT_FALSE(dom.contains(QStringLiteral("href=\"javascript:"), Qt::CaseInsensitive));
  }
};

TEST_F(BracketPagesInChromium, ScriptPageDrawsEachEntryOfItsLink) {
  writeSite();
  for (int index : {0, 1, 2, 4}) {
    const EntryClass &e = entry(index);
    const QString dom = HeadlessChromium::renderedUrl(scriptPageUrl(e));
    ASSERT_TRUE(dom.contains(QStringLiteral("data-drawn=\"true\""))) << index;
    const QMap<QString, QString> cells = cellsById(dom);
    EXPECT_EQ(cells.value(QStringLiteral("name")), e.name);
    EXPECT_EQ(cells.value(QStringLiteral("score")), QString::number(e.score));
    for (int g = 1; g <= 67; ++g)
      EXPECT_EQ(cells.value(QStringLiteral("pk%1").arg(g)), doc.pool().poolTeams[e.picks(g)]->abbr)
          << "entry " << index << " game " << g;
    // Picks are marked against the results the page carries.
    EXPECT_EQ(dom.count(QStringLiteral("class=\"cor\"")) > 0, index != 0 || results().picks(1) != 0);
  }
}

TEST_F(BracketPagesInChromium, ParticipantTextsNeverRunOnTheScriptPage) {
  fillWithPayloads();
  writeSite();
  const QString dom = HeadlessChromium::renderedUrl(scriptPageUrl(entry(1)));
  expectNothingRan(dom);
  EXPECT_TRUE(dom.contains(QStringLiteral("data-drawn=\"true\""))) << "a payload broke the page's script";
  const QMap<QString, QString> cells = cellsById(dom);
  EXPECT_EQ(cells.value(QStringLiteral("name")), entry(1).name);
  EXPECT_EQ(cells.value(QStringLiteral("email")), entry(1).email);
  EXPECT_EQ(cells.value(QStringLiteral("info3")), entry(1).info[2]);
  EXPECT_EQ(cells.value(QStringLiteral("tiebreaker")), QStringLiteral("Tiebreaker: ") + entry(1).tie);
  EXPECT_EQ(cells.value(QStringLiteral("team_1")),
            doc.pool().poolTeams[1]->abbr + QStringLiteral(" (") + doc.pool().poolTeams[1]->record + u')');
}

TEST_F(BracketPagesInChromium, ParticipantTextsNeverRunOnStaticPages) {
  fillWithPayloads();
  fc().SetBoolean(QStringLiteral("Use Javascript Brackets"), false);
  writeSite();
  const QString dom = HeadlessChromium::renderedUrl(
      QUrl::fromLocalFile(site.filePath(QStringLiteral("bracket%1.htm").arg(entry(1).ID))).toString());
  expectNothingRan(dom);
  EXPECT_TRUE(plainText(dom).contains(entry(1).name));
  EXPECT_TRUE(plainText(dom).contains(entry(1).info[4]));
}

// What a reader sees under the heading and in the entry's box, on each kind of bracket page:
// no marker the page leaves unfilled, the pool's own names for its information fields, the
// tiebreaker once, and no e-mail row when the page shows no address.
TEST_F(BracketPagesInChromium, EntryBoxShowsThePoolsFieldsOnce) {
  const QStringList labels{QStringLiteral("Hometown"), QStringLiteral("Team & Mascot"),
                           QStringLiteral("Phone"), QStringLiteral("Shirt"), QStringLiteral("Motto")};
  for (int n = 0; n < 5; ++n) {
    fc().SetString(QStringLiteral("Entry Field Name %1").arg(n + 2), labels[n]);
    fc().SetBoolean(QStringLiteral("Include Info%1 on Brackets").arg(n), true);
  }
  doc.setTiebreaker(2);
  entry(1).tie = QStringLiteral("141");
  writeSite();
  const QString scriptPage = readFile(site.filePath(QStringLiteral("Bracket.htm")));
  ASSERT_FALSE(scriptPage.isEmpty());
  QFile::remove(site.filePath(QStringLiteral("Bracket.htm")));
  QFile out(site.filePath(QStringLiteral("Bracket.htm")));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(visibleText(scriptPage).toUtf8());
  out.close();
  const BracketPageStatic statics(doc, rc);
  const struct {
    const char *page;
    QString dom;
  } cases[] = {
      {"static page", HeadlessChromium::renderedDom(visibleText(statics.page(entry(1))))},
      {"tournament results", HeadlessChromium::renderedDom(visibleText(statics.page(results())))},
      {"script page", HeadlessChromium::renderedUrl(scriptPageUrl(entry(1)))},
  };
  for (const auto &c : cases) {
    const QString text = decodedResult(c.dom);
    ASSERT_TRUE(text.contains(QStringLiteral("Score"))) << c.page << ": " << text.toStdString();
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("#\\w+#"))))
        << c.page << ": " << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Tiebreaker")), 1) << c.page << ": " << text.toStdString();
    for (const QString &label : labels)
      EXPECT_TRUE(text.contains(label)) << c.page << ": " << label.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Info 1"))) << c.page;
    EXPECT_FALSE(text.contains(QStringLiteral("Email"))) << c.page << ": " << text.toStdString();
  }
}
