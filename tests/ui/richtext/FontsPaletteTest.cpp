/*
 * Drives the font palette through real Qt widgets and checks both sides of the link: what the
 * palette displays and what ends up in the edited text. Each test obtains the single palette from
 * wTextEdit::instance() or by way of a FontEditField, gives it a target, then works its menus and
 * buttons. Format changes are read back from the document through a fresh cursor, while a counter
 * records how often the target reported a change. The palette, colour picker and menu action are
 * reached through static functions, so the fixture has to reset them between tests.
 */
#include "QtPrinters.h"
#include "common/WaitUntil.h"
#include "ui/controls/text/FontEditField.h"
#include "ui/richtext/FontPaletteTarget.h"
#include "ui/richtext/wTextEdit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class FontsPaletteWindow : public ::testing::Test {
protected:
  // The first six characters, "Report", become 13 point navy DejaVu Sans and stay selected, while
  // " Title" keeps the default format. Tests compare the two parts to see that a change stops at
  // the selection's end.
  void SetUp() override {
    edit.setPlainText("Report Title");
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(0);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFontFamilies({"DejaVu Sans"});
    format.setFontPointSize(13);
    format.setForeground(QColor(0, 0, 128));
    cursor.mergeCharFormat(format);
    // The edit works on its own cursor, so the selection made on this copy takes effect once it is
    // handed back.
    edit.setTextCursor(cursor);
    FontsPalette::setShowFontsAction(&showFonts);
    wTextEdit::install();
  }
  // Closing comes first, while the action and target still exist. The picker must then be dropped
  // because tests install lambdas that capture their locals by reference, and the action pointer
  // because showFonts dies with the fixture.
  void TearDown() override {
    if (wTextEdit *palette = wTextEdit::existing())
      palette->close();
    // Lets events posted by the close run before the fixture's members are destroyed.
    QTest::qWait(0);
    wTextEdit::setColorPicker({});
    FontsPalette::setShowFontsAction(nullptr);
  }
  // QTextCursor::charFormat() describes the character before the cursor, hence the + 1: offset 0
  // puts the cursor at 1 and reads the "R", offset 6 reads the space after "Report".
  QTextCharFormat formatAt(int offset) {
    QTextCursor cursor(edit.document());
    cursor.setPosition(offset + 1);
    return cursor.charFormat();
  }

  QTextEdit edit;
  int styleChanges = 0;
  // Declared after edit and styleChanges because it holds a pointer to one and its callback
  // increments the other; members are destroyed in reverse order, so the target goes first.
  TextEditFontTarget target{&edit, [this] { ++styleChanges; }};
  QAction showFonts{"Show Fonts"};
};

TEST_F(FontsPaletteWindow, ShowsAndRestylesTheSelection) {
  wTextEdit *palette = wTextEdit::instance();
  EXPECT_EQ(showFonts.text(), "Hide Fonts");
  EXPECT_EQ(palette->windowTitle(), "Fonts");
  EXPECT_EQ(palette->size(), QSize(219, 111));
  EXPECT_EQ(palette->SizeMenu()->menu()->actions().size(), 10);
  EXPECT_EQ(palette->FontMenu()->menu()->actions().size(), QFontDatabase::families().size());
  // No target is set yet, so there is no size to show.
  EXPECT_TRUE(palette->SizeMenu()->text().isEmpty());

  palette->setTextField(&target);
  palette->ResetMenus();
  EXPECT_EQ(palette->FontMenu()->text(), "DejaVu Sans");
  EXPECT_EQ(palette->SizeMenu()->text(), "13"); // not one of the menu's sizes, shown all the same
  EXPECT_FALSE(palette->BoldButton()->isChecked());
  // Attaching a target and reading its format must not count as a style change.
  EXPECT_EQ(styleChanges, 0);

  palette->SizeMenu_Action("21");
  EXPECT_EQ(formatAt(0).fontPointSize(), 21);
  // Offsets 6 and 7 are the space and the "T", both past the selection, so their sizes must still
  // agree.
  EXPECT_EQ(formatAt(6).fontPointSize(), formatAt(7).fontPointSize()); // outside the selection untouched
  EXPECT_EQ(palette->SizeMenu()->text(), "21");
  palette->FontMenu_Action("DejaVu Serif");
  EXPECT_EQ(formatAt(2).fontFamilies().toStringList(), QStringList({"DejaVu Serif"}));

  palette->BoldButton()->click();
  EXPECT_TRUE(palette->BoldButton()->isChecked());
  EXPECT_EQ(formatAt(3).fontWeight(), QFont::Bold);
  palette->UnderlineButton()->click();
  EXPECT_TRUE(formatAt(3).fontUnderline());
  palette->BoldButton()->click();
  EXPECT_NE(formatAt(3).fontWeight(), QFont::Bold);

  QString prompt;
  wTextEdit::setColorPicker([&](const QColor &initial, const QString &text, QWidget *) {
    prompt = text;
    // The picker starts from the selection's present colour, the navy set in SetUp.
    EXPECT_EQ(initial, QColor(0, 0, 128));
    return QColor(200, 10, 10);
  });
  QTest::mouseClick(palette->ColorButton(), Qt::LeftButton);
  EXPECT_EQ(prompt, "Select a Text Color");
  EXPECT_EQ(formatAt(1).foreground().color(), QColor(200, 10, 10));
  // One report per action: size, font, bold on, underline, bold off and colour make 6.
  EXPECT_EQ(styleChanges, 6);

  // An invalid QColor stands for a cancelled dialog.
  wTextEdit::setColorPicker([](const QColor &, const QString &, QWidget *) { return QColor(); });
  QTest::mouseClick(palette->ColorButton(), Qt::LeftButton);
  EXPECT_EQ(styleChanges, 6); // cancelled: no change, no event
}

