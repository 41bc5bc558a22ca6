/*
 * Drives the bracket pane against generated pool documents. Selecting a row puts an entry into the
 * editor and the fields, clicks and typing change that entry, and the document's change signals
 * carry edits on to listeners and back into the view. One group of tests shares a fixture with a
 * pane already shown; the others build their own pane, host window or opened pool file, because
 * they vary the settings, the background or the window. An entry has to be selected before slots
 * or fields are used, since the canvas is disabled while none is shown. Questions are answered in
 * advance by a scripted feedback object, and replies from the network come from a local stub.
 */
#include "bracket/ccBracketControl.h"

#include "BracketPool.h"
#include "bracket/BracketCanvas.h"
#include "bracket/BracketEditor.h"
#include "bracket/BracketInfoPanel.h"
#include "bracket/Scoreboard.h"
#include "bracket/TeamButton.h"
#include "bracket/entries/EntriesListBox.h"
#include "bracket/entries/EntriesListModel.h"
#include "bracket/entries/EntriesListView.h"
#include "common/HttpStub.h"
#include "common/LayoutChecks.h"
#include "common/ScriptedFeedback.h"
#include "common/WaitUntil.h"
#include "mainwindow/MainWindow.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "sample/PoolGenerator.h"
#include "ui/window/MenuBars.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each test a fresh 40-entry pool and a pane that is already on the display at the design
// size, with no entry selected yet.
class PaneTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Rows in pool order, so row n shows entry n.
    pool.doc.fc()->SetInteger(QStringLiteral("Listbox Sort Index"), 2);
    // The sort setting is in the document before the pane is attached, so the list has its order
    // from the start and the tests can use one number for both row and entry.
    pane.attach(pool.doc);
    pane.resize(967, 724);
    pane.show();
    // Visibility checks need a window that is really on the display. A failed ASSERT in SetUp
    // makes GoogleTest skip the test body, so no test runs against a pane that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane, TestWait::kHangBoundMs));
  }
  // Index 0 is the results entry; the entries of the players start at 1.
  EntryRef entry(int i) { return pool.doc.poolEntries()[i]; }
  QString nameInRow(int row) {
    return pane.eLb()->model()->index(row, EntriesListModel::kNameColumn).data().toString();
  }
  TeamButton *slot(int s) { return pane.canvas()->cTeam(s); }
  // The event goes straight to the slot widget, so this shows what a slot does with a click, not
  // whether something lies on top of it.
  void click(int s, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(slot(s), Qt::LeftButton, modifiers, slot(s)->rect().center());
  }

  // Members are destroyed in reverse order, so the pane goes first, while the document it is
  // attached to and the feedback object still exist. Keep the pane last.
  BracketPool pool;
  ScriptedFeedback feedback;
  ccBracketControl pane;
};

