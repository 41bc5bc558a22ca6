/*
 * Runs SmartSplitter inside real Qt windows, checking what reaches the screen rather than the
 * arithmetic of its core. Showing the window triggers the set-up, so geometry and lock properties
 * have to be in place before that. Mouse events or calls on the core then move the bar, and the
 * tests compare widget geometry with the frames kept by the bar's items. The drawing tests grab
 * the bar as an image and compare single pixels with the colours it should use.
 */
#include "base/PixelMath.h"
#include "ui/controls/splitter/SmartSplitter.h"

#include <QGroupBox>
#include <QListWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// The list and the editor touch the bar on either side, so the set-up attaches both. The window
// owns the three child widgets and deletes them, hence the plain pointers.
struct SplitterWindowFixture : ::testing::Test {
  QWidget window;
  QListWidget *list = nullptr;
  SmartSplitter *bar = nullptr;
  QTextEdit *text = nullptr;
  void SetUp() override {
    window.resize(800, 600);
    list = new QListWidget(&window);
    list->setGeometry(0, 0, 300, 600);
    bar = new SmartSplitter(&window);
    bar->setGeometry(300, 0, 10, 600);
    text = new QTextEdit(&window);
    text->setGeometry(310, 0, 490, 600);
    // Locks on both sides make the editor move and shrink with the bar, keeping its right edge at
    // 800.
    text->setProperty("lockLeft", true);
    text->setProperty("lockRight", true);
    window.show();
  }
};

TEST_F(SplitterWindowFixture, DragMovesAndResizesTheNeighbours) {
  ASSERT_TRUE(bar->core()->initialized());
  ASSERT_EQ(bar->core()->records().size(), 2);
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(5, 100));
  QTest::mouseMove(bar, QPoint(55, 100));
  // Mouse positions are local to the bar. It has moved 50 to the right by now, so the same point
  // on the screen is x 5 again, not 55.
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(5, 100));
  EXPECT_EQ(bar->x(), 350);
  EXPECT_EQ(list->width(), 350);
  EXPECT_EQ(text->geometry(), QRect(360, 0, 440, 600));
  EXPECT_EQ(bar->cursor().shape(), Qt::SplitHCursor);
}

// The bar goes to -10 and the list's computed width becomes -10. A widget cannot take a negative
// size, so the item's frame keeps that value, and the list can return at exactly 300.
TEST_F(SplitterWindowFixture, CollapsedListReturnsAtItsSize) {
  bar->core()->setMinLimitOffset(0);
  bar->core()->moveDistance(-310, false);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(bar->item(list)->frame().width(), -10);
  bar->setPosition(300);
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(list->geometry(), QRect(0, 0, 300, 600));
}

// Item frames use window coordinates even for a nested widget: 400 + 10 and 300 + 20 give (410,
// 320). After a move of 20 the inner frame is at 430, which is still 10 inside the group, so the
// child is not shifted twice.
TEST_F(SplitterWindowFixture, EmbeddedChildrenTravelInWindowCoordinates) {
  auto *group = new QGroupBox(&window);
  group->setGeometry(400, 300, 300, 200);
  auto *inner = new QListWidget(group);
  inner->setGeometry(10, 20, 100, 100);
  // A child created after its window was shown stays hidden until it is shown explicitly.
  group->show();
  bar->attach(group);
  SplitterItem *innerItem = bar->item(inner);
  ASSERT_NE(bar->core()->recordFor(innerItem), nullptr);
  EXPECT_EQ(innerItem->parentItem(), bar->item(group));
  EXPECT_EQ(innerItem->frame(), QRect(410, 320, 100, 100));
  bar->core()->moveDistance(20, false);
  EXPECT_EQ(group->x(), 420);
  EXPECT_EQ(innerItem->frame(), QRect(430, 320, 100, 100));
}

TEST_F(SplitterWindowFixture, WindowCloseDetachesAndRaisesCloseMe) {
  bool closed = false;
  QObject::connect(bar->core(), &SmartSplitterCore::CloseMe, [&] { closed = true; });
  window.close();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(bar->core()->records().isEmpty());
}

// The three lines are 11 pixels long and centred on half the height: 682 / 2 = 341, so they run
// from 336 to 346. The pixels just beyond both ends and the column between two lines must stay
// free.
TEST(SmartSplitterDrawing, ThreePlainLinesOfTheMainWindowBar) {
  QWidget window;
  window.resize(400, 700);
  auto *bar = new SmartSplitter(&window);
  bar->setGeometry(100, 0, 10, 682);
  window.show();
  bar->setHandleType(1);
  const QImage img = bar->grab().toImage();
  const QRgb line = (bar->normalLook() ? PixelMath::grey(0.55) : PixelMath::grey(0.70)).rgb();
  for (int x : {3, 5, 7}) {
    for (int y : {336, 341, 346})
      EXPECT_EQ(img.pixel(x, y), line) << x << "," << y;
    EXPECT_NE(img.pixel(x, 335), line);
    EXPECT_NE(img.pixel(x, 347), line);
  }
  EXPECT_NE(img.pixel(4, 341), line);
  bar->setConceal(true);
  const QImage hidden = bar->grab().toImage();
  EXPECT_NE(hidden.pixel(5, 341), line);
}

