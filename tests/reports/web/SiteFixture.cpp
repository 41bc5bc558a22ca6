/*
 * Prepares a pool document with reports before each test and puts the process locale back
 * afterwards. SetUp first pins what could vary between machines or runs, then builds the report
 * list, then the tables those reports point at by position, and last fills the list boxes, which
 * need both. The helpers look into the folder a test wrote its site to, or tick reports in the
 * list.
 */
#include "SiteFixture.h"

#include "EngineFixture.h"

#include <QDir>
#include <QFile>

void SiteTest::SetUp() {
  savedLocale = QLocale();
  // The default locale is process-wide, so text formatted through it would otherwise follow the
  // machine.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  doc.replaceStore();
  doc.setScoresNeedUpdating(false);
  doc.setPrefDisplayReportTime(false);
  rc.definitions().definitionListText = [] { return QString(); };
  rc.web().clock = [] { return QDateTime(QDate(2026, 3, 19), QTime(21, 5)); };
  rc.PrefSortableTables = false;
  doc.fc()->SetString(QStringLiteral("ReportTemplate.htm"), tinyTemplate());
  doc.fc()->SetString(QStringLiteral("MasterStyles.css"), QStringLiteral("body{color:#123456}"));

  auto standings = makeReport(0, -1, 2, 0);
  standings->name = QStringLiteral("Standings");
  auto whatIf = makeReport(1, 0, 2, 1);
  whatIf->name = QStringLiteral("What If");
  whatIf->subreportCount = 1;
  auto notes = makeReport(2, -2, 1, -1);
  notes->name = QStringLiteral("Notes");
  auto link = makeReport(3, -2, 1, -1);
  link->name = QStringLiteral("https://example.org/pool");
  auto empty = makeReport(4, -1, 2, 3);
  empty->name = QStringLiteral("Empty");
  doc.reports() = {standings, whatIf, notes, link, empty};
  for (int n = 5; n <= 7; ++n)
    doc.reports().append(makeReport(n, -1, 2, 4));
  auto results = makeReport(8, -3, 1, -1);
  results->name = QStringLiteral("Tournament Results");
  doc.reports().append(results);
  for (const ReportRef &r : doc.reports())
    r->show = r->index <= 4 || r->index == 8;
  doc.fc()->SetString(ReportManager::editfieldKey(2), QStringLiteral("<p>House rules</p>"));

  // Tables are numbered in the order they are added, and each report's sourceIndex relies on it:
  // What If takes 1 and 2 for its two sub-reports, so Empty has 3 and Dee's row 4, which reports 5
  // to 7 share. A call inserted here shifts the later numbers.
  rc.AddDataSource({QStringLiteral("Ann\t10"), QStringLiteral("Bob\t30"), QStringLiteral("Cy\t20")}, 0);
  rc.AddDataSource({QStringLiteral("Ann\t1")}, 1);
  rc.AddDataSource({QStringLiteral("Bob\t2")}, 1);
  rc.AddDataSource({}, 4);
  rc.AddDataSource({QStringLiteral("Dee\t5")}, 5);
  pane.CreateListboxes(8);
  for (int n : {0, 1, 4})
    rc.table(doc.reports()[n]->sourceIndex).LoadListbox(*pane.listbox(n));
  rc.LoadReportList();
  ASSERT_TRUE(site.isValid());
}

void SiteTest::TearDown() {
  QLocale::setDefault(savedLocale);
}

QString SiteTest::tinyTemplate() {
  return QStringLiteral(
      "<html><head><title>#report_title#</title><style>@import url(\"MasterStyles.css\");"
      "</style></head><body>#date#|#report_links#|#subreport_links#|#report#</body></html>\n");
}

QString SiteTest::read(const QString &name) const {
  QFile file(QDir(site.path()).filePath(name));
  // A file that cannot be opened reads the same as an empty one.
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(file.readAll());
}

QStringList SiteTest::siteFiles() const {
  return QDir(site.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

void SiteTest::setTicked(int report, bool ticked) {
  ReportListTable &list = pane.reportList();
  for (int row = 0; row < list.rowCount(); ++row)
    if (ReportManager::GetReportIndex(row, list) == report)
      list.setChecked(row, ticked);
}
