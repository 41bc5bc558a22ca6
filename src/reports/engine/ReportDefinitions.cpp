/*
 * Builds and upgrades the report array of a pool, which is reached through the manager. SetReports
 * reads the stored reports, takes the built-in list when there are none, fills gaps, and then runs
 * at most one upgrade, ConvertReports or AddUpsetScoreFieldToReports. The order matters because
 * the upgrades address reports by number. Other methods add custom reports and copy or extend
 * columns; columns are copied as new objects, so that no two reports share one.
 */
#include "reports/engine/ReportDefinitions.h"

#include "base/BundleText.h"
#include "base/NumberText.h"
#include "base/TimeBudget.h"
#include "model/FileClass.h"
#include "model/Globals.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "model/ReportListTable.h"
#include "reports/engine/ReportDefinitionList.h"
#include "reports/engine/ReportManager.h"

#include <QSet>

#include <algorithm>

namespace {

void message(const QString &text) {
  KestrovaGlobals::MsgBoxZr(text);
}

// A null column yields a default FieldClass, so callers can use the result without a null test.
FieldRef copyOf(const FieldRef &column) {
  return std::make_shared<FieldClass>(column ? *column : FieldClass());
}

} // namespace

ReportDefinitions::ReportDefinitions(ReportManager &reports)
    : definitionListText([] { return Bundle::ReportsList(); }), rm_(reports) {}

QString ReportDefinitions::customReportHint() {
  const QString cr = QStringLiteral("\r");
  const QStringList paragraphs = {
      QStringLiteral(
          "{ Type or paste the custom report contents here. HTML is recommended. A free online HTML "
          "editor can be found from this link: https://html-online.com/editor/"),
      QStringLiteral(
          "To change a report name, double-click on the report from the \"Available Reports\" list to "
          "the left. "),
      QStringLiteral(
          "To make a custom report a link that refers to an external web page, enter an appropriate "
          "URL which begins with \"http://\" or \"https://\" in the 'Name or Link' field. "),
      QStringLiteral(
          "For example, if \"http://www.kestrova.org\" was entered into this field and you selected "
          "this report from the popup menu from an Kestrova created web page (after you build a "
          "Website), it would take you to the official Kestrova website regardless of what is entered "
          "into this area. "),
      QStringLiteral("Report fields for other reports, such as \"Standings\", can also be modified by "
                     "double-clicking an item under the \"Fields\" list. "),
      QStringLiteral(
          "For more information on reports, see the online documentation under the \"Help\" menu}"),
  };
  return paragraphs.join(cr + cr) + cr;
}

// An unset function gives an empty text; calling it would throw std::bad_function_call.
QString ReportDefinitions::loadDefinitionListText() const {
  return definitionListText ? definitionListText() : QString();
}

// The array is emptied before the list is read and filled report by report, so after an exception
// it can be empty or partly filled. The caller is told only through the message box.
void ReportDefinitions::LoadDefaultReportsArray(ReportArray &reports) {
  try {
    ReportDefinitionList::load(loadDefinitionListText(), reports);
  } catch (const std::exception &) {
    message(QStringLiteral("ERROR: Problem in LoadDefaultReportsArray function."));
  }
}

void ReportDefinitions::SetDefaultReports() {
  LoadDefaultReportsArray(rm_.Reports());
}

void ReportDefinitions::SetReports(FileClass &store) {
  // The year is the second word of the stored application name: "Pool 2011" gives "2011". A name
  // of one word gives an empty year, which counts as before 2012 below.
  const QString year = PoolSettings::kApplicationName.get(store).section(u' ', 1, 1);
  const QString version = PoolSettings::kKestrova2015Version.get(store, rm_.host().shortVersion());
  QList<int> missing;
  store.Get_Report_Array(PoolSettings::kReports, rm_.Reports(), &missing);
  // Versions and years compare as numbers: "0.9.10" is after "0.9.4" and "1.10" after "1.3".
  const bool yearBefore2012 =
      year.isEmpty() || KestrovaGlobals::CompareVersionTexts(year, QStringLiteral("2012")) < 0;
  const bool year2012 =
      !year.isEmpty() && KestrovaGlobals::CompareVersionTexts(year, QStringLiteral("2012")) == 0;
  // With nothing stored, the built-in list is taken as it stands and neither upgrade runs.
  if (rm_.Reports().isEmpty()) {
    SetDefaultReports();
    return;
  }
  const bool converting = KestrovaGlobals::ReportsHaveChanged(version);
  // The report data is made for every built-in report by its number, so each one the pool lacks
  // after its last record comes back too, also where the pool states fewer reports (a file cut
  // short or written by hand): without them no report could be brought up to date. An older
  // pool numbers its built-in reports its own way, and its conversion puts them right.
  restoreReports(missing, converting ? 0 : ReportClass::kBuiltInReports);
  // The upgrades exclude each other, and a conversion goes first. Without one, the upset column is
  // added for any year before 2012 and for 2012 versions below 1.3, so 2012 with "1.2" gets it and
  // 2012 with "1.10" does not.
  if (converting)
    ConvertReports(store);
  else if ((year2012 && KestrovaGlobals::CompareVersionTexts(version, QStringLiteral("1.3")) < 0) ||
           yearBefore2012)
    AddUpsetScoreFieldToReports();
}

