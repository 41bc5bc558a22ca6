#include "MainWindowFixture.h"
#include "bracket/ccBracketControl.h"
#include "bracket/entries/EntriesListModel.h"
#include "bracket/entries/EntriesListView.h"
#include "common/LayoutChecks.h"
#include "common/TestPaths.h"
#include "common/WaitUntil.h"
#include "model/PoolSettings.h"
#include "reports/data/ReportTableModel.h"
#include "reports/data/ReportTableView.h"
#include "reports/engine/ReportManager.h"
#include "reports/engine/ReportWebPages.h"
#include "reports/pane/ReportCommands.h"
#include "reports/pane/ReportLists.h"
#include "reports/pane/ReportPreview.h"
#include "reports/pane/ccReports.h"
#include "reports/pane/wEditReport.h"
#include "reports/service/ReportService.h"
#include "settings/pool/PayoutsPage.h"
#include "settings/pool/PrintingPage.h"
#include "settings/pool/ccPrefs.h"
#include "settings/pool/wPrefsWin.h"
#include "settings/scoring/ccScoring.h"
#include "store/ZrCrypt.h"
#include "ui/controls/buttons/SmallControls.h"
#include "ui/controls/splitter/SmartSplitter.h"
#include "ui/controls/text/FontEditField.h"
#include "ui/dialogs/ModalDriver.h"
#include "ui/window/Toolbars.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <string>

namespace {

class ReportsPaneTest : public MainWindowFixture {
protected:
  // A generated pool of 8 entries with the built-in reports, shown on the reports page.
  ccReports *openReports(const QList<std::pair<QString, QString>> &extra = {}, int lastSelected = -1,
                         int resultsThroughRound = 1) {
    PoolSpec spec;
    spec.seed = 7;
    spec.entries = 8;
    spec.resultsThroughRound = resultsThroughRound;
    spec.reports = 0;
    const QString file = dir.filePath(QStringLiteral("Reports Pool.kvl"));
    if (!PoolFiles::writeEnciphered(file, PoolFiles::documentText(PoolGenerator(7).Generate(spec), extra)))
      return nullptr;
    window = MainWindow::openFile(file);
    if (!window)
      return nullptr;
    window->resize(1100, 760);
    if (lastSelected >= 0)
      window->document().fc()->SetInteger(QStringLiteral("Last Selected Report"), lastSelected);
    window->ppWindow()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    return dynamic_cast<ccReports *>(window->cclReports());
  }
  int storedRow() const {
    return window->document().fc()->GetInteger(QStringLiteral("Last Selected Report"), -99);
  }
  void clickRow(ccReports &pane, int row) { pane.lbReportList()->item(row)->setSelected(true); }

  MainWindow *window = nullptr;
};

TEST_F(ReportsPaneTest, ShowingThePageBuildsTheDataAndShowsTheStoredReport) {
  ccReports *pane = openReports({{QStringLiteral("ssReportsVert"), QStringLiteral("320")}}, 0);
  ASSERT_NE(pane, nullptr);
  EXPECT_FALSE(window->reports().stale());
  EXPECT_GT(pane->lbReportList()->count(), 5);
  EXPECT_EQ(pane->lbReportList()->currentRow(), 0);
  // The first report is the standings: one row per entry in its table, its columns listed.
  ReportTableModel *standings = pane->reportTable()->reportModel();
  ASSERT_NE(standings, nullptr);
  EXPECT_GE(standings->rowCount(), 7); // the entries that have picks
  EXPECT_GT(pane->lbFields()->count(), 2);
  EXPECT_TRUE(pane->lbFields()->isEnabled());
  EXPECT_EQ(pane->stReportName()->text(), pane->lbReportList()->item(0)->text());
  EXPECT_TRUE(pane->bReportPrint()->isEnabled());
  EXPECT_TRUE(pane->bDuplicate()->isEnabled());
  // The vertical bar opens at 200 whatever the pool stored.
  EXPECT_EQ(pane->ssReportsVertPosition(), 200);
  EXPECT_EQ(LayoutChecks::faults(pane, {QStringLiteral("bCompare"), QStringLiteral("pmSubReport"),
                                        QStringLiteral("efReport"), QStringLiteral("cReportBlank")}),
            QStringList());
  EXPECT_TRUE(window->grab().save(TestPaths::outputDir() + QStringLiteral("/reports-page-standings.png")));
  // Looking at a report is no edit.
  EXPECT_TRUE(window->document().Saved());
}

TEST_F(ReportsPaneTest, SelectionIsRememberedOnThePageAndClearedByThePoolManagerPage) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->models().selectedReportRow(), -1); // nothing stored: nothing selected
  EXPECT_EQ(pane->stReportName()->text(), QStringLiteral("Select a Report to View"));
  EXPECT_FALSE(pane->bReportPrint()->isEnabled());
  clickRow(*pane, 3);
  EXPECT_EQ(storedRow(), 3); // the row, not the report number
  window->ppWindow()->setCurrentIndex(0);
  EXPECT_EQ(pane->lbReportList()->currentRow(), 3); // other pages keep the selection
  window->ppWindow()->setCurrentIndex(1);
  window->ppWindow()->setCurrentIndex(2);
  EXPECT_EQ(pane->models().selectedReportRow(), -1);
  EXPECT_EQ(storedRow(), 3);
  window->ppWindow()->setCurrentIndex(1);
  EXPECT_EQ(pane->models().selectedReportRow(), 3);
  EXPECT_TRUE(window->document().Saved());

  // Clearing the selection empties the report area and the field list.
  pane->selectRow(-1);
  EXPECT_EQ(pane->lbFields()->count(), 0);
  EXPECT_FALSE(pane->lbFields()->isEnabled());
  EXPECT_EQ(pane->stReportName()->text(), QStringLiteral("Select a Report to View"));
  EXPECT_FALSE(pane->reportTable()->isVisible());
}

