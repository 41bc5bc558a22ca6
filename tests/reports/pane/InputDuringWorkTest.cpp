// What the user does while the report data is rebuilt (the what-ifs scored on a thread of their
// own, the tables sorted side by side) or while Save As makes its pages on worker threads: every
// click and key is refused and every timer waits until the work has ended, so that nothing
// changes, frees or reorders what the work reads. No error box comes up, nothing crashes, and the
// tables in the end are those a fresh rebuild of the pool as it then is makes.
#include "ReportsPageFixture.h"

#include "base/InputHold.h"
#include "bracket/BracketCanvas.h"
#include "bracket/BracketEditor.h"
#include "bracket/TeamButton.h"
#include "common/WaitUntil.h"
#include "model/EntryClass.h"
#include "model/EntryField.h"
#include "model/PoolSettings.h"
#include "model/TeamClass.h"
#include "reports/data/HTMLDataSource.h"
#include "reports/data/ReportTableView.h"
#include "reports/engine/ReportManager.h"
#include "reports/service/ReportService.h"
#include "reports/web/AutoUpdateSchedule.h"
#include "reports/web/pane/WebReportsCommands.h"
#include "ui/window/Toolbars.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace {

// Runs an action once, from the first turn of the event loop that comes while `inside` holds:
// as events the user makes would arrive while the work waits.
class InsideTheWork : public QObject {
public:
  InsideTheWork(std::function<bool()> inside, std::function<void()> action)
      : inside_(std::move(inside)), action_(std::move(action)) {
    post();
  }
  bool fired() const { return fired_; }
  void stop() { stopped_ = true; }

protected:
  bool event(QEvent *event) override {
    if (event->type() != kTurn)
      return QObject::event(event);
    if (fired_ || stopped_)
      return true;
    if (inside_()) {
      fired_ = true;
      action_();
    } else {
      post();
    }
    return true;
  }

private:
  static inline const auto kTurn = static_cast<QEvent::Type>(QEvent::registerEventType());
  void post() { QCoreApplication::postEvent(this, new QEvent(kTurn)); }

  std::function<bool()> inside_;
  std::function<void()> action_;
  bool fired_ = false;
  bool stopped_ = false;
};