TEST_F(PaneTest, ShowsTheSelectedEntryAndPicksThroughTheButtons) {
  EXPECT_EQ(pane.eLb()->model()->rowCount(), pool.doc.poolEntries().size());
  EXPECT_EQ(nameInRow(0), QStringLiteral("The Results"));
  EXPECT_FALSE(pane.canvas()->isEnabled()) << "no entry shown";
  pane.selectRow(3);
  const EntryRef shown = entry(3);
  EXPECT_EQ(pane.editor()->currentIndex(), 3);
  EXPECT_TRUE(pane.canvas()->isEnabled());
  EXPECT_EQ(pane.canvas()->efName->text(), shown->name);
  EXPECT_EQ(pane.canvas()->ccInfo->info(0)->toPlainText(), shown->info[0]);
  EXPECT_EQ(pane.canvas()->cScoreboard->score(), QString::number(shown->score));
  // Starts from a saved document, so that Saved() can turn false below only through the pick.
  pool.doc.SetSaved(true);
  // Slots 1 and 2 hold the two teams of game 1 and slot 65 holds its winner, so slot 65 must show
  // pick 1.
  EXPECT_EQ(pane.editor()->slot(65).teamID, shown->picksArray[1]);

  // Picking the other team of game 1 carries it along the old winner's path.
  const int other = pane.editor()->slot(1).teamID == std::abs(shown->picksArray[1]) ? 2 : 1;
  // The pick is compared by its absolute value because a don't-count pick is stored as a negative
  // team number. If slot 1 holds the present winner, slot 2 is the one to click, and the other way
  // round.
  const int newTeam = pane.editor()->slot(other).teamID;
  click(other);
  EXPECT_EQ(shown->picksArray[1], newTeam);
  EXPECT_FALSE(pool.doc.Saved());
  // Shift clears as Alt does (window managers often take Alt-clicks).
  click(65, Qt::ShiftModifier);
  // A cleared pick is stored as 0, which no team uses, and its slot loses its text.
  EXPECT_EQ(shown->picksArray[1], 0);
  EXPECT_EQ(pane.editor()->slot(65).text, QString());
  pane.ToggleHelpTags(true);
  EXPECT_TRUE(slot(65)->toolTip().contains(QStringLiteral("Shift-click"))) << "the help tag says so";
  click(other, Qt::AltModifier);
  EXPECT_EQ(pane.editor()->slot(other).teamID, newTeam) << "first-round teams stay";

  // The context menu of a winner slot.
  click(other);
  // With a null parent nobody else deletes the menu, so the test takes ownership. A slot that has
  // nothing to offer returns null instead of an empty menu.
  std::unique_ptr<QMenu> menu(slot(65)->makeContextMenu(nullptr));
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Don't Count Pick"));
  slot(65)->menuAction(QStringLiteral("Don't Count Pick"));
  // Don't-count keeps the team and flips the sign: a pick of team 12 would become -12, so the
  // choice is still known.
  EXPECT_EQ(shown->picksArray[1], -newTeam);
  EXPECT_FALSE(slot(1)->makeContextMenu(nullptr)) << "a locked slot offers no menu";
}

TEST_F(PaneTest, ListenersOfAPickReadItFromTheEntry) {
  pane.selectRow(3);
  const EntryRef shown = entry(3);
  const int other = pane.editor()->slot(1).teamID == std::abs(shown->picksArray[1]) ? 2 : 1;
  const int newTeam = pane.editor()->slot(other).teamID;
  // The listener reads the entry while the signal is being delivered. If the signal went out
  // before the pick was stored, the list would hold the old team here. The filter ignores signals
  // about other entries or other fields.
  QList<int> heard;
  QObject::connect(&pool.doc, &PoolDocument::entriesChanged, &pane,
                   [&](const QList<int> &indexes, EntryField field) {
                     if (indexes == QList<int>{3} && field == EntryField::Picks)
                       heard << shown->picksArray[1];
                   });
  click(other);
  // The list must hold exactly one value, so a click that announced the same pick twice would fail
  // as well.
  EXPECT_EQ(heard, QList<int>{newTeam});
  click(65, Qt::ShiftModifier);
  EXPECT_EQ(heard, QList<int>({newTeam, 0})) << "a cleared pick is gone when the listeners hear";
}

TEST_F(PaneTest, FieldsWriteIntoTheEntryShownOnly) {
  pane.selectRow(2);
  pane.canvas()->efName->clear();
  // The keys arrive one by one with no Enter and no change of focus, so the checks below prove
  // that typing alone writes through to the entry and to its row in the list.
  QTest::keyClicks(pane.canvas()->efName, QStringLiteral("Renamed"));
  EXPECT_EQ(entry(2)->name, QStringLiteral("Renamed"));
  EXPECT_EQ(nameInRow(2), QStringLiteral("Renamed"));
  // The extra fields sit in a panel that this button opens, so it comes before typing into one of
  // them.
  QTest::mouseClick(pane.canvas()->bbMoreInfo, Qt::LeftButton);
  QTest::keyClicks(pane.canvas()->ccInfo->info(1), QStringLiteral("x"));
  EXPECT_TRUE(entry(2)->info[1].contains(u'x'));
  EXPECT_EQ(entry(2)->info[1], pane.canvas()->ccInfo->info(1)->toPlainText());
  // Showing another entry fills the fields without writing into either entry.
  const QString before = entry(2)->name;
  // Filling the name field for entry 4 changes its text just as typing does. If that counted as an
  // edit of the old entry, entry 2 would now carry the name of entry 4.
  pane.selectRow(4);
  EXPECT_EQ(entry(2)->name, before);
  EXPECT_EQ(pane.canvas()->efName->text(), entry(4)->name);
  // With no entry shown the fields are disabled and blank.
  pane.selectRow(-1);
  EXPECT_FALSE(pane.canvas()->isEnabled());
  EXPECT_TRUE(pane.canvas()->efName->text().isEmpty());
  EXPECT_TRUE(pane.canvas()->cScoreboard->score().isEmpty());
}