TEST_F(ReportsPaneTest, ChecksInTheListsChangeTheReportsAndMarkTheDocument) {
  ccReports *pane = openReports({}, 0);
  ASSERT_NE(pane, nullptr);
  ReportClass &shown = *window->document().reports()[pane->rc().ReportIndex];
  int row = 0;
  while (row < pane->lbFields()->count() && pane->lbFields()->item(row)->checkState() != Qt::Checked)
    ++row;
  QListWidgetItem *field = pane->lbFields()->item(row);
  ASSERT_NE(field, nullptr);
  field->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(window->document().Saved());
  EXPECT_EQ(pane->reportTable()->reportModel()->columnWidth(row), QStringLiteral("0"));
  const FieldRef column = shown.fields[pane->models().fieldList().cell(row, 2).toInt()];
  EXPECT_FALSE(column->show);
  pane->lbFields()->item(row)->setCheckState(Qt::Checked);
  EXPECT_EQ(pane->reportTable()->reportModel()->columnWidth(row), column->width.trimmed());

  window->document().SetSaved(true);
  QListWidgetItem *listed = pane->lbReportList()->item(2);
  const int number = pane->models().reportList().cell(2, 2).toInt();
  const bool published = window->document().reports()[number]->show;
  listed->setCheckState(published ? Qt::Unchecked : Qt::Checked);
  EXPECT_EQ(window->document().reports()[number]->show, !published);
  EXPECT_FALSE(window->document().Saved());
}

TEST_F(ReportsPaneTest, DuplicateAndDeleteKeepTheListInStepAndMarkThePool) {
  ccReports *pane = openReports({}, 1);
  ASSERT_NE(pane, nullptr);
  PoolDocument &doc = window->document();
  const int reports = int(doc.reports().size());
  const QString name = doc.reports()[1]->name;
  ASSERT_TRUE(doc.Saved());
  pane->bDuplicate()->click();
  ASSERT_EQ(int(doc.reports().size()), reports + 1);
  EXPECT_FALSE(doc.Saved()); // a new report is lost on close unless the pool is saved
  const int last = pane->lbReportList()->count() - 1;
  EXPECT_EQ(pane->models().selectedReportRow(), last);
  EXPECT_EQ(pane->stReportName()->text(), name + QStringLiteral(" Copy"));
  ASSERT_NE(pane->reportTable()->reportModel(), nullptr);
  EXPECT_EQ(pane->reportTable()->reportModel(), pane->models().listbox(reports));
  EXPECT_FALSE(pane->bDuplicate()->isEnabled()); // a copy cannot be copied again

  // Built-in reports are never deleted; the copy is, after the user agrees.
  doc.SetSaved(true);
  pane->selectRow(2);
  EXPECT_FALSE(pane->commands().DeleteReport());
  EXPECT_TRUE(doc.Saved());
  pane->selectRow(last);
  feedback.answers = {Feedback::kCancel};
  EXPECT_FALSE(pane->commands().DeleteReport());
  EXPECT_EQ(int(doc.reports().size()), reports + 1);
  EXPECT_TRUE(pane->commands().DeleteReport());
  EXPECT_EQ(int(doc.reports().size()), reports);
  EXPECT_EQ(pane->lbReportList()->count(), last);
  EXPECT_EQ(pane->models().selectedReportRow(), -1);
  EXPECT_FALSE(doc.Saved());
}

