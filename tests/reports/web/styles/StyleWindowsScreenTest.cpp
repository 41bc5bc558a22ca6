#include "MainWindowFixture.h"
#include "common/LayoutChecks.h"
#include "common/TestPaths.h"
#include "reports/pane/ccReports.h"
#include "reports/web/pane/wCSS.h"
#include "reports/web/pane/wTemplateEdit.h"

#include <QTableView>
#include <QTest>

namespace {

// The style and template editors on the X server, with the fonts a person sees: nothing is
// clipped at the default size or at a large one (screenshots in the test output).
class StyleWindowsScreen : public MainWindowFixture {
protected:
  static ::testing::AssertionResult showAt(QWidget *w, const QSize &size) {
    w->resize(size);
    w->show();
    return LayoutChecks::settled(w, size);
  }
  static bool shoot(QWidget *w, const char *name) {
    return w->grab().save(TestPaths::outputDir() + QLatin1Char('/') + QLatin1String(name));
  }
};

TEST_F(StyleWindowsScreen, StyleEditorAtDefaultAndLargeSizes) {
  MainWindow *window = open(3);
  ASSERT_NE(window, nullptr);
  auto *pane = dynamic_cast<ccReports *>(window->cclReports());
  ASSERT_NE(pane, nullptr);
  // A window of its own, so that the checks measure it and not the pool window behind it.
  wCSS editor(window->document(), pane->rc());
  editor.lbStyleNames()->selectRow(2);
  ASSERT_TRUE(showAt(&editor, QSize(505, 480)));
  EXPECT_EQ(LayoutChecks::faults(&editor).join(QLatin1Char('\n')).toStdString(), "");
  EXPECT_EQ(editor.splitterPosition(), 195);
  EXPECT_TRUE(shoot(&editor, "style-editor-default.png"));
  ASSERT_TRUE(showAt(&editor, QSize(900, 700)));
  EXPECT_EQ(LayoutChecks::faults(&editor).join(QLatin1Char('\n')).toStdString(), "");
  // The rule list keeps its width; the declaration list takes the room.
  EXPECT_EQ(editor.splitterPosition(), 195);
  EXPECT_GT(editor.lbProperties()->width(), 500);
  EXPECT_TRUE(shoot(&editor, "style-editor-large.png"));
  editor.bCancel_Action();
  editor.close();
}

TEST_F(StyleWindowsScreen, TemplateEditorAtDefaultAndLargeSizes) {
  MainWindow *window = open(3);
  ASSERT_NE(window, nullptr);
  wTemplateEdit *editor = wTemplateEdit::showEditor(window->document(), window);
  ASSERT_TRUE(showAt(editor, QSize(600, 400)));
  EXPECT_EQ(LayoutChecks::faults(editor->centralWidget()).join(QLatin1Char('\n')).toStdString(), "");
  EXPECT_TRUE(shoot(editor, "template-editor-default.png"));
  ASSERT_TRUE(showAt(editor, QSize(1000, 760)));
  EXPECT_EQ(LayoutChecks::faults(editor->centralWidget()).join(QLatin1Char('\n')).toStdString(), "");
  EXPECT_TRUE(shoot(editor, "template-editor-large.png"));
  editor->close();
}

} // namespace
