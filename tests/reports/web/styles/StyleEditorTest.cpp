/*
 * Drives the web style editor as a user would, through its lists, buttons and slots, and checks
 * what it leaves in the pool's stored sheets. Unapplied edits live in the editor only, so the
 * tests compare the stored text before and after Apply, Save or a close. openEditor puts recording
 * hooks in place of the colour picker, the preview and the conversion of older sheets; a test sets
 * their answers first and reads what they recorded afterwards. The last test takes the real route
 * instead: it starts the modal editor from the main window and works it from a callback queued
 * beforehand.
 */
#include "MainWindowFixture.h"
#include "base/BundleText.h"
#include "common/WaitUntil.h"
#include "reports/pane/ccReports.h"
#include "reports/web/pane/StyleNameDialog.h"
#include "reports/web/pane/wCSS.h"
#include "ui/controls/buttons/PictureButtons.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// A report sheet with pieces the editor does not show, and a bracket sheet in its own layout.
const QString kMain =
    QStringLiteral("@import url(\"fonts.css\");\n/* Title bar */\n.title {\n  color: #ffffff;\n"
                   "  background: url(http://example.com/bg.png) #1f4e8c;\n}\n"
                   ".sortcolumn { color: black; background-color: #e6eef8 }\n/* the end */\n");
// Written without spaces, without a final semicolon and with extra blank lines, so that a rewrite
// of the sheet, even with the same rules, fails a comparison with this text.
const QString kBracket = QStringLiteral("TH{color:#fff;background-color:#3b6aa8}\n\n\n/* keep me */");