TEST_F(ReportsPaneTest, FieldCommandsShowHideAndToggleColumns) {
  ccReports *pane = openReports({}, 0);
  ASSERT_NE(pane, nullptr);
  ReportTableModel *table = pane->reportTable()->reportModel();
  ASSERT_NE(table, nullptr);
  ReportListTable &fields = pane->models().fieldList();
  const int rows = fields.rowCount();
  ASSERT_GT(rows, 3);
  pane->lists().setFieldChecks(0);
  for (int row = 0; row < rows; ++row)
    EXPECT_EQ(table->columnWidth(row), QStringLiteral("0")) << row;
  EXPECT_FALSE(window->document().Saved());
  for (int row = 0; row < rows; ++row)
    fields.setSelected(row, row == 1 || row == 3);
  fields.setChecked(1, true); // row 1 checked, row 3 not: the toggle hides 1 and shows 3
  pane->lists().setFieldChecks(-1);
  EXPECT_FALSE(fields.checked(1));
  EXPECT_TRUE(fields.checked(3));
  EXPECT_EQ(table->columnWidth(1), QStringLiteral("0"));
  EXPECT_EQ(table->columnWidth(3), fields.cell(3, 4).trimmed());
  EXPECT_FALSE(fields.checked(2));
  pane->lists().setFieldChecks(1);
  for (int row = 0; row < rows; ++row)
    EXPECT_EQ(table->columnWidth(row), fields.cell(row, 4).trimmed()) << row;
  EXPECT_EQ(pane->lbFields()->item(2)->checkState(), Qt::Checked);
}

TEST_F(ReportsPaneTest, DraggingAFieldMovesTheColumnAndKeepsTheOrderInThePool) {
  // The list box's own drop moves rows through its model; offscreen Qt ends every drag
  // before a drop, so the test moves the row the way the drop does.
  struct Case {
    int from;
    int destination; // the row the drop lands before
    int to;
  };
  for (const Case c : {Case{1, 4, 3}, Case{3, 0, 0}}) {
    SCOPED_TRACE(c.from);
    ccReports *pane = openReports({}, 0);
    ASSERT_NE(pane, nullptr);
    QListWidget *list = pane->lbFields();
    ASSERT_GT(list->count(), 3);
    const ReportTableModel *table = pane->reportTable()->reportModel();
    ASSERT_NE(table, nullptr);
    const QString name = list->item(c.from)->text();
    const QString heading = table->heading(c.from);
    const int field = pane->models().fieldList().cell(c.from, 2).toInt();
    list->item(c.from)->setSelected(true);
    window->document().SetSaved(true);

    ASSERT_TRUE(list->model()->moveRow(QModelIndex(), c.from, QModelIndex(), c.destination));
    EXPECT_EQ(list->item(c.to)->text(), name);
    EXPECT_EQ(pane->models().fieldList().cell(c.to, 0), name);
    EXPECT_EQ(pane->models().fieldList().cell(c.to, 2).toInt(), field);
    EXPECT_EQ(pane->reportTable()->reportModel()->heading(c.to), heading);
    EXPECT_FALSE(window->document().Saved());
    // The pool holds the new order before any save.
    ReportArray stored;
    window->document().fc()->Get_Report_Array(QStringLiteral("Reports"), stored);
    ASSERT_GT(stored.size(), pane->rc().ReportIndex);
    const ReportClass &report = *stored[pane->rc().ReportIndex];
    ASSERT_GT(report.fields.size(), field);
    EXPECT_EQ(report.fields[field]->order, c.to);
    EXPECT_FALSE(pane->rc().reordered);
    window->document().SetSaved(true);
    delete window;
    window = nullptr;
  }
}

