#include "common/ScratchBundle.h"
#include "ui/controls/buttons/AutoButton.h"
#include "ui/controls/buttons/PictureButtons.h"
#include "ui/controls/buttons/SmallControls.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "TestNames.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

PicturePtr icon(QSize size) {
  auto p = std::make_shared<Picture>();
  p->image = QImage(size, QImage::Format_ARGB32);
  p->image.fill(Qt::white);
  for (int y = 2; y < size.height() - 2; ++y)
    for (int x = 2; x < size.width() - 2; ++x)
      p->image.setPixel(x, y, QColor::fromHsvF(0.5, 0.5, 0.8).rgb());
  return p;
}

struct Step {
  char op; // d press, m drag, u release
  int x, y;
};

struct Gesture {
  const char *what;
  bool toggle;
  bool startOn;
  std::vector<Step> steps;
  QStringList events;
  bool pressedLookAfter;
};

class AutoButtonGestures : public ::testing::TestWithParam<Gesture> {};

TEST_P(AutoButtonGestures, RaisesTheEventsOfTheGesture) {
  const Gesture g = GetParam();
  AutoButton b;
  b.resize(20, 20);
  b.Toggle = g.toggle;
  b.setBackdrop(icon({20, 20}));
  b.openButton();
  QStringList log;
  QObject::connect(&b, &AutoButton::MouseDown, [&] { log << "MouseDown"; });
  QObject::connect(&b, &AutoButton::MouseUp, [&] { log << "MouseUp"; });
  QObject::connect(&b, &AutoButton::Action, [&] { log << "Action"; });
  if (g.startOn) {
    b.handleMouseDown(5, 5);
    b.handleMouseUp(5, 5);
    log.clear();
  }
  bool claimed = true;
  for (const Step &s : g.steps) {
    if (s.op == 'd')
      claimed = b.handleMouseDown(s.x, s.y);
    else if (claimed && s.op == 'm')
      b.handleMouseDrag(s.x, s.y);
    else if (claimed && s.op == 'u')
      b.handleMouseUp(s.x, s.y);
  }
  EXPECT_EQ(log, g.events) << g.what;
  EXPECT_EQ(b.Backdrop() == b.pressedIcon, g.pressedLookAfter) << g.what;
  EXPECT_FALSE(b.dragOutside) << g.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AutoButtonGestures,
    ::testing::Values(
        Gesture{"push: press, release over",
                false,
                false,
                {{'d', 5, 5}, {'u', 5, 5}},
                {"MouseDown", "Action", "MouseUp"},
                false},
        Gesture{"push: drag off, release off",
                false,
                false,
                {{'d', 5, 5}, {'m', 25, 5}, {'u', 25, 5}},
                {"MouseDown"},
                false},
        Gesture{"push: off and back",
                false,
                false,
                {{'d', 5, 5}, {'m', 25, 5}, {'m', 19, 5}, {'u', 10, 10}},
                {"MouseDown", "Action", "MouseUp"},
                false},
        Gesture{"push: drag to the edge keeps pressed",
                false,
                false,
                {{'d', 5, 5}, {'m', 20, 5}},
                {"MouseDown"},
                true},
        Gesture{"push: release on the edge",
                false,
                false,
                {{'d', 5, 5}, {'u', 20, 5}},
                {"MouseDown", "MouseUp"},
                true},
        Gesture{
            "push: release at 0", false, false, {{'d', 5, 5}, {'u', 0, 5}}, {"MouseDown", "MouseUp"}, true},
        Gesture{"push: left, released inside",
                false,
                false,
                {{'d', 5, 5}, {'m', 30, 5}, {'u', 5, 5}},
                {"MouseDown", "Action"},
                false},
        Gesture{"toggle off: press, release",
                true,
                false,
                {{'d', 5, 5}, {'u', 5, 5}},
                {"MouseDown", "Action", "MouseUp"},
                true},
        Gesture{"toggle on: press", true, true, {{'d', 5, 5}, {'u', 5, 5}}, {"MouseDown", "MouseUp"}, false},
        Gesture{"toggle off: drag off, release off",
                true,
                false,
                {{'d', 5, 5}, {'m', 5, 40}, {'u', 5, 40}},
                {"MouseDown"},
                false}),
    [](const ::testing::TestParamInfo<Gesture> &i) { return testName(i.param.what); });