// Owns the editor and the state its hooks share with the test. The hooks capture the fixture and
// read its fields when they are called, so a test may change an answer between two actions on the
// same open editor.
class StyleEditorTest : public MainWindowFixture {
protected:
  // The editor is built with the window as its Qt parent, and a parent deletes its children. If
  // the base class went first, the unique_ptr would be left pointing at a deleted editor and would
  // delete it again.
  void TearDown() override {
    editor.reset(); // before its parent window goes
    MainWindowFixture::TearDown();
  }
  // A pool window holding the two sheets above (or none with `sheets` false), saved.
  wCSS *openEditor(bool sheets = true) {
    // A failed open or a missing reports pane gives a null editor, which is why each caller
    // asserts the result before using it.
    window = open(3);
    if (!window)
      return nullptr;
    FileClass &fc = store();
    if (sheets) {
      fc.SetString(QStringLiteral("MasterStyles.css"), kMain);
      fc.SetString(QStringLiteral("BracketStyles.css"), kBracket);
    }
    // Starts from a saved document, so that a later Saved() of false tells of something done after
    // this point and not of the setup above.
    window->document().SetSaved(true);
    auto *pane = dynamic_cast<ccReports *>(window->cclReports());
    if (!pane)
      return nullptr;
    editor = std::make_unique<wCSS>(window->document(), pane->rc(), window);
    // An empty answer stands for a cancelled picker. The start colour is recorded either way, so
    // the number of entries is the number of times the picker was opened.
    editor->pickColor = [this](const QColor &start) {
      pickerStarts.append(start);
      return pickerAnswer;
    };
    editor->showPreview = [this](const QString &page) { previews.append(page); };
    // QHash::value gives a null string for a name that was not inserted, which plays the part of
    // an older sheet that cannot be found.
    editor->convertTemplate = [this](const QString &name) { return olderSheets.value(name); };
    editor->show();
    return editor.get();
  }
  // Needs `window` to be set, either by openEditor or by the test itself.
  FileClass &store() { return *window->document().fc(); }
  // The fallback text keeps a sheet that was never stored apart from one that is stored but empty.
  QString stored(const char *key) { return store().GetString(QLatin1String(key), QStringLiteral("<none>")); }
  // Selects the first row whose text is exactly the selector, so \".title\" cannot land on a
  // longer selector that contains it. A failed ASSERT leaves only this helper: the calling test
  // goes on with the selection it had.
  void chooseRule(const QString &selector) {
    const QAbstractItemModel *rules = editor->lbStyleNames()->model();
    const QModelIndexList found =
        rules->match(rules->index(0, 0), Qt::DisplayRole, selector, 1, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << qPrintable(selector);
    editor->lbStyleNames()->selectRow(found.first().row());
  }
  // Gives the value cell, column 1, of the first declaration with exactly this name, so
  // \"background\" does not find \"background-color\". The index is invalid when the rule shown
  // has no such declaration.
  QModelIndex valueOf(const QString &property) {
    const QAbstractItemModel *declarations = editor->lbProperties()->model();
    for (int row = 0; row < declarations->rowCount(); ++row)
      if (declarations->index(row, 0).data().toString() == property)
        return declarations->index(row, 1);
    return {};
  }
  // Types into a value cell as the user does: double-click opens it, every key is an edit.
  void typeInto(const QModelIndex &cellIndex, const QString &text) {
    QTableView *list = editor->lbProperties();
    list->edit(cellIndex);
    // An item view makes its in-place editor a child of the viewport, so it can be looked up there
    // once edit() has opened it.
    auto *cell = list->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(cell, nullptr);
    // With the old value selected, the first key replaces it instead of adding to it. No Enter
    // follows, so whatever reaches the model got there from the typing alone.
    cell->selectAll();
    QTest::keyClicks(cell, text);
  }
  static QStringList rows(const QTableView *list, int column = 0) {
    QStringList out;
    for (int row = 0; row < list->model()->rowCount(); ++row)
      out.append(list->model()->index(row, column).data().toString());
    return out;
  }

  MainWindow *window = nullptr;
  std::unique_ptr<wCSS> editor;
  QList<QColor> pickerStarts;
  // Empty means the user cancels the picker, which is the state each test starts in.
  std::optional<QColor> pickerAnswer;
  QStringList previews;
  // Sheet name to older sheet text, as convertTemplate will answer it.
  QHash<QString, QString> olderSheets;
};

TEST_F(StyleEditorTest, OpensOnTheReportSheetWithNothingChosen) {
  wCSS *w = openEditor(false);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Modify Web Styles"));
  EXPECT_EQ(w->puStyles()->currentText(), QStringLiteral("Main Report"));
  // No sheets were stored, so the editor has to show the built-in one. The expected row count
  // comes from parsing that same text, so it stays right when the bundled sheet gains or loses
  // rules.
  CSSengine builtIn;
  builtIn.LoadStylesFromText(Bundle::MasterStyles1());
  EXPECT_EQ(w->lbStyleNames()->model()->rowCount(), builtIn.styles.size());
  EXPECT_EQ(w->chosenRule(), -1);
  EXPECT_EQ(w->lbProperties()->model()->rowCount(), 0);
  EXPECT_EQ(w->puThemes()->currentText(), QStringLiteral("Select ..."));
  const int n = int(w->themes().size());
  // Item 0 is the prompt, the n themes follow from index 1, and the conversion entry is last. With
  // 10 themes the box would hold 13 items, with the conversion at index 12.
  EXPECT_EQ(w->puThemes()->count(), n + 3);
  EXPECT_EQ(w->puThemes()->itemText(n + 2), QStringLiteral("Convert From 2013 Files"));
  for (QWidget *off :
       std::initializer_list<QWidget *>{w->bApply(), w->bDeleteStyle(), w->bAddProp(), w->bDeleteProp()})
    EXPECT_FALSE(off->isEnabled()) << qPrintable(off->objectName());
  EXPECT_TRUE(w->bAddStyle()->isEnabled());
  EXPECT_TRUE(w->cbColor()->isChecked());
  EXPECT_EQ(w->splitterPosition(), 195);
  // Choosing a rule shows its declarations and comment; a heading click reorders nothing.
  chooseRule(QStringLiteral(".title"));
  EXPECT_GT(w->lbProperties()->model()->rowCount(), 2);
  EXPECT_TRUE(w->bAddProp()->isEnabled());
  EXPECT_TRUE(w->bDeleteStyle()->isEnabled());
  // Deleting a declaration needs a selected declaration; a chosen rule alone is not enough.
  EXPECT_FALSE(w->bDeleteProp()->isEnabled());
  EXPECT_FALSE(w->lbProperties()->horizontalHeader()->sectionsClickable());
}

// Follows one edit from the keyboard to the stored sheet, and checks that the bracket sheet, which
// is shown on the way but not changed, is not rewritten.
TEST_F(StyleEditorTest, OnlyEditedSheetsAreWrittenAndUneditedOnesStayByteForByte) {
  wCSS *w = openEditor();
  ASSERT_NE(w, nullptr);
  // Save without an edit writes nothing and leaves the pool saved.
  w->bApply_Action();
  EXPECT_EQ(stored("MasterStyles.css"), kMain);
  EXPECT_EQ(stored("BracketStyles.css"), kBracket);
  EXPECT_TRUE(window->document().Saved());

  chooseRule(QStringLiteral(".title"));
  const QModelIndex background = valueOf(QStringLiteral("background"));
  ASSERT_TRUE(background.isValid());
  // The picture address contains a colon of its own. The value must run on to the semicolon and
  // not be split at \"http:\".
  EXPECT_EQ(background.data().toString(), QStringLiteral("url(http://example.com/bg.png) #1f4e8c"));
  // Only values are edited in place.
  EXPECT_FALSE(background.siblingAtColumn(0).flags() & Qt::ItemIsEditable);
  typeInto(background, QStringLiteral("navy"));
  // Each key typed is already an edit.
  EXPECT_TRUE(w->bApply()->isEnabled());
  // .title is the first rule of the sheet and background its second declaration, hence
  // styles[0].values[1].
  EXPECT_EQ(w->model().styles[0].values[1], QStringLiteral("navy"));
  // A switch of sheets keeps the unapplied edit; switching back shows it.
  w->puStyles()->setCurrentIndex(wCSS::kBracket);
  EXPECT_EQ(w->lbStyleNames()->model()->index(0, 0).data().toString(), QStringLiteral("TH"));
  w->puStyles()->setCurrentIndex(wCSS::kMainReport);
  chooseRule(QStringLiteral(".title"));
  EXPECT_EQ(valueOf(QStringLiteral("background")).data().toString(), QStringLiteral("navy"));
  EXPECT_TRUE(w->bApply()->isEnabled());

  w->bSave_Action();
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(window->document().Saved());
  EXPECT_EQ(stored("BracketStyles.css"), kBracket);
  // An edited sheet is written out anew with one tabbed declaration to a line, so it is searched
  // piece by piece and not compared whole. The background-color line gains a semicolon it did not
  // have in kMain, while the import and both comments must survive.
  const QString main = stored("MasterStyles.css");
  for (const char *kept : {"@import url(\"fonts.css\");", "/* Title bar */", "\tbackground: navy;",
                           "\tbackground-color: #e6eef8;", "/* the end */"})
    EXPECT_TRUE(main.contains(QLatin1String(kept))) << kept << "\n" << qPrintable(main);
}

// One Apply has to write both sheets, including the one not on show. The test then separates what
// was applied from an edit made afterwards and given up.
TEST_F(StyleEditorTest, EditsInBothSheetsAreAppliedTogetherAndCancelKeepsOnlyTheApplied) {
  wCSS *w = openEditor(false);
  ASSERT_NE(w, nullptr);
  chooseRule(QStringLiteral(".footer"));
  w->lbProperties_CellTextChange(0, QStringLiteral("10px"));
  w->puStyles()->setCurrentIndex(wCSS::kBracket);
  chooseRule(QStringLiteral("TH"));
  w->lbProperties_CellTextChange(0, QStringLiteral("red"));
  w->bApply_Action();
  EXPECT_FALSE(w->bApply()->isEnabled());
  EXPECT_TRUE(stored("MasterStyles.css").contains(QLatin1String(".footer {\n\tfont-size: 10px;")));
  EXPECT_TRUE(stored("BracketStyles.css").contains(QLatin1String("TH {\n\tcolor: red;")));
  // The chosen rule stays chosen after Apply.
  EXPECT_EQ(w->chosenRule(), 0);

  // Apply has just changed the pool. Marking it saved again lets the check after the close show
  // whether Cancel wrote anything.
  window->document().SetSaved(true);
  w->lbProperties_CellTextChange(0, QStringLiteral("blue"));
  // The close box acts as Cancel: the window hides and nothing more is written.
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(stored("BracketStyles.css").contains(QLatin1String("TH {\n\tcolor: red;")));
  EXPECT_TRUE(window->document().Saved());
  // The opener's close goes through and keeps the window's own settings.
  w->cbColor()->setChecked(false);
  // The editor is already hidden here, and this second close is the one that stores the settings.
  w->close();
  // The fallbacks, true and -1, differ from the expected values, so these checks pass only if the
  // settings were really written.
  EXPECT_FALSE(store().GetBoolean(QStringLiteral("CSS Use Color Picker"), true));
  EXPECT_EQ(store().GetInteger(QStringLiteral("Splitter CSS position"), -1), 195);
}

// The value mixes a picture address with a colour. The picker must start from the colour found in
// it and put its answer back in that place only: \"#1f4e8c\" becomes \"#ff0000\" and the url part
// stays.
TEST_F(StyleEditorTest, ColourPickerReplacesOnlyTheColourWord) {
  wCSS *w = openEditor();
  ASSERT_NE(w, nullptr);
  chooseRule(QStringLiteral(".title"));
  const int row = valueOf(QStringLiteral("background")).row();
  // Cancelled: nothing changes. Confirmed: only "#1f4e8c" is replaced.
  w->lbProperties_CellClick(row, 1);
  // pickerAnswer is still empty, so this click counts as cancelled, yet the picker was opened and
  // its start colour recorded.
  ASSERT_EQ(pickerStarts.size(), 1);
  EXPECT_EQ(pickerStarts[0], QColor(0x1f, 0x4e, 0x8c));
  EXPECT_FALSE(w->bApply()->isEnabled());
  pickerAnswer = QColor(255, 0, 0);
  w->lbProperties_CellClick(row, 1);
  EXPECT_EQ(valueOf(QStringLiteral("background")).data().toString(),
            QStringLiteral("url(http://example.com/bg.png) #ff0000"));
  EXPECT_EQ(w->model().styles[0].values[row], QStringLiteral("url(http://example.com/bg.png) #ff0000"));
  EXPECT_TRUE(w->bApply()->isEnabled());
  // The property name, or the box off, opens no picker.
  w->lbProperties_CellClick(row, 0);
  w->cbColor()->setChecked(false);
  w->lbProperties_CellClick(row, 1);
  // Two openings came from the clicks on the value above; the two clicks since then must not have
  // added a third.
  EXPECT_EQ(pickerStarts.size(), 2);
}

TEST_F(StyleEditorTest, RulesAndDeclarationsAreAddedAndRemoved) {
  wCSS *w = openEditor();
  ASSERT_NE(w, nullptr);
  int asked = 0;
  // Stands in for running the dialog, which would otherwise wait for a user. The name has to come
  // up selected, so that typing replaces it; OK is pressed with the suggested name unchanged.
  w->askName = [&asked](StyleNameDialog &dialog) {
    ++asked;
    EXPECT_TRUE(dialog.efName()->hasSelectedText());
    dialog.bOK()->click();
  };
  w->bAddStyle_Action();
  EXPECT_EQ(rows(w->lbStyleNames()), QStringList({QStringLiteral(".title"), QStringLiteral(".sortcolumn"),
                                                  QStringLiteral("[Style Name]")}));
  // A new rule goes to the end of the list without being chosen, so it has to be selected before a
  // declaration can be added to it.
  EXPECT_EQ(w->chosenRule(), -1);
  EXPECT_TRUE(w->bApply()->isEnabled());
  chooseRule(QStringLiteral("[Style Name]"));
  w->bAddProp_Action();
  EXPECT_EQ(rows(w->lbProperties()), QStringList({QStringLiteral("[Prop Name]")}));
  EXPECT_EQ(rows(w->lbProperties(), 1), QStringList({QStringLiteral("[Prop Value]")}));
  w->lbProperties()->selectRow(0);
  EXPECT_TRUE(w->bDeleteProp()->isEnabled());
  w->bDeleteProp_Action();
  EXPECT_EQ(w->lbProperties()->model()->rowCount(), 0);
  EXPECT_FALSE(w->bDeleteProp()->isEnabled());
  // Cancelled, the dialog adds nothing.
  w->askName = [](StyleNameDialog &dialog) { dialog.bCancel()->click(); };
  w->bAddStyle_Action();
  EXPECT_EQ(w->lbStyleNames()->model()->rowCount(), 3);
  // Row 0 is deleted three times because the remaining rules move up after each removal.
  for (int i = 0; i < 3; ++i) {
    w->lbStyleNames()->selectRow(0);
    w->bDeleteStyle_Action();
  }
  EXPECT_EQ(w->lbStyleNames()->model()->rowCount(), 0);
  EXPECT_FALSE(w->bDeleteStyle()->isEnabled());
  EXPECT_FALSE(w->bAddProp()->isEnabled());
  w->bApply_Action();
  // A rule goes with its comment; what the editor could not show is still in the sheet.
  EXPECT_EQ(stored("MasterStyles.css").toStdString(), "@import url(\"fonts.css\");\n/* the end */\n");
  // Only the first hook counts. The two calls are one for the new rule and one for the new
  // declaration; the cancelled dialog is not among them.
  EXPECT_EQ(asked, 2);
}

TEST_F(StyleEditorTest, ResetAsksAndLoadsTheBuiltInSheetOfTheSheetShown) {
  wCSS *w = openEditor();
  ASSERT_NE(w, nullptr);
  w->puStyles()->setCurrentIndex(wCSS::kBracket);
  // The answers are used in order: the first reset is refused and must leave the single TH rule,
  // the second is confirmed.
  feedback.answers = {Feedback::kCancel, Feedback::kAction};
  w->bReset_Action();
  EXPECT_EQ(rows(w->lbStyleNames()), QStringList({QStringLiteral("TH")}));
  w->bReset_Action();
  ASSERT_EQ(feedback.questions.size(), 2);
  EXPECT_EQ(feedback.questions[0].message,
            QStringLiteral("Are you sure you want to reset all the styles to their default values?"));
  EXPECT_EQ(feedback.questions[0].actionCaption, QStringLiteral("Yes"));
  CSSengine builtIn;
  builtIn.LoadStylesFromText(Bundle::BracketStyles1());
  EXPECT_EQ(w->lbStyleNames()->model()->rowCount(), builtIn.styles.size());
  w->bApply_Action();
  // The question speaks of all the styles, but only the sheet on show is reset. The report sheet
  // was not touched, so Apply leaves its text as it was.
  EXPECT_EQ(stored("MasterStyles.css"), kMain);
  EXPECT_EQ(stored("BracketStyles.css"), builtIn.SaveStylesToString());
}

TEST_F(StyleEditorTest, PreviewShowsUnappliedEditsAndBothSheetsOnTheBracketPage) {
  wCSS *w = openEditor();
  ASSERT_NE(w, nullptr);
  chooseRule(QStringLiteral(".sortcolumn"));
  w->lbProperties_CellTextChange(0, QStringLiteral("maroon"));
  w->bPreview_Action();
  ASSERT_EQ(previews.size(), 1);
  EXPECT_TRUE(previews[0].contains(QLatin1String("color: maroon;")));
  // The styles have to be in the page itself. An import of the stored sheet would show the old
  // colour instead of the unapplied one.
  EXPECT_FALSE(previews[0].contains(QLatin1String("@import url(\"MasterStyles.css\");")));
  EXPECT_EQ(w->chosenRule(), 1);
  w->puStyles()->setCurrentIndex(wCSS::kBracket);
  w->bPreview_Action();
  ASSERT_EQ(previews.size(), 2);
  // indexOf gives -1 for a missing text, so the first check proves that the report rule is there,
  // and the second that the bracket rule is there too and comes later. In CSS the later of two
  // equally specific rules wins.
  const qsizetype report = previews[1].indexOf(QLatin1String("color: maroon;"));
  const qsizetype bracket = previews[1].indexOf(QLatin1String("TH {\n\tcolor: #fff;"));
  EXPECT_GE(report, 0);
  EXPECT_GT(bracket, report);
  // Previews store nothing.
  EXPECT_EQ(stored("MasterStyles.css"), kMain);
  EXPECT_TRUE(window->document().Saved());
}

TEST_F(StyleEditorTest, ThemeRecoloursBothSheetsAndKeepsTheChosenRule) {
  wCSS *w = openEditor();
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->themes().isEmpty());
  const cssTheme theme = w->themes().first();
  w->puStyles()->setCurrentIndex(wCSS::kBracket);
  chooseRule(QStringLiteral("TH"));
  // Index 1 is the first theme. The box then returns to its prompt at index 0, so it works like a
  // menu and the same entry can be picked again.
  w->puThemes()->setCurrentIndex(1);
  EXPECT_EQ(w->puThemes()->currentIndex(), 0);
  EXPECT_TRUE(w->bApply()->isEnabled());
  EXPECT_EQ(w->chosenRule(), 0);
  // Colours 2 and 3 are the heading text and heading background, which the TH rule takes for its
  // color and background-color.
  EXPECT_EQ(rows(w->lbProperties(), 1), QStringList({theme.colors[2], theme.colors[3]}));
  EXPECT_EQ(w->stComment()->text(),
            QStringLiteral("Colors were changed. Select 'Preview' to verify changes or "
                           "select 'Apply' to keep these changes"));
  // The bracket sheet is on show, yet the theme must also reach the report sheet, where
  // .sortcolumn takes colour 5 as its background.
  w->bApply_Action();
  EXPECT_TRUE(
      stored("MasterStyles.css").contains(QStringLiteral("\tbackground-color: %1;").arg(theme.colors[5])));
  EXPECT_TRUE(stored("BracketStyles.css").contains(QStringLiteral("\tcolor: %1;").arg(theme.colors[2])));
  EXPECT_TRUE(stored("BracketStyles.css").contains(QLatin1String("/* keep me */")));

