/*
 * Builds the reports page and keeps its widgets, its parts and the report engine in step. A user's
 * action reaches a handler here or one of the parts, which changes the models or the engine;
 * showModels() then puts the models back on the widgets, with showing_ set so that the refill is
 * not taken for input. Selecting a report runs through selectRow() and lbReportList_Change(),
 * which tells the engine only when the row differs. The constructor makes the controls and parts,
 * and Initialize() later loads the pool's reports and registers the commands.
 */
#include "reports/pane/ccReports.h"

#include "base/BundlePictures.h"
#include "base/CommandIds.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "model/PoolSettings.h"
#include "printing/pane/ZrPrintEditField.h"
#include "reports/data/ReportTableModel.h"
#include "reports/data/ReportTableView.h"
#include "reports/engine/BuiltInReports.h"
#include "reports/pane/ReportCommands.h"
#include "reports/pane/ReportCompareViews.h"
#include "reports/pane/ReportLists.h"
#include "reports/pane/ReportMenuEnabling.h"
#include "reports/pane/ReportPreview.h"
#include "reports/pane/ReportPrinting.h"
#include "reports/pane/ReportSelectionControls.h"
#include "reports/service/ReportService.h"
#include "reports/web/pane/WebReportsCommands.h"
#include "reports/web/pane/wCSS.h"
#include "reports/web/pane/wTemplateEdit.h"
#include "ui/controls/splitter/SmartSplitter.h"
#include "ui/controls/splitter/SmartSplitterCore.h"
#include "ui/controls/splitter/SmartSplitterLayout.h"
#include "ui/richtext/StyledTextDocument.h"
#include "ui/window/MenuBars.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The vertical bar opens here whatever position the pool stored.
constexpr int kVertOpenPosition = 200;
// The horizontal bar's stored position counts from the page's top, where the report list
// starts this far down.
constexpr int kPageMarginTop = 13;
// horzPosition() adds this and Initialize() takes it off again, because the layout counts from the
// top of the lists: 236 from the page's top is 199 in the layout.
constexpr int kListsTop = 37;
// Where the horizontal bar stands in a new pool, and again after Reset Splitter Views.
constexpr int kHorzOpenPosition = 236;
// The report whose table shows the seed sums.
constexpr int kSummaryReport = 2;

QPushButton *button(const QString &caption, const char *name, QWidget *parent) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setFont(Form::smallSystemFont());
  return b;
}

// The check boxes are not made here: ReportLists::showList() gives one to each item as it fills
// the list.
QListWidget *checkList(const char *name, QWidget *parent) {
  auto *list = new QListWidget(parent);
  list->setObjectName(QLatin1String(name));
  list->setMinimumSize(80, 60);
  return list;
}

// A bar that lays out through its SmartSplitterLayout and attaches nothing of its own.
SmartSplitter *bar(const char *name, const QRect &bounds, QWidget *parent) {
  auto *splitter = new SmartSplitter(parent);
  splitter->setObjectName(QLatin1String(name));
  splitter->setGeometry(bounds);
  QObject::connect(splitter->core(), &SmartSplitterCore::Open, splitter, [splitter] {
    // Set before attachNearbyControls(), so that it already holds during that call.
    splitter->core()->doNotAttachEmbeddedControls = true;
    splitter->attachNearbyControls();
    splitter->setHandleType(1);
  });
  return splitter;
}

} // namespace

// The order of the steps matters: makeParts() hands out widgets that buildControls() creates, the
// web commands take three of the buttons, and showModels() works through the parts. The pool's own
// reports are not loaded until Initialize().
ccReports::ccReports(PoolWindow &window, ReportService &reports, QWidget *parent)
    : PoolPane(parent), w_(window), doc_(window.document()), reports_(reports), rc_(&reports.manager()) {
  reports_.attachPane(static_cast<ReportsPane &>(*this));
  buildControls();
  makeParts();
  connectControls();
  web_ = new WebReportsCommands(window, reports_, *this, {bReportCreateWeb_, bReportSaveAs_, bAutoUpdate_});
  showModels();
}

