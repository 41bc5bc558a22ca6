/*
 * Builds the pool the web page tests share and the helpers that feed and read it. SetUp fixes the
 * locale and clock so that pages come out alike on every run, then stores the settings, the five
 * definitions and the data sources before loading the report list. TearDown restores the locale,
 * which is set for the whole process.
 */
#include "WebSiteFixture.h"

#include <QFile>

void WebSiteTest::SetUp() {
  savedLocale = QLocale();
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  manager.web().clock = [] { return QDateTime(QDate(2026, 3, 19), QTime(21, 5)); };
  host.webTitle = true;
  // Markup and a place name in the title show in the pages how such text is treated.
  host.fc.SetString(QStringLiteral("Web Pool Title"), QStringLiteral("Office <Pool> #report#"));
  host.fc.SetString(QStringLiteral("ReportTemplate.htm"), tinyTemplate());
  host.fc.SetString(QStringLiteral("MasterStyles.css"), QStringLiteral("body { color: #123456; }"));

  // The last argument is the report's first data source: 0 here, 1 and 3 for the what-ifs with two
  // scenarios each, and -1 for reports without a table.
  auto standings = makeReport(0, -1, 2, 0);
  standings->name = QStringLiteral("Week <1>");
  standings->webName = QStringLiteral("Standings & <b>");
  standings->fields[0]->webName = QStringLiteral("Name");
  standings->fields[1]->webName = QStringLiteral("Score");
  standings->fields[1]->columnType = 1;
  auto whatIf = makeReport(1, 0, 3, 1);
  whatIf->name = QStringLiteral("What If");
  whatIf->webName = QStringLiteral("What-Ifs");
  // The partner is the next definition, so quikPik must directly follow in the list below.
  whatIf->GroupWithNext = true;
  whatIf->subreportCount = 1;
  whatIf->fields[2]->show = false;
  auto quikPik = makeReport(2, 0, 3, 3);
  quikPik->name = QStringLiteral("QP What If");
  quikPik->webName = QStringLiteral("QuikPik What-Ifs");
  quikPik->subreportCount = 1;
  quikPik->fields[2]->show = false;
  auto notes = makeReport(3, -2, 1, -1);
  notes->name = QStringLiteral("Notes");
  auto link = makeReport(4, -2, 1, -1);
  link->name = QStringLiteral("https://example.org/pool");
  link->webName = QStringLiteral("Our site");
  host.definitions = {standings, whatIf, quikPik, notes, link};
  for (const ReportRef &r : host.definitions)
    r->show = true;
  host.fc.SetString(ReportManager::editfieldKey(3),
                    QStringLiteral("<p>Rules: #report# and #date# stay.</p>"));

  // Sources are numbered in the order they are added, which must agree with the numbers given to
  // makeReport.
  manager.AddDataSource({QStringLiteral("Ann\t10"), QStringLiteral("Bob <x>\t30"), QStringLiteral("Cy\t20")},
                        0);
  for (int report : {1, 2}) {
    for (const char *scenario : {"A wins", "B wins"}) {
      manager.AddDataSource(
          {QStringLiteral("Ann\t%1\t").arg(report), QStringLiteral("Bob\t%1\t").arg(report * 2)}, report);
      // Names the source added last, so it must follow its AddDataSource call.
      manager.SetLastDSColumn(QString::fromLatin1(scenario));
    }
  }
  manager.LoadReportList();
  ASSERT_TRUE(site.isValid());
}

void WebSiteTest::TearDown() {
  QLocale::setDefault(savedLocale);
}

QString WebSiteTest::tinyTemplate() {
  return QStringLiteral(
      "<html><head><title>Pool</title><style>@import url(\"MasterStyles.css\");</style>"
      "#SortTableScript#</head><body>\n<h1>#report_title#</h1><div>#date#</div><div>#web_title#"
      "</div>\n#report_links#\n<h2>[#subreport_title#]</h2><div>#subreport_links#</div>\n#report#\n"
      "<div>#subreport_links#</div></body></html>\n");
}

QString WebSiteTest::page(const QString &name) const {
  QFile file(QDir(site.path()).filePath(name));
  // A missing page reads as empty, so a check that some text is absent passes on it too.
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(file.readAll());
}

QStringList WebSiteTest::numberedRows(int count) {
  QStringList rows;
  for (int i = 0; i < count; ++i)
    rows.append(QStringLiteral("Name %1\t%2").arg(i).arg(i * 3));
  return rows;
}