// Replacements are collected first and put in place afterwards, because the choice of rows needs
// the rows of the reports already held and the final number of reports.
void ReportDefinitions::restoreReports(const QList<int> &missing, int builtInsTo) {
  ReportArray &reports = rm_.Reports();
  ReportArray builtIns;
  // The definition list is read only when a built-in report may be needed. Otherwise builtIns
  // stays empty and each missing place gets a custom report.
  if ((!missing.isEmpty() && missing.first() < ReportClass::kBuiltInReports) || reports.size() < builtInsTo)
    LoadDefaultReportsArray(builtIns);
  QList<std::pair<qsizetype, ReportRef>> restored;
  for (const int place : missing) {
    if (place < builtIns.size()) {
      restored.append({place, builtIns[place]});
    } else {
      // A report of the manager's own: what it was is lost with its records, but its place holds
      // the number later reports and their custom texts go by. The program's own empty report
      // keeps it, unpublished until the manager says otherwise.
      const ReportRef report = customReport(place);
      report->show = false;
      restored.append({place, report});
    }
  }
  // With 5 reports held and `builtInsTo` at 8, places 5, 6 and 7 are added. A shorter definition
  // list ends the loop earlier, and a `builtInsTo` of 0 adds nothing.
  for (qsizetype place = reports.size(); place < std::min<qsizetype>(builtInsTo, builtIns.size()); ++place)
    restored.append({place, builtIns[place]});
  // The rows the pool gives the reports it holds stay theirs. A report restored takes its own
  // row (its place, as the program lists them) where the pool left that row free, else a row
  // after all of theirs: never one that would put it before the manager's own order.
  QSet<int> held;
  // Rows below 0 or beyond the final number of reports are left out, so a damaged row number
  // cannot drive up the rows given out at the end.
  for (const ReportRef &report : std::as_const(reports))
    if (report && report->lbOrder >= 0 && report->lbOrder < reports.size() + restored.size())
      held.insert(report->lbOrder);
  QList<ReportClass *> after;
  // Suppose reports 0 and 2 hold rows 0 and 1 and report 1 is restored. It asks for row 1, finds
  // it held and waits; the highest held row is 1, so it ends up in row 2.
  for (const auto &[place, report] : std::as_const(restored)) {
    report->index = int(place);
    report->lbOrder = int(place);
    if (held.contains(report->lbOrder))
      after.append(report.get());
    else
      held.insert(report->lbOrder);
    // A place inside the array is a gap and is overwritten. The places after its end were
    // collected in rising order, so appending gives each the position that matches its number.
    if (place < reports.size())
      reports[place] = report;
    else
      reports.append(report);
  }
  // This waits until the loop is done, so that rows taken by restored reports count as well. The
  // waiting reports then get successive rows in the order they were collected.
  int next = held.isEmpty() ? 0 : *std::max_element(held.cbegin(), held.cend()) + 1;
  for (ReportClass *report : std::as_const(after))
    report->lbOrder = next++;
}

ReportRef ReportDefinitions::customReport(int number) {
  auto report = std::make_shared<ReportClass>();
  report->index = number;
  report->lbOrder = number;
  report->name = QStringLiteral("Custom Report");
  report->webName = QStringLiteral("Custom Report");
  report->show = true;
  report->sourceIndex = -1;
  // The value -2 marks a custom text report. ConvertReports leaves such reports out of its count,
  // and ReportManager::DeleteReport uses it to find the reports whose stored text must move.
  report->subreport = -2;
  report->GroupWithNext = false;
  report->sortcolumn = 0;
  report->sortdirection = 1;
  auto column = std::make_shared<FieldClass>();
  column->index = 0;
  column->name = QStringLiteral("Content");
  column->webName = QStringLiteral("Content");
  column->show = true;
  column->order = 0;
  column->align = 1;
  column->width = QStringLiteral("1*");
  column->sourceCol = 0;
  column->columnType = 0;
  report->fields.append(column);
  return report;
}

void ReportDefinitions::AddCustomReport(const QString &text) {
  // The number is taken before the append, so it is both the new report's position and the key of
  // its text. The list is reloaded last, when report and text are both in place.
  const int n = int(rm_.Reports().size());
  rm_.Reports().append(customReport(n));
  rm_.host().store().SetString(ReportManager::editfieldKey(n), text.isEmpty() ? customReportHint() : text);
  rm_.LoadReportList();
}