// The service was given a reference to this page in the constructor, so it has to let go of it
// before the page is destroyed.
ccReports::~ccReports() {
  reports_.detachPane(static_cast<ReportsPane &>(*this));
}

// Each part sees the page only as a ReportsPageHost. The lists and the preview are QObject
// children and are deleted with the page, while the other three belong to their unique_ptr
// members.
void ccReports::makeParts() {
  ReportsPageHost &page = *this;
  lists_ = new ReportLists(page, lbReportList_, lbFields_, this);
  preview_ = new ReportPreview(page, area_, lbReportList_, this);
  commands_ = std::make_unique<ReportCommands>(page);
  printing_ = std::make_unique<ReportPrinting>(page, this, efReport_);
  compareViews_ = std::make_unique<ReportCompareViews>(page);
}

// ---------------------------------------------------------------------------------------
// Controls

void ccReports::buildControls() {
  QWidget *left = buildLeftColumn();
  QWidget *right = buildReportArea();
  ssReportsVert_ = bar("ssReportsVert", QRect(186, 14, 12, 601), this);
  vertLayout_ = new SmartSplitterLayout(left, ssReportsVert_, right, this);
  vertLayout_->setContentsMargins(20, kPageMarginTop, 20, 10);
  vertLayout_->setGaps(1, 4);
}

QWidget *ccReports::buildLeftColumn() {
  auto *left = new QWidget(this);
  left->setObjectName(QStringLiteral("cReportLists"));
  left->setMinimumWidth(120);
  bDuplicate_ = button(QStringLiteral("Duplicate"), "bDuplicate", left);
  lbReportList_ = checkList("lbReportList", left);
  lbFields_ = checkList("lbFields", left);
  // Several fields can be selected together, which the toggle command works on. The report list
  // keeps Qt's default of a single selected row.
  lbFields_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The two lists and the bar between them get a widget of their own, so that horzLayout_ can
  // divide its height between them while the column layout places the buttons above and below.
  auto *lists = new QWidget(left);
  lists->setObjectName(QStringLiteral("cReportListsSplit"));
  lbReportList_->setParent(lists);
  lbFields_->setParent(lists);
  lbReportList_->setGeometry(0, 0, 165, 200);
  lbFields_->setGeometry(0, 215, 165, 369);
  ssReportsHorz_ = bar("ssReportsHorz", QRect(0, kHorzOpenPosition - kListsTop, 165, 15), lists);
  horzLayout_ = new SmartSplitterLayout(lbReportList_, ssReportsHorz_, lbFields_, lists);
  bAutoUpdate_ = button(QStringLiteral("Auto Update..."), "bAutoUpdate", left);
  bAutoUpdate_->setCheckable(true);

  auto *column = new QVBoxLayout(left);
  column->setContentsMargins(0, 0, 0, 0);
  auto *top = new QHBoxLayout;
  top->addWidget(bDuplicate_);
  top->addStretch(1);
  column->addLayout(top);
  column->addWidget(lists, 1);
  auto *bottom = new QHBoxLayout;
  bottom->addWidget(bAutoUpdate_);
  bottom->addStretch(1);
  column->addLayout(bottom);
  return left;
}