// A pool with four teams left and enough entries that its rebuild hands the event loop turns
// while its what-ifs are scored, on its reports page with the standings chosen and its possible
// outcomes counted.
class InputDuringWorkTest : public ReportsPageFixture {
protected:
  void SetUp() override {
    ReportsPageFixture::SetUp();
    ASSERT_TRUE(out.isValid());
    ASSERT_NO_FATAL_FAILURE(openPool());
  }
  void openPool(int entries = 300) {
    if (window) {
      window->document().SetSaved(true);
      delete window;
      window = nullptr;
    }
    PoolSpec spec;
    spec.seed = 31;
    spec.entries = entries;
    spec.resultsThroughRound = 4;
    spec.quikPikShare = 0;
    spec.bogusShare = 0;
    spec.reports = 0;
    const QString file = dir.filePath(QStringLiteral("Four Left.kvl"));
    ASSERT_TRUE(PoolFiles::writeEnciphered(
        file, PoolFiles::documentText(PoolGenerator(spec.seed).Generate(spec),
                                      {{QStringLiteral("Listbox Sort Index"), QStringLiteral("2")},
                                       {QStringLiteral("Web Table Rows Count"), QStringLiteral("5")}})));
    window = MainWindow::openFile(file);
    ASSERT_NE(window, nullptr);
    window->resize(1100, 760);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, TestWait::kHangBoundMs));
    ASSERT_EQ(doc().Teams_Left(), 4);
    pane = dynamic_cast<ccReports *>(window->cclReports());
    bracket = dynamic_cast<ccBracketControl *>(window->ccBracket());
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(bracket, nullptr);
    site = QDir(out.path()).filePath(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(site));
    WebReportsCommands &web = pane->web();
    web.chooseFolder = [this](const QString &) { return site; };
    web.chooseFile = [this](const QString &, const QString &name, const QString &) {
      chosen = true;
      return QDir(out.path()).filePath(name);
    };
    web.showFolderInBrowser = [](const QString &) { return true; };
    web.downloadResults = [this](const auto &done) { done((++downloads, true), QString()); };
    doc().setFolderSetting(PoolSettings::kWebSiteFolder, site);
    PoolSettings::kAutoUpdateType.set(*doc().fc(), 1); // a scheduled run rebuilds the site
    // Yes to the outcome question: the counts then hold, and a rebuild asks nothing more.
    window->GoToPanel(PoolWindow::kReportsPage);
    ASSERT_TRUE(doc().outcomesCurrent());
    pane->selectRow(rowOfReport(*pane, 0));
    feedback.questions.clear();
  }

  PoolDocument &doc() { return window->document(); }
  QString status() const { return window->statusBar()->currentMessage(); }

  // The pool's data: every entry's picks, tiebreaker and name, and which teams are out.
  QString poolState() {
    QStringList state;
    for (const EntryRef &entry : doc().poolEntries()) {
      QStringList picks;
      for (int pick : entry->picksArray)
        picks << QString::number(pick);
      state << entry->name + u'|' + entry->tie + u'|' + picks.join(u',');
    }
    QString out;
    for (const auto &team : doc().pool().poolTeams)
      out += team && team->eliminated ? u'x' : u'.';
    state << out;
    return state.join(u'\n');
  }

  int chosenRow() { return pane->models().selectedReportRow(); }
  // The sort of the report chosen in the list.
  int sortColumn() {
    const int row = chosenRow();
    const int report = row < 0 ? -1 : ReportManager::GetReportIndex(row, pane->models().reportList());
    const ReportArray &reports = pane->rc().Reports();
    return report >= 0 && report < reports.size() && reports[report] ? reports[report]->sortcolumn : -1;
  }
  // The lines of two states that differ.
  static std::string changes(const QString &was, const QString &now) {
    const QStringList a = was.split(u'\n'), b = now.split(u'\n');
    std::string out;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
      if (a.value(i) != b.value(i))
        out += "line " + std::to_string(i) + ": " + a.value(i).left(80).toStdString() + " -> " +
               b.value(i).left(80).toStdString() + "\n";
    return out;
  }

  // Every cell of every report table, in table order.
  QStringList tables() {
    QStringList cells;
    for (const ReportManager::DataSourceRef &table : std::as_const(pane->rc().DataSource)) {
      cells << QStringLiteral("--");
      for (int r = 0; r < table->ListCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->ColumnCount(); ++c)
          row << table->Cell(r, c);
        cells << row.join(u'\t');
      }
    }
    return cells;
  }

  // The data made stale by a rename no action below undoes, as an edit made before the work.
  void staleData() {
    EntryClass &entry = *doc().poolEntries()[1];
    entry.name += QStringLiteral(" Renamed");
    doc().markEntriesEdited({1}, EntryField::Name);
    ASSERT_TRUE(pane->reports().stale());
  }

  // Once the work has ended and what came due has settled, the tables are current
  // and equal to a fresh rebuild of the pool as it now is.
  void expectCurrentAndFresh() {
    EXPECT_TRUE(TestWait::until([&] { return !InputHold::active(); }, "the work's end"));
    QTest::qWait(0);
    ASSERT_TRUE(doc().CheckReportStatus());
    const QStringList shown = tables();
    ASSERT_TRUE(pane->reports().rebuild());
    EXPECT_EQ(shown, tables()) << "the tables differ from a fresh rebuild";
  }

  // Input as the window system hands it in: to the window, which passes it on.
  bool asked(const QString &message) const {
    return std::any_of(feedback.questions.cbegin(), feedback.questions.cend(),
                       [&](const Question &q) { return q.message == message; });
  }
  // The schedule's next run comes due at once.
  void runScheduleNow() {
    QTimer &timer = pane->web().schedule().timerRunAutoUpdate;
    timer.setSingleShot(true);
    timer.start(0);
  }
  void click(QWidget *widget, const QPoint &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, modifiers, widget->mapTo(window, at));
  }
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window->windowHandle(), key, modifiers);
  }
  void type(const QString &text) {
    for (const QChar c : text)
      QTest::keyClick(window->windowHandle(), c.toLatin1());
  }
  void clickTeam(int slot, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    TeamButton *button = bracket->canvas()->cTeam(slot);
    click(button, button->rect().center(), modifiers);
  }

  ccReports *pane = nullptr;
  ccBracketControl *bracket = nullptr;
  QTemporaryDir out;
  QString site;
  bool chosen = false;
  int downloads = 0;
  QPoint headingAt;
  int headingColumn = -1;
};