// Column 0 is read through checked() and other columns through cellChecked(). The row is
// translated to a report number first, since rows follow the list's order and not the array's.
void ReportDefinitions::ChangeReportProperties(int row, int column) {
  ReportListTable &list = rm_.pane().reportList();
  const bool checked = column == 0 ? list.checked(row) : list.cellChecked(row, column);
  rm_.at(ReportManager::GetReportIndex(row, list)).show = checked;
}

// The copy is made by writing the report to a temporary store and reading it back, so it carries
// what Set_Report and Get_Report handle and shares no object with the source.
ReportRef ReportDefinitions::CopyReport(const ReportClass &report) {
  try {
    FileClass temp;
    temp.Set_Report(PoolSettings::kTempReport, report);
    auto copy = std::make_shared<ReportClass>();
    temp.Get_Report(PoolSettings::kTempReport, *copy);
    return copy;
  } catch (const std::exception &) {
    message(QStringLiteral("ERROR: Problem in CopyReport function. Please report this error."));
    return nullptr;
  }
}

// Replaces all columns of the target and leaves its other properties alone. A source with fewer
// columns than the target is refused before anything changes, so the target never loses a column.
void ReportDefinitions::CopyReportFields(const ReportClass &source, ReportClass &target) {
  if (source.fields.size() < target.fields.size()) {
    message(QStringLiteral("Error in CopyReportFields"));
    return;
  }
  // Each report owns its columns: a shared column would let an edit of one report change
  // the other.
  TimeBudget budget;
  target.fields.resize(source.fields.size());
  for (qsizetype i = 0; i < source.fields.size(); ++i) {
    target.fields[i] = copyOf(source.fields[i]);
    budget.tick();
  }
}

// Adds only the columns beyond the target's own count, so a target with as many columns as the
// source, or more, stays unchanged and a second call does nothing. Columns already present keep
// their settings apart from their order.
void ReportDefinitions::AppendReportFields(const ReportClass &source, ReportClass &target) {
  TimeBudget budget;
  for (qsizetype k = target.fields.size(); k < source.fields.size(); ++k) {
    const FieldRef column = copyOf(source.fields[k]);
    target.fields.append(column);
    const int order = column->order;
    // Columns at or after the new one's order move up by one: orders 0, 1, 2 and a new column of
    // order 1 become 0, 2, 3 and 1. The loop stops short of the last column, which is the new one.
    for (qsizetype i = 0; i + 1 < target.fields.size(); ++i) {
      if (target.fields[i] && target.fields[i]->order >= order)
        ++target.fields[i]->order;
      budget.tick();
    }
  }
}

// The description holds eight tab-separated parts: name, shown, heading, order, alignment, width,
// data column and type. With any other number of parts nothing is added and no message appears. A
// report of -1 means the selected one, as in ReportManager::at.
void ReportDefinitions::AddFieldToReport(int report, const QString &description) {
  const QStringList parts = description.split(u'\t');
  if (parts.size() != 8)
    return;
  ReportClass *target = nullptr;
  try {
    target = &rm_.at(report);
  } catch (const std::exception &) {
    message(QStringLiteral("ERROR: Problem in AddFieldToReport function."));
    return;
  }
  auto column = std::make_shared<FieldClass>();
  column->index = int(target->fields.size());
  column->name = parts[0];
  column->show = Globals::boolvalue(parts[1]);
  column->webName = parts[2];
  column->order = NumberText::ParseInt(parts[3]);
  column->align = NumberText::ParseInt(parts[4]);
  column->width = parts[5];
  column->sourceCol = NumberText::ParseInt(parts[6]);
  column->columnType = NumberText::ParseInt(parts[7]);
  target->fields.append(column);
  TimeBudget budget;
  // The new column sits last in the array, so the loop starts one before it. Both the order and
  // the data column make room: for a new column with 10 in both, a column with order 12 and data
  // column 10 moves to 13 and 11. AppendReportFields, by contrast, moves only the order.
  for (qsizetype i = target->fields.size() - 2; i >= 0; --i) {
    FieldClass *c = target->fields[i].get();
    if (!c)
      continue;
    if (c->sourceCol >= column->sourceCol)
      ++c->sourceCol;
    if (c->order >= column->order)
      ++c->order;
    budget.tick();
  }
}