TEST_F(ReportsPaneTest, DraggingAFieldKeepsTheRowsInTheReportsSort) {
  ccReports *pane = openReports({}, 0);
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->rc().ReportIndex, 0) << "the standings";
  const ReportTableModel *table = pane->reportTable()->reportModel();
  ASSERT_NE(table, nullptr);
  const auto columnOf = [&](const QString &heading) {
    for (int c = 0; c < table->columnCount(); ++c)
      if (table->heading(c) == heading)
        return c;
    return -1;
  };
  const auto names = [&] {
    QStringList out;
    const int c = columnOf(QStringLiteral("Name"));
    for (int r = 0; c >= 0 && r < table->rowCount(); ++r)
      out << table->cell(r, c);
    return out;
  };
  // Each name's place in the standings page, top to bottom.
  const auto pageOrder = [&](const QStringList &expected) {
    const QString html = pane->rc().web().CreateWebReportOnePage(0, 0, -1, -1);
    QList<qsizetype> at;
    for (const QString &name : expected)
      at << html.indexOf(u'>' + name.toHtmlEscaped() + u'<');
    return at;
  };
  const QStringList before = names();
  ASSERT_GT(before.size(), 3);
  const QString sortedBy = table->heading(table->sortedColumn());
  QListWidget *list = pane->lbFields();
  int nameRow = -1, scoreRow = -1;
  for (int row = 0; row < list->count(); ++row) {
    if (list->item(row)->text() == QStringLiteral("Name"))
      nameRow = row;
    if (list->item(row)->text() == QStringLiteral("Score"))
      scoreRow = row;
  }
  ASSERT_GE(nameRow, 0);
  ASSERT_GT(scoreRow, nameRow);

  list->item(scoreRow)->setSelected(true);
  ASSERT_TRUE(list->model()->moveRow(QModelIndex(), scoreRow, QModelIndex(), nameRow));
  ASSERT_EQ(table->heading(nameRow), QStringLiteral("Score")) << "the column moved";
  EXPECT_EQ(names(), before);
  EXPECT_EQ(table->heading(table->sortedColumn()), sortedBy);
  const QList<qsizetype> at = pageOrder(before);
  ASSERT_FALSE(at.contains(-1));
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << "the published page keeps the order";

  // Choosing another report and the standings again shows them in the same order.
  const auto rowOf = [&](int report) {
    for (int row = 0; row < pane->models().reportList().rowCount(); ++row)
      if (pane->models().reportList().cell(row, 2).toInt() == report)
        return row;
    return -1;
  };
  ASSERT_GE(rowOf(2), 0);
  ASSERT_GE(rowOf(0), 0);
  clickRow(*pane, rowOf(2));
  QCoreApplication::processEvents();
  clickRow(*pane, rowOf(0));
  QCoreApplication::processEvents();
  table = pane->reportTable()->reportModel();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(names(), before);
  EXPECT_EQ(table->heading(table->sortedColumn()), sortedBy);
  window->document().SetSaved(true);
}

// The sort stays on its field wherever a drag takes a field, the sorted one included and with
// the report sorted by a column other than the rank: the arrow stays over the sorted heading and
// the rows keep its order.
TEST_F(ReportsPaneTest, DraggingAFieldKeepsTheSortOnItsField) {
  const struct {
    const char *sortedBy;
    const char *dragged;
    bool toTheTop; // else to the bottom
  } cases[] = {
      {"Score", "Score", true}, {"Score", "Score", false}, {"Score", "Name", false},
      {"Name", "Score", true},  {"Name", "Name", false},   {"Rank", "Rank", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.sortedBy) + " sorted, " + c.dragged +
                 (c.toTheTop ? " to the top" : " to the bottom"));
    ccReports *pane = openReports({}, 0, 3);
    ASSERT_NE(pane, nullptr);
    const ReportTableModel *table = pane->reportTable()->reportModel();
    ASSERT_NE(table, nullptr);
    const auto columnOf = [&](const QString &heading) {
      for (int col = 0; col < table->columnCount(); ++col)
        if (table->heading(col) == heading)
          return col;
      return -1;
    };
    const auto column = [&](const QString &heading) {
      QStringList out;
      const int col = columnOf(heading);
      for (int r = 0; col >= 0 && r < table->rowCount(); ++r)
        out << table->cell(r, col);
      return out;
    };
    const int sortColumn = columnOf(QLatin1String(c.sortedBy));
    ASSERT_GE(sortColumn, 0);
    if (table->sortedColumn() != sortColumn)
      pane->ReportsClone_HeaderPressed(sortColumn);
    ASSERT_EQ(table->heading(table->sortedColumn()), QLatin1String(c.sortedBy));
    const QStringList sortedValues = column(QLatin1String(c.sortedBy));
    ASSERT_GT(sortedValues.size(), 3);

    QListWidget *list = pane->lbFields();
    int from = -1;
    for (int row = 0; row < list->count(); ++row)
      if (list->item(row)->text() == QLatin1String(c.dragged))
        from = row;
    ASSERT_GE(from, 0);
    const int to = c.toTheTop ? 0 : list->count();
    ASSERT_NE(from, c.toTheTop ? 0 : list->count() - 1) << "the drag moves the field";
    list->item(from)->setSelected(true);
    ASSERT_TRUE(list->model()->moveRow(QModelIndex(), from, QModelIndex(), to));
    table = pane->reportTable()->reportModel();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->heading(table->sortedColumn()), QLatin1String(c.sortedBy)) << "the sort";
    EXPECT_EQ(table->heading(pane->reportTable()->horizontalHeader()->sortIndicatorSection()),
              QLatin1String(c.sortedBy))
        << "the arrow";
    EXPECT_EQ(column(QLatin1String(c.sortedBy)), sortedValues) << "the rows";
    window->document().SetSaved(true);
    delete window;
    window = nullptr;
  }
}