TEST_F(PaneTest, MoreInfoCoversTheSlotsUnderThePanel) {
  pane.selectRow(1);
  BracketCanvas *canvas = pane.canvas();
  // The covered slots are asked from the canvas instead of being listed, so the test holds for
  // whatever height this pool gives the panel. They are collected while the panel is still closed.
  QList<int> covered;
  for (int s = 1; s <= 135; ++s)
    if (canvas->IsControlWithinInfoArea(slot(s)))
      covered << s;
  // With an empty list both loops below would pass without checking a single slot.
  ASSERT_FALSE(covered.isEmpty());
  QTest::mouseClick(canvas->bbMoreInfo, Qt::LeftButton);
  EXPECT_EQ(canvas->bbMoreInfo->text(), QStringLiteral("Hide Fields"));
  EXPECT_TRUE(canvas->ccInfo->isVisible());
  EXPECT_FALSE(canvas->cScoreboard->isVisible());
  for (int s : covered)
    EXPECT_FALSE(slot(s)->isVisible()) << s;
  QTest::mouseClick(canvas->bbMoreInfo, Qt::LeftButton);
  EXPECT_EQ(canvas->bbMoreInfo->text(), QStringLiteral("More Info..."));
  EXPECT_FALSE(canvas->ccInfo->isVisible());
  EXPECT_TRUE(canvas->cScoreboard->isVisible());
  for (int s : covered)
    EXPECT_TRUE(slot(s)->isVisible()) << s;
}

// "More Info..." hides what the panel covers as it stands: its height follows the pool's
// multi-line fields (175 when every field is one line, 325 when every field has several).
struct InfoPanelCase {
  const char *name;
  bool multiLines;
  // The cases differ where the height decides: slot 100 stays visible beside the one-line panel
  // and is hidden by the multi-line one, while slot 99 is hidden by both.
  QList<int> shownSlots, hiddenSlots;
  QList<int> shownGameLabels, hiddenGameLabels;
};

// GoogleTest finds this overload through the argument's type and prints the case by name; without
// it a failure would show the bytes of the struct.
void PrintTo(const InfoPanelCase &c, std::ostream *os) {
  *os << c.name;
}

class InfoPanelTest : public ::testing::TestWithParam<InfoPanelCase> {};

