#include "MainWindowFixture.h"
#include "common/WaitUntil.h"
#include "common/WindowWatch.h"
#include "settings/pool/PrintingPage.h"
#include "settings/pool/ccPrefs.h"
#include "settings/pool/wPrefsWin.h"
#include "ui/controls/text/FontEditField.h"
#include "ui/controls/text/FontsPalette.h"
#include "ui/dialogs/ModalDriver.h"
#include "ui/richtext/wTextEdit.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <chrono>
#include <functional>
#include <memory>

namespace {

// What the window system answers a click or a change of window within, even on a loaded machine:
// a focus that has not come by then never does, and the test goes no further.
constexpr std::chrono::seconds kAnswerBound(20);

bool withinAnswerBound(const std::function<bool()> &condition) {
  return TestWait::runUntil(condition, kAnswerBound);
}

// A click as the window system delivers it: to the widget's window, where modality applies.
void click(QWidget &widget) {
  QWidget *top = widget.window();
  ASSERT_TRUE(top->windowHandle());
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    widget.mapTo(top, widget.rect().center()));
}

// The preferences window as the program opens it (modal, from its command), on the X server,
// with the program's own fonts palette.
class PaletteClicksTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    wTextEdit::install();
    window = open(4);
    ASSERT_NE(window, nullptr);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, TestWait::kHangBoundMs));
  }
  void TearDown() override {
    if (FontsPalette *palette = FontsPalette::current())
      palette->Close();
    FontsPalette::setAccessor({});
    MainWindowFixture::TearDown();
  }

  // Opens the preferences from their command and, on the Printing page, for the header and then
  // the footer: clicks the field, selects its text, opens the palette on it (Edit > Show Fonts)
  // and runs `step`; then hides the palette, and cancels the preferences at the end.
  void onEachPrintField(const std::function<void(FontEditField &, wTextEdit &)> &step) {
    const struct {
      const char *name;
      std::function<FontEditField *(PrintingPage &)> of;
    } fields[] = {
        {"header", [](PrintingPage &page) { return page.efHeaderST(); }},
        {"footer", [](PrintingPage &page) { return page.efFooterST(); }},
    };
    bool driven = false;
    // The window is modal: the test acts from the event loop it runs.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto *prefs = qobject_cast<wPrefsWin *>(QApplication::activeModalWidget());
      if (driven || !prefs || !prefs->isVisible() || !prefs->windowHandle() ||
          !prefs->windowHandle()->isExposed())
        return;
      driven = true;
      prefs->cclPrefs()->GoToPanel(QStringLiteral("tbPrinting"));
      PrintingPage &page = *prefs->cclPrefs()->printingPage();
      for (const auto &f : fields) {
        // A field that failed leaves the focus where the next one proves nothing.
        if (::testing::Test::HasFailure())
          break;
        SCOPED_TRACE(f.name);
        FontEditField &field = *f.of(page);
        field.setPlainText(QStringLiteral("Printed %1").arg(QLatin1String(f.name)));
        click(field);
        if (!withinAnswerBound([&field] { return field.hasFocus(); })) {
          ADD_FAILURE() << "the field takes no focus";
          continue;
        }
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        ModalDriver::press(*prefs, Qt::Key_T, Qt::ControlModifier); // Edit > Show Fonts
        wTextEdit *palette = wTextEdit::existing();
        if (!palette || !QTest::qWaitForWindowExposed(palette, TestWait::kHangBoundMs)) {
          ADD_FAILURE() << "the palette does not show";
          continue;
        }
        EXPECT_EQ(palette->target(), &field);
        step(field, *palette);
        field.setFocus();
        ModalDriver::press(*prefs, Qt::Key_T, Qt::ControlModifier); // Hide Fonts
        EXPECT_FALSE(FontsPalette::isOpen());
      }
      click(*prefs->bCancel());
      // A window that stays open keeps the command waiting for good: it is closed with a failure.
      if (prefs->isVisible()) {
        ADD_FAILURE() << "Cancel left the preferences open";
        static_cast<QDialog &>(*prefs).reject();
      }
    });
    poll.start();
    EXPECT_TRUE(window->menuCommand(QStringLiteral("EditPreferences")));
    poll.stop();
    EXPECT_TRUE(driven);
  }

  MainWindow *window = nullptr;
};