  // The older edition's sheets: none found changes nothing; found, they replace the sheets.
  const int convert = int(w->themes().size()) + 2;
  w->puThemes()->setCurrentIndex(convert);
  EXPECT_EQ(w->stComment()->text(), QStringLiteral("2013 CSS files were not found. No changes were made"));
  olderSheets.insert(QStringLiteral("BracketStyles.css"), QStringLiteral("td { color: olive; }"));
  w->puThemes()->setCurrentIndex(convert);
  EXPECT_EQ(rows(w->lbStyleNames()), QStringList({QStringLiteral("td")}));
  EXPECT_EQ(w->chosenRule(), -1);
  w->bApply_Action();
  // A converted sheet is stored exactly as it was supplied, on one line, and not in the tabbed
  // form that an edited rule gets.
  EXPECT_EQ(stored("BracketStyles.css"), QStringLiteral("td { color: olive; }"));
}

// Checks the way in from the main window: the stored bounds are used on opening and replaced on
// closing, and the edit made in between reaches the pool.
TEST_F(StyleEditorTest, StylesButtonOpensTheEditorModallyAndKeepsItsPlace) {
  window = open(3);
  ASSERT_NE(window, nullptr);
  window->document().SetSaved(true);
  store().SetWindow(QStringLiteral("CSS Styles Window"), QRect(40, 60, 640, 520));
  auto *button = window->findChild<QPushButton *>(QStringLiteral("bModifyStyles"));
  ASSERT_NE(button, nullptr);
  QRect shownAt;
  // Must be queued before the click. The click does not return until the modal editor has closed,
  // so nothing placed after it could work the window.
  const auto editing = TestWait::nextTurn([&] {
    auto *modal = qobject_cast<wCSS *>(QApplication::activeModalWidget());
    ASSERT_NE(modal, nullptr);
    shownAt = modal->geometry();
    modal->lbStyleNames()->selectRow(0);
    modal->lbProperties_CellTextChange(0, QStringLiteral("serif"));
    modal->resize(700, 540);
    modal->bSave()->click();
  });
  button->click();
  EXPECT_EQ(shownAt.size(), QSize(640, 520));
  EXPECT_TRUE(stored("MasterStyles.css").contains(QLatin1String("body {\n\tfont-family: serif;")));
  EXPECT_FALSE(window->document().Saved());
  QRect bounds;
  EXPECT_TRUE(store().GetWindow(QStringLiteral("CSS Styles Window"), bounds));
  // The size set inside the callback has replaced the 640 by 520 stored at the start, under the
  // same key.
  EXPECT_EQ(bounds.size(), QSize(700, 540));
  EXPECT_EQ(store().GetInteger(QStringLiteral("Splitter CSS position"), -1), 195);
  // The menu item runs the same editor; the close box ends it without writing.
  window->document().SetSaved(true);
  const auto closing = TestWait::nextTurn([] {
    if (QWidget *modal = QApplication::activeModalWidget())
      modal->close();
  });
  EXPECT_TRUE(window->runCommand(QStringLiteral("ModifyReportStyles")));
  EXPECT_TRUE(window->document().Saved());
}

} // namespace