// With 16 teams left a change to what the possible outcomes are made of calls for a new analysis:
// points changed in the preferences window, a result entered. The report chosen stays through the
// rebuild.
TEST_F(ReportsPaneTest, TheChosenReportStaysWhenTheReportDataIsRebuilt) {
  const std::function<void()> changes[] = {
      [this] {
        bool answered = false;
        QTimer::singleShot(0, window, [this, &answered] {
          auto *prefs = qobject_cast<wPrefsWin *>(QApplication::activeModalWidget());
          ASSERT_NE(prefs, nullptr);
          answered = true;
          numberTextField *points = prefs->cclPrefs()->ccScorePrefs()->efScoring(3);
          points->setText(QString::number(points->text().toInt() + 3));
          feedback.answers = {Feedback::kCancel}; // the pool has no mail account: go on
          prefs->bOK()->click();
          if (prefs->isVisible())
            static_cast<QDialog *>(prefs)->reject();
        });
        EXPECT_TRUE(window->runCommand(QStringLiteral("bPrintOptions")));
        EXPECT_TRUE(answered);
      },
      // A winner of the first game of the Sweet 16, as the brackets page enters it.
      [this] {
        PoolDocument &doc = window->document();
        doc.results()->setPicks(49, doc.results()->picks(33));
        doc.SetEliminatedForTeams();
        doc.markScoresChanged();
      }};
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    ccReports *pane = openReports({}, 3, 2);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->models().selectedReportRow(), 3);
    const QString title = pane->stReportName()->text();
    feedback.questions.clear();
    changes[c]();
    window->ppWindow()->setCurrentIndex(0);
    window->ppWindow()->setCurrentIndex(1);
    EXPECT_FALSE(window->reports().stale());
    QStringList asked;
    for (const Question &question : std::as_const(feedback.questions))
      asked << question.message;
    EXPECT_TRUE(asked.contains(
        QStringLiteral("Possible Outcomes have not been computed. Would you like to run these now?")));
    EXPECT_EQ(pane->models().selectedReportRow(), 3);
    EXPECT_EQ(pane->stReportName()->text(), title);
    EXPECT_EQ(storedRow(), 3);
    window->document().SetSaved(true);
    delete window;
    window = nullptr;
  }
}

