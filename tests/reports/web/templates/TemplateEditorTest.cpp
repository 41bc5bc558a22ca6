/*
 * Drives the template editor through its widgets and checks the result in the key store of the
 * pool document it was opened on. The fixture opens a pool window and marks its document saved, so
 * a test can tell whether the editor's actions changed that state. Tests that save or cancel
 * compare a snapshot of the store from before with one from after, which also catches keys that
 * should not have been touched. The last two open the editor by the window's own command and look
 * at its placement and starting row.
 */
#include "MainWindowFixture.h"
#include "reports/engine/ReportGlobals.h"
#include "reports/web/pane/wTemplateEdit.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTest>

#include <optional>

namespace {

using Snapshot = QMap<QString, QString>;

class TemplateEditorTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window = open(3);
    ASSERT_NE(window, nullptr);
    window->document().SetSaved(true);
  }
  FileClass &store() { return *window->document().fc(); }
  // The map is a copy, so later writes to the store do not reach a snapshot already taken.
  Snapshot snapshot() {
    Snapshot keys;
    for (int i = 0; i < store().Count(); ++i)
      keys.insert(store().Key(i), store().StoredValue(store().Key(i)));
    return keys;
  }
  // The keys whose stored text differs between two snapshots (added and removed ones too).
  static QStringList changedKeys(const Snapshot &before, const Snapshot &after) {
    QStringList changed;
    // The \x01 default tells a missing key from an empty one: a key added with empty text compares
    // "\x01" with "" and is reported. Removed keys are met only by the second loop and land at the
    // end, so the list as a whole is not in key order.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
      if (before.value(it.key(), QStringLiteral("\x01")) != it.value())
        changed.append(it.key());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
      if (!after.contains(it.key()))
        changed.append(it.key());
    return changed;
  }
  wTemplateEdit *editor(int row = 0) { return wTemplateEdit::showEditor(window->document(), window, row); }
  // Asks with a fresh, empty FileClass, so no copy from the pool under test can take the place of
  // the built-in text.
  static QString builtIn(int row) {
    return ReportGlobals::GetTemplate(wTemplateEdit::rowKey(row), FileClass());
  }

  // Set in SetUp, whose failed assertion keeps the test body from running, so the helpers use it
  // unchecked.
  MainWindow *window = nullptr;
};

TEST_F(TemplateEditorTest, RowsShowThePoolsCopyElseTheBuiltInText) {
  store().SetString(QStringLiteral("ReportTemplate.htm"), QStringLiteral("<p>mine</p>"));
  store().SetString(QStringLiteral("BracketStyles.css"), QString());
  wTemplateEdit *w = editor();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Template Editor"));
  EXPECT_FALSE(w->hasMaximizeButton());
  EXPECT_EQ(w->pmTemplate()->count(), wTemplateEdit::kRows);
  const auto *rows = qobject_cast<QStandardItemModel *>(w->pmTemplate()->model());
  ASSERT_NE(rows, nullptr);
  for (int separator : {2, 8}) {
    EXPECT_FALSE(rows->item(separator)->isEnabled());
    EXPECT_TRUE(wTemplateEdit::rowKey(separator).isEmpty());
  }
  EXPECT_EQ(wTemplateEdit::rowKey(11), QStringLiteral("KV_WebEntryForm_Template_2015_No_Submit.html"));
  EXPECT_EQ(w->efContents()->toPlainText(), builtIn(0));
  // Without this, the comparison above would also pass with both texts empty.
  EXPECT_FALSE(builtIn(0).isEmpty());
  w->pmTemplate()->setCurrentIndex(1);
  EXPECT_EQ(w->efContents()->toPlainText(), QString()); // present but empty: not the built-in sheet
  w->pmTemplate()->setCurrentIndex(3);
  EXPECT_EQ(w->efContents()->toPlainText(), QStringLiteral("<p>mine</p>"));
  w->bDefault()->click();
  EXPECT_EQ(w->efContents()->toPlainText(), builtIn(3));
  w->bRevert()->click();
  EXPECT_EQ(w->efContents()->toPlainText(), QStringLiteral("<p>mine</p>"));
  w->close();
}

TEST_F(TemplateEditorTest, SaveWritesOnlyTheRowsThatChanged) {
  // A row whose stored text the text area would hand back in its own form stays untouched.
  store().SetString(QStringLiteral("BracketTemplate_vert.htm"), QStringLiteral("a\r\nb\u00a0c"));
  const Snapshot before = snapshot();
  QPointer<wTemplateEdit> w = editor();
  w->pmTemplate()->setCurrentIndex(5);
  w->pmTemplate()->setCurrentIndex(3);
  w->efContents()->selectAll();
  QTest::keyClicks(w->efContents(), QStringLiteral("edited"));
  // Leaving the row and coming back must show the typed text, though nothing is saved yet.
  w->pmTemplate()->setCurrentIndex(0);
  w->pmTemplate()->setCurrentIndex(3);
  EXPECT_EQ(w->efContents()->toPlainText(), QStringLiteral("edited"));
  // Row 4 changed and changed back is no change.
  w->pmTemplate()->setCurrentIndex(4);
  w->efContents()->setPlainText(QStringLiteral("x"));
  w->bRevert()->click();
  // An emptied row is stored empty.
  w->pmTemplate()->setCurrentIndex(9);
  w->efContents()->clear();
  w->bSave()->click();
  // A deferred delete waits for the event loop, which this test does not run; sending it by hand
  // lets the QPointer turn null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
  QStringList changed = changedKeys(before, snapshot());
  changed.sort();
  EXPECT_EQ(changed,
            QStringList({QStringLiteral("KV_WebEntryForm_Template_2015_Horz.html"),
                         QStringLiteral("ReportTemplate.htm"), QStringLiteral("wTemplateEdit Window")}));
  EXPECT_EQ(store().GetString(QStringLiteral("ReportTemplate.htm"), QString()), QStringLiteral("edited"));
  // HasKey rules out a removed key, and the "x" default below would show if the lookup fell back.
  EXPECT_TRUE(store().HasKey(QStringLiteral("KV_WebEntryForm_Template_2015_Horz.html")));
  EXPECT_TRUE(store()
                  .GetString(QStringLiteral("KV_WebEntryForm_Template_2015_Horz.html"), QStringLiteral("x"))
                  .isEmpty());
  EXPECT_FALSE(window->document().Saved());
}

