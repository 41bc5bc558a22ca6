// Runs with a temporary folder that is not a folder, so no preview file can be written.
#include "QtPrinters.h"
#include "common/ScriptedFeedback.h"
#include "model/FileClass.h"
#include "model/PoolSettings.h"
#include "ui/richtext/PreviewFiles.h"
#include "ui/richtext/wViewer.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

TEST(PreviewWithoutTemporaryFolder, TellsTheUserAndOpensNoWindow) {
  ASSERT_TRUE(PreviewFiles::createBaseFile().isEmpty());
  struct Case {
    const char *name;
    QString cannotWriteMessage;
    QString told;
  } cases[] = {
      {"launch", {}, "The HTML Viewer could not be launched. "},
      {"opener's own", "Error viewing Help. Please report this problem.",
       "Error viewing Help. Please report this problem."},
  };
  for (const Case &c : cases) {
    ScriptedFeedback feedback;
    FileClass pool;
    EXPECT_FALSE(HTMLPreview::show("<p>x</p>", pool, nullptr, c.cannotWriteMessage)) << c.name;
    ASSERT_EQ(feedback.questions.size(), 1) << c.name;
    EXPECT_EQ(feedback.questions[0].message, c.told) << c.name;
    EXPECT_EQ(feedback.questions[0].icon, FeedbackIcon::Caution) << c.name;
    EXPECT_EQ(feedback.questions[0].actionCaption, "OK") << c.name;
    EXPECT_FALSE(pool.HasKey(PoolSettings::kHTMLViewerWindow)) << c.name;
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << c.name;
  }
}

} // namespace