// Each action, made by the user from inside a rebuild that a scheduled run started, is refused:
// it does nothing while the rebuild runs, nothing once it is over (no key of a chain lands on
// the page another key would have shown), and the user is told by a beep and a busy cursor. A
// run that came due meanwhile is done afterwards. No error box comes up, and the tables end as
// a fresh rebuild makes them.
TEST_F(InputDuringWorkTest, InputMadeWhileTheDataIsRebuiltIsRefused) {
  const auto toBrackets = [this](int row) {
    window->GoToPanel(PoolWindow::kBracketPage);
    bracket->selectRow(row);
    ASSERT_EQ(bracket->editor()->currentIndex(), row);
  };
  const auto toReports = [this] { window->GoToPanel(PoolWindow::kReportsPage); };
  const auto toTiebreaker = [&] {
    toBrackets(2);
    bracket->canvas()->efTiebreaker->setFocus();
    bracket->canvas()->efTiebreaker->selectAll();
  };
  const auto tiebreakerAt = [this] {
    QLineEdit *field = bracket->canvas()->efTiebreaker;
    return field->mapTo(window, field->rect().center());
  };
  const auto reportList = [this] { return pane->lbReportList(); };
  // What the user sees besides the pool's data (the report list is chosen anew on its page).
  const auto page = [this] {
    QString shown = QStringLiteral("page %1 saved %2").arg(window->currentPage()).arg(doc().Saved());
    if (window->currentPage() == int(PoolWindow::kReportsPage))
      shown += QStringLiteral(" report %1 sort %2").arg(chosenRow()).arg(sortColumn());
    return shown;
  };
  struct Case {
    const char *action;
    std::function<void()> before;    // where the user is when the rebuild starts
    std::function<void()> fire;      // what the user does while it runs
    bool beeps = true;               // a press or a key press among it
    std::function<bool()> done = {}; // what is done afterwards; none: nothing changes
  };
  const Case cases[] = {
      {"a result clicked and cleared", [&] { toBrackets(0); },
       [&] {
         clickTeam(121);
         clickTeam(121, Qt::ShiftModifier);
       }},
      {"Clear All on the results", [&] { toBrackets(0); }, [&] { key(Qt::Key_B, Qt::ControlModifier); }},
      {"the tiebreaker typed", toTiebreaker, [&] { type(QStringLiteral("147")); }},
      {"the reports page entered", [&] { toBrackets(0); },
       [&] {
         QWidget *button = window->MainToolbar1()->widgetForAction(window->MainToolbar1()->tbReports);
         ASSERT_NE(button, nullptr);
         click(button, button->rect().center());
       }},
      // Had the page switch been kept and lost, the click and the keys after it would land on the
      // entry list and the bracket, and the save would keep them.
      {"keys that switch pages, with a click, typing and a save between them", toReports,
       [&] {
         key(Qt::Key_1, Qt::ControlModifier);
         QListWidget *list = reportList();
         click(list->viewport(), list->visualItemRect(list->item(rowOfReport(*pane, 1))).center());
         type(QStringLiteral("5"));
         key(Qt::Key_2, Qt::ControlModifier);
         key(Qt::Key_S, Qt::ControlModifier);
       }},
      {"another report chosen in the list", toReports,
       [&] {
         QListWidget *list = reportList();
         click(list->viewport(), list->visualItemRect(list->item(rowOfReport(*pane, 1))).center());
       }},
      // A heading shown and not sorted on, where it stands before the rebuild, as the user saw it.
      {"a column heading clicked",
       [&] {
         toReports();
         QHeaderView *header = pane->reportTable()->horizontalHeader();
         headingColumn = -1;
         for (int c = 0; c < header->count() && headingColumn < 0; ++c)
           if (!header->isSectionHidden(c) && header->sectionSize(c) > 10 && c != sortColumn())
             headingColumn = c;
         ASSERT_GE(headingColumn, 0);
         headingAt = header->viewport()->mapTo(window, QPoint(header->sectionViewportPosition(headingColumn) +
                                                                  header->sectionSize(headingColumn) / 2,
                                                              header->height() / 2));
       },
       [&] { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, headingAt); }},
      {"the wheel over the report list", toReports,
       [&] {
         QWidget *list = reportList()->viewport();
         QWheelEvent turn(list->mapTo(window, list->rect().center()),
                          list->mapToGlobal(list->rect().center()), QPoint(), QPoint(0, -240), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
         QSpontaneKeyEvent::setSpontaneous(&turn);
         QCoreApplication::sendEvent(window->windowHandle(), &turn);
       },
       false},
      // As an input context commits composed text: a plain event to the focus object.
      {"text an input method commits", toTiebreaker,
       [&] {
         QInputMethodEvent commit;
         commit.setCommitString(QStringLiteral("9"));
         QCoreApplication::sendEvent(QGuiApplication::focusObject(), &commit);
       },
       false},
      // As the platform hands a drag in: plain events to the window.
      {"text dropped on the tiebreaker", [&] { toBrackets(2); },
       [&] {
         QMimeData data;
         data.setText(QStringLiteral("88"));
         QDragEnterEvent enter(tiebreakerAt(), Qt::CopyAction, &data, Qt::LeftButton, {});
         QCoreApplication::sendEvent(window->windowHandle(), &enter);
         QDropEvent drop(tiebreakerAt(), Qt::CopyAction, &data, Qt::LeftButton, {});
         QCoreApplication::sendEvent(window->windowHandle(), &drop);
       },
       false},
      // A run comes due: skipped while the pool is busy, it would wait for the next interval.
      {"a scheduled run", toReports, [&] { runScheduleNow(); }, false,
       [&] { return downloads == 2 && pane->web().schedule().skippedTurns() == 0; }},
  };
  bool first = true;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.action);
    if (!std::exchange(first, false)) {
      ASSERT_NO_FATAL_FAILURE(openPool());
    }
    ASSERT_NO_FATAL_FAILURE(c.before());
    ASSERT_NO_FATAL_FAILURE(staleData());
    feedback.questions.clear();
    feedback.notices.clear();
    feedback.refusedInputs = 0;
    downloads = 0;
    window->statusBar()->clearMessage();
    const auto state = [&] { return poolState() + u'\n' + page(); };
    const QString was = state();
    QString shown;
    QString inside;
    int ranInside = -1;
    bool busyCursor = false;
    // Once the rebuild has made its first table, its what-ifs are being scored on a thread of
    // their own.
    InsideTheWork firer([&] { return doc().busy() && !pane->rc().DataSource.isEmpty(); },
                        [&] {
                          const auto ran = [&] { return downloads + int(feedback.questions.size()); };
                          const int ranBefore = ran();
                          // A scheduled run's wait shows over its own pool's window only.
                          busyCursor = window->cursor().shape() == Qt::BusyCursor &&
                                       !QGuiApplication::overrideCursor();
                          // The work's own steps show meanwhile (its last turn comes as its tables
                          // are put back on the page): only the action may change nothing.
                          shown = state();
                          c.fire();
                          inside = state();
                          ranInside = ran() - ranBefore;
                        });
    // A scheduled run rebuilds the data and the site from the page the user is on.
    pane->web().RunAutoUpdateScript();
    firer.stop();
    ASSERT_TRUE(firer.fired()) << "the rebuild handed the event loop no turn";
    EXPECT_TRUE(inside == shown) << "the action was done while the rebuild ran:\n" << changes(shown, inside);
    EXPECT_EQ(ranInside, 0) << "the action ran while the rebuild ran";
    EXPECT_TRUE(busyCursor) << "no busy cursor while the rebuild ran";
    EXPECT_EQ(feedback.refusedInputs > 0, c.beeps);
    EXPECT_TRUE(
        QFile::exists(QDir(site).filePath(pane->rc().web().webBase(0) + pane->reports().webExtension())));
    // The refused input is not done later either.
    ASSERT_FALSE(InputHold::active());
    // Turns enough for anything kept back to come out, were it handed on one event a turn.
    for (int turn = 0; turn < 50; ++turn)
      QCoreApplication::processEvents();
    if (c.done) {
      EXPECT_TRUE(TestWait::until(c.done, "what came due, after the rebuild"));
    } else {
      EXPECT_TRUE(state() == was) << "refused input was done after the rebuild:\n" << changes(was, state());
    }
    EXPECT_FALSE(status().contains(QStringLiteral("busy"))) << status().toStdString();
    EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'\n').toStdString();
    expectCurrentAndFresh();
  }
}

