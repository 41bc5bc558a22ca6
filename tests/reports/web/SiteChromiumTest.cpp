#include "SiteFixture.h"

#include "ChromiumDom.h"
#include "reports/web/WebSiteBuilder.h"
#include "store/FileClass.h"

#include <QDir>

using namespace ChromiumDom;

// The site as the program's own template and style sheet make it, opened in a browser: every
// page loads, and the report menu leads to the page of a report without rows.
TEST_F(SiteTest, EveryPageOfTheSiteLoadsAndTheMenuReachesTheEmptyReport) {
  doc.fc->DeletePref(QStringLiteral("ReportTemplate.htm"));
  doc.fc->DeletePref(QStringLiteral("MasterStyles.css"));
  doc.reports[0]->webName = QStringLiteral("Standings <b>&</b>");
  WebSiteBuilder builder(doc, rc);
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