TEST_F(FontsPaletteWindow, WithoutTargetNothingChanges) {
  wTextEdit *palette = wTextEdit::instance();
  palette->setTextField(&target);
  palette->ResetMenus();
  palette->setTextField(nullptr); // the area lost the focus
  palette->BoldButton()->click();
  EXPECT_FALSE(palette->BoldButton()->isChecked());
  palette->SizeMenu_Action("48");
  // The menu keeps the 13 read before the target was removed; the refused 48 must not appear.
  EXPECT_EQ(palette->SizeMenu()->text(), "13");
  bool picked = false;
  wTextEdit::setColorPicker([&](const QColor &, const QString &, QWidget *) {
    picked = true;
    return QColor(Qt::red);
  });
  QTest::mouseClick(palette->ColorButton(), Qt::LeftButton);
  // Without a target the picker is not even opened.
  EXPECT_FALSE(picked);
  EXPECT_EQ(styleChanges, 0);
  EXPECT_NE(formatAt(0).fontWeight(), QFont::Bold);
}

TEST_F(FontsPaletteWindow, ToggleShowsTheButtonsOwnStateUntilTheNextReset) {
  wTextEdit *palette = wTextEdit::instance();
  EXPECT_EQ(palette->StaticText1(1)->text(), "Font");
  EXPECT_EQ(palette->StaticText1(0)->text(), "Size");
  EXPECT_EQ(palette->StaticText1(2)->text(), "Color");
  // Labels exist for indexes 0 to 2; an index on either side of that range yields null.
  EXPECT_EQ(palette->StaticText1(3), nullptr);
  EXPECT_EQ(palette->StaticText1(-1), nullptr);

  // The selection "Report" with only its first letter bold: the palette shows it bold.
  QTextCursor first(edit.document());
  // This cursor is never set on the edit, so the six-letter selection from SetUp remains the one
  // the target works on.
  first.setPosition(0);
  first.setPosition(1, QTextCursor::KeepAnchor);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  first.mergeCharFormat(bold);
  palette->setTextField(&target);
  palette->ResetMenus();
  ASSERT_TRUE(palette->BoldButton()->isChecked());

  // The click turns the button off, yet the toggle makes the whole mixed selection bold.
  palette->BoldButton()->click();
  EXPECT_FALSE(palette->BoldButton()->isChecked());
  for (int offset = 0; offset < 6; ++offset)
    EXPECT_EQ(formatAt(offset).fontWeight(), QFont::Bold) << offset;
  EXPECT_NE(formatAt(7).fontWeight(), QFont::Bold);
  // Resetting reads the format from the text again, which brings the button back in line with the
  // now bold selection.
  palette->ResetMenus();
  EXPECT_TRUE(palette->BoldButton()->isChecked());
}

TEST_F(FontsPaletteWindow, ClosingRestoresTheCaptionAndReopeningStartsAfresh) {
  wTextEdit *first = wTextEdit::instance();
  first->setTextField(&target);
  first->close();
  EXPECT_EQ(showFonts.text(), "Show Fonts");
  EXPECT_EQ(wTextEdit::existing(), nullptr);
  wTextEdit *second = wTextEdit::instance();
  // Compares addresses only; the closed palette must not be dereferenced here.
  EXPECT_NE(second, first);
  // The target belongs to one palette instance and is not carried over to the next.
  EXPECT_EQ(second->TextField(), nullptr);
  EXPECT_EQ(showFonts.text(), "Hide Fonts");
  EXPECT_FALSE(second->FontMenu()->menu()->actions().isEmpty());
}

