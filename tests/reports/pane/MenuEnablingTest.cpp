/*
 * Checks which menu items the reports page turns on and off, with no window or menu involved. Each
 * case describes the page as a plain ReportMenuEnabling::State, runs it through
 * ReportMenuEnabling::items, and looks up the answers by item name. An item can come back enabled,
 * disabled or not at all, and the test tells the three apart.
 */
#include "reports/pane/ReportMenuEnabling.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// Turns the name and flag pairs into a map for lookup by name. A name the rules leave out stays
// out of the map, which is how the unset lists can be checked.
QMap<QString, bool> itemsFor(const ReportMenuEnabling::State &state) {
  QMap<QString, bool> items;
  for (const auto &[name, on] : ReportMenuEnabling::items(state))
    items.insert(name, on);
  return items;
}

TEST(ReportMenuEnabling, ItemsFollowThePageTheSelectionAndTheReportKind) {
  using State = ReportMenuEnabling::State;
  struct Case {
    const char *what;
    State state;
    QStringList enabled;  // set and enabled
    QStringList disabled; // set and disabled
    QStringList unset;    // left as the menu update made them
  };
  // Expected on in every case below, even on another page with an empty pool.
  const QStringList always = {"ModifyReportStyles", "ReportsAutoUpdate", "ReportsResetReports",
                              "ReportsRestoreDefaultTemplates", "ReportsEditTemplates"};
  State none;
  none.reportsPageShown = true;
  State standings = none;
  standings.selectedReport = 0;
  State link = none;
  link.selectedReport = 10;
  link.selectedIsLink = true;
  link.removable = true;
  State builtIn = none;
  builtIn.selectedReport = 5;
  State custom = none;
  custom.selectedReport = 9;
  custom.selectedIsCustomText = true;
  custom.removable = true;
  custom.fieldSelected = true;
  // Built from a fresh State, not from a copy of none, so reportsPageShown is not set here. The
  // selection, field and removable flags are set as for a custom report, yet the edit items must
  // still come out disabled: being on another page outweighs them.
  State otherPage;
  otherPage.selectedReport = 9;
  otherPage.fieldSelected = true;
  otherPage.removable = true;
  otherPage.entriesUpperBound = 3;
  otherPage.webSiteFolderExists = true;
  State emptyPool; // another page, no entries, no folder
  const Case cases[] = {
      {"reports page, nothing selected",
       none,
       {"ReportsAddReport", "WebReportsCreateAll"},
       {"ReportsEditReport", "ReportsDeleteReport", "WebReportsSaveAs", "WebReportsPreview", "FieldsCheckAll",
        "FieldsUncheckAll", "WebReportsReBuildWebsite", "ReportsEditField"},
       {"ReportsDuplicateReport"}},
      {"standings selected",
       standings,
       {"ReportsDuplicateReport", "ReportsEditReport", "WebReportsSaveAs"},
       {"ReportsDeleteReport"},
       {}},
      {"a link",
       link,
       {"ReportsEditReport", "ReportsDeleteReport"},
       {"WebReportsSaveAs", "WebReportsPreview", "FieldsCheckAll", "FieldsUncheckAll",
        "ReportsDuplicateReport"},
       {}},
      {"built-in report 5",
       builtIn,
       {"WebReportsPreview"},
       {"ReportsDuplicateReport", "ReportsDeleteReport"},
       {}},
      {"custom text with a field selected",
       custom,
       {"ReportsDuplicateReport", "ReportsDeleteReport", "ReportsEditField", "FieldsToggleSelected"},
       {},
       {}},
      {"another page",
       otherPage,
       {"WebReportsCreateAll", "WebReportsReBuildWebsite"},
       {"ReportsAddReport", "ReportsEditReport", "ReportsDeleteReport", "ReportsEditField",
        "FieldsToggleSelected", "FieldsCheckAll"},
       {"ReportsDuplicateReport", "FileSaveEntries"}},
      {"another page, empty pool", emptyPool, {}, {"WebReportsCreateAll", "WebReportsReBuildWebsite"}, {}},
  };
  for (const Case &c : cases) {
    const QMap<QString, bool> items = itemsFor(c.state);
    // The fallback passed to value() is the opposite of what is expected, here false and in the
    // next loop true, so an item missing from the map fails either check.
    for (const QString &name : always + c.enabled)
      EXPECT_EQ(items.value(name, false), true) << c.what << ": " << qPrintable(name);
    for (const QString &name : c.disabled)
      EXPECT_EQ(items.value(name, true), false) << c.what << ": " << qPrintable(name);
    for (const QString &name : c.unset)
      EXPECT_FALSE(items.contains(name)) << c.what << ": " << qPrintable(name);
  }
}

} // namespace