void ReportDefinitions::AddField_notused(int report, const QString &text, int placement) {
  ReportClass &target = rm_.at(report);
  auto column = std::make_shared<FieldClass>();
  column->name = text.section(u'\t', 0, 0);
  column->webName = column->name;
  column->columnType = NumberText::ParseInt(text.section(u'\t', 1, 1));
  column->show = true;
  column->align = 2;
  column->width = QStringLiteral("1*");
  const int position = int(target.fields.size());
  if (placement == 0 || position == 0) {
    column->index = column->order = column->sourceCol = position;
    target.fields.append(column);
    return;
  }
  column->index = column->order = column->sourceCol = position - 1;
  FieldClass *last = target.fields.last().get();
  if (last) {
    ++last->index;
    ++last->order;
    ++last->sourceCol;
  }
  target.fields.insert(position - 1, column);
}

// Adds the column to the standings and what-if reports and to copies of them, which are recognised
// by copiedSourceIndex. at() throws on a null place, so gaps must be filled beforehand, as
// SetReports does.
void ReportDefinitions::AddUpsetScoreFieldToReports() {
  static const QString kUpsetPoints = QStringLiteral("Upset Points\tFALSE\tUpset Pts\t10\t2\t2*\t10\t1");
  const auto isStandingsOrWhatIf = [](int n) { return n == 0 || n == 1 || n == 5 || n == 6; };
  const int last = int(rm_.Reports().size()) - 1;
  TimeBudget budget;
  for (int r = 0; r <= last; ++r) {
    const ReportClass &report = rm_.at(r);
    // The count of 33 also guards against adding the column twice: a report that has received it
    // holds 34 and is passed over.
    if (report.fields.size() == 33 &&
        (isStandingsOrWhatIf(r) || isStandingsOrWhatIf(report.copiedSourceIndex)))
      AddFieldToReport(r, kUpsetPoints);
    budget.tick();
  }
}

void ReportDefinitions::replaceByDefinitionList(ReportArray &defaults) {
  // The built-in reports come from the list; the user's own reports (copies, custom text
  // reports and links, numbered after the built-in ones) are kept under their numbers, so
  // their custom texts stay under the same keys.
  ReportArray &reports = rm_.Reports();
  // The user's reports must be taken out before the reload, which empties this same array. The
  // shared pointers in `users` keep them alive meanwhile. An array no longer than the built-in
  // list gives an empty `users`.
  const ReportArray users = reports.mid(defaults.size());
  LoadDefaultReportsArray(reports);
  for (const ReportRef &report : users) {
    if (!report)
      continue;
    report->index = int(reports.size());
    // A row of -1 is kept as it is; any other row becomes the report's new number, which puts the
    // user's reports after the built-in ones.
    if (report->lbOrder != -1)
      report->lbOrder = report->index;
    reports.append(report);
  }
}

// Chooses between two ways. If the stored built-in reports match the list in number and none is
// null, each keeps its settings and receives only missing columns; otherwise the built-in reports
// are replaced from the list. Should the list yield no reports, m is -1, which b cannot equal, and
// replaceByDefinitionList puts all non-null reports back.
void ReportDefinitions::ConvertReports(FileClass &) {
  ReportArray defaults;
  LoadDefaultReportsArray(defaults);
  const int m = int(defaults.size()) - 1;
  ReportArray &reports = rm_.Reports();
  // b counts reports that are neither custom texts (subreport -2) nor copies (copiedSourceIndex
  // other than -1).
  int b = 0;
  for (const ReportRef &report : reports)
    if (report && report->subreport >= -1 && report->copiedSourceIndex == -1)
      ++b;
  // The test for null places makes the unchecked access to reports[i] in the loops below valid;
  // places after m may still be null and are tested there.
  bool complete = reports.size() > m;
  for (int i = 0; complete && i <= m; ++i)
    complete = reports[i] != nullptr;
  if (b != m || !complete) {
    replaceByDefinitionList(defaults);
    return;
  }
  QList<int> toComplete;
  for (int i = 0; i <= m; ++i)
    if (reports[i]->subreport >= -1 && reports[i]->fields.size() != defaults[i]->fields.size())
      toComplete.append(i);
  // A snapshot of the built-in numbers, because the next loop appends to toComplete while it
  // searches. A copy is completed only if its source is: if report 5 lacks columns, its copies are
  // listed too.
  const QList<int> builtIns = toComplete;
  for (int i = m + 1; i < reports.size(); ++i)
    if (reports[i] && builtIns.contains(reports[i]->copiedSourceIndex))
      toComplete.append(i);
  TimeBudget budget;
  for (const int c : toComplete) {
    // A copy has no entry of its own in the definition list, so its columns come from the
    // definition of the report it was copied from.
    const int sourceNumber = c <= m ? c : reports[c]->copiedSourceIndex;
    if (sourceNumber >= 0 && sourceNumber <= m)
      AppendReportFields(*defaults[sourceNumber], *reports[c]);
    budget.tick();
  }
}
