/*
 * Drives the baselines window on a generated pool through its widgets and checks both what it
 * shows and what it leaves behind in the document. Edits are read back from the preference store,
 * baselines from the entries' base lists. Questions the window asks are answered from a script
 * that has to be filled before the click that raises them.
 */
#include "common/LayoutChecks.h"
#include "common/ScriptedFeedback.h"

#include "document/PoolDocument.h"
#include "sample/PoolGenerator.h"
#include "standings/pane/wBaselines.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class BaselinesWindow : public ::testing::Test {
protected:
  void SetUp() override {
    PoolSpec spec;
    spec.entries = 6;
    spec.resultsThroughRound = 2;
    spec.reports = 0;
    doc.replaceStore();
    // The generated pool is stored first and the window's preferences are deleted afterwards, so
    // the window opens on its defaults whatever the generator wrote. The document is then loaded
    // and its scoring prepared from that store.
    PoolGenerator::Store(PoolGenerator(spec.seed).Generate(spec), *doc.fc());
    for (const char *key : {"Show Movement on Standings", "Prompt for Baselines", "Movement Baseline",
                            "Report UP Image URL v2", "Baselines Window Panel Index"})
      doc.fc()->DeletePref(key);
    doc.InitializeAndLoadControls();
    doc.prepareScoring();
    // Every entry, the results included, starts with one empty text. A base list is therefore one
    // longer than the number of baselines: size 1 means none.
    for (const EntryRef &entry : doc.poolEntries())
      entry->base = QStringList{QString()};
  }

  // Declared before the document, so that it is in place before the document is built and is
  // destroyed after it.
  ScriptedFeedback feedback;
  PoolDocument doc;
};