QWidget *ccReports::buildReportArea() {
  auto *right = new QWidget(this);
  right->setObjectName(QStringLiteral("cReportArea"));
  right->setMinimumWidth(300);
  pmSubReport_ = new QComboBox(right);
  pmSubReport_->setObjectName(QStringLiteral("pmSubReport"));
  pmSubReport_->setFont(Form::smallSystemFont());
  pmSubReport_->setMinimumWidth(200);
  bCompare_ = button(QStringLiteral("Compare Brackets..."), "bCompare", right);
  stReportName_ = new QLabel(QStringLiteral("Reports"), right);
  stReportName_->setObjectName(QStringLiteral("stReportName"));
  stReportName_->setTextFormat(Qt::PlainText); // the report's title as written, never mark-up
  stReportName_->setAlignment(Qt::AlignCenter);
  bSumSeeds_ = button(QStringLiteral("Sum Seeds"), "bSumSeeds", right);

  area_ = new QStackedWidget(right);
  area_->setObjectName(QStringLiteral("cReportParent"));
  table_ = new ReportTableView(area_);
  table_->setObjectName(QStringLiteral("ReportsClone"));
  efReport_ = new ZrPrintEditField(area_);
  efReport_->setObjectName(QStringLiteral("efReport"));
  efReport_->setFont(QFont(QStringLiteral("Arial"), 11));
  blank_ = new QWidget(area_);
  blank_->setObjectName(QStringLiteral("cReportBlank"));
  // The first widget added to a stack becomes its current one, so the area is blank until
  // showReportArea() picks another. ReportPreview adds its viewer to the same stack on the first
  // preview.
  area_->addWidget(blank_);
  area_->addWidget(table_);
  area_->addWidget(efReport_);

  cbHtmlPreview_ = new QCheckBox(QStringLiteral("HTML Preview"), right);
  cbHtmlPreview_->setObjectName(QStringLiteral("cbHtmlPreview"));
  cbHtmlPreview_->setFont(Form::smallSystemFont());
  bReportCreateWeb_ = button(QStringLiteral("Build Website..."), "bReportCreateWeb", right);
  bReportSaveAs_ = button(QStringLiteral("Save As..."), "bReportSaveAs", right);
  bReportPrint_ = button(QStringLiteral("Print..."), "bReportPrint", right);
  bModifyStyles_ = button(QStringLiteral("Styles..."), "bModifyStyles", right);
  // Its object name is the id of the command that a click runs.
  bPrintOptions_ = button(QStringLiteral("Options..."), Cmd::bPrintOptions.latin1(), right);

  auto *column = new QVBoxLayout(right);
  column->setContentsMargins(0, 0, 0, 0);
  auto *top = new QHBoxLayout;
  top->addWidget(pmSubReport_);
  top->addWidget(bCompare_);
  top->addWidget(stReportName_, 1);
  top->addWidget(bSumSeeds_);
  column->addLayout(top);
  column->addWidget(area_, 1);
  column->addWidget(cbHtmlPreview_);
  auto *bottom = new QHBoxLayout;
  for (QPushButton *b : {bReportCreateWeb_, bReportSaveAs_, bReportPrint_})
    bottom->addWidget(b);
  bottom->addStretch(1);
  bottom->addWidget(bModifyStyles_);
  bottom->addWidget(bPrintOptions_);
  column->addLayout(bottom);
  return right;
}

void ccReports::connectControls() {
  connect(table_, &ReportTableView::headingPressed, this,
          [this](int column) { ReportsClone_HeaderPressed(column); });
  // Qt sends activated only for a choice the user makes, so setting the index in showModels() does
  // not come back here.
  connect(pmSubReport_, &QComboBox::activated, this, [this](int index) { pmSubReport_Change(index); });
  connect(lbReportList_, &QListWidget::itemDoubleClicked, this, [this] { commands_->editSelectedReport(); });
  connect(lbFields_, &QListWidget::itemDoubleClicked, this, [this] { commands_->editSelectedField(); });
  connect(bDuplicate_, &QPushButton::clicked, this, [this] { commands_->DuplicateReport(); });
  connect(bModifyStyles_, &QPushButton::clicked, this,
          [this] { wCSS::ModifyStylesAction(&w_.widget(), doc_, *rc_); });
  connect(bSumSeeds_, &QPushButton::clicked, this, [this] { compareViews_->SumSeeds(); });
  // Qt sends textChanged for changes made by code as well, so showing_ is tested here. Code that
  // fills the field outside showModels() has to block the field's signals itself.
  connect(efReport_, &QTextEdit::textChanged, this, [this] {
    if (!showing_)
      commands_->customTextEdited(efReport_->toPlainText());
  });
  // clicked follows the user's click only; setting the box from code would not start a preview.
  connect(cbHtmlPreview_, &QCheckBox::clicked, this,
          [this](bool checked) { preview_->cbHtmlPreview_Action(checked); });
  connect(bCompare_, &QPushButton::clicked, this, [this] { compareViews_->bCompare_Action(); });
  connect(bReportPrint_, &QPushButton::clicked, this, [this] { printing_->ReportsPrintSelected(); });
  // The preferences window is the pool settings' own: it registers the command that opens it
  // on its Reports page.
  connect(bPrintOptions_, &QPushButton::clicked, this, [this] { w_.runCommand(Cmd::bPrintOptions); });
  // A new style sheet or printed header leaves the tables as they are, but a preview on screen
  // shows the page as it is written now.
  connect(&doc_, &PoolDocument::settingChanged, this, [this](const QString &, SettingKind kind) {
    if (kind == SettingKind::look && isVisible() && cbHtmlPreview_->isChecked() && preview_->shown())
      preview_->PreviewHTMLaction();
  });
}