// One OK of the preferences window applies all it changed before anything reacts: with the
// preview on screen and four teams left, new payout places and a new printed footer rebuild the
// data once and ask the outcome question once, with the places, the entries' finishes and the
// footer all in place. An OK that only leaves the window on another page asks and rebuilds
// nothing: where a window stood makes no figure.
TEST_F(ReportsPaneTest, OnePreferencesOkAppliesWholeThenRebuildsOnce) {
  // A mail account that passes the window's check, so that OK asks nothing of its own.
  ccReports *pane =
      openReports({{QStringLiteral("SMTP Email Address"), QStringLiteral("pool@example.org")}}, 0, 4);
  ASSERT_NE(pane, nullptr);
  PoolDocument &doc = window->document();
  ASSERT_EQ(doc.pool().Teams_Left, 4);
  const QString outcomes =
      QStringLiteral("Possible Outcomes have not been computed. Would you like to run these now?");
  feedback.answers = QList<int>(20, Feedback::kCancel); // "No" to each outcome question
  pane->cbHtmlPreview()->click();
  ASSERT_TRUE(pane->preview().shown());

  const auto click = [](wPrefsWin &prefs, QAction *page) {
    QTest::mouseClick(prefs.cclPrefs()->PrefsToolbar1()->widgetForAction(page), Qt::LeftButton);
  };
  // The window the reports page's Options button opens, edited and confirmed as a person does,
  // and what the OK set off run to its end.
  const auto confirm = [&](const std::function<void(wPrefsWin &)> &edit) {
    bool shown = false;
    const auto watch = ModalDriver::whenModalShows<wPrefsWin>([&](wPrefsWin &prefs) {
      shown = true;
      edit(prefs);
      QTest::mouseClick(prefs.bOK(), Qt::LeftButton);
    });
    EXPECT_TRUE(window->runCommand(QStringLiteral("bPrintOptions")));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(ModalDriver::waitFor([&] { return !window->reports().stale(); }));
    QCoreApplication::processEvents();
  };
  // An OK that changes nothing leaves the pool as it was, and sets nothing off.
  const qsizetype untouched = feedback.labels.count(QStringLiteral("Gathering Data..."));
  doc.SetSaved(true);
  confirm([](wPrefsWin &) {});
  EXPECT_TRUE(doc.Saved());
  EXPECT_EQ(feedback.labels.count(QStringLiteral("Gathering Data...")), untouched);

  struct Asked {
    int places;
    qsizetype finishes;
    QString footer;
  };
  QList<Asked> asked;
  feedback.whileAsking = [&](const Question &question) {
    if (question.message == outcomes)
      asked << Asked{PoolSettings::kPayoutPlaces.get(*doc.fc()), doc.poolEntries().value(1)->finish.size(),
                     PoolSettings::kReportsFooterStyledText.get(*doc.fc())};
  };
  const auto rebuilds = [&] { return feedback.labels.count(QStringLiteral("Gathering Data...")); };

  const qsizetype before = rebuilds();
  confirm([&](wPrefsWin &prefs) {
    click(prefs, prefs.cclPrefs()->PrefsToolbar1()->tbPrinting);
    prefs.cclPrefs()->printingPage()->cbDisplayPageNumbers()->click();
  });
  ASSERT_EQ(doc.fc()->GetInteger(QStringLiteral("Prefs Panel Index"), -1), 6);
  EXPECT_EQ(asked.size(), 0) << "another page asks nothing";
  EXPECT_EQ(rebuilds(), before) << "another page rebuilds nothing";

  asked.clear();
  const qsizetype rebuilt = rebuilds();
  const QString footerBefore = PoolSettings::kReportsFooterStyledText.get(*doc.fc());
  confirm([&](wPrefsWin &prefs) {
    ccPrefs &pages = *prefs.cclPrefs();
    click(prefs, pages.PrefsToolbar1()->tbPayouts);
    pages.payoutsPage()->efPayoutPlaces()->selectAll();
    QTest::keyClicks(pages.payoutsPage()->efPayoutPlaces(), QStringLiteral("3"));
    click(prefs, pages.PrefsToolbar1()->tbPrinting);
    pages.printingPage()->efFooterST()->selectAll();
    QTest::keyClicks(pages.printingPage()->efFooterST(), QStringLiteral("Week three"));
  });
  const QString footer = PoolSettings::kReportsFooterStyledText.get(*doc.fc());
  ASSERT_NE(footer, footerBefore);
  EXPECT_EQ(asked.size(), 1) << "the outcome question comes once";
  ASSERT_FALSE(asked.isEmpty());
  EXPECT_EQ(asked[0].places, 3);
  EXPECT_EQ(asked[0].finishes, 4) << "the entries count the new places when the question comes";
  EXPECT_TRUE(asked[0].footer == footer) << "the new footer is stored when the question comes";
  EXPECT_EQ(rebuilds(), rebuilt + 1);
  EXPECT_TRUE(pane->preview().shown());
}

// A preview on screen shows the page as it is written now: a new style sheet, which leaves the
// report data as it is, remakes it at once.
TEST_F(ReportsPaneTest, ANewLookRemakesTheShownPreview) {
  ccReports *pane = openReports({}, 0);
  ASSERT_NE(pane, nullptr);
  PoolDocument &doc = window->document();
  pane->cbHtmlPreview()->click();
  ASSERT_TRUE(pane->preview().shown());
  const auto previewPage = [&] {
    QFile page(pane->preview().previewFile());
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
  };
  const QString rule = QStringLiteral(".standings-of-this-week { color: teal; }");
  ASSERT_FALSE(previewPage().contains(rule));
  doc.setSetting(PoolSettings::kMasterStylesCss, rule);
  EXPECT_FALSE(window->reports().stale()) << "a look alters no figure";
  EXPECT_TRUE(previewPage().contains(rule)) << previewPage().left(600).toStdString();
}

