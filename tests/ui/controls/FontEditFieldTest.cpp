#include "ui/controls/text/FontEditField.h"
#include "ui/controls/text/FontsPalette.h"
#include "ui/richtext/wTextEdit.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

struct FakePalette : FontsPalette {
  static inline FakePalette *last = nullptr;
  FontEditField *t = nullptr;
  QPoint at;
  bool visible = false;
  int resets = 0;
  static FontsPalette *make() {
    last = new FakePalette;
    opened(last);
    return last;
  }
  void setTarget(FontEditField *f) override { t = f; }
  FontEditField *target() const override { return t; }
  void ResetMenus() override { ++resets; }
  bool isPaletteVisible() const override { return visible; }
  void moveTo(const QPoint &p) override { at = p; }
  void Show() override { visible = true; }
  void Close() override {
    closed(this);
    if (last == this)
      last = nullptr;
    delete this;
  }
};

struct FontFieldFixture : ::testing::Test {
  QWidget window;
  FontEditField *header = nullptr;
  FontEditField *footer = nullptr;
  void SetUp() override {
    FontsPalette::setAccessor(&FakePalette::make);
    window.resize(600, 400);
    header = new FontEditField(&window);
    header->setGeometry(20, 100, 400, 80);
    footer = new FontEditField(&window);
    footer->setGeometry(20, 200, 400, 80);
    window.show();
  }
  void TearDown() override {
    if (FontsPalette::current())
      FontsPalette::current()->Close();
    FontsPalette::setAccessor({});
  }
  QString itemText() const { return FontsPalette::showFontsAction()->text(); }
};

TEST_F(FontFieldFixture, OpensBesideTheFieldAndClosesOnTheSecondCall) {
  header->ShowTheFontPanel();
  ASSERT_NE(FakePalette::last, nullptr);
  EXPECT_EQ(itemText(), QStringLiteral("Hide Fonts"));
  EXPECT_EQ(FakePalette::last->t, header);
  EXPECT_EQ(FakePalette::last->resets, 1);
  const QPoint origin = header->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(FakePalette::last->at, QPoint(origin.x() + 420, origin.y() - 50));
  EXPECT_FALSE(header->_EditShowFonts_Action());
  EXPECT_EQ(itemText(), QStringLiteral("Show Fonts"));
  EXPECT_EQ(FontsPalette::current(), nullptr);
}

TEST_F(FontFieldFixture, TargetFollowsTheFocus) {
  header->ShowTheFontPanel();
  header->handleLostFocus();
  EXPECT_EQ(FakePalette::last->t, nullptr);
  EXPECT_FALSE(header->IsActive);
  footer->handleGotFocus();
  EXPECT_EQ(FakePalette::last->t, footer);
  EXPECT_TRUE(footer->IsActive);
  footer->setAcceptRichText(false);
  footer->handleLostFocus();
  footer->handleGotFocus();
  EXPECT_EQ(FakePalette::last->t, nullptr) << "a plain field is not a target";
  EXPECT_FALSE(FontsPalette::showFontsAction()->isEnabled());
  header->handleGotFocus();
  EXPECT_TRUE(FontsPalette::showFontsAction()->isEnabled());
}

TEST_F(FontFieldFixture, WindowCloseClosesAnOpenPalette) {
  header->handleClose();
  EXPECT_EQ(itemText(), QStringLiteral("Show Fonts"));
  header->ShowTheFontPanel();
  window.close();
  EXPECT_EQ(itemText(), QStringLiteral("Show Fonts"));
  EXPECT_EQ(FontsPalette::current(), nullptr);
}

TEST_F(FontFieldFixture, StyleChangesAreReported) {
  int changes = 0;
  QObject::connect(header, &FontEditField::StyleChanged, [&] { ++changes; });
  header->TriggerStyleChangeEvent();
  EXPECT_EQ(changes, 1);
}

// The program's own palette, installed as at start-up, opens for a field and closes again.
TEST(ProgramFontsPalette, OpensForTheFieldAndClosesOnTheSecondCall) {
  wTextEdit::install();
  QWidget window;
  auto *field = new FontEditField(&window);
  window.show();
  field->ShowTheFontPanel();
  ASSERT_NE(FontsPalette::current(), nullptr);
  EXPECT_EQ(FontsPalette::current(), wTextEdit::existing());
  EXPECT_EQ(FontsPalette::current()->target(), field);
  field->ShowTheFontPanel();
  EXPECT_EQ(FontsPalette::current(), nullptr);
  EXPECT_EQ(FontsPalette::showFontsAction()->text(), QStringLiteral("Show Fonts"));
  FontsPalette::setAccessor({});
}

} // namespace
