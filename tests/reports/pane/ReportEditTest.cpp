/*
 * Opens the edit dialog for one report or one of its columns through the pane's commands, answers
 * it in code, and checks where the answer ends up. An accepted edit has to reach the stored
 * object, the matching list row and, for a column, the loaded table, and it leaves the document
 * unsaved. A cancelled one must change none of the values compared. The fixture picks the report
 * and column first; each test then installs an answer before it runs the command, because the
 * command calls that handler while it is running.
 */
#include "ReportsPageFixture.h"

#include "reports/data/HTMLDataSource.h"
#include "reports/data/ReportTableModel.h"
#include "reports/data/ReportTableView.h"
#include "reports/engine/ReportManager.h"
#include "reports/pane/ReportCommands.h"
#include "reports/pane/wEditReport.h"
#include "ui/controls/buttons/SmallControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// The standings report shown, one of its shown columns under edit.
class ReportEditTest : public ReportsPageFixture {
protected:
  void SetUp() override {
    ReportsPageFixture::SetUp();
    pane = openReports();
    ASSERT_NE(pane, nullptr);
    pane->selectRow(rowOfReport(*pane, 0));
    // A shown column: loading the table again gives a hidden one width 0.
    for (int row = 1; row < fields().rowCount() && kRow < 0; ++row)
      if (fields().checked(row))
        kRow = row;
    ASSERT_GE(kRow, 1);
    // Cell 2 of a field row holds the index into the report's `fields`, so the list row `kRow` and
    // the index `f` need not be equal.
    f = fields().cell(kRow, 2).toInt();
    // Starting from a saved document lets the later `Saved()` checks speak for the edit alone.
    window->document().SetSaved(true);
  }
  // Looked up afresh on each call, so no test holds a reference across a reload.
  ReportClass &report() { return *pane->rc().Reports()[0]; }
  FieldClass &field() { return *report().fields[f]; }
  ReportTableModel &table() { return *pane->models().listbox(0); }
  ReportListTable &fields() { return pane->models().fieldList(); }
  // The dialog as the user answers it: `fill` types into it, then `button` is clicked.
  void answer(std::function<void(wEditReport &)> fill, QPushButton *(wEditReport::*button)() const) {
    // `fill` and `button` are copied because the handler outlives this call. Locals that `fill`
    // itself captures by reference must still live when the command runs. The handler stays
    // installed for later edits until it is replaced. Showing the dialog before `fill` matters:
    // `isVisible()` is false for any child of a hidden dialog.
    pane->commands().showEditDialog = [=](wEditReport &dialog) {
      dialog.show();
      fill(dialog);
      (dialog.*button)()->click();
    };
  }

  // -1 means no row found yet; the search in `SetUp` stops at the first value that is not
  // negative.
  int kRow = -1;
  ccReports *pane = nullptr;
  int f = -1;
};

TEST_F(ReportEditTest, ColumnWidthKeepsItsUnitUnlessTheNumberChanges) {
  struct Case {
    const char *stored;
    const char *shown;
    const char *typed; // nullptr: left as shown
    const char *kept;
  };
  // The dialog shows only the number. Left alone, "20%" shows 20 and stays "20%"; typing 30 stores
  // "30*", so the percent sign gives way to a star. An emptied field stores a bare "*".
  const Case cases[] = {
      {"20%", "20", nullptr, "20%"}, {"20%", "20", "30", "30*"}, {"150", "150", nullptr, "150"},
      {"150", "150", "75", "75*"},   {"2*", "2", "3", "3*"},     {"1*", "1", "", "*"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " -> " + (c.typed ? c.typed : "(untouched)"));
    field().width = QString::fromLatin1(c.stored);
    // The width was written straight to the field, past the command, so the list cell has to be
    // brought in line by hand.
    fields().setCell(kRow, 4, field().width);
    // The case before this one left the document unsaved.
    window->document().SetSaved(true);
    QString shown;
    answer(
        [&](wEditReport &dialog) {
          shown = dialog.efColumnWidth()->text();
          if (c.typed)
            dialog.efColumnWidth()->setText(QString::fromLatin1(c.typed));
        },
        &wEditReport::bOK);
    pane->commands().EditField(0, f);
    EXPECT_EQ(shown, QString::fromLatin1(c.shown));
    EXPECT_EQ(field().width, QString::fromLatin1(c.kept));
    EXPECT_EQ(fields().cell(kRow, 4), QString::fromLatin1(c.kept));
    // The table's columns are addressed by the field's `order`, not by its index `f`.
    EXPECT_EQ(table().columnWidth(field().order), QString::fromLatin1(c.kept));
    // Holds for the untouched cases too: OK marks the document as changed even when the width
    // stays the same.
    EXPECT_FALSE(window->document().Saved());
  }
}