TEST_P(InfoPanelTest, HidesOnlyWhatThePanelCovers) {
  const InfoPanelCase &c = GetParam();
  BracketPool pool;
  // All five settings get the same value, which puts the panel at one end of its range of heights,
  // and they are set before the pane is attached and the panel opened.
  for (int n = 2; n <= 6; ++n)
    pool.doc.fc()->SetBoolean(QStringLiteral("Entry Field Mult Lines %1").arg(n), c.multiLines);
  ccBracketControl pane;
  pane.attach(pool.doc);
  pane.resize(967, 724);
  pane.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane, TestWait::kHangBoundMs));
  pane.selectRow(1);
  BracketCanvas *canvas = pane.canvas();
  QTest::mouseClick(canvas->bbMoreInfo, Qt::LeftButton);
  ASSERT_TRUE(canvas->ccInfo->isVisible());
  for (int s : c.shownSlots)
    EXPECT_TRUE(canvas->cTeam(s)->isVisible()) << "slot " << s;
  for (int s : c.hiddenSlots)
    EXPECT_FALSE(canvas->cTeam(s)->isVisible()) << "slot " << s;
  for (int i : c.shownGameLabels)
    EXPECT_TRUE(canvas->stGameLabel(i)->isVisible()) << canvas->stGameLabel(i)->text().toStdString();
  for (int i : c.hiddenGameLabels)
    EXPECT_FALSE(canvas->stGameLabel(i)->isVisible()) << canvas->stGameLabel(i)->text().toStdString();
  // Hiding the panel brings every slot back, also after the settings window changed its height.
  for (int n = 2; n <= 6; ++n)
    pool.doc.fc()->SetBoolean(QStringLiteral("Entry Field Mult Lines %1").arg(n), !c.multiLines);
  // The height changes while the panel is open, so closing it has to bring back what opening it
  // hid, not what the new height covers. In the multi-line case the panel shrinks from 325 to 175:
  // slot 100 is no longer under it, yet it must reappear.
  canvas->ccInfo->UpdateAttributes(*pool.doc.fc(), canvas->scale());
  QTest::mouseClick(canvas->bbMoreInfo, Qt::LeftButton);
  for (int s : c.shownSlots + c.hiddenSlots)
    EXPECT_TRUE(canvas->cTeam(s)->isVisible()) << "slot " << s;
}

INSTANTIATE_TEST_SUITE_P(
    ccBracketControl, InfoPanelTest,
    ::testing::Values(
        InfoPanelCase{"OneLineFields", false, {100, 108, 114, 118, 125, 126}, {99, 107, 113}, {0, 1, 2}, {}},
        InfoPanelCase{"MultiLineFields", true, {}, {99, 100, 108, 114, 118, 125, 126}, {}, {0, 1, 2}}),
    [](const ::testing::TestParamInfo<InfoPanelCase> &info) { return std::string(info.param.name); });

// The window's background (a colour or a picture) shows between the slots, lined up with the
// window as a whole.
struct BackdropCase {
  const char *name;
  bool picture;
};

// Makes a failure name its case, as for the panel cases above.
void PrintTo(const BackdropCase &c, std::ostream *os) {
  *os << c.name;
}

class BackdropTest : public ::testing::TestWithParam<BackdropCase> {};

TEST_P(BackdropTest, WindowBackgroundShowsBehindTheBracket) {
  QWidget window;
  window.resize(967, 724);
  // Red grows with x and green with y, so a picture drawn from the pane's corner instead of the
  // window's would give other colours at the sampled points. At x = 483, for example, red is 483 *
  // 255 / 967 = 127.
  QImage picture(window.size(), QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.setPixel(x, y, qRgb(x * 255 / picture.width(), y * 255 / picture.height(), 120));
  QPalette palette = window.palette();
  if (GetParam().picture)
    palette.setBrush(QPalette::Window, QBrush(picture));
  else
    palette.setColor(QPalette::Window, QColor(30, 140, 60));
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  auto *layout = new QVBoxLayout(&window);
  // Without margins the pane gets the whole window, which has the design size.
  layout->setContentsMargins(0, 0, 0, 0);
  BracketPool pool;
  auto *pane = new ccBracketControl;
  layout->addWidget(pane);
  pane->attach(pool.doc);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::kHangBoundMs));
  pane->selectRow(1);
  const QImage shot = window.grab().toImage();
  BracketCanvas *canvas = pane->canvas();
  // Places of the bracket with no slot, label or field on them.
  for (const QPoint design : {QPoint(150, 5), QPoint(460, 650), QPoint(60, 705)}) {
    // The sampled places are in design units, so they are scaled first and then mapped to the
    // window, because the picture spans the window and not the canvas.
    const QPoint at = canvas->mapTo(&window, design * canvas->scale());
    const QRgb expected = GetParam().picture ? picture.pixel(at) : qRgb(30, 140, 60);
    // Comparing colour names leaves the alpha byte out and prints both colours in a readable form
    // when they differ.
    EXPECT_EQ(QColor(shot.pixel(at)).name().toStdString(), QColor(expected).name().toStdString())
        << design.x() << "," << design.y();
  }
}