void ccReports::registerCommands(PoolWindow &window) {
  // Capturing this reference by reference binds the lambdas to the ReportCommands object itself,
  // not to the local name, so they stay valid after this method returns for as long as commands_
  // keeps the object.
  ReportCommands &commands = *commands_;
  window.addCommand(Cmd::ReportsDuplicateReport, [&commands] { commands.DuplicateReport(); });
  window.addCommand(Cmd::ReportsDeleteReport, [&commands] { commands.DeleteReport(); });
  window.addCommand(Cmd::FieldsCheckAll, [this] { lists_->setFieldChecks(1); });
  window.addCommand(Cmd::FieldsUncheckAll, [this] { lists_->setFieldChecks(0); });
  window.addCommand(Cmd::FieldsToggleSelected, [this] { lists_->setFieldChecks(-1); });
  window.addCommand(Cmd::FileSaveEntries, [&commands] { commands.SaveSelectedEntries(); });
  window.addCommand(Cmd::ModifyReportStyles, [this] { wCSS::ModifyStylesAction(&w_.widget(), doc_, *rc_); });
  window.addCommand(Cmd::ReportsEditTemplates, [this] { wTemplateEdit::showEditor(doc_, &w_.widget()); });
  window.addCommand(Cmd::ReportsAddReport, [&commands] { commands.AddReport(); });
  window.addCommand(Cmd::WebReportsPreview, [this] { preview_->PreviewHTMLaction(); });
  window.addCommand(Cmd::ReportsResetReports, [&commands] { commands.ResetReports(); });
  window.addCommand(Cmd::ReportsRestoreDefaultTemplates, [&commands] { commands.RestoreDefaultTemplates(); });
  window.addCommand(Cmd::ReportsEditReport, [&commands] { commands.editSelectedReport(); });
  window.addCommand(Cmd::ReportsEditField, [&commands] { commands.editSelectedField(); });
}

// Collects the page's state, lets ReportMenuEnabling decide, and applies the answer to the menu.
// With no row selected the report fields keep their defaults, of which selectedReport is -1.
void ccReports::enableMenuItems() {
  ReportMenuEnabling::State state;
  state.reportsPageShown = w_.currentPage() == PoolWindow::kReportsPage;
  const int row = selectedReportRow();
  if (row >= 0) {
    state.selectedReport = ReportManager::GetReportIndex(row, reportList());
    state.selectedIsLink = rc_->ReportIsALink(state.selectedReport);
    // The lookup may give no report; the custom text flag is then false.
    const ReportClass *report = rc_->Report(state.selectedReport);
    state.selectedIsCustomText = report && report->subreport == -2;
  }
  state.removable = rc_->ReportCanBeRemoved();
  for (int r = 0; r < fieldList().rowCount(); ++r)
    state.fieldSelected = state.fieldSelected || fieldList().selected(r);
  // Turns a count into the last index: the results and three entries make 4, so the bound is 3.
  state.entriesUpperBound = int(doc_.poolEntries().size()) - 1;
  state.webSiteFolderExists =
      doc_.fc() && !doc_.fc()->GetFolderItem(PoolSettings::kWebSiteFolder, QString(), true).isEmpty();
  // A command with no item in the menu is passed over.
  for (const auto &[name, on] : ReportMenuEnabling::items(state))
    if (QAction *item = Menu::instance().findItem(name))
      item->setEnabled(on);
}