TEST(AutoButton, IconsFromOnePicture) {
  AutoButton b;
  b.resize(20, 20);
  b.darknessValue = 0.3; // replaced at open
  auto source = icon({24, 24});
  b.setBackdrop(source);
  b.setEnabled(false);
  b.openButton();
  EXPECT_DOUBLE_EQ(b.darknessValue, 0.13);
  EXPECT_EQ(b.enabledIcon, source);
  EXPECT_EQ(source->Transparent, 1) << "white of the shared picture turns transparent";
  EXPECT_EQ(b.Backdrop(), b.disabledIcon);
  EXPECT_EQ(b.pressedIcon->size(), QSize(20, 20)) << "cut at the button's size";
  EXPECT_NEAR(QColor(b.pressedIcon->image.pixel(5, 5)).valueF(), 0.67, 0.01);
  EXPECT_EQ(qAlpha(b.pressedIcon->rendered().pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(b.disabledIcon->rendered().pixel(5, 5)), 130);
  EXPECT_EQ(qAlpha(source->rendered().pixel(0, 0)), 0);
  b.Enable(true);
  EXPECT_EQ(b.Backdrop(), b.enabledIcon);
  b.Enable(false);
  EXPECT_EQ(b.Backdrop(), b.disabledIcon);
}

TEST(AutoButton, BuiltInTypeTakesItsBundlePictureOrStaysBlank) {
  BundlePictures::clearCache();
  AutoButton b;
  b.resize(16, 16);
  b.ButtonType = 1;
  b.openButton();
  ASSERT_TRUE(b.enabledIcon);
  EXPECT_EQ(b.enabledIcon, BundlePictures::get(QStringLiteral("AddButton.png"))) << "the bundle picture itself";
  EXPECT_EQ(b.Backdrop(), b.enabledIcon);

  struct Case {
    const char *what;
    int type;
    bool emptyBundle;
  };
  const Case cases[] = {{"type outside 1 to 8", 9, false},
                        {"type 0", 0, false},
                        {"bundle picture cannot be read", 1, true}};
  for (const Case &c : cases) {
    BundlePictures::clearCache();
    std::optional<ScratchBundle> emptyFolder;
    if (c.emptyBundle)
      emptyFolder.emplace();
    AutoButton none;
    none.resize(16, 16);
    none.ButtonType = c.type;
    bool opened = false;
    QObject::connect(&none, &AutoButton::open, [&] { opened = true; });
    none.openButton();
    emptyFolder.reset();
    EXPECT_TRUE(opened) << c.what;
    EXPECT_FALSE(none.enabledIcon) << c.what;
    EXPECT_FALSE(none.disabledIcon) << c.what;
    EXPECT_FALSE(none.Backdrop()) << c.what << ": no face";
    EXPECT_TRUE(none.handleMouseDown(1, 1)) << c.what << ": no icons, a blank pressed picture";
    ASSERT_TRUE(none.pressedIcon) << c.what;
    EXPECT_TRUE(none.pressedIcon->image.isNull()) << c.what;
    none.handleMouseUp(1, 1);
  }
  BundlePictures::clearCache();
}

TEST(AutoButton, CaptionTurnsBoldWhilePressed) {
  AutoButton b;
  b.resize(20, 20);
  b.setBackdrop(icon({20, 20}));
  b.openButton();
  QLabel caption;
  b.myText = &caption;
  b.handleMouseDown(5, 5);
  EXPECT_TRUE(caption.font().bold());
  b.handleMouseDrag(40, 5);
  EXPECT_FALSE(caption.font().bold());
  b.handleMouseDrag(5, 5);
  EXPECT_TRUE(caption.font().bold());
  b.handleMouseUp(5, 5);
  EXPECT_FALSE(caption.font().bold());
}

TEST(PictureButtons, cButtonFiresOnlyOnAReleaseOverIt) {
  struct Case {
    int x, y;
    bool fires;
  } cases[] = {{5, 5, true}, {-40, 5, false}, {60, 5, false}, {5, 0, false}, {5, 20, false}, {1, 19, true}};
  for (const Case &c : cases) {
    cButton b;
    b.resize(20, 20);
    int actions = 0;
    QObject::connect(&b, &cButton::Action, [&] { ++actions; });
    EXPECT_TRUE(b.handleMouseDown(5, 5));
    EXPECT_EQ(b.pressed(), 1);
    b.handleMouseUp(c.x, c.y);
    EXPECT_EQ(actions, c.fires ? 1 : 0) << c.x << "," << c.y;
    EXPECT_EQ(b.pressed(), 0);
  }
  cButton disabled;
  disabled.resize(20, 20);
  disabled.setEnabled(false);
  int actions = 0;
  QObject::connect(&disabled, &cButton::Action, [&] { ++actions; });
  EXPECT_TRUE(disabled.handleMouseDown(5, 5));
  EXPECT_EQ(disabled.pressed(), 0);
  disabled.handleMouseUp(5, 5);
  EXPECT_EQ(actions, 0);
}

TEST(PictureButtons, SwatchFaceAndRelease) {
  SimpleCanvasButton b;
  b.resize(30, 20);
  b.backcolor = QColor::fromHsvF(0.3, 0.5, 0.5);
  QStringList log;
  QObject::connect(&b, &SimpleCanvasButton::MouseDown, [&] { log << "MouseDown"; });
  QObject::connect(&b, &SimpleCanvasButton::Action, [&] {
    log << "Action";
    b.backcolor = QColor(Qt::red);
  });
  b.handleMouseDown(3, 3);
  const QImage pressed = b.grab().toImage();
  EXPECT_NEAR(QColor(pressed.pixel(10, 10)).valueF(), 0.37, 0.01);
  EXPECT_EQ(QColor(pressed.pixel(5, 1)), QColor(0, 0, 0));
  b.handleMouseUp(30, 5);
  EXPECT_EQ(log, QStringList{"MouseDown"});
  b.handleMouseDown(3, 3);
  b.handleMouseUp(5, 5);
  EXPECT_EQ(log, (QStringList{"MouseDown", "MouseDown", "Action"}));
  const QImage normal = b.grab().toImage();
  EXPECT_EQ(QColor(normal.pixel(10, 10)), QColor(Qt::red));
  EXPECT_EQ(QColor(normal.pixel(5, 1)), QColor(255, 255, 255));
  EXPECT_EQ(QColor(normal.pixel(29, 10)), QColor(140, 140, 140));
}

TEST(SmallControls, NumberFieldTyping) {
  struct Case {
    const char *typed;
    const char *result;
  } cases[] = {{"12.5", "12.5"}, {"-3", "3"}, {"1,000", "1000"}, {"a", ""}, {"1..2", "1..2"}, {"+ 7", "7"}};
  for (const Case &c : cases) {
    numberTextField f;
    QTest::keyClicks(&f, QString::fromLatin1(c.typed));
    EXPECT_EQ(f.text(), QString::fromLatin1(c.result)) << c.typed;
  }
  numberTextField f;
  QTest::keyClicks(&f, QStringLiteral("123"));
  QTest::keyClick(&f, Qt::Key_Backspace);
  EXPECT_EQ(f.text(), QStringLiteral("12"));
  f.insert(QStringLiteral("ab"));
  EXPECT_EQ(f.text(), QStringLiteral("12ab")) << "pasted text is taken unfiltered";
}

TEST(SmallControls, LinkOpensWebAddressesOnAReleaseInside) {
  QList<QUrl> opened;
  auto keep = StaticText_URL::urlOpener();
  StaticText_URL::urlOpener() = [&](const QUrl &u) { opened << u; };
  StaticText_URL link;
  link.resize(100, 20);
  link.setText(QStringLiteral("https://example.org/pool"));
  EXPECT_EQ(link.textColor(), QColor(0, 0, 255));
  EXPECT_TRUE(link.font().bold() && link.font().underline());
  link.handleMouseEnter();
  EXPECT_EQ(link.textColor(), QColor(0x99, 0, 0));
  link.handleMouseExit();
  EXPECT_EQ(link.textColor(), QColor(0, 0, 255));
  EXPECT_TRUE(link.handleMouseDown(5, 5));
  link.handleMouseUp(150, 5);
  EXPECT_TRUE(opened.isEmpty()) << "a release outside cancels";
  link.handleMouseUp(5, 5);
  ASSERT_EQ(opened.size(), 1);
  for (const char *text : {"file:///etc/passwd", "javascript:alert(1)", "", "mailto:a@b.c"}) {
    link.setText(QString::fromLatin1(text));
    link.handleMouseUp(5, 5);
  }
  EXPECT_EQ(opened.size(), 1);
  StaticText_URL::urlOpener() = keep;
}

TEST(SmallControls, RoundedRectangle) {
  cRectangle r;
  r.resize(40, 30);
  QImage img = r.grab().toImage();
  EXPECT_EQ(QColor(img.pixel(20, 15)), QColor(0, 0, 0)) << "default colours: solid black";
  r.BackgroundColor = QColor(0, 200, 0);
  r.BorderColor = QColor(200, 0, 0);
  r.arc = 0;
  int paints = 0;
  QObject::connect(&r, &cRectangle::Paint, [&] { ++paints; });
  img = r.grab().toImage();
  EXPECT_EQ(QColor(img.pixel(20, 15)), QColor(0, 200, 0));
  EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(200, 0, 0)) << "square corners";
  EXPECT_EQ(paints, 1);
}

} // namespace
