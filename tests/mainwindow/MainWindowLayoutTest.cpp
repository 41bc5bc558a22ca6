#include "MainWindowFixture.h"
#include "common/LayoutChecks.h"
#include "common/TestPaths.h"
#include "document/PoolPane.h"
#include "exchange/pane/EmailImportBox.h"
#include "ui/controls/splitter/SmartSplitter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTest>

namespace {

// The window on the real display (this test runs on the X server, not offscreen), so the
// menu bar, toolbar and fonts are those a person sees.
class MainWindowLayout : public MainWindowFixture {
protected:
  static ::testing::AssertionResult resizeTo(MainWindow *window, const QSize &size) {
    window->resize(size);
    return LayoutChecks::settled(window, size);
  }

  static QStringList pageFaults(MainWindow *window, int page) {
    window->ppWindow()->setCurrentIndex(page);
    if (const auto settled = LayoutChecks::settled(window); !settled)
      return {QString::fromStdString(settled.message())};
    // The bracket page shows its download progress only while a download runs, the results button
    // only on the results row, the upload button only when the pool uploads its results, and the
    // information panel only after "More Info...".
    // The button that copies the default preferences is a hidden tool of the reports page; with
    // no report selected, that page also hides the sub-report menu, the compare button and the
    // report area's table and text. The FTP page keeps its root, transfer-type and test controls
    // hidden. The manager page hides its progress strip while nothing is sent, the HTML box,
    // the top-rows field without standings and the delimiter outside the mail-program mode. The web
    // form never shows its shared ASP forms button.
    return LayoutChecks::faults(window->ppWindow()->widget(page),
                                {QStringLiteral("socket_pb"),        QStringLiteral("bbUpdate"),
                                 QStringLiteral("bUploadResults"),   QStringLiteral("ccInfo"),
                                 QStringLiteral("bDefaultPrefs"),    QStringLiteral("pmSubReport"),
                                 QStringLiteral("bCompare"),         QStringLiteral("efReport"),
                                 QStringLiteral("ReportsClone"),     QStringLiteral("RootButton"),
                                 QStringLiteral("TypeMenu"),         QStringLiteral("bTest"),
                                 QStringLiteral("ProgressBar1"),     QStringLiteral("bdisconnect"),
                                 QStringLiteral("cbHTML"),           QStringLiteral("st_top"),
                                 QStringLiteral("ef_top"),           QStringLiteral("efEmailDelimiter"),
                                 QStringLiteral("stEmailDelimiter"), QStringLiteral("bCreateASPfiles")});
  }
};

QString sizeText(const QSize &size) {
  return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

TEST_F(MainWindowLayout, EveryPageFitsTheWindowAtEachSize) {
  MainWindow *window = open(4);
  ASSERT_NE(window, nullptr);
  const QSize photographed[] = {{976, 725}, {1600, 1000}};
  for (const QSize size : {QSize(976, 725), QSize(1600, 1000), QSize(720, 560), QSize(976, 725)}) {
    ASSERT_TRUE(resizeTo(window, size)) << sizeText(size).toStdString();
    for (int page = 0; page < window->ppWindow()->count(); ++page) {
      const QStringList faults = pageFaults(window, page);
      EXPECT_TRUE(faults.isEmpty()) << "page " << page << " at " << sizeText(size).toStdString() << ": "
                                    << faults.join(QStringLiteral("; ")).toStdString();
      // The pages fill the window: nothing stays at the design size when the window grows.
      EXPECT_EQ(window->ppWindow()->widget(page)->size(), window->ppWindow()->size());
      if (std::find(std::begin(photographed), std::end(photographed), size) != std::end(photographed))
        window->grab().save(TestPaths::outputDir() +
                            QStringLiteral("/main-window-page%1-%2.png").arg(page).arg(sizeText(size)));
    }
  }
}

// A drag on the bar as the mouse gives it: press on the grip, move by dx, release.
void drag(SmartSplitter *bar, int dx) {
  const QPoint grip(bar->width() / 2, bar->height() / 2);
  QTest::mousePress(bar, Qt::LeftButton, {}, grip);
  const QPointF to(grip + QPoint(dx, 0));
  QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, grip);
}

struct SplitterCase {
  const char *name;
  const char *stored; // "Splitter Database Position"; "" leaves it out
  int dragBy;         // a drag after opening, 0 for none
  bool reset;         // View > Reset Splitter Views
  int expected;       // the bar's position; -1 at the left box's least width, -2 at the right one's
};

class ImportPageSplitter : public MainWindowLayout, public ::testing::WithParamInterface<SplitterCase> {};

TEST_P(ImportPageSplitter, LeavesBothBoxesWholeAtEverySize) {
  const SplitterCase &c = GetParam();
  QList<std::pair<QString, QString>> extra = {{QStringLiteral("Page Panel Value"), QStringLiteral("3")}};
  if (*c.stored)
    extra.append({QStringLiteral("Splitter Database Position"), QLatin1String(c.stored)});
  MainWindow *window = open(4, extra);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(resizeTo(window, {976, 725}));
  SmartSplitter *bar = window->Splitterdatabase();
  if (c.dragBy)
    drag(bar, c.dragBy);
  if (c.reset)
    window->_ViewResetSplitterViews_Action();
  ASSERT_TRUE(LayoutChecks::settled(window));
  QGroupBox *left = window->GroupBox1();
  QGroupBox *right = window->GroupBox2();
  if (c.expected == -1) {
    EXPECT_EQ(left->width(), left->minimumSizeHint().width());
  } else if (c.expected == -2) {
    EXPECT_EQ(right->width(), right->minimumSizeHint().width());
  } else {
    EXPECT_EQ(bar->position(), c.expected);
  }
  const int position = bar->position();
  // The bar keeps its place as the window grows; a smaller window squeezes the boxes to what
  // fits (down to their least sizes), and the place comes back with the room.
  for (const QSize size : {QSize(1600, 1000), QSize(720, 560), QSize(976, 725)}) {
    ASSERT_TRUE(resizeTo(window, size));
    const QStringList faults = pageFaults(window, 3);
    EXPECT_TRUE(faults.isEmpty()) << c.name << " at " << sizeText(size).toStdString() << ": "
                                  << faults.join(QStringLiteral("; ")).toStdString();
    EXPECT_LT(left->geometry().right(), bar->geometry().left()) << c.name;
    EXPECT_LT(bar->geometry().right(), right->geometry().left()) << c.name;
    if (size.width() >= 976) {
      EXPECT_EQ(bar->position(), position) << c.name << " at " << sizeText(size).toStdString();
    }
  }
  window->grab().save(TestPaths::outputDir() +
                      QStringLiteral("/main-window-import-%1.png")
                          .arg(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-'))));
}

// Dragged all the way over the left box, the bar snaps it shut: that box has no room and is
// hidden while the other fills the page; dragged back, it comes back whole.
TEST_F(MainWindowLayout, ImportBoxSnappedShutComesBackWhole) {
  MainWindow *window = open(4, {{QStringLiteral("Page Panel Value"), QStringLiteral("3")}});
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(resizeTo(window, {976, 725}));
  SmartSplitter *bar = window->Splitterdatabase();
  drag(bar, -400);
  ASSERT_TRUE(LayoutChecks::settled(window));
  EXPECT_TRUE(window->GroupBox1()->isHidden());
  EXPECT_LT(bar->geometry().left(), 8);
  EXPECT_GT(window->GroupBox2()->width(), 900);
  EXPECT_TRUE(pageFaults(window, 3).size() == 1)
      << pageFaults(window, 3).join(QStringLiteral("; ")).toStdString();
  drag(bar, 450);
  ASSERT_TRUE(LayoutChecks::settled(window));
  const QStringList faults = pageFaults(window, 3);
  EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
  EXPECT_LT(window->GroupBox1()->geometry().right(), bar->geometry().left());
}

// Each pane holds its place in its page's layout as the window changes size.
TEST_F(MainWindowLayout, PanesKeepTheirPlacesInTheirPages) {
  MainWindow *window = open(4);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(resizeTo(window, {1600, 1000}));
  for (int page : {3, 4, 5}) {
    PoolPane *pane = page == 3   ? window->cclDatabase()
                     : page == 4 ? window->cclWebEntryForm()
                                 : window->cclFTP();
    window->ppWindow()->setCurrentIndex(page);
    ASSERT_TRUE(LayoutChecks::settled(window));
    const QRect place = pane->geometry();
    ASSERT_NE(pane->parentWidget(), nullptr) << page;
    EXPECT_TRUE(pane->parentWidget()->rect().contains(place)) << page;
    ASSERT_TRUE(resizeTo(window, {1200, 900}));
    EXPECT_TRUE(pane->parentWidget()->rect().contains(pane->geometry())) << page;
    // The web form keeps its frame's size; the other panes follow the window.
    EXPECT_EQ(pane->geometry() != place, page != 4) << page;
    ASSERT_TRUE(resizeTo(window, {1600, 1000}));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportPageSplitter,
                         ::testing::Values(SplitterCase{"design place", "", 0, false, 407},
                                           SplitterCase{"stored 300", "300", 0, false, -1},
                                           SplitterCase{"stored 450", "450", 0, false, 450},
                                           SplitterCase{"stored far left", "5", 0, false, -1},
                                           SplitterCase{"stored far right", "5000", 0, false, -2},
                                           SplitterCase{"dragged left", "", -40, false, 367},
                                           SplitterCase{"dragged past the left box", "", -60, false, -1},
                                           SplitterCase{"dragged right", "", 250, false, 657},
                                           SplitterCase{"reset", "600", 0, true, -1}),
                         [](const auto &info) {
                           QString name = QString::fromLatin1(info.param.name);
                           return name.replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
                         });

} // namespace