// ---------------------------------------------------------------------------------------
// Lifecycle

void ccReports::Initialize(PoolWindow &window) {
  PoolPane::Initialize(window);
  FileClass &fc = *doc_.fc();
  // The reports are loaded from the pool first, because the list boxes further down are created
  // from their number.
  rc_->definitions().SetReports(fc);
  horzLayout_->setPosition(PoolSettings::kSsReportsHorz.get(fc, horzPosition()) - kListsTop);
  // The stored vertical position is read for its side effects only: the bar opens at 200.
  vertLayout_->setPosition(kVertOpenPosition);
  // The argument is the last index, not the count: 12 reports pass 11.
  CreateListboxes(int(rc_->Reports().size()) - 1);
  registerCommands(window);
  showModels();
}

void ccReports::SavePrefs() {
  doc_.setSetting(PoolSettings::kSsReportsVert, vertPosition());
  doc_.setSetting(PoolSettings::kSsReportsHorz, horzPosition());
}

// The bars' kept positions, not where they stand now: until the page first shows at the
// window's size its lists are squeezed, and a save then must not store the squeezed place.
int ccReports::vertPosition() const {
  return vertLayout_->position();
}

int ccReports::horzPosition() const {
  return kListsTop + horzLayout_->position();
}

void ccReports::resetSplitter(int position) {
  vertLayout_->setPosition(position);
}

// Moves only the bar between the two lists; the vertical bar is set through resetSplitter().
void ccReports::resetReportList() {
  horzLayout_->setPosition(kHorzOpenPosition - kListsTop);
}

void ccReports::ToggleHelpTags(bool on) {
  lists_->ToggleHelpTags(on);
}

bool ccReports::CreateDataSources() {
  return reports_.rebuild();
}

// Runs ahead of a rebuild and remembers what is shown for reportDataRebuilt(). A table of seed
// sums is taken off the view before dropSeedSums() is called, so the view is not left pointing at
// it.
void ccReports::reportDataRebuilding() {
  // The summary report's own rows come back with its data.
  if (ReportTableModel *sums = compareViews_->seedSums(); sums && table_->reportModel() == sums)
    table_->setReportModel(nullptr);
  compareViews_->dropSeedSums();
  // The row only tells later whether a report was shown at all. The report's number is kept as
  // well because the rebuilt list may have it in another row.
  rebuildShownRow_ = currentListIndex_;
  rebuildShownReport_ =
      rebuildShownRow_ >= 0 ? ReportManager::GetReportIndex(rebuildShownRow_, reportList()) : -1;
}

// Ends what reportDataRebuilding() began. Clearing the selection first also sets currentListIndex_
// to -1, so choosing the same row again counts as a change in lbReportList_Change() and the engine
// is told to show the new data.
void ccReports::reportDataRebuilt(bool built) {
  if (rebuildShownRow_ == -1)
    return;
  // The rebuilt list has no selected row: the report shown before leaves the page...
  selectRow(-1);
  // ...and comes back with its new data when the rebuild ran for this page (new settings, an
  // outcome run): the pool manager's choice stays. Tables a failed rebuild left out are not
  // shown, and a preview of the report would only ask for the rebuild again.
  if (built && w_.currentPage() == PoolWindow::kReportsPage) {
    // The report is found by its number: number 5, shown in row 2 before and listed in row 4 now,
    // comes back in row 4. When the number is no longer listed, nothing is selected.
    const ReportListTable &list = reportList();
    for (int row = 0; row < list.rowCount(); ++row)
      if (ReportManager::GetReportIndex(row, list) == rebuildShownReport_)
        selectRow(row);
  }
}

// Hides the page during a site build and afterwards shows it only if it was not hidden before. The
// calls have to come in pairs: a second true before the false would record the page's own hiding,
// and the page would then stay hidden.
void ccReports::siteBuilding(bool on) {
  if (on) {
    hiddenBeforeSite_ = isHidden();
    hide();
  } else if (!hiddenBeforeSite_) {
    show();
  }
}