// While a drag without live layout is under way, the bar draws an outline in its medium colour.
// The press goes straight to the core and is held during the grab; the grip is turned off so that
// the centre pixel shows the inside of the outline.
TEST(SmartSplitterDrawing, OutlineWhileDraggingWithoutLiveLayout) {
  QWidget window;
  window.resize(400, 300);
  auto *bar = new SmartSplitter(&window);
  bar->setGeometry(100, 0, 12, 300);
  bar->core()->DisableLiveDrag = true;
  window.show();
  bar->setHandleType(99); // no grip
  ASSERT_TRUE(bar->core()->mouseDown(3, 3));
  const QImage img = bar->grab().toImage();
  EXPECT_EQ(img.pixel(0, 150), bar->core()->colors().medium.rgb());
  EXPECT_EQ(img.pixel(11, 0), bar->core()->colors().medium.rgb());
  EXPECT_NE(img.pixel(6, 150), bar->core()->colors().medium.rgb());
  bar->core()->mouseUp(3, 3);
}

} // namespace

namespace {

struct GripPixel {
  int x, y;
  char shade; // d dark, m medium, l light, c dimple centre, f dimple fill, t table (3,3), - not drawn
};

struct GripCase {
  const char *what;
  QSize size;
  int handleType;
  std::vector<GripPixel> pixels;
};

class SmartSplitterGrips : public ::testing::TestWithParam<GripCase> {};

// Expected colours depend on normalLook, since the bar draws in paler shades otherwise; for
// dimples that adds 0.2 to the grey, so 0.3 becomes 0.5. A pixel marked '-' is compared with the
// corner at (0, 0), which works as long as no grip reaches that corner.
TEST_P(SmartSplitterGrips, DrawsThePixelsOfItsGrip) {
  const GripCase c = GetParam();
  QWidget window;
  window.resize(800, 800);
  auto *bar = new SmartSplitter(&window);
  bar->setGeometry(QRect(QPoint(100, 0), c.size));
  window.show();
  bar->setHandleType(c.handleType);
  const QImage img = bar->grab().toImage();
  const bool normal = bar->normalLook();
  const auto &col = bar->core()->colors();
  const double d = normal ? 0 : 0.2;
  for (const GripPixel &p : c.pixels) {
    QRgb expected = 0;
    switch (p.shade) {
    case 'd':
      expected = (normal ? col.dark : col.darkDisabled).rgb();
      break;
    case 'm':
      expected = (normal ? col.medium : col.mediumDisabled).rgb();
      break;
    case 'l':
      expected = (normal ? col.light : col.lightDisabled).rgb();
      break;
    case 'c':
      expected = PixelMath::grey(0.3 + d).rgb();
      break;
    case 'f':
      expected = PixelMath::grey(0.8 + d).rgb();
      break;
    case 't':
      expected = PixelMath::grey((normal ? bar->core()->dimplePixelValue()
                                         : bar->core()->dimplePixelValueDisabled())[3][3])
                     .rgb();
      break;
    }
    if (p.shade == '-')
      EXPECT_EQ(img.pixel(p.x, p.y), img.pixel(0, 0)) << c.what << " " << p.x << "," << p.y;
    else
      EXPECT_EQ(img.pixel(p.x, p.y), expected) << c.what << " " << p.x << "," << p.y;
  }
}

// Grips are centred on the bar. In the 163x15 bar the lines run from 76 to 86 around 81. In the
// 716 high bar the small dimples sit 6 apart around 358. For the large dimple, (6, 50) is table
// cell (3,3), so (4, 48) is cell (1,1) and (8, 52) cell (5,5), two corners left undrawn.
INSTANTIATE_TEST_SUITE_P(
    Handles, SmartSplitterGrips,
    ::testing::Values(
        GripCase{"horizontalPlain",
                 {163, 15},
                 1,
                 {{76, 5, 'd'},
                  {86, 5, 'd'},
                  {81, 7, 'd'},
                  {81, 9, 'd'},
                  {75, 5, '-'},
                  {87, 9, '-'},
                  {81, 6, '-'}}},
        GripCase{"twoLargeLines",
                 {15, 350},
                 2,
                 {{6, 170, 'l'},
                  {9, 180, 'l'},
                  {5, 170, 'm'},
                  {8, 180, 'm'},
                  {6, 166, 'm'},
                  {9, 184, 'm'},
                  {7, 175, '-'}}},
        GripCase{"threeSmallDimples",
                 {12, 716},
                 3,
                 {{6, 364, 'c'}, {6, 358, 'c'}, {6, 352, 'c'}, {5, 363, 'f'}, {7, 351, 'f'}, {6, 355, '-'}}},
        GripCase{"oneLargeDimple", {12, 100}, 4, {{6, 50, 't'}, {4, 48, '-'}, {8, 52, '-'}}}),
    [](const ::testing::TestParamInfo<GripCase> &i) { return std::string(i.param.what); });

} // namespace