// The user's own rebuild ends in the box that names brackets with warnings: keys typed while it
// runs are refused, and none is left to be swallowed by the box or done after it.
TEST_F(InputDuringWorkTest, KeysTypedDuringARebuildThatEndsInItsWarningsAreRefused) {
  // Enough entries that the rebuild hands the event loop turns while its what-ifs are scored.
  ASSERT_NO_FATAL_FAILURE(openPool(3000));
  PoolSettings::kUseJavascriptBrackets.set(*doc().fc(), true);
  // A first-round pick of a team from another game: its bracket link warns.
  EntryClass &entry = *doc().poolEntries()[3];
  entry.setPicks(1, entry.picks(32));
  ASSERT_NO_FATAL_FAILURE(staleData());
  feedback.questions.clear();
  feedback.refusedInputs = 0;
  const QString was = poolState() + QString::number(window->currentPage());
  QString inside;
  InsideTheWork firer([&] { return doc().busy() && !pane->rc().DataSource.isEmpty(); },
                      [&] {
                        key(Qt::Key_1, Qt::ControlModifier);
                        type(QStringLiteral("147"));
                        key(Qt::Key_S, Qt::ControlModifier);
                        inside = poolState() + QString::number(window->currentPage());
                      });
  ASSERT_TRUE(pane->reports().rebuild());
  firer.stop();
  ASSERT_TRUE(firer.fired()) << "the rebuild handed the event loop no turn";
  EXPECT_TRUE(inside == was) << changes(was, inside);
  EXPECT_GT(feedback.refusedInputs, 0);
  const auto asked = [&](const QString &message) {
    return std::any_of(feedback.questions.cbegin(), feedback.questions.cend(),
                       [&](const Question &q) { return q.message == message; });
  };
  EXPECT_TRUE(asked(QStringLiteral("The following brackets produced some warnings:")));
  for (int turn = 0; turn < 50; ++turn)
    QCoreApplication::processEvents();
  const QString after = poolState() + QString::number(window->currentPage());
  EXPECT_TRUE(after == was) << "refused keys were done after the box:\n" << changes(was, after);
  EXPECT_FALSE(doc().Saved());
}