// A pool the program saved, opened with one report's records removed in turn: the Reports page
// lists every report in the row it had, the lost built-in one back in its own, and each report
// shows when chosen.
TEST_F(ReportsPaneTest, APoolMissingOneReportsRecordsListsEveryReportInItsRow) {
  // Each row's name and the name of the report the row stands for.
  const auto listed = [](ccReports &pane, const PoolDocument &doc) {
    const ReportListTable &list = pane.models().reportList();
    std::string rows;
    for (int row = 0; row < list.rowCount(); ++row) {
      const ReportRef report = doc.reports().value(list.cell(row, 2).toInt());
      rows += (list.cell(row, 0) + QStringLiteral(" = ") +
               (report ? report->name : QStringLiteral("no report")) + u'\n')
                  .toStdString();
    }
    return rows;
  };
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(window->menuCommand(QStringLiteral("ReportsAddReport")));
  ASSERT_TRUE(window->runCommand(QStringLiteral("FileSave")));
  const QString saved = ZrCrypt::DecryptFile(window->document().file());
  const std::string rows = listed(*pane, window->document());
  ASSERT_EQ(window->document().reports().size(), 10);
  ASSERT_NE(rows.find("Tournament Results = Tournament Results\n"), std::string::npos);
  ASSERT_EQ(window->document().reports()[8]->name, QStringLiteral("Tournament Results"));
  delete window;
  window = nullptr;
  // The manager's own report, the last, is simply gone when its records are.
  ASSERT_TRUE(rows.ends_with("\nCustom Report = Custom Report\n"));
  const std::string withoutLast = rows.substr(0, rows.find("Custom Report = "));
  for (int missing = 0; missing < 10; ++missing) {
    SCOPED_TRACE(missing);
    const QString file = dir.filePath(QStringLiteral("Missing %1.kvl").arg(missing));
    ASSERT_TRUE(PoolFiles::writeEnciphered(file, PoolFiles::withoutReport(saved, missing)));
    feedback.notices.clear();
    window = MainWindow::openFile(file);
    ASSERT_NE(window, nullptr);
    window->ppWindow()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    pane = dynamic_cast<ccReports *>(window->cclReports());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(listed(*pane, window->document()), missing == 9 ? withoutLast : rows);
    EXPECT_EQ(window->document().reports()[8]->name.toStdString(), "Tournament Results");
    for (int row = 0; row < pane->lbReportList()->count(); ++row) {
      pane->selectRow(row);
      QCoreApplication::processEvents();
      EXPECT_EQ(pane->stReportName()->text().toStdString(),
                pane->lbReportList()->item(row)->text().toStdString());
    }
    // Only the notice that records are missing, given when the pool opened.
    EXPECT_EQ(feedback.notices.size(), 1) << feedback.notices.join(u'\n').toStdString();
    window->document().SetSaved(true);
    delete window;
    window = nullptr;
  }
}

TEST_F(ReportsPaneTest, SavingStoresBothBars) {
  ccReports *pane = openReports({{QStringLiteral("ssReportsHorz"), QStringLiteral("180")}});
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->ssReportsHorzPosition(), 180);
  pane->resetSplitter(260);
  window->panesSavePrefs();
  FileClass &fc = *window->document().fc();
  EXPECT_EQ(fc.GetInteger(QStringLiteral("ssReportsVert"), -1), 260);
  EXPECT_EQ(fc.GetInteger(QStringLiteral("ssReportsHorz"), -1), 180);
}

// A save made before the page was first shown keeps the report list's height, so the pool
// reopens, grows and shows the list as it was; Reset Splitter Views brings a squeezed list back
// to its first height.
TEST_F(ReportsPaneTest, TheReportListKeepsItsHeightAndResetBringsItBack) {
  for (const int stored : {330, 110}) {
    PoolSpec spec;
    spec.seed = 7;
    spec.entries = 8;
    spec.reports = 0;
    const QString file = dir.filePath(QStringLiteral("Reopened %1.kvl").arg(stored));
    ASSERT_TRUE(PoolFiles::writeEnciphered(
        file, PoolFiles::documentText(PoolGenerator(7).Generate(spec),
                                      {{QStringLiteral("ssReportsHorz"), QString::number(stored)}})));
    window = MainWindow::openFile(file);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, TestWait::kHangBoundMs));
    window->panesSavePrefs(); // as saving does, with the bracket page in front
    EXPECT_EQ(window->document().fc()->GetInteger(QStringLiteral("ssReportsHorz"), -1), stored);

    window->resize(1500, 1100); // as large as a maximised window
    window->ppWindow()->setCurrentIndex(1);
    auto *pane = dynamic_cast<ccReports *>(window->cclReports());
    ASSERT_NE(pane, nullptr);
    const QWidget *lists = pane->lbReportList()->parentWidget();
    ASSERT_TRUE(ModalDriver::waitFor([&] { return lists->height() > 600; }));
    EXPECT_GT(pane->lbReportList()->height(), stored - 37 - 20) << "the list as it was stored";
    if (stored > 200)
      continue;
    ASSERT_TRUE(window->runCommand(QStringLiteral("ViewResetSplitterViews")));
    EXPECT_EQ(pane->ssReportsHorzPosition(), 236);
    EXPECT_GT(pane->lbReportList()->height(), 150);
  }
}

} // namespace