TEST_F(ReportEditTest, NewColumnTitleReachesThePrintedAndWebData) {
  answer([](wEditReport &dialog) { dialog.efWebName()->setText(QStringLiteral("Total Points")); },
         &wEditReport::bOK);
  pane->commands().EditField(0, f);
  // The same title is looked for in three places: the model on screen, the data source table
  // behind it, and the generated web page.
  EXPECT_EQ(table().heading(field().order), QStringLiteral("Total Points"));
  EXPECT_EQ(pane->rc().table(pane->rc().DSIndex).Heading(field().order), QStringLiteral("Total Points"));
  EXPECT_TRUE(
      pane->rc().web().CreateWebReportOnePage(0, 0, 1000, 0).contains(QStringLiteral("Total Points")));
}

TEST_F(ReportEditTest, ColumnEditStoresEveryFieldAndShowsItAtOnce) {
  // Any column but the edited one, to show that the reload leaves its width alone. This needs a
  // table of at least two columns.
  const int otherColumn = field().order == 0 ? 1 : 0;
  const QString otherWidth = table().columnWidth(otherColumn);
  // Starts as true so that the check below also fails if the dialog is never shown.
  bool wasChanged = true;
  answer(
      [&](wEditReport &dialog) {
        EXPECT_EQ(dialog.stLabel(1)->text(), QStringLiteral("Column Title:"));
        EXPECT_EQ(dialog.stLabel(0)->text(), QStringLiteral("Name"));
        EXPECT_TRUE(dialog.efColumnWidth()->isVisible());
        EXPECT_TRUE(dialog.pmAlign()->isVisible());
        EXPECT_FALSE(dialog.pmWidthUnit()->isVisible());
        EXPECT_EQ(dialog.pmAlign()->currentIndex(), field().align);
        // Read before the alignment is set further down, so it reflects only the filling of the
        // dialog.
        wasChanged = dialog.alignmentChanged;
        dialog.efName()->setText(QStringLiteral("Points"));
        dialog.efWebName()->setText(QStringLiteral("Pts & More"));
        dialog.efColumnWidth()->setText(QStringLiteral("4"));
        dialog.pmAlign()->setCurrentIndex(field().align == 3 ? 2 : 3);
      },
      &wEditReport::bOK);
  // Worked out before the edit, as the edit changes `field().align`. From 1 the new value is 3;
  // computed afterwards, the same expression would see 3 and give 2.
  const int align = field().align == 3 ? 2 : 3;
  pane->commands().EditField(0, f);
  EXPECT_FALSE(wasChanged) << "filling the dialog is no change of alignment";
  EXPECT_EQ(field().name, QStringLiteral("Points"));
  EXPECT_EQ(field().webName, QStringLiteral("Pts & More"));
  EXPECT_EQ(field().width, QStringLiteral("4*"));
  EXPECT_EQ(field().align, align);
  EXPECT_EQ(fields().cell(kRow, 0), QStringLiteral("Points"));
  EXPECT_EQ(fields().cell(kRow, 1), QStringLiteral("Pts & More"));
  EXPECT_EQ(pane->lbFields()->item(kRow)->text(), QStringLiteral("Points"));
  // The table was loaded again for the new alignment: title, width and alignment show.
  EXPECT_EQ(table().heading(field().order), QStringLiteral("Pts & More"));
  EXPECT_EQ(table().alignment(field().order), align);
  EXPECT_EQ(table().columnWidth(field().order), QStringLiteral("4*"));
  EXPECT_EQ(table().columnWidth(otherColumn), otherWidth);
  EXPECT_FALSE(window->document().Saved());
}