TEST_F(TemplateEditorTest, AnEditorLeftOpenDoesNotOverwriteAnotherEditorsSave) {
  wTemplateEdit *first = editor();
  wTemplateEdit *second = editor();
  second->efContents()->setPlainText(QStringLiteral("/* newer */"));
  second->bSave()->click();
  // This editor was opened before the other one saved, so its row 0 is out of date; saving must
  // write row 3 and leave row 0 alone.
  first->pmTemplate()->setCurrentIndex(3);
  first->efContents()->setPlainText(QStringLiteral("<p>report</p>"));
  first->bSave()->click();
  EXPECT_EQ(store().GetString(QStringLiteral("MasterStyles.css"), QString()), QStringLiteral("/* newer */"));
  EXPECT_EQ(store().GetString(QStringLiteral("ReportTemplate.htm"), QString()),
            QStringLiteral("<p>report</p>"));
}

TEST_F(TemplateEditorTest, SaveOrCancelWithoutEditsWritesNoTemplateAndKeepsThePoolSaved) {
  const Snapshot before = snapshot();
  wTemplateEdit *w = editor();
  w->move(120, 90);
  const QRect bounds = w->geometry();
  w->bSave()->click();
  EXPECT_EQ(changedKeys(before, snapshot()), QStringList({QStringLiteral("wTemplateEdit Window")}));
  // The window's place was written to the store, yet that alone must not mark the pool as changed.
  EXPECT_TRUE(window->document().Saved());
  // The next editor opens where the last one closed; Cancel drops an edit without asking.
  wTemplateEdit *next = editor();
  EXPECT_EQ(next->geometry(), bounds);
  next->efContents()->setPlainText(QStringLiteral("dropped"));
  next->bCancel()->click();
  EXPECT_EQ(changedKeys(before, snapshot()), QStringList({QStringLiteral("wTemplateEdit Window")}));
  EXPECT_TRUE(feedback.questions.isEmpty());
}

// The editor opens over its pool's window, wherever that stands, and wholly on the screen,
// also when the place it was last left lies partly below the screen's bottom.
TEST_F(TemplateEditorTest, OpensOverItsWindowAndOnTheScreen) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize windowSize(560, 420);
  struct Case {
    const char *name;
    QPoint windowAt;
    std::optional<QRect> stored;
  };
  // Half of 560 by 420 is 280 by 210, which centres the window. At the bottom right it runs 259
  // pixels past the right edge and 269 past the bottom. The stored place ends 249 pixels below the
  // screen.
  const Case cases[] = {
      {"middle", area.center() - QPoint(280, 210), std::nullopt},
      {"bottom right", area.bottomRight() - QPoint(300, 150), std::nullopt},
      {"left low", area.center() - QPoint(280, 210), QRect(area.left() + 40, area.bottom() - 150, 600, 400)},
  };
  for (const Case &c : cases) {
    window->setGeometry(QRect(c.windowAt, windowSize));
    store().SetWindow(QStringLiteral("wTemplateEdit Window"), c.stored);
    ASSERT_TRUE(window->runCommand(QStringLiteral("ReportsEditTemplates")));
    wTemplateEdit *opened = window->findChildren<wTemplateEdit *>().constLast();
    EXPECT_TRUE(area.contains(opened->frameGeometry())) << c.name;
    // A window partly off the screen cannot have the editor both centred on it and wholly visible,
    // so centring is checked only when the window fits. The 2 pixels allow for rounding by one on
    // each axis.
    if (!c.stored && area.contains(window->frameGeometry())) {
      EXPECT_LE((opened->frameGeometry().center() - window->frameGeometry().center()).manhattanLength(), 2)
          << c.name;
    }
    // Deleted at once, so the next round's findChildren does not meet this editor again.
    delete opened;
  }
}

TEST_F(TemplateEditorTest, ReportsMenuOpensAnEditorOnTheFirstRow) {
  ASSERT_TRUE(window->runCommand(QStringLiteral("ReportsEditTemplates")));
  // The second run must open another editor, not bring the first one back.
  ASSERT_TRUE(window->runCommand(QStringLiteral("ReportsEditTemplates")));
  const QList<wTemplateEdit *> editors = window->findChildren<wTemplateEdit *>();
  ASSERT_EQ(editors.size(), 2);
  EXPECT_EQ(editors[0]->pmTemplate()->currentIndex(), 0);
  EXPECT_TRUE(editors[0]->isVisible());
}

} // namespace
