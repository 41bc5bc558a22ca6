/*
 * Builds the pool that the bracket tests share. The constructor generates it from a fixed seed, so
 * picks and results repeat from run to run, and switches off the report date and time, which would
 * change the page text. useTinyTemplates then replaces the stored frame, styles and bracket
 * template for tests that compare page text.
 */
#include "BracketFixture.h"

#include "common/GeneratedPoolDocument.h"

#include "sample/PoolGenerator.h"

#include <QFile>

BracketPoolTest::BracketPoolTest(int entries, int resultsThroughRound) {
  PoolSpec spec;
  spec.seed = 17;
  spec.entries = entries;
  spec.resultsThroughRound = resultsThroughRound;
  spec.reports = 0;
  spec.dontCountShare = 0;
  loadGeneratedPool(doc, spec);
  doc.setPrefDisplayReportDate(false);
  doc.setPrefDisplayReportTime(false);
  rc.definitions().definitionListText = [] { return QString(); };
}

void BracketPoolTest::useTinyTemplates(const QString &bracketTemplate) {
  fc().SetString(
      QStringLiteral("ReportTemplate.htm"),
      QStringLiteral("<html><head><style>@import url(\"MasterStyles.css\");</style>#SortTableScript#"
                     "</head><body>[#report_links#][#report_links#]<h1>#report_title#</h1>"
                     "#subreport_links##subreport_title#\n<div>#report#</div></body></html>"));
  fc().SetString(QStringLiteral("MasterStyles.css"), QStringLiteral("m{}"));
  fc().SetString(QStringLiteral("BracketStyles.css"), QStringLiteral("b{}"));
  fc().SetString(QStringLiteral("BracketTemplate_vert.htm"), bracketTemplate);
}

// A file that cannot be opened reads as an empty string, just like an empty file.
QString BracketPoolTest::readFile(const QString &path) const {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
