#include "common/TestPaths.h"
#include "common/WaitUntil.h"
#include "ui/controls/animation/AKCore.h"
#include "ui/controls/buttons/AutoButton.h"
#include "ui/controls/buttons/PictureButtons.h"
#include "ui/controls/buttons/SmallControls.h"
#include "ui/controls/lists/EditListbox.h"
#include "ui/controls/lists/TypeSelectListbox.h"
#include "ui/controls/lists/ZrListbox.h"
#include "ui/controls/splitter/SmartSplitter.h"
#include "ui/controls/text/FontEditField.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QImage facePicture(QColor c, QSize size) {
  QImage img(size, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(c);
  p.setPen(c.darker(150));
  p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, 4);
  return img;
}

QLabel *caption(QWidget *parent, const QString &text, int x, int y) {
  auto *l = new QLabel(text, parent);
  l->setGeometry(x, y, 420, 16);
  return l;
}

TEST(Gallery, EveryControlInOneWindow) {
  QWidget window;
  window.setWindowTitle(QStringLiteral("Controls"));
  window.resize(980, 640);

  // Splitter between two panes.
  caption(&window, QStringLiteral("Splitter"), 10, 4);
  auto *left = new QListWidget(&window);
  left->addItems({QStringLiteral("Smith"), QStringLiteral("Jones"), QStringLiteral("Adams")});
  left->setGeometry(10, 22, 200, 180);
  auto *bar = new SmartSplitter(&window);
  bar->setObjectName(QStringLiteral("Splitterdatabase"));
  bar->setGeometry(210, 22, 10, 180);
  auto *right = new QTextEdit(&window);
  right->setPlainText(QStringLiteral("Right pane"));
  right->setGeometry(220, 22, 200, 180);
  right->setProperty("lockLeft", true);
  right->setProperty("lockRight", true);
  QObject::connect(bar->core(), &SmartSplitterCore::Open, [&] {
    bar->attachNearbyControls();
    bar->setHandleType(1);
  });

  caption(&window, QStringLiteral("Sortable, report, type-ahead, editable"), 440, 4);
  auto *zr = new ZrListbox(&window);
  zr->setGeometry(440, 22, 250, 120);
  zr->setColumnCount(2);
  zr->setHeading(0, QStringLiteral("Name"));
  zr->setHeading(1, QStringLiteral("Score"));
  for (auto [n, s] : {std::pair{"Smith", "45"}, {"Jones", "9"}, {"Adams", "102"}})
    zr->AddRow({QString::fromLatin1(n), QString::fromLatin1(s)});
  zr->Initialize();
  zr->ColType()[1] = 1;
  zr->setSortedColumn(1, -1);
  zr->Sort();

  auto *report = new ReportListbox(&window);
  report->setGeometry(700, 22, 270, 120);
  report->setColumnCount(2);
  report->setHeading(0, QStringLiteral("Entry"));
  report->setHeading(1, QStringLiteral("Points"));
  report->AddRow({QStringLiteral("*****   TOTALS   *****"), QStringLiteral("156")});
  report->AddRow({QStringLiteral("Smith"), QStringLiteral("45")});
  report->AddRow({QStringLiteral("Lee"), QStringLiteral("--")});
  report->AddRow({QStringLiteral("Adams"), QStringLiteral("102")});
  report->InitSort();
  report->setSortedColumn(1, 1);
  report->Sort();

  auto *typeList = new TypeSelectListbox(&window);
  typeList->setGeometry(440, 150, 250, 110);
  typeList->setColumnCount(1);
  typeList->setHeading(0, QStringLiteral("Entry"));
  for (const char *n : {"The Results", "Smith", "bob", "Adams"})
    typeList->AddRow({QString::fromLatin1(n)});
  typeList->Event_KeyDown(QStringLiteral("s"), false);

  auto *edit = new EditListbox(&window);
  edit->setGeometry(700, 150, 270, 110);
  edit->setColumnCount(2);
  edit->setHeading(0, QStringLiteral("Place"));
  edit->setHeading(1, QStringLiteral("Pct"));
  edit->AddRow({QStringLiteral("1st"), QStringLiteral("60")});
  edit->AddRow({QStringLiteral("2nd"), QStringLiteral("40")});
  edit->Initialize();
  edit->EditableColumns(QStringLiteral("1"), true);

  caption(&window, QStringLiteral("Icon buttons (types 1-8, toggle on, disabled)"), 10, 280);
  for (int type = 1; type <= 8; ++type) {
    auto *b = new AutoButton(&window);
    b->ButtonType = type;
    b->setGeometry(10 + (type - 1) * 30, 300, 24, 24);
  }
  auto *toggle = new AutoButton(&window);
  toggle->ButtonType = 1;
  toggle->Toggle = true;
  toggle->setGeometry(260, 300, 24, 24);
  auto *disabled = new AutoButton(&window);
  disabled->ButtonType = 5;
  disabled->setGeometry(290, 300, 24, 24);
  disabled->setEnabled(false);

  caption(&window, QStringLiteral("Picture button, colour swatches"), 10, 340);
  auto *pic = new cButton(&window);
  pic->PicUp = facePicture(QColor(120, 160, 220), {60, 24});
  pic->PicDown = facePicture(QColor(0, 0, 0, 80), {60, 24});
  pic->PicDisabled = facePicture(QColor(200, 200, 200), {60, 24});
  pic->setGeometry(10, 360, 60, 24);
  auto *swatch = new SimpleCanvasButton(&window);
  swatch->backcolor = QColor(30, 140, 60);
  swatch->setGeometry(80, 360, 40, 24);
  auto *swatchDown = new SimpleCanvasButton(&window);
  swatchDown->backcolor = QColor(200, 60, 40);
  swatchDown->buttonPressed = true;
  swatchDown->setGeometry(130, 360, 40, 24);

  caption(&window, QStringLiteral("Number field, link, rectangle"), 10, 400);
  auto *number = new numberTextField(&window);
  number->setGeometry(10, 420, 100, 24);
  auto *link = new StaticText_URL(&window);
  link->setText(QStringLiteral("https://example.org"));
  link->setGeometry(120, 420, 200, 24);
  auto *rect = new cRectangle(&window);
  rect->arc = 14;
  rect->BackgroundColor = QColor(250, 240, 200);
  rect->BorderColor = QColor(150, 120, 40);
  rect->setGeometry(10, 460, 300, 80);
  caption(rect, QStringLiteral("Rounded rectangle"), 10, 30);

  caption(&window, QStringLiteral("Font edit field, animated box"), 440, 280);
  auto *font = new FontEditField(&window);
  font->setHtml(QStringLiteral("<b>Header</b> <i>of the</i> <u>report</u>"));
  font->setGeometry(440, 300, 300, 100);
  auto *moving = new cRectangle(&window);
  moving->BackgroundColor = QColor(90, 120, 200);
  moving->setGeometry(440, 420, 40, 40);

  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::kHangBoundMs));
  QTest::keyClicks(number, QStringLiteral("12a.5"));
  toggle->handleMouseDown(5, 5);
  toggle->handleMouseUp(5, 5);
  bar->setPosition(250);
  AKCore::Animate(moving, QRect(600, 420, 120, 60), 0.05, 29);
  ASSERT_TRUE(TestWait::until([] { return AKCore::instance().Tasks().isEmpty(); }, "the animation to end"));

  EXPECT_EQ(number->text(), QStringLiteral("12.5"));
  EXPECT_EQ(bar->x(), 250);
  EXPECT_EQ(right->x(), 260);
  EXPECT_EQ(moving->geometry(), QRect(600, 420, 120, 60));
  EXPECT_EQ(zr->Cell(0, 0), QStringLiteral("Adams"));
  EXPECT_EQ(report->Cell(3, 1), QStringLiteral("156"));
  EXPECT_EQ(typeList->ListIndex(), 1);

  const QImage shot = window.grab().toImage();
  const QString path = TestPaths::outputDir() + QStringLiteral("/controls-gallery.png");
  ASSERT_TRUE(shot.save(path));
  EXPECT_GT(shot.width(), 900);
  EXPECT_NE(shot.pixel(20, 470), shot.pixel(500, 600)) << "the rectangle is drawn";
}

} // namespace