INSTANTIATE_TEST_SUITE_P(ccBracketControl, BackdropTest,
                         ::testing::Values(BackdropCase{"Colour", false}, BackdropCase{"Picture", true}),
                         [](const ::testing::TestParamInfo<BackdropCase> &info) {
                           // GoogleTest builds the test names from this text and accepts only
                           // letters, digits and underscores, so a case name cannot hold a space
                           // or a hyphen.
                           return std::string(info.param.name);
                         });

TEST_F(PaneTest, MenuCommandsLockAndMark) {
  pane.selectRow(1);
  ASSERT_TRUE(pane.command(QStringLiteral("BracketsLockBrackets")));
  EXPECT_TRUE(pool.doc.fc()->GetBoolean(QStringLiteral("Lock_Entries"), false));
  EXPECT_FALSE(pane.canvas()->isEnabled());
  ASSERT_TRUE(pane.command(QStringLiteral("BracketsEnterResults")));
  EXPECT_EQ(pane.editor()->currentIndex(), 0);
  EXPECT_TRUE(pane.canvas()->isEnabled()) << "the results stay editable under the lock";
  EXPECT_TRUE(pane.canvas()->bbUpdate->isVisibleTo(pane.canvas()));
  EXPECT_FALSE(pane.canvas()->bbUpdate->icon().isNull()) << "the download picture";
  // The same command switches the lock off again. Row 1 is then selected anew, because the
  // results, which the lock does not affect, are on view at this point.
  pane.command(QStringLiteral("BracketsLockBrackets"));
  pane.selectRow(1);
  EXPECT_TRUE(pane.canvas()->isEnabled());

  // Marks appear when switched on and go when switched off.
  auto marked = [&] {
    // Counts the games whose winner slot carries a mark. A winnerSlot of 0 is passed over instead
    // of being used as a slot number.
    int count = 0;
    for (int g = 1; g <= 67; ++g)
      if (const int s = pane.editor()->bracket().winnerSlot(g); s && pane.editor()->slot(s).pickState)
        ++count;
    return count;
  };
  EXPECT_EQ(marked(), 0);
  pane.command(QStringLiteral("BracketsShowIncorrects"));
  EXPECT_GT(marked(), 0);
  pane.command(QStringLiteral("BracketsShowIncorrects"));
  EXPECT_EQ(marked(), 0);

  // Clear Picks asks first and clears the entry shown.
  feedback.answers = {Feedback::kCancel, Feedback::kAction};
  // The scripted answers are used in order: the first question is cancelled and must leave pick 1
  // alone, the second is confirmed and clears it.
  pane.command(QStringLiteral("EditClearAll"));
  EXPECT_NE(entry(1)->picksArray[1], 0);
  pane.command(QStringLiteral("EditClearAll"));
  EXPECT_EQ(entry(1)->picksArray[1], 0);
  EXPECT_EQ(feedback.questions.last().message,
            QStringLiteral("Are you sure you want to clear ALL the picks?"));
  // False tells the caller that the pane did not carry out this command.
  EXPECT_FALSE(pane.command(QStringLiteral("BracketsNewEntry")));
  // The document's changes reach the pane: a team renamed shows at once.
  pool.doc.poolTeams()[1]->name = QStringLiteral("Renamed Team");
  // Assigning the name changes the team object and tells nobody; this call is what sends the
  // change on to the pane.
  pool.doc.markTeamsChanged();
  EXPECT_EQ(pane.editor()->slot(1).text, QStringLiteral("Renamed Team"));
}

