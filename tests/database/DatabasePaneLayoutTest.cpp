// The import page with the online database pane, and the account window, on the X server at
// the default and a large size, with screenshots for a person to look at.
#include "MainWindowFixture.h"
#include "common/LayoutChecks.h"
#include "common/TestPaths.h"
#include "database/pane/DatabaseRowsModel.h"
#include "database/pane/ccDatabase.h"
#include "database/pane/wDatabaseSettings.h"

#include <QDir>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

class DatabaseLayout : public MainWindowFixture {};

TEST_F(DatabaseLayout, PaneAndAccountWindowFitAtEachSize) {
  MainWindow *window = open(3);
  ASSERT_NE(window, nullptr);
  auto *pane = qobject_cast<ccDatabase *>(window->cclDatabase());
  ASSERT_NE(pane, nullptr);
  QList<DatabaseRow> rows;
  for (int i = 0; i < 3; ++i)
    rows.append({i, "7", "3", QStringLiteral("Participant %1").arg(i),
                 QStringLiteral("p%1@example.org").arg(i), "JavaName:", "t"});
  pane->rows()->setRows(rows);
  window->GoToPanel(3);
  for (const QSize size : {QSize(976, 725), QSize(1500, 1100)}) {
    window->resize(size);
    window->show();
    QTest::qWait(150);
    const QStringList faults = LayoutChecks::faults(pane);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    window->grab().save(
        QDir(TestPaths::outputDir()).filePath(QStringLiteral("database-page-%1.png").arg(size.width())));
  }
  wDatabaseSettings dialog(window, *window->document().fc());
  dialog.PopupArrow1()->click();
  dialog.show();
  QTest::qWait(150);
  const QStringList faults = LayoutChecks::faults(&dialog, {"stNote"});
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  dialog.grab().save(QDir(TestPaths::outputDir()).filePath(QStringLiteral("database-settings.png")));
  dialog.hide();
}

} // namespace