TEST_F(ReportEditTest, ReportEditRenamesTheListRowAndALinkNameMakesALink) {
  // The row is found before the rename and used again after it, so the checks also show that the
  // report kept its place in the list.
  const int row = rowOfReport(*pane, 0);
  answer(
      [](wEditReport &dialog) {
        EXPECT_EQ(dialog.stLabel(0)->text(), QStringLiteral("Name or Link:"));
        EXPECT_EQ(dialog.stLabel(1)->text(), QStringLiteral("Web/Print Title:"));
        EXPECT_TRUE(dialog.efName()->hasSelectedText());
        EXPECT_FALSE(dialog.efColumnWidth()->isVisible());
        EXPECT_FALSE(dialog.pmAlign()->isVisible());
        dialog.efName()->setText(QStringLiteral("https://example.org/pool"));
        dialog.efWebName()->setText(QStringLiteral("Our Pool"));
      },
      &wEditReport::bOK);
  // No index is passed here; the command acts on the report selected in `SetUp`.
  ASSERT_TRUE(window->runCommand(QStringLiteral("ReportsEditReport")));
  EXPECT_EQ(report().name, QStringLiteral("https://example.org/pool"));
  EXPECT_EQ(report().webName, QStringLiteral("Our Pool"));
  EXPECT_EQ(pane->models().reportList().cell(row, 0), report().name);
  EXPECT_EQ(pane->models().reportList().cell(row, 1), QStringLiteral("Our Pool"));
  EXPECT_EQ(pane->lbReportList()->item(row)->text(), report().name);
  EXPECT_TRUE(pane->rc().ReportIsALink(0));
  EXPECT_EQ(pane->stReportName()->text(), QStringLiteral("Select a Report to View"));
  EXPECT_FALSE(pane->bReportSaveAs()->isEnabled());
  EXPECT_FALSE(window->document().Saved());
}

TEST_F(ReportEditTest, CancelAndEscapeStoreNothing) {
  // Copies, not references, since `field()` and `report()` return the live objects.
  const QString name = field().name, webName = field().webName, width = field().width;
  const int align = field().align;
  const QString reportName = report().name;
  const QString heading = table().heading(field().order);
  const auto typeEverything = [](wEditReport &dialog) {
    dialog.efName()->setText(QStringLiteral("x"));
    dialog.efWebName()->setText(QStringLiteral("y"));
    dialog.efColumnWidth()->setText(QStringLiteral("9"));
    // Stepping on by one modulo 4 gives a different alignment whatever the current one is: 0
    // becomes 1, and 3 wraps to 0.
    dialog.pmAlign()->setCurrentIndex((dialog.pmAlign()->currentIndex() + 1) % 4);
  };
  answer(typeEverything, &wEditReport::bCancel);
  pane->commands().EditField(0, f);
  answer(typeEverything, &wEditReport::bCancel);
  pane->commands().EditReport(0);
  // Installed directly because `answer` can only finish by clicking a button.
  pane->commands().showEditDialog = [&](wEditReport &dialog) {
    dialog.show();
    typeEverything(dialog);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
  };
  pane->commands().EditField(0, f);
  // Checked once after all three dismissals, so a value leaked by any of them shows up here.
  EXPECT_EQ(field().name, name);
  EXPECT_EQ(field().webName, webName);
  EXPECT_EQ(field().width, width);
  EXPECT_EQ(field().align, align);
  EXPECT_EQ(report().name, reportName);
  EXPECT_EQ(table().heading(field().order), heading);
  EXPECT_TRUE(window->document().Saved());
}

} // namespace
