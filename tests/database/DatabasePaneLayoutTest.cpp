// The import page with the online database pane, and the account window, on the X server at
// the default and a large size, with screenshots for a person to look at.
#include "MainWindowFixture.h"
#include "common/LayoutChecks.h"
#include "common/TestPaths.h"
#include "common/WaitUntil.h"
#include "database/pane/DatabaseRowsModel.h"
#include "database/pane/ccDatabase.h"
#include "database/pane/wDatabaseSettings.h"

#include <QDir>
#include <QGuiApplication>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

// A shown or resized window reaches the screen through the window system and posted layout
// requests: once it is exposed, a round trip to the window system brings its answer to the
// latest geometry, and the layout requests that follow are carried out, before anything is
// measured.
void settleLayout(QWidget *window) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window, TestWait::kHangBoundMs));
  QGuiApplication::sync();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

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
    settleLayout(window);
    const QStringList faults = LayoutChecks::faults(pane);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    window->grab().save(
        QDir(TestPaths::outputDir()).filePath(QStringLiteral("database-page-%1.png").arg(size.width())));
  }
  wDatabaseSettings dialog(window, *window->document().fc());
  dialog.PopupArrow1()->click();
  dialog.show();
  settleLayout(&dialog);
  const QStringList faults = LayoutChecks::faults(&dialog, {"stNote"});
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  dialog.grab().save(QDir(TestPaths::outputDir()).filePath(QStringLiteral("database-settings.png")));
  dialog.hide();
}

} // namespace
