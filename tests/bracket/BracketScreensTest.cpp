#include "bracket/ccBracketControl.h"

#include "BracketPool.h"
#include "bracket/BracketCanvas.h"
#include "bracket/BracketEditor.h"
#include "bracket/TeamButton.h"
#include "common/LayoutChecks.h"
#include "common/TestPaths.h"
#include "common/WaitUntil.h"
#include "exchange/ResultsDownload.h"
#include "model/FileClass.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// The pane on the display with a generated entry, marks on, in each layout, at the design
// size and at a large one; the screenshots are left in the test output for a person to see.
TEST(BracketScreens, EachLayoutShowsAGeneratedEntry) {
  struct Case {
    const char *name, *firstFour;
    bool onTop;
    int visibleSlots;
  } cases[] = {{"first-four-on-top", "6,22,34,50", true, 135},
               {"first-four-by-region", "6,22,34,50", false, 135},
               {"no-first-four", ",,,", true, 127}};
  for (const Case &c : cases) {
    BracketPool pool(30, QLatin1String(c.firstFour), c.onTop);
    pool.doc.fc()->SetBoolean(QStringLiteral("GUI Bkt Correct & Incorrect"), true);
    ccBracketControl pane;
    pane.attach(pool.doc);
    for (const QSize size : {QSize(967, 724), QSize(1500, 1150)}) {
      pane.resize(size);
      pane.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane, TestWait::kHangBoundMs));
      pane.selectRow(5);
      ASSERT_TRUE(LayoutChecks::settled(&pane, size));
      int visible = 0;
      for (int s = 1; s <= 135; ++s)
        visible += pane.canvas()->cTeam(s)->isVisible() ? 1 : 0;
      EXPECT_EQ(visible, c.visibleSlots) << c.name;
      // Every visible slot lies inside the canvas; neighbouring rounds may share the slot
      // pictures' two-pixel rims, no more.
      const int rim = int(2 * pane.canvas()->scale()) + 1;
      QList<QRect> rects;
      for (int s = 1; s <= 135; ++s)
        if (pane.canvas()->cTeam(s)->isVisible())
          rects << pane.canvas()->cTeam(s)->geometry();
      for (qsizetype i = 0; i < rects.size(); ++i) {
        EXPECT_TRUE(pane.canvas()->rect().contains(rects[i])) << c.name;
        for (qsizetype j = i + 1; j < rects.size(); ++j)
          EXPECT_LE((rects[i] & rects[j]).width(), rim) << c.name << " " << i << " " << j;
      }
      // A click anywhere on a slot reaches it: nothing over it, shown or empty, takes it, not even
      // the results download's bar and status, both shown here.
      auto *bar = pane.findChild<QProgressBar *>(QStringLiteral("socket_pb"));
      auto *status = pane.findChild<QLabel *>(QStringLiteral("socket_status"));
      ASSERT_TRUE(bar && status);
      bar->show();
      status->setText(ResultsDownload::kNoNetworkStatus);
      // The bar grows with the desktop's font, so whichever slots lie under it elsewhere, a click
      // on it or on the status goes through to what lies beneath.
      for (const QWidget *info : std::initializer_list<const QWidget *>{bar, status}) {
        const QWidget *hit = pane.childAt(info->mapTo(&pane, info->rect().center()));
        EXPECT_TRUE(hit != bar && hit != status) << c.name << " " << size.width() << "x" << size.height()
                                                 << " " << info->objectName().toStdString();
      }
      for (int s = 1; s <= 135; ++s) {
        TeamButton *slot = pane.canvas()->cTeam(s);
        if (!slot->isVisible())
          continue;
        const QRect r = slot->rect();
        for (const QPoint at : {r.center(), QPoint(r.left() + r.width() / 8, r.center().y())})
          EXPECT_EQ(pane.childAt(slot->mapTo(&pane, at)), slot)
              << c.name << " " << size.width() << "x" << size.height() << " slot " << s << " at " << at.x();
      }
      bar->hide();
      status->clear();
      const QImage shot = pane.grab().toImage();
      ASSERT_FALSE(shot.isNull());
      const QString path = TestPaths::outputDir() + QStringLiteral("/bracket-%1-%2x%3.png")
                                                        .arg(QLatin1String(c.name))
                                                        .arg(size.width())
                                                        .arg(size.height());
      EXPECT_TRUE(shot.save(path)) << path.toStdString();
    }
  }
}

} // namespace