bool selectionBold(const FontEditField &field) {
  return field.textCursor().charFormat().fontWeight() >= QFont::Bold;
}

TEST_F(PaletteClicksTest, ThePaletteStylesThePrintHeaderAndFooter) {
  int styled = 0;
  onEachPrintField([&](FontEditField &field, wTextEdit &palette) {
    const bool before = selectionBold(field);
    click(*palette.BoldButton());
    if (withinAnswerBound([&] { return selectionBold(field) != before; }))
      ++styled;
  });
  EXPECT_EQ(styled, 2) << "a click on the palette's Bold button styles the selection";
}

// Answers the colour dialog once it is up and has taken the focus, as the user does: the colour
// typed into its HTML field, then its OK button clicked. `answered` tells whether it came up
// with the focus; one that never does fails the test. Kept until the click that opens the
// dialog has returned.
[[nodiscard]] std::unique_ptr<WindowWatch> answerColorDialog(const QString &html, bool &answered) {
  return std::make_unique<WindowWatch>(
      []() -> QWidget * {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        const bool up = dialog && dialog->windowHandle() && dialog->windowHandle()->isExposed() &&
                        dialog->isActiveWindow();
        return up ? dialog : nullptr;
      },
      [html, &answered](QWidget &shown) {
        auto &dialog = static_cast<QColorDialog &>(shown);
        QLineEdit *htmlField = nullptr;
        for (QLineEdit *edit : dialog.findChildren<QLineEdit *>())
          if (edit->text().startsWith(u'#'))
            htmlField = edit;
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        if (!htmlField || !buttons) {
          ADD_FAILURE() << "the colour dialog has no HTML field or no buttons";
          dialog.reject();
          return;
        }
        QTest::keyClick(htmlField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(htmlField, html);
        answered = true;
        click(*buttons->button(QDialogButtonBox::Ok));
      },
      "a colour dialog with the focus", TestWait::kHangBound);
}

QColor colorAt(const FontEditField &field, int offset) {
  QTextCursor cursor(field.document());
  cursor.setPosition(offset);
  return cursor.charFormat().foreground().color();
}

// Color in the palette opens the colour dialog, which takes the focus from the field; the
// colour chosen there goes to the text that was selected, in the header and the footer alike,
// and the swatch shows it once the field has the focus again.
TEST_F(PaletteClicksTest, TheColourChosenInTheDialogColoursTheSelection) {
  const QColor green(0, 128, 0);
  int coloured = 0;
  onEachPrintField([&](FontEditField &field, wTextEdit &palette) {
    const int last = field.document()->characterCount() - 1;
    EXPECT_NE(colorAt(field, last), green);
    bool answered = false;
    const auto watch = answerColorDialog(QStringLiteral("#008000"), answered);
    click(*palette.ColorButton()); // returns once the dialog is closed
    EXPECT_TRUE(answered);
    if (colorAt(field, 1) == green && colorAt(field, last) == green)
      ++coloured;
    // The focus goes back to the field, which is the target again: the swatch shows its colour.
    if (withinAnswerBound([&] { return field.hasFocus() && palette.TextField(); })) {
      const QImage swatch = palette.ColorButton()->grab().toImage();
      EXPECT_EQ(swatch.pixelColor(swatch.rect().center()), green);
    } else {
      ADD_FAILURE() << "the focus did not come back to the field";
    }
  });
  EXPECT_EQ(coloured, 2) << "the chosen colour reached the selected text";
}

} // namespace