// Works on the model alone; the list widget follows when lbReportList_Change() calls showModels().
// A row of -1 matches none and so clears the selection. ReportLists sends the user's own selection
// through here too.
void ccReports::selectRow(int row) {
  ReportListTable &list = reportList();
  for (int r = 0; r < list.rowCount(); ++r)
    list.setSelected(r, r == row);
  lbReportList_Change();
}

// Leaving goes through the ordinary selection path, so the engine, the widgets and the menu all
// learn that no report is chosen.
void ccReports::Inactivate() {
  selectRow(-1);
}

// ---------------------------------------------------------------------------------------
// The user's actions

void ccReports::lbReportList_Change() {
  const int row = selectedReportRow();
  // The engine and the preview are involved only when the row really differs, while the steps
  // after this block run on each call. The index is stored before the engine is called, so a
  // nested call for the same row finds nothing new.
  if (row != currentListIndex_) {
    currentListIndex_ = row;
    rc_->lbReportListChangeEvent();
    // With the box checked the preview follows the selection.
    if (row >= 0 && cbHtmlPreview_->isChecked())
      preview_->PreviewHTMLaction();
  }
  // Only a choice made while this page is the current one is stored. When reportDataRebuilt()
  // clears the selection behind another page, the stored row stays as it was.
  if (w_.currentPage() == PoolWindow::kReportsPage)
    doc_.setSetting(PoolSettings::kLastSelectedReport, row);
  showModels();
  // The report items follow the row chosen, without waiting for a menu to open.
  w_.updateMenuItems();
}

void ccReports::ReportsClone_HeaderPressed(int column) {
  ReportTableModel *model = table_->reportModel();
  // The seed sums are offered the press first, even when the table has no model. If they take it,
  // the engine's sort column stays untouched and the pool is not marked as changed.
  if (compareViews_->sortSeedSums(model, column))
    return;
  // Past this point the press belongs to the report the engine shows, and its sort column is part
  // of that report, which is why the pool is marked as changed.
  if (!model || rc_->ReportIndex < 0)
    return;
  rc_->UpdateSortColumn(column, *model);
  doc_.markReportsChanged();
}

// The model takes the new index before the engine runs, since the event carries no index of its
// own. It is the same event as for a newly chosen report, called directly because the selected row
// has not changed and lbReportList_Change() would pass over it.
void ccReports::pmSubReport_Change(int index) {
  subReportMenu().setSelectedIndex(index);
  rc_->lbReportListChangeEvent();
  showModels();
}

// Builds the note shown in place of a table for the tournament results. The runs are joined with
// nothing added between them, so the plain runs carry the spaces around the bold names; keep those
// spaces when changing the words.
StyledText ccReports::tournamentResultsText() {
  const QColor black(0, 0, 0), maroon(0x80, 0, 0), navy(0, 0, 0x80);
  const QString cr(QChar(13));
  const std::tuple<QString, QColor, bool> runs[] = {
      {QStringLiteral("The report simply allows you to view the actual tournament results ("), black, false},
      {QStringLiteral("The Results"), maroon, true},
      {QStringLiteral(" from the Brackets page). ") + cr + cr + QStringLiteral("Select the "), black, false},
      {QStringLiteral("Save As..."), navy, true},
      {QStringLiteral(
           " button to save this report as a Web Page. This report can not be saved in Text or Excel "
           "format.") +
           cr + cr + QStringLiteral("Select the "),
       black, false},
      {QStringLiteral("Preview"), navy, true},
      {QStringLiteral(" button to visualize what the this report Web Output will look like. ") + cr + cr +
           QStringLiteral("Select the "),
       black, false},
      {QStringLiteral("Print..."), navy, true},
      {QStringLiteral(" button to make a print of the Tournament Results bracket.") + cr, black, false}};
  StyledText text;
  for (const auto &[words, colour, bold] : runs) {
    StyleRun run;
    run.Size = 12;
    run.TextColor = colour;
    run.Bold = bold;
    run.Text = words;
    text.append(run);
  }
  return text;
}

