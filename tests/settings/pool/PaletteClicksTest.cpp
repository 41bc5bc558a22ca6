#include "MainWindowFixture.h"
#include "settings/pool/PrintingPage.h"
#include "settings/pool/ccPrefs.h"
#include "settings/pool/wPrefsWin.h"
#include "ui/controls/text/FontEditField.h"
#include "ui/controls/text/FontsPalette.h"
#include "ui/dialogs/ModalDriver.h"
#include "ui/richtext/wTextEdit.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <functional>

namespace {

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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  void TearDown() override {
    if (FontsPalette *palette = FontsPalette::current())
      palette->Close();
    FontsPalette::setAccessor({});
    MainWindowFixture::TearDown();
  }

  MainWindow *window = nullptr;
};

// A click as the window system delivers it: to the widget's window, where modality applies.
void click(QWidget &widget) {
  QWidget *top = widget.window();
  ASSERT_TRUE(top->windowHandle());
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    widget.mapTo(top, widget.rect().center()));
}

bool selectionBold(const FontEditField &field) {
  return field.textCursor().charFormat().fontWeight() >= QFont::Bold;
}

TEST_F(PaletteClicksTest, ThePaletteStylesThePrintHeaderAndFooter) {
  struct Field {
    const char *name;
    std::function<FontEditField *(PrintingPage &)> of;
  };
  const Field fields[] = {
      {"header", [](PrintingPage &page) { return page.efHeaderST(); }},
      {"footer", [](PrintingPage &page) { return page.efFooterST(); }},
  };
  int styled = 0;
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
    for (const Field &f : fields) {
      SCOPED_TRACE(f.name);
      FontEditField &field = *f.of(page);
      field.setPlainText(QStringLiteral("Printed %1").arg(QLatin1String(f.name)));
      click(field);
      if (!ModalDriver::waitFor([&field] { return field.hasFocus(); })) {
        ADD_FAILURE() << "the field takes no focus";
        continue;
      }
      QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
      const bool before = selectionBold(field);
      ModalDriver::press(*prefs, Qt::Key_T, Qt::ControlModifier); // Edit > Show Fonts
      wTextEdit *palette = wTextEdit::existing();
      if (!palette || !QTest::qWaitForWindowExposed(palette)) {
        ADD_FAILURE() << "the palette does not show";
        continue;
      }
      EXPECT_EQ(palette->target(), &field);
      click(*palette->BoldButton());
      if (ModalDriver::waitFor([&] { return selectionBold(field) != before; }))
        ++styled;
      field.setFocus();
      ModalDriver::press(*prefs, Qt::Key_T, Qt::ControlModifier); // Hide Fonts
      EXPECT_FALSE(FontsPalette::isOpen());
    }
    click(*prefs->bCancel());
  });
  poll.start();
  EXPECT_TRUE(window->menuCommand(QStringLiteral("EditPreferences")));
  poll.stop();
  EXPECT_TRUE(driven);
  EXPECT_EQ(styled, 2) << "a click on the palette's Bold button styles the selection";
}

} // namespace