TEST_F(PaneTest, GrowsWithItsSpaceAndScrollsWhenSqueezed) {
  EXPECT_FALSE(pane.scrollArea()->verticalScrollBar()->isVisible()) << "none at the design size";
  EXPECT_FALSE(pane.scrollArea()->horizontalScrollBar()->isVisible());
  pane.resize(1600, 1200);
  ASSERT_TRUE(LayoutChecks::settled(&pane, {1600, 1200}));
  // The room has grown by about 1.65 both ways (1600 / 967 and 1200 / 724). Asking only for more
  // than 1.3 leaves space for the list and the frames beside the canvas.
  EXPECT_GT(pane.canvas()->scale(), 1.3);
  EXPECT_GT(slot(127)->width(), 95 * 1.3);
  pane.resize(700, 500);
  ASSERT_TRUE(LayoutChecks::settled(&pane, {700, 500}));
  // Below the design size the scale stops at 1 and the scroll bars take over, so a slot keeps its
  // 95 by 16 pixels instead of becoming unreadable.
  EXPECT_DOUBLE_EQ(pane.canvas()->scale(), 1.0);
  EXPECT_EQ(slot(1)->size(), QSize(95, 16));
  EXPECT_GT(pane.scrollArea()->verticalScrollBar()->maximum(), 0);
  EXPECT_GT(pane.scrollArea()->horizontalScrollBar()->maximum(), 0);
  // Scrolling there and back leaves every slot where the layout put it.
  const QPoint home = slot(64)->pos();
  pane.scrollArea()->verticalScrollBar()->setValue(100);
  pane.scrollArea()->verticalScrollBar()->setValue(0);
  EXPECT_EQ(slot(64)->pos(), home);
  // The splitter position is kept with the document.
  pane.resetSplitter(200);
  pane.SavePrefs();
  EXPECT_EQ(pool.doc.fc()->GetInteger(QStringLiteral("Splitter Bracket Position"), 0), 200);
}

TEST(ccBracketControl, UploadAsksAndShowsTheReplyAsText) {
  BracketPool pool(5);
  pool.doc.fc()->SetBoolean(QStringLiteral("Update The Results"), true);
  ccBracketControl pane;
  pane.attach(pool.doc);
  // This pane is never shown, so isVisible would be false for every child. isVisibleTo asks
  // whether the button would appear once the canvas does.
  EXPECT_TRUE(pane.canvas()->bUploadResults->isVisibleTo(pane.canvas()));
  pane.selectRow(0);
  ScriptedFeedback feedback;
  feedback.answers = {Feedback::kCancel};
  pane.canvas()->bUploadResults->click();
  ASSERT_EQ(feedback.questions.size(), 1);
  EXPECT_EQ(feedback.questions[0].message,
            QStringLiteral("Are you sure you want to upload THE RESULTS bracket?"));
  // An upload reports its outcome in a notice even when it fails, so an empty list means that none
  // was tried.
  EXPECT_TRUE(feedback.notices.isEmpty()) << "No sends nothing";
}

// A generated pool, saved in the folder and opened in a window of its own; null when it fails.
MainWindow *openGeneratedPool(const QTemporaryDir &dir, int entries) {
  PoolSpec spec;
  spec.entries = entries;
  const QString file = dir.filePath(QStringLiteral("Bracket Pool.kvl"));
  if (!PoolGenerator::WriteDocumentFile(PoolGenerator(spec.seed).Generate(spec), file))
    return nullptr;
  // The caller gets a plain pointer and has to delete the window when done.
  return MainWindow::openFile(file);
}