// ---------------------------------------------------------------------------------------
// Showing the models

void ccReports::showModels() {
  // Covers the whole refill, including the text field that showReportArea() may fill.
  showing_ = true;
  lists_->show();
  {
    const QSignalBlocker block(pmSubReport_);
    pmSubReport_->clear();
    pmSubReport_->addItems(subReportMenu().rows());
    // Set after the rows are in, because a combo box cannot take an index it has no item for.
    pmSubReport_->setCurrentIndex(subReportMenu().selectedIndex());
  }
  showReportArea();
  showSelectionControls();
  showing_ = false;
}

// Picks one widget for the area, and the first case that applies wins: a preview already on
// screen, the tournament results note, custom text, the first visible list box, and otherwise the
// blank page. A checked preview box alone is not enough for the first case; the first preview is
// opened by the box itself, the menu or a new selection.
void ccReports::showReportArea() {
  const int row = selectedReportRow();
  // The preview follows the table it is made from.
  if (row >= 0 && cbHtmlPreview_->isChecked() && preview_->shown()) {
    preview_->PreviewHTMLaction();
    return;
  }
  if (row >= 0 && ReportManager::GetReportIndex(row, reportList()) == BuiltInReports::kTournamentResults) {
    // Parts call this method outside showModels() as well, when showing_ is false, so the signals
    // are blocked here or the note would be taken for an edit of a custom report.
    const QSignalBlocker block(efReport_);
    StyledTextDocument::setStyledText(*efReport_->document(), tournamentResultsText());
    area_->setCurrentWidget(efReport_);
    return;
  }
  const CustomReportField &custom = customField();
  if (custom.visible) {
    const QSignalBlocker block(efReport_);
    // Styled text wins when there is any; the plain text is used only without it.
    if (custom.styledText.isEmpty())
      efReport_->setPlainText(custom.text);
    else
      efReport_->setHtml(custom.styledText);
    efReport_->setReadOnly(!custom.enabled);
    area_->setCurrentWidget(efReport_);
    return;
  }
  for (int report = 0; report < listboxCount(); ++report) {
    if (!listboxVisible(report))
      continue;
    ReportTableModel *sums = compareViews_->seedSums();
    // While seed sums exist they stand in for the summary report's own table. Once they are
    // dropped, the same line brings the report's table back.
    ReportTableModel *shown = report == kSummaryReport && sums ? sums : listbox(report);
    // A refresh that finds the right model already in place leaves the table alone.
    if (table_->reportModel() != shown)
      table_->setReportModel(shown);
    area_->setCurrentWidget(table_);
    return;
  }
  area_->setCurrentWidget(blank_);
}

void ccReports::showSelectionControls() {
  const int row = selectedReportRow();
  // For row -1 forRow() returns its defaults without looking at the name passed here.
  const auto controls = ReportSelectionControls::forRow(*rc_, row, reportList().cell(row, 0));
  bReportPrint_->setEnabled(controls.printEnabled);
  bReportSaveAs_->setEnabled(controls.saveAsEnabled);
  bDuplicate_->setEnabled(controls.duplicateEnabled);
  bCompare_->setVisible(controls.compareVisible);
  stReportName_->setText(controls.title);
  // The sub-report menu needs both: the pane's own flag, and a report other than the tournament
  // results, which shows a note instead of a table.
  pmSubReport_->setVisible(subReportMenuVisible && !controls.showsResults);
}

// ---------------------------------------------------------------------------------------
// Printing

void ccReports::PrintSelectedReport() {
  printing_->PrintSelectedReport();
}

// The text prints through efReport_, the field that also shows custom reports on the page, so its
// content changes for the length of the print and is then restored.
void ccReports::printCustomText(ReportPrintSurface *graphics, const ReportPageSetup *setup,
                                const CustomTextPrint &job) {
  printing_->printCustomText(graphics, setup, job);
}