// A question that work on another pool asks runs a loop of its own, in which timers fire: a run
// that comes due there is skipped, and the shown page's refresh waits for the work's end; neither
// starts work inside the other's wait.
TEST_F(InputDuringWorkTest, TimersThatFireInsideAnotherWorksLoopStartNoWork) {
  downloads = 0;
  const int skipped = pane->web().schedule().skippedTurns();
  {
    const InputHold otherWork;
    ASSERT_NO_FATAL_FAILURE(staleData());
    runScheduleNow();
    for (int turn = 0; turn < 20; ++turn)
      QCoreApplication::processEvents();
    EXPECT_TRUE(pane->reports().stale()) << "the page was rebuilt inside the other work";
    EXPECT_EQ(downloads, 0) << "a run started inside the other work";
  }
  EXPECT_EQ(pane->web().schedule().skippedTurns(), skipped + 1);
  EXPECT_TRUE(TestWait::until([&] { return !pane->reports().stale(); }, "the page refreshed after the work"));
  EXPECT_EQ(downloads, 0);
}

// Save As makes the pages of a large table on worker threads. A scheduled run due while it
// waits for them, which would rebuild the tables it reads, comes after it: the file is whole and
// the run publishes the pool as it then is.
TEST_F(InputDuringWorkTest, ASaveAsWaitsForNothingThatWouldRebuildTheTables) {
  // The run's download enters a result: the data it publishes must be rebuilt first.
  pane->web().downloadResults = [this](const auto &done) {
    ++downloads;
    window->GoToPanel(PoolWindow::kBracketPage);
    bracket->selectRow(0);
    bracket->editor()->click(121, false);
    done(true, QString());
  };
  // A page a row: hundreds of pages, made in batches with turns between and inside them.
  PoolSettings::kWebTableRowsCount.set(*doc().fc(), 1);
  InsideTheWork firer([&] { return chosen; }, [&] { runScheduleNow(); });
  pane->bReportSaveAs()->click();
  firer.stop();
  ASSERT_TRUE(firer.fired()) << "Save As handed the event loop no turn";
  const QString saved =
      QDir(out.path()).filePath(QDir(out.path()).entryList({QStringLiteral("*.htm")}, QDir::Files).value(0));
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << saved.toStdString();
  EXPECT_TRUE(file.readAll().contains("</html>"));
  EXPECT_TRUE(TestWait::untilEqual(
      "the runs", [&] { return downloads; }, 1));
  EXPECT_TRUE(feedback.notices.isEmpty()) << feedback.notices.join(u'\n').toStdString();
  expectCurrentAndFresh();
}

} // namespace