TEST_F(FontsPaletteWindow, FontEditFieldOpensItBesideItselfAndGetsStyleChanges) {
  QWidget window;
  window.setGeometry(100, 200, 600, 400);
  auto *field = new FontEditField(&window);
  field->setGeometry(30, 80, 250, 60);
  field->setPlainText("Footer");
  field->selectAll();
  window.show();
  int changes = 0;
  QObject::connect(field, &FontEditField::StyleChanged, [&] { ++changes; });

  field->ShowTheFontPanel();
  wTextEdit *palette = wTextEdit::existing();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(FontsPalette::current(), palette);
  EXPECT_EQ(palette->target(), field);
  EXPECT_EQ(showFonts.text(), "Hide Fonts");
  const QPoint origin = field->mapToGlobal(QPoint(0, 0));
  // The palette sits 20 pixels right of the field's right edge and 50 above its top. With the
  // window's contents at (100, 200), the field starts at (130, 280) and the palette at (400, 230).
  EXPECT_EQ(palette->pos(), QPoint(origin.x() + 250 + 20, origin.y() - 50));

  palette->SizeMenu_Action("18");
  palette->italicButton()->click();
  // One signal for the size and one for italic.
  EXPECT_EQ(changes, 2);
  QTextCursor cursor(field->document());
  cursor.setPosition(3);
  EXPECT_EQ(cursor.charFormat().fontPointSize(), 18);
  EXPECT_TRUE(cursor.charFormat().fontItalic());

  field->ShowTheFontPanel(); // the same item, now "Hide Fonts", closes it
  EXPECT_EQ(wTextEdit::existing(), nullptr);
  EXPECT_EQ(showFonts.text(), "Show Fonts");
}

TEST_F(FontsPaletteWindow, TargetThatGoesAwayIsDropped) {
  wTextEdit *palette = wTextEdit::instance();
  auto *other = new QTextEdit;
  TextEditFontTarget otherTarget(other);
  palette->setTextField(&otherTarget);
  // The target object outlives its edit here, yet the palette must stop reporting it as soon as
  // the edit is gone.
  delete other;
  EXPECT_EQ(palette->TextField(), nullptr);
  palette->SizeMenu_Action("9");
  EXPECT_TRUE(palette->SizeMenu()->text().isEmpty());
}

// Inside a modal window (the preferences) the main window's Edit menu is out of reach: the
// field opens the palette on the menu item's key and from its own context menu, and the
// palette's buttons work although the window is modal.
TEST_F(FontsPaletteWindow, AFieldInAModalWindowReachesAWorkingPalette) {
  showFonts.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  QDialog dialog;
  auto *field = new FontEditField(&dialog);
  field->setGeometry(20, 20, 300, 80);
  field->setPlainText("Footer");
  dialog.resize(400, 200);
  bool italic = false;
  bool fromMenu = false;
  auto clickPalette = [](wTextEdit *palette, QWidget *button) {
    // The click goes to the native window rather than the button, so it passes through the
    // window-level delivery where Qt blocks input for modality. The button's centre is therefore
    // mapped to palette coordinates.
    QTest::mouseClick(palette->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(palette, button->rect().center()));
  };
  // exec() blocks below, so the steps are queued to run inside the dialog's own event loop.
  QTimer::singleShot(0, &dialog, [&] {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_T, Qt::ControlModifier);
    wTextEdit *palette = wTextEdit::existing();
    // EXPECT with an if, not ASSERT: an early return would skip the reject() at the end and leave
    // the dialog running.
    EXPECT_NE(palette, nullptr) << "Ctrl+T opened no palette";
    if (palette && QTest::qWaitForWindowExposed(palette, TestWait::kHangBoundMs)) {
      EXPECT_EQ(palette->parentWidget(), &dialog);
      // The offscreen platform activates every new window, which takes the focus (and with it
      // the palette's target) from the field; a real palette never takes it.
      dialog.activateWindow();
      field->setFocus();
      EXPECT_TRUE(TestWait::runUntil([&] { return field->hasFocus(); }));
      clickPalette(palette, palette->italicButton());
      QTextCursor cursor(field->document());
      cursor.setPosition(3);
      italic = cursor.charFormat().fontItalic();
      // Closed so that the menu part starts without a palette; otherwise fromMenu would prove
      // nothing.
      palette->close();
    }
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(10, 10), field->mapToGlobal(QPoint(10, 10)));
    // sendEvent() is synchronous, so the menu has to open without blocking for the next line to
    // find it as the active popup.
    QCoreApplication::sendEvent(field->viewport(), &menuEvent);
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
      QAction *item = menu->findChild<QAction *>(QStringLiteral("ShowFonts"));
      menu->close();
      if (item) {
        EXPECT_EQ(item->text(), "Show Fonts");
        item->trigger();
        fromMenu = wTextEdit::existing() != nullptr;
      }
    }
    dialog.reject();
  });
  // Backstop: if the steps stall, the dialog still ends and the flags left false fail the test
  // instead of hanging it.
  QTimer::singleShot(TestWait::kHangBound, &dialog, [&] { dialog.reject(); });
  dialog.exec();
  EXPECT_TRUE(italic) << "the palette's Italic reached the field while the window was modal";
  EXPECT_TRUE(fromMenu) << "the field's context menu opened the palette";
}

} // namespace