// A reply cut inside its head is a failed request at both ends of the results service: the
// upload says it could not upload, and the download names the failure beside the bracket
// instead of calling the file invalid.
TEST(ccBracketControl, ResultsRepliesCutInTheirHeadAreFailedRequests) {
  StubServer service(QStringLiteral("service"));
  ASSERT_TRUE(service.ready()) << "python3 HTTP stub did not start";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Restore {
    // A failed ASSERT returns from the test at once and would skip statements at its end, so the
    // global preferences and the environment variable are put back by a destructor.
    QByteArray home = qgetenv("XDG_DATA_HOME");
    ~Restore() {
      KestrovaGlobals::setSystemPrefs(nullptr);
      qputenv("XDG_DATA_HOME", home);
    }
  } restore;
  qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
  // Every request gets the status line and a field of a page, but not the rest of its head.
  const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=UTF-8\r\n";
  FileClass prefs(QFileInfo(dir.filePath(QStringLiteral("prefs.txt"))));
  // The stub's path carries the number of bytes after which to close and the bytes to send, in hex
  // so that the line breaks survive inside a URL. The cut equals the length of the head, so the
  // connection ends after the second line, before the blank line that would finish a head.
  prefs.SetString(
      QStringLiteral("Web Service Address"),
      service.url(QStringLiteral("/cut-at/%1/close/%2/").arg(head.size()).arg(QLatin1String(head.toHex())))
          .toString());
  KestrovaGlobals::setSystemPrefs(&prefs);
  ScriptedFeedback feedback;
  MainWindow *window = openGeneratedPool(dir, 4);
  ASSERT_TRUE(window);
  window->document().fc()->SetInteger(QStringLiteral("Proxy Connection Type"), 0);
  auto *pane = qobject_cast<ccBracketControl *>(window->ccBracket());
  ASSERT_TRUE(pane);
  pane->selectRow(0);
  feedback.questions.clear(); // what opening the pool asked

  feedback.answers = {Feedback::kAction};
  pane->canvas()->bUploadResults->click();
  ASSERT_EQ(feedback.notices.size(), 1);
  EXPECT_EQ(feedback.notices[0].toStdString(), "The results could not be uploaded: Connection closed");

  ASSERT_TRUE(pane->canvas()->bbUpdate->isVisibleTo(pane->canvas()))
      << "the results entry shows its update button";
  pane->canvas()->bbUpdate->click();
  // The download goes on after the click returns, so the event loop has to run until the progress
  // bar is hidden; the status text is final only then.
  EXPECT_TRUE(TestWait::runUntil([&] { return pane->canvas()->socket_pb->isHidden(); }));
  EXPECT_EQ(pane->canvas()->socket_status->text().toStdString(),
            "Error code 2 has occurred. Connection closed");
  EXPECT_EQ(feedback.questions.size(), 1)
      << "the download asks nothing: " << feedback.questions.last().message.toStdString();
  // This is still the upload's notice: the download puts its failure into the status label and
  // opens no message box.
  EXPECT_EQ(feedback.notices.size(), 1);

  window->document().SetSaved(true);
  delete window;
}

TEST(ccBracketControl, IsPageZeroOfAnOpenedPool) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
  // Points the data folder into the temporary directory before the window opens, so that the test
  // does not work on the user's own data.
  qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
  ScriptedFeedback feedback;
  MainWindow *window = openGeneratedPool(dir, 12);
  ASSERT_TRUE(window);
  auto *pane = qobject_cast<ccBracketControl *>(window->ccBracket());
  ASSERT_TRUE(pane);
  EXPECT_EQ(pane->objectName(), QStringLiteral("ccBracket"));
  // Twelve generated entries and the results entry make 13 rows.
  EXPECT_EQ(pane->eLb()->model()->rowCount(), 13);
  pane->selectRow(4);
  // No sort order is set here, unlike in the fixture, so row 4 need not be entry 4; the editor is
  // compared with what the list model has in that row.
  EXPECT_EQ(pane->editor()->entry(), pane->entriesList()->model()->entry(4));
  // The window runs the bracket's commands from its table; the shared menu's check mark
  // follows this pool's lock.
  ASSERT_TRUE(window->runCommand(QStringLiteral("BracketsLockBrackets")));
  EXPECT_TRUE(window->document().fc()->GetBoolean(QStringLiteral("Lock_Entries"), false));
  EXPECT_TRUE(Menu::instance().findItem(QStringLiteral("BracketsLockBrackets"))->isChecked());
  EXPECT_FALSE(window->document().Saved());
  // A second run of the command releases the lock, so the check mark in the shared menu is not
  // left to this pool's state.
  pane->command(QStringLiteral("BracketsLockBrackets"));
  window->document().SetSaved(true);
  delete window;
  qputenv("XDG_DATA_HOME", savedHome);
}

} // namespace