namespace {

TEST_F(ReportsPaneTest, StandingsNamesLinkToTheEntriesBrackets) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  FileClass &fc = *window->document().fc();
  EXPECT_TRUE(pane->rc().table(0).CreateHTML(0, -1).contains(QStringLiteral("<a href=\"Bracket.htm?picks=")));
  fc.SetBoolean(QStringLiteral("Use Javascript Brackets"), false);
  fc.SetBoolean(QStringLiteral("BracketLink Opens in new Window"), true);
  pane->reports().rebuild();
  const QString html = pane->rc().table(0).CreateHTML(0, -1);
  EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"bracket"))) << html.left(2000).toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("width=1000,height=750")));
}

TEST_F(ReportsPaneTest, SaveBracketsAsWritesTheSelectedEntrysPage) {
  ccReports *pane = openReports();
  ASSERT_NE(pane, nullptr);
  auto *bracket = dynamic_cast<ccBracketControl *>(window->ccBracket());
  ASSERT_NE(bracket, nullptr);
  bracket->selectRow(2);
  const EntryRef entry = window->document().poolEntries().value(bracket->eLb()->entriesModel()->poolIndex(2));
  ASSERT_TRUE(entry);
  const QString path = dir.filePath(QStringLiteral("saved.htm"));
  QString suggested;
  const auto turn = TestWait::nextTurn([&] {
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    suggested = dialog->selectedFiles().value(0);
    dialog->selectFile(path);
    static_cast<QDialog *>(dialog)->accept();
  });
  EXPECT_TRUE(window->runCommand(QStringLiteral("FileSaveEntries")));
  EXPECT_EQ(QFileInfo(suggested).fileName(), QStringLiteral("bracket%1.htm").arg(entry->ID));
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(
      QString::fromUtf8(saved.readAll()).contains(QStringLiteral("Bracket: ") + entry->name.toHtmlEscaped()));
}

} // namespace

namespace {

TEST_F(ReportsPaneTest, FieldDoubleClickOpensTheColumnEditorAndReturnKeepsTheEdit) {
  ccReports *pane = openReports({}, 0);
  ASSERT_NE(pane, nullptr);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window, TestWait::kHangBoundMs));
  window->document().SetSaved(true);
  QListWidget *list = pane->lbFields();
  ASSERT_GT(list->count(), 1);
  const QPoint at = list->visualItemRect(list->item(1)).center();
  QStringList faults{QStringLiteral("no dialog")};
  const auto turn = TestWait::nextTurn([&] {
    auto *dialog = qobject_cast<wEditReport *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, TestWait::kHangBoundMs));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit Report Attributes"));
    faults = LayoutChecks::faults(dialog, {QStringLiteral("pmWidthUnit")});
    EXPECT_TRUE(dialog->grab().save(TestPaths::outputDir() + QStringLiteral("/wEditReport-column.png")));
    dialog->efWebName()->setFocus();
    dialog->efWebName()->selectAll();
    QTest::keyClicks(dialog->efWebName(), QStringLiteral("Score"));
    // Only digits and the decimal point reach the width.
    dialog->efColumnWidth()->clear();
    QTest::keyClicks(dialog->efColumnWidth(), QStringLiteral("1x.5"));
    QTest::keyClick(dialog->efColumnWidth(), Qt::Key_Return);
  });
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(faults, QStringList());
  const ReportListTable &fields = pane->models().fieldList();
  EXPECT_EQ(fields.cell(1, 1), QStringLiteral("Score"));
  EXPECT_EQ(fields.cell(1, 4), QStringLiteral("1.5*"));
  EXPECT_FALSE(window->document().Saved());
}

} // namespace