TEST_F(BaselinesWindow, OpensWithDefaultsAndStoresEdits) {
  wBaselines w(doc);
  w.show();
  EXPECT_EQ(w.TabPanel1->currentIndex(), 2) << "first opening shows Help";
  EXPECT_FALSE(w.cbMovement->isChecked());
  EXPECT_FALSE(w.cbPrompt->isChecked());
  EXPECT_TRUE(w.cbPrompt->isEnabled());
  EXPECT_FALSE(w.efBaselines->isEnabled());
  EXPECT_EQ(w.efBaselines->text(), "48,32,24,16,12,8,6,4,2,1");
  EXPECT_EQ(w.efUP->text(), MovementImages::defaultUp());
  EXPECT_EQ(w.lbBaselines->model()->rowCount(), 0);
  EXPECT_FALSE(w.bDelete->isEnabled());

  w.TabPanel1->setCurrentIndex(1);
  // Clicks near the left edge, on the box itself. The middle of a wide check box can lie beyond
  // its label, where a click does nothing.
  QTest::mouseClick(w.cbMovement, Qt::LeftButton, {}, QPoint(5, w.cbMovement->height() / 2));
  w.cbPrompt->setChecked(true);
  ASSERT_TRUE(w.efBaselines->isEnabled());
  w.efBaselines->setText("48,32,");
  w.efBaselines->setFocus();
  // Puts the cursor at the end without selecting, so the keys are appended rather than replacing
  // the text.
  w.efBaselines->end(false);
  QTest::keyClicks(w.efBaselines, "a -3");
  // Of the keys "a -3" just the 3 gets through, which makes "48,32,3". The list is stored with a
  // comma at both ends.
  EXPECT_EQ(doc.fc()->GetString("Movement Baseline", {}), ",48,32,3,");
  w.efUP->setText("<img src=\"u.gif\">");
  EXPECT_EQ(doc.fc()->GetString("Report UP Image URL v2", {}), "<img src=\"u.gif\">");

  // The prompt depends on the movement setting: it was ticked above and must be both cleared and
  // disabled now.
  w.cbMovement->setChecked(false);
  EXPECT_FALSE(w.cbPrompt->isChecked());
  EXPECT_FALSE(w.cbPrompt->isEnabled());
  QTest::mouseClick(w.bClose, Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  // The defaults here are true, so false has to come from the store. The panel index is that of
  // the tab chosen above.
  EXPECT_FALSE(doc.fc()->GetBoolean("Show Movement on Standings", true));
  EXPECT_FALSE(doc.fc()->GetBoolean("Prompt for Baselines", true));
  EXPECT_EQ(doc.fc()->GetInteger("Baselines Window Panel Index", -1), 1);
}

TEST_F(BaselinesWindow, CreatesDeletesAndResetsBaselines) {
  {
    wBaselines w(doc);
    w.show();
    // One answer for each of the two clicks on Add.
    feedback.answers = {Feedback::kAction, Feedback::kAction};
    QTest::mouseClick(w.bAdd, Qt::LeftButton);
    QTest::mouseClick(w.bAdd, Qt::LeftButton);
    ASSERT_EQ(w.lbBaselines->model()->rowCount(), 2);
    // Two rounds of results take 64 teams to 32 and then 16.
    EXPECT_EQ(w.lbBaselines->model()->index(0, 0).data().toString(), "16 Teams Left");
    // The empty starting text plus the two baselines just created.
    EXPECT_EQ(doc.poolEntries()[1]->base.size(), 3);
    for (int row : {0, 1})
      w.lbBaselines->selectionModel()->select(w.lbBaselines->model()->index(row, 0),
                                              QItemSelectionModel::Select);
    EXPECT_TRUE(w.bDelete->isEnabled());
    feedback.answers = {Feedback::kAction};
    QTest::mouseClick(w.bDelete, Qt::LeftButton);
    EXPECT_EQ(w.lbBaselines->model()->rowCount(), 0);
    EXPECT_EQ(doc.poolEntries()[1]->base.size(), 1);
  }
  // Entry 2 now has one place more than its fellow entries, which forces the reset when the next
  // window opens. The results entry gets an extra one too, to show that the reset passes it by.
  // The first window is already gone by this point.
  doc.poolEntries()[2]->base << "3";
  doc.poolEntries()[0]->base << "1";
  wBaselines w(doc);
  w.show();
  EXPECT_EQ(w.stMessage->text(),
            "All entries do not have the same number of baselines. The baselines had to be reset.");
  EXPECT_EQ(doc.poolEntries()[2]->base.size(), 1);
  EXPECT_EQ(doc.poolEntries()[0]->base.size(), 2) << "the results entry is left alone";
}

TEST_F(BaselinesWindow, TeamsLeftKeysAndLayout) {
  struct Case {
    const char *key;
    bool allowed;
  };
  // The empty string, as from a key that produces no text, is let through, as are backspace and
  // delete. Beyond those, the digit and the comma pass.
  const Case cases[] = {{"7", true}, {",", true},  {"\b", true}, {"\x7f", true},
                        {"", true},  {"a", false}, {" ", false}, {"-", false}};
  for (const Case &c : cases)
    EXPECT_EQ(wBaselines::teamsLeftKeyAllowed(QString::fromLatin1(c.key)), c.allowed) << c.key;

  wBaselines w(doc);
  w.show();
  w.TabPanel1->setCurrentIndex(0);
  // Sizes are measured once the layout has settled, since earlier ones would not be final.
  ASSERT_TRUE(LayoutChecks::settled(&w));
  const QSize list = w.lbBaselines->size();
  const QPoint close = w.bClose->mapTo(&w, QPoint());
  const QSize dialog = w.size();
  w.resize(dialog + QSize(200, 150));
  ASSERT_TRUE(LayoutChecks::settled(&w, dialog + QSize(200, 150)));
  EXPECT_GT(w.lbBaselines->height(), list.height());
  // Compares the distance from the button's left edge to the window's right edge, which has to
  // survive the 200 pixels of extra width.
  EXPECT_EQ(w.size().width() - w.bClose->mapTo(&w, QPoint()).x(), dialog.width() - close.x())
      << "Close keeps to the lower right corner";
  // A button narrower than its size hint could cut off its caption.
  for (QWidget *control : std::initializer_list<QWidget *>{w.bAdd, w.bDelete, w.bClose, w.PushButton1})
    EXPECT_GE(control->width(), control->sizeHint().width()) << control->objectName().toStdString();
}

} // namespace
