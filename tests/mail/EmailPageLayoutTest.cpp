// The pool manager page on the X server at the default window size and a large one, with
// screenshots for a person to look at.
#include "EmailPageFixture.h"
#include "common/LayoutChecks.h"
#include "common/TestPaths.h"

#include <QComboBox>
#include <QDir>

namespace {

TEST_F(EmailPageTest, LaysOutAtTheDefaultAndALargeSize) {
  ASSERT_NE(openPage(30), nullptr);
  window->GoToPanel(2);
  page->pmAttach()->setCurrentIndex(1);
  page->ShowProgressBar(true);
  for (const QSize size : {QSize(976, 725), QSize(1500, 1100)}) {
    window->resize(size);
    window->show();
    ASSERT_TRUE(LayoutChecks::settled(window, size));
    const QStringList faults = LayoutChecks::faults(page, {"cbHTML", "efEmailDelimiter", "stEmailDelimiter"});
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    window->grab().save(
        QDir(TestPaths::outputDir()).filePath(QStringLiteral("email-page-%1.png").arg(size.width())));
  }
}

} // namespace
