#include "SiteFixture.h"

#include "ChromiumDom.h"
#include "base/BundleText.h"
#include "model/EntryClass.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "reports/web/WebSiteBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace ChromiumDom;

// The site as the program's own template and style sheet make it, opened in a browser: every
// page loads, and the report menu leads to the page of a report without rows.
TEST_F(SiteTest, EveryPageOfTheSiteLoadsAndTheMenuReachesTheEmptyReport) {
  doc.fc()->DeletePref(QStringLiteral("ReportTemplate.htm"));
  doc.fc()->DeletePref(QStringLiteral("MasterStyles.css"));
  doc.reports()[0]->webName = QStringLiteral("Standings <b>&</b>");
  WebSiteBuilder builder(doc, rc, KestrovaGlobals::DefaultFileDirectory());
  builder.resultsBracketPage = [] { return QStringLiteral("<html><body><p>results</p></body></html>"); };
  ASSERT_TRUE(builder.CreateAllWebReports(false, site.path()).complete());

  const QStringList pages = QDir(site.path()).entryList({QStringLiteral("*.htm")}, QDir::Files);
  ASSERT_EQ(pages.size(), 6) << pages.join(u' ').toStdString();
  for (const QString &page : pages) {
    const QString dom = renderedDom(QDir(site.path()).filePath(page));
    EXPECT_TRUE(dom.contains(QStringLiteral("</body>"))) << page.toStdString();
    EXPECT_FALSE(dom.contains(QStringLiteral("<b>&amp;</b>")))
        << "a web name became markup on " << page.toStdString();
  }

  const QString visitor =
      withVisitor(site.path(), QStringLiteral("Standings.htm"), QStringLiteral("visit.htm"),
                  QStringLiteral("var s = document.querySelector('select[name=SelectReport]');"
                                 "for (var i = 0; i < s.options.length; i++) if (s.options[i].value == "
                                 "'Empty.htm') s.selectedIndex = i;"
                                 "s.dispatchEvent(new Event('change'));"));
  const QString dom = renderedDom(visitor);
  EXPECT_TRUE(dom.contains(QStringLiteral("<option value=\"Empty.htm\" selected=\"\">")))
      << dom.left(800).toStdString();
  EXPECT_TRUE(dom.contains(QStringLiteral(">C0<")));
}

// Correct picks and picks of eliminated teams are marked on the report pages with the sheet a
// pool starts with: the one shipped in the bundle and the copy a new pool takes from the
// default preferences.
TEST_F(SiteTest, CorrectAndEliminatedPicksAreMarked) {
  doc.fc()->DeletePref(QStringLiteral("ReportTemplate.htm"));
  const QString defaults =
      FileClass(Bundle::DefaultPreferences(), false).GetString(QStringLiteral("MasterStyles.css"), QString());
  ASSERT_FALSE(defaults.isEmpty());
  const QString sheets[] = {QString(), defaults};
  rc.ChangeDataSource({QStringLiteral("DUKE#correct#\t10"), QStringLiteral("UNC#strikethru#\t30")}, 0);
  for (const QString &sheet : sheets) {
    SCOPED_TRACE(sheet.isEmpty() ? "bundle sheet" : "default preferences sheet");
    if (sheet.isEmpty())
      doc.fc()->DeletePref(QStringLiteral("MasterStyles.css"));
    else
      doc.fc()->SetString(QStringLiteral("MasterStyles.css"), sheet);
    ASSERT_TRUE(rc.web().CreateWebReport(site.path(), 0, 1000, 0));
    const QString visitor = withVisitor(
        site.path(), QStringLiteral("Standings.htm"), QStringLiteral("marks.htm"),
        QStringLiteral(
            "function look(sel) { var s = getComputedStyle(document.querySelector(sel));"
            "  return s.color + '/' + s.textDecorationLine; }"
            "document.body.setAttribute('data-marks', look('span.cor') + '|' + look('span.inc') + '|' +"
            "  look('body'));"));
    const QString dom = renderedDom(visitor);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("data-marks=\"([^|]*)\\|([^|]*)\\|([^\"]*)\"")).match(dom);
    ASSERT_TRUE(m.hasMatch()) << dom.left(600).toStdString();
    const QString plain = m.captured(3).section(u'/', 0, 0);
    EXPECT_NE(m.captured(1).section(u'/', 0, 0), plain) << "a correct pick looks like any text";
    EXPECT_NE(m.captured(2).section(u'/', 0, 0), plain) << "an eliminated pick looks like any text";
    EXPECT_EQ(m.captured(2).section(u'/', 1), QStringLiteral("line-through"));
  }
}

// The movement arrows of the standings come with the site: by default the pages show pictures
// copied into the site folder, so they load from there and from no other host; an address the
// manager set is used as it is.
TEST_F(SiteTest, MovementArrowsComeWithTheSite) {
  doc.fc()->DeletePref(QStringLiteral("ReportTemplate.htm"));
  const QString upKey = QStringLiteral("Report UP Image URL v2");
  struct Case {
    const char *stored; // null: no setting
    bool shipped;       // the site's own picture is shown
  };
  const Case cases[] = {
      {nullptr, true},
      {"<img src=\"https://images.kestrova.net/arrows/up_g.gif\">", true}, // what earlier versions stored
      {"<img src=\"https://example.org/up.gif\">", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "no setting");
    QTemporaryDir folder;
    if (c.stored)
      doc.fc()->SetString(upKey, QString::fromLatin1(c.stored));
    else
      doc.fc()->DeletePref(upKey);
    // The row as the standings builder makes it from the pool's pair.
    const MovementImages images = MovementImages::read(*doc.fc());
    rc.ChangeDataSource({QStringLiteral("Ann\t[+2] #image#") + images.up}, 0);
    WebSiteBuilder builder(doc, rc, KestrovaGlobals::DefaultFileDirectory());
    ASSERT_TRUE(builder.CreateAllWebReports(false, folder.path()).complete());
    EXPECT_EQ(QFileInfo::exists(QDir(folder.path()).filePath(QStringLiteral("arrow_up.png"))), c.shipped);
    const QString visitor = withVisitor(
        folder.path(), QStringLiteral("Standings.htm"), QStringLiteral("arrows.htm"),
        QStringLiteral(
            "var i = document.querySelector('td img');"
            "document.body.setAttribute('data-arrow', i.getAttribute('src') + '|' + i.naturalWidth);"));
    const QString dom = renderedDom(visitor);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("data-arrow=\"([^|]*)\\|(\\d+)\"")).match(dom);
    ASSERT_TRUE(m.hasMatch()) << dom.left(600).toStdString();
    if (c.shipped) {
      EXPECT_EQ(m.captured(1), QStringLiteral("arrow_up.png"));
      EXPECT_GT(m.captured(2).toInt(), 0) << "the picture did not load from the site folder";
    } else {
      EXPECT_EQ(m.captured(1), QStringLiteral("https://example.org/up.gif"));
    }
  }
}
