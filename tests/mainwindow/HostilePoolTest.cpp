// Hostile pool documents cost memory and time in proportion to their size: each shape, opened
// and its reports rebuilt at two sizes, builds no more at the larger than the file grew.
#include "PoolFiles.h"
#include "common/ScriptedFeedback.h"
#include "document/PoolDocument.h"
#include "model/KestrovaGlobals.h"
#include "reports/service/ReportService.h"
#include "sample/HostilePools.h"
#include "store/ArrayElementIndex.h"
#include "store/KeyValueMap.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using HostilePools::Shape;

namespace {

const QString kWarning = QStringLiteral("The following brackets produced some warnings:");

// What opening a pool document built.
struct Built {
  qsizetype characters = 0; // of the document text
  qsizetype entries = 0;
  qsizetype reports = 0;
  qsizetype listed = 0; // rows of the report list
  qsizetype bases = 0;  // of the store's element index
  qsizetype elements = 0;
  qsizetype stepCharacters = 0;
  QStringList warnings; // the explanations of the bracket warnings
};

class HostilePool : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    prefs = std::make_unique<FileClass>(QFileInfo(dir.filePath(QStringLiteral("prefs.txt"))));
    KestrovaGlobals::setSystemPrefs(prefs.get());
  }
  void TearDown() override { KestrovaGlobals::setSystemPrefs(nullptr); }

  // Opens the shape as the program does: the file read, the pool scored, its reports read as
  // the reports pane reads them and every report table rebuilt.
  Built open(Shape shape, int size) {
    Built built;
    const QString text = HostilePools::documentText(shape, size);
    built.characters = text.size();
    KeyValueMap keys;
    for (const QStringView line : QStringView(text).split(u'\r', Qt::SkipEmptyParts)) {
      const qsizetype tab = line.indexOf(u'\t');
      keys.set(line.left(tab).toString(), line.mid(tab + 1).toString());
    }
    const ArrayElementIndex index(keys);
    built.bases = index.baseCount();
    built.elements = index.elementCount();
    built.stepCharacters = index.stepCharacters();

    const QString file = dir.filePath(QStringLiteral("pool.kvl"));
    EXPECT_TRUE(PoolFiles::writeEnciphered(file, text));
    ScriptedFeedback feedback;
    PoolDocument doc;
    ReportService service(doc);
    EXPECT_TRUE(doc.OpenFileData(file)) << HostilePools::name(shape);
    doc.prepareScoring();
    service.manager().definitions().SetReports(*doc.fc());
    EXPECT_TRUE(service.rebuild()) << HostilePools::name(shape);
    built.entries = doc.poolEntries().size();
    built.reports = service.manager().Reports().size();
    built.listed = service.manager().pane().reportList().rowCount();
    for (const Question &question : feedback.questions)
      if (question.message == kWarning)
        built.warnings << question.explanation;
    return built;
  }

  QTemporaryDir dir;
  std::unique_ptr<FileClass> prefs;
};

} // namespace

TEST_F(HostilePool, WhatOpeningBuildsGrowsNoFasterThanTheFile) {
  const GeneratedPool clean = HostilePools::cleanPool();
  const qsizetype cleanReports = clean.reports.size();
  const struct Case {
    Shape shape;
    int small;
    int large;
  } cases[] = {{Shape::NestedKey, 2000, 4000},
               {Shape::DeepNesting, 300, 600},
               {Shape::StrayReport, 1000, 10000},
               {Shape::ManyReports, 100, 200},
               {Shape::WarnedNames, 30, 60}};
  for (const Case &c : cases) {
    SCOPED_TRACE(HostilePools::name(c.shape));
    const Built small = open(c.shape, c.small);
    const Built large = open(c.shape, c.large);
    const qsizetype grown = large.characters - small.characters;
    ASSERT_GT(grown, 0);
    EXPECT_LE(large.bases - small.bases, grown);
    EXPECT_LE(large.elements - small.elements, grown);
    EXPECT_LE(large.stepCharacters - small.stepCharacters, grown);

    switch (c.shape) {
    case Shape::NestedKey:
    case Shape::DeepNesting:
      // One base and one element for each level of nesting, the levels' text held once.
      EXPECT_EQ(large.bases - small.bases, c.large - c.small);
      EXPECT_EQ(large.elements - small.elements, c.large - c.small);
      for (const Built &built : {small, large}) {
        EXPECT_EQ(built.entries, clean.entries.size());
        EXPECT_EQ(built.reports, cleanReports);
      }
      break;
    case Shape::StrayReport:
      // A report for each record present, whatever its index and the count stated.
      EXPECT_EQ(small.reports, cleanReports + 1);
      EXPECT_EQ(large.reports, cleanReports + 1);
      EXPECT_EQ(large.listed, small.listed);
      break;
    case Shape::ManyReports:
      // Every report present is made and listed, each in a row of its own.
      EXPECT_EQ(small.reports, cleanReports + c.small);
      EXPECT_EQ(large.reports, cleanReports + c.large);
      EXPECT_EQ(large.listed - small.listed, c.large - c.small);
      break;
    case Shape::WarnedNames: {
      // The box names the first ten brackets, shortened, and counts the rest.
      // Every entry is a plain one: one box, from the standings of the plain entries.
      ASSERT_EQ(small.warnings.size(), 1);
      ASSERT_EQ(large.warnings.size(), 1);
      for (const Built &built : {small, large}) {
        for (const QString &explanation : built.warnings) {
          EXPECT_LT(explanation.size(), 1000) << explanation.left(200).toStdString();
          const QString names = explanation.section(QStringLiteral("\n\n"), 0, 0);
          EXPECT_EQ(names.count(QStringLiteral(", ")), 9) << names.toStdString();
          EXPECT_TRUE(names.endsWith(QStringLiteral(" more"))) << names.toStdString();
          EXPECT_TRUE(explanation.endsWith(QStringLiteral(
              "Reports tab and uncheck the 'Use Javascript for Creating Brackets' check box.")));
        }
      }
      const QString counted = QStringLiteral(" and %1 more").arg(c.large - 10);
      EXPECT_TRUE(large.warnings.first().section(QStringLiteral("\n\n"), 0, 0).endsWith(counted))
          << large.warnings.first().left(700).toStdString();
      // A few are all named, with nothing counted.
      const Built few = open(c.shape, 3);
      ASSERT_EQ(few.warnings.size(), 1);
      const QString names = few.warnings.first().section(QStringLiteral("\n\n"), 0, 0);
      EXPECT_EQ(names.count(QStringLiteral(", ")), 2) << names.toStdString();
      EXPECT_FALSE(names.contains(QStringLiteral(" more"))) << names.toStdString();
      break;
    }
    }
  }
}
