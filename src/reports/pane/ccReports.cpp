#include "reports/pane/ccReports.h"

#include "base/AtomicFile.h"
#include "base/BundlePictures.h"
#include "base/BundleText.h"
#include "base/Feedback.h"
#include "base/FileTypes.h"
#include "base/TimeBudget.h"
#include "bracket/entries/wCompareSelect.h"
#include "document/EntryListing.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "printing/pane/PrintModule.h"
#include "printing/pane/PrinterSetupText.h"
#include "printing/pane/ZrPrintEditField.h"
#include "reports/data/ReportDataRebuild.h"
#include "reports/data/ReportPainterSurface.h"
#include "reports/data/ReportRowBuilders.h"
#include "reports/data/ReportTableModel.h"
#include "reports/data/ReportTableView.h"
#include "reports/pane/ReportMenuEnabling.h"
#include "reports/pane/ReportSelectionControls.h"
#include "reports/pane/SeedSums.h"
#include "reports/pane/efStyledText.h"
#include "reports/pane/wEditReport.h"
#include "reports/web/BracketLinks.h"
#include "reports/web/BracketPageStatic.h"
#include "reports/web/BracketPagesWriter.h"
#include "reports/web/pane/WebReportsCommands.h"
#include "reports/web/pane/wCSS.h"
#include "reports/web/pane/wTemplateEdit.h"
#include "ui/controls/splitter/SmartSplitter.h"
#include "ui/controls/splitter/SmartSplitterCore.h"
#include "ui/controls/splitter/SmartSplitterLayout.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/richtext/PreviewFiles.h"
#include "ui/richtext/StyledTextDocument.h"
#include "ui/richtext/WebViewer.h"
#include "ui/window/MenuBars.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The vertical bar opens here whatever position the pool stored.
constexpr int kVertOpenPosition = 200;
// The horizontal bar's stored position counts from the page's top, where the report list
// starts this far down.
constexpr int kPageMarginTop = 13;
constexpr int kListsTop = 37;
// The report whose table shows the seed sums.
constexpr int kSummaryReport = 2;
// The tournament results report: the results bracket, explained in the text field.
constexpr int kResultsReport = 8;

QPushButton *button(const QString &caption, const char *name, QWidget *parent) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setFont(Form::smallSystemFont());
  return b;
}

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
    splitter->core()->doNotAttachEmbeddedControls = true;
    splitter->attachNearbyControls();
    splitter->setHandleType(1);
  });
  return splitter;
}

} // namespace

ccReports::ccReports(PoolWindow &window, QWidget *parent)
    : PoolPane(parent), w_(window), doc_(window.document()), host_(window.document()) {
  rc_ = std::make_unique<ReportManager>(host_, static_cast<ReportsPane &>(*this));
  buildControls();
  connectControls();
  showEditDialog = [this](wEditReport &dialog) { dialog.ShowModalWithin(&w_.widget()); };
  web_ = new WebReportsCommands(window, *rc_, *this, {bReportCreateWeb_, bReportSaveAs_, bAutoUpdate_});
  // The site's bracket pages and the results report's page come from the bracket pages' writer.
  web_->bracketPages = [this](const QString &folder, QString *error) {
    BracketPagesWriter writer(doc_, *rc_);
    const BracketPagesWriter::Result result =
        writer.writeBracketPages(folder, rc_->webExtension(), writer.participants());
    if (!result.ok() && error)
      *error = result.cancelled ? QStringLiteral("Cancelled.") : result.error;
    return result.ok();
  };
  web_->resultsBracketPage = [this] { return resultsBracketPage(); };
  showModels();
}

ccReports::~ccReports() = default;

QString ccReports::webExtension() const {
  return rc_->webExtension();
}

void ccReports::setWebExtension(const QString &extension) {
  doc_.setSetting(PoolSettings::kWebReportsExtension, extension);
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
  lbFields_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto *lists = new QWidget(left);
  lists->setObjectName(QStringLiteral("cReportListsSplit"));
  lbReportList_->setParent(lists);
  lbFields_->setParent(lists);
  lbReportList_->setGeometry(0, 0, 165, 200);
  lbFields_->setGeometry(0, 215, 165, 369);
  ssReportsHorz_ = bar("ssReportsHorz", QRect(0, 236 - kListsTop, 165, 15), lists);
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
  bPrintOptions_ = button(QStringLiteral("Options..."), "bPrintOptions", right);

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
  // Only a selection counts: the list making a row current when it takes the focus does not.
  connect(lbReportList_, &QListWidget::itemSelectionChanged, this, [this] {
    if (showing_)
      return;
    const QList<QListWidgetItem *> chosen = lbReportList_->selectedItems();
    selectRow(chosen.isEmpty() ? -1 : lbReportList_->row(chosen.first()));
  });
  connect(lbFields_, &QListWidget::itemSelectionChanged, this, [this] {
    if (showing_)
      return;
    ReportListTable &fields = fieldList();
    for (int row = 0; row < fields.rowCount(); ++row)
      fields.setSelected(row, lbFields_->item(row)->isSelected());
  });
  connect(lbReportList_, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
    if (!showing_)
      lbReportList_CellAction(lbReportList_->row(item));
  });
  connect(lbFields_, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
    if (!showing_)
      lbFields_CellAction(lbFields_->row(item));
  });
  lbReportList_->setDragDropMode(QAbstractItemView::InternalMove);
  connect(lbReportList_->model(), &QAbstractItemModel::rowsMoved, this,
          [this](const QModelIndex &, int start, int, const QModelIndex &, int destination) {
            if (!showing_)
              lbReportList_DragReorderRows(destination > start ? destination - 1 : destination, start);
          });
  lbFields_->setDragDropMode(QAbstractItemView::InternalMove);
  connect(lbFields_->model(), &QAbstractItemModel::rowsMoved, this,
          [this](const QModelIndex &, int start, int, const QModelIndex &, int destination) {
            if (showing_)
              return;
            lbFields_DragReorderRows(destination > start ? destination - 1 : destination, start);
            // A drop moves the rows with their selection, so no selection change follows it
            // here: the new order is applied right after each moved row.
            lbFields_Change();
          });
  connect(table_, &ReportTableView::headingPressed, this,
          [this](int column) { ReportsClone_HeaderPressed(column); });
  connect(pmSubReport_, &QComboBox::activated, this, [this](int index) { pmSubReport_Change(index); });
  connect(lbReportList_, &QListWidget::itemDoubleClicked, this, [this] { editSelectedReport(); });
  connect(lbFields_, &QListWidget::itemDoubleClicked, this, [this] { editSelectedField(); });
  connect(bDuplicate_, &QPushButton::clicked, this, [this] { DuplicateReport(); });
  connect(bModifyStyles_, &QPushButton::clicked, this,
          [this] { wCSS::ModifyStylesAction(&w_.widget(), doc_, *rc_); });
  connect(bSumSeeds_, &QPushButton::clicked, this, [this] { SumSeeds(); });
  connect(efReport_, &QTextEdit::textChanged, this, [this] { efReport_TextChange(); });
  connect(cbHtmlPreview_, &QCheckBox::clicked, this, [this](bool checked) { cbHtmlPreview_Action(checked); });
  connect(bCompare_, &QPushButton::clicked, this, [this] { bCompare_Action(); });
  connect(bReportPrint_, &QPushButton::clicked, this, [this] { ReportsPrintSelected(); });
  // The preferences window is the pool settings' own: it registers the command that opens it
  // on its Reports page.
  connect(bPrintOptions_, &QPushButton::clicked, this,
          [this] { w_.runCommand(QStringLiteral("bPrintOptions")); });
}

void ccReports::registerCommands(PoolWindow &window) {
  window.addCommand(QStringLiteral("ReportsDuplicateReport"), [this] { DuplicateReport(); });
  window.addCommand(QStringLiteral("ReportsDeleteReport"), [this] { DeleteReport(); });
  window.addCommand(QStringLiteral("FieldsCheckAll"), [this] { setFieldChecks(1); });
  window.addCommand(QStringLiteral("FieldsUncheckAll"), [this] { setFieldChecks(0); });
  window.addCommand(QStringLiteral("FieldsToggleSelected"), [this] { setFieldChecks(-1); });
  window.addCommand(QStringLiteral("FileSaveEntries"), [this] { SaveSelectedEntries(); });
  window.addCommand(QStringLiteral("ModifyReportStyles"),
                    [this] { wCSS::ModifyStylesAction(&w_.widget(), doc_, *rc_); });
  window.addCommand(QStringLiteral("ReportsEditTemplates"),
                    [this] { wTemplateEdit::showEditor(doc_, &w_.widget()); });
  window.addCommand(QStringLiteral("ReportsAddReport"), [this] { AddReport(); });
  window.addCommand(QStringLiteral("WebReportsPreview"), [this] { PreviewHTMLaction(); });
  window.addCommand(QStringLiteral("ReportsResetReports"), [this] { ResetReports(); });
  window.addCommand(QStringLiteral("ReportsRestoreDefaultTemplates"), [this] { RestoreDefaultTemplates(); });
  window.addCommand(QStringLiteral("ReportsEditReport"), [this] { editSelectedReport(); });
  window.addCommand(QStringLiteral("ReportsEditField"), [this] { editSelectedField(); });
}

void ccReports::enableMenuItems() {
  ReportMenuEnabling::State state;
  state.reportsPageShown = w_.currentPage() == PoolWindow::kReportsPage;
  const int row = selectedReportRow();
  if (row >= 0) {
    state.selectedReport = ReportManager::GetReportIndex(row, reportList());
    state.selectedIsLink = rc_->ReportIsALink(state.selectedReport);
    const ReportClass *report = rc_->Report(state.selectedReport);
    state.selectedIsCustomText = report && report->subreport == -2;
  }
  state.removable = rc_->ReportCanBeRemoved();
  for (int r = 0; r < fieldList().rowCount(); ++r)
    state.fieldSelected = state.fieldSelected || fieldList().selected(r);
  state.entriesUpperBound = int(doc_.poolEntries().size()) - 1;
  state.webSiteFolderExists =
      doc_.fc() && !doc_.fc()->GetFolderItem(PoolSettings::kWebSiteFolder, QString(), true).isEmpty();
  for (const auto &[name, on] : ReportMenuEnabling::items(state))
    if (QAction *item = Menu::instance().findItem(name))
      item->setEnabled(on);
}

// ---------------------------------------------------------------------------------------
// Lifecycle

void ccReports::Initialize(PoolWindow &window) {
  PoolPane::Initialize(window);
  FileClass &fc = *doc_.fc();
  rc_->definitions().SetReports(fc);
  horzLayout_->setPosition(PoolSettings::kSsReportsHorz.get(fc, horzPosition()) - kListsTop);
  // The stored vertical position is read for its side effects only: the bar opens at 200.
  vertLayout_->setPosition(kVertOpenPosition);
  CreateListboxes(int(rc_->Reports().size()) - 1);
  registerCommands(window);
  showModels();
}

void ccReports::SavePrefs() {
  if (!doc_.fc())
    return;
  PoolSettings::kSsReportsVert.set(*doc_.fc(), vertPosition());
  PoolSettings::kSsReportsHorz.set(*doc_.fc(), horzPosition());
}

int ccReports::vertPosition() const {
  return ssReportsVert_->x();
}

int ccReports::horzPosition() const {
  return kListsTop + ssReportsHorz_->y();
}

void ccReports::resetSplitter(int position) {
  vertLayout_->setPosition(position);
}

void ccReports::ToggleHelpTags(bool on) {
  lbReportList_->setToolTip(
      on ? QStringLiteral("To reorder reports select and drag the report to a new position. "
                          "Checked reports will be built when selecting Build Website.")
         : QString());
  lbFields_->setToolTip(
      on ? QStringLiteral("To reorder fields select and drag a field to a new position. Checked "
                          "fields will be displayed on a report.")
         : QString());
}

bool ccReports::CreateDataSources() {
  // The summary report's own rows come back with its data.
  if (seedSums_ && table_->reportModel() == seedSums_.get())
    table_->setReportModel(nullptr);
  seedSums_.reset();
  ReportDataRebuild rebuild(doc_, *rc_);
  rebuild.paneVisible = isVisible();
  const BracketLinks links(*doc_.fc(), doc_.pool().poolTeams, doc_.pool().tiebreaker);
  rebuild.bracketLink = [&links](const EntryClass &entry, QStringList &warnings) {
    return links.GetBracketWebLink(entry, warnings);
  };
  const int shownRow = currentListIndex_;
  const int shownReport = shownRow >= 0 ? ReportManager::GetReportIndex(shownRow, reportList()) : -1;
  rebuild.CreateDataSources();
  for (const ReportManager::DataSourceRef &table : std::as_const(rc_->DataSource))
    table->linkPopupFeatures = BracketLinks::popupFeatures(*doc_.fc());
  if (shownRow == -1)
    return true;
  // The rebuilt list has no selected row: the report shown before leaves the page...
  selectRow(-1);
  // ...and comes back with its new data when the rebuild ran for this page (new settings, an
  // outcome run): the pool manager's choice stays.
  if (w_.currentPage() == PoolWindow::kReportsPage) {
    const ReportListTable &list = reportList();
    for (int row = 0; row < list.rowCount(); ++row)
      if (ReportManager::GetReportIndex(row, list) == shownReport)
        selectRow(row);
  }
  return true;
}

void ccReports::selectRow(int row) {
  ReportListTable &list = reportList();
  for (int r = 0; r < list.rowCount(); ++r)
    list.setSelected(r, r == row);
  lbReportList_Change();
}

void ccReports::Inactivate() {
  selectRow(-1);
}

// ---------------------------------------------------------------------------------------
// The user's actions

void ccReports::lbReportList_Change() {
  const int row = selectedReportRow();
  if (row != currentListIndex_) {
    currentListIndex_ = row;
    rc_->lbReportListChangeEvent();
    // With the box checked the preview follows the selection.
    if (row >= 0 && cbHtmlPreview_->isChecked())
      PreviewHTMLaction();
  }
  if (w_.currentPage() == PoolWindow::kReportsPage && doc_.fc())
    PoolSettings::kLastSelectedReport.set(*doc_.fc(), row);
  showModels();
}

void ccReports::lbReportList_CellAction(int row) {
  ReportListTable &list = reportList();
  QListWidgetItem *item = lbReportList_->item(row);
  if (!item || !list.validRow(row))
    return;
  list.setChecked(row, item->checkState() == Qt::Checked);
  rc_->definitions().ChangeReportProperties(row, 0);
  markUnsaved();
}

void ccReports::lbFields_CellAction(int row) {
  ReportListTable &fields = fieldList();
  QListWidgetItem *item = lbFields_->item(row);
  if (!item || !fields.validRow(row))
    return;
  fields.setChecked(row, item->checkState() == Qt::Checked);
  rc_->ChangeReportColumnWidth(row, 0, fields);
  markUnsaved();
  showReportArea();
}

void ccReports::ReportsClone_HeaderPressed(int column) {
  ReportTableModel *model = table_->reportModel();
  if (model && model == seedSums_.get()) {
    // The sums sort on their own: the report's data and sort order stay untouched.
    seedSumsAscending_ = !seedSumsAscending_;
    model->sort(column, seedSumsAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    return;
  }
  if (!model || rc_->ReportIndex < 0)
    return;
  rc_->UpdateSortColumn(column, *model);
  markUnsaved();
}

void ccReports::lbReportList_DragReorderRows(int newPosition, int row) {
  ReportListTable &list = reportList();
  if (newPosition == row || !list.validRow(row) || !list.validRow(newPosition))
    return;
  rc_->SetReportOrder(newPosition, row);
  // The list is rebuilt in the new order with the dragged report still selected.
  rc_->LoadReportList();
  currentListIndex_ = newPosition;
  for (int r = 0; r < list.rowCount(); ++r)
    list.setSelected(r, r == newPosition);
  markUnsaved();
  showModels();
}

void ccReports::lbFields_DragReorderRows(int newPosition, int row) {
  ReportListTable &fields = fieldList();
  if (newPosition == row || !fields.validRow(row) || !fields.validRow(newPosition))
    return;
  rc_->reordered = true;
  // The list box has moved the row; the field list's contents follow it.
  fields.moveRow(row, newPosition);
}

void ccReports::lbFields_Change() {
  ReportListTable &fields = fieldList();
  bool rowSelected = false;
  for (int row = 0; row < fields.rowCount() && !rowSelected; ++row)
    rowSelected = fields.selected(row);
  if (!rc_->reordered || !rowSelected || rc_->ReportIndex < 0 || !doc_.fc())
    return;
  rc_->ReorderReportFields(fields);
  rc_->reordered = false;
  // A moved column is kept in the pool at once, not only at the next save.
  doc_.fc()->Set_Report_Array(PoolSettings::kReports, rc_->Reports());
  markUnsaved();
  showReportArea();
}

void ccReports::pmSubReport_Change(int index) {
  subReportMenu().setSelectedIndex(index);
  rc_->lbReportListChangeEvent();
  showModels();
}

void ccReports::DuplicateReport() {
  const int row = selectedReportRow();
  if (row < 0)
    return;
  const int n = ReportManager::GetReportIndex(row, reportList());
  const ReportClass &source = *rc_->Reports()[n];
  const int before = int(rc_->Reports().size());
  if (source.subreport == -2)
    rc_->definitions().AddCustomReport(doc_.fc()->GetString(ReportManager::editfieldKey(n), QString()));
  else if (n == 0 || n == 1)
    rc_->DuplicateReport(source);
  else
    return;
  if (int(rc_->Reports().size()) == before)
    return; // the copy failed and was reported
  CreateListboxes(int(rc_->Reports().size()) - 1);
  // The new report is kept with the pool only when the pool is saved: mark it unsaved.
  markUnsaved();
  selectLastRow();
}

bool ccReports::DeleteReport() {
  // Built-in reports 0 to 8 stay, whatever calls the command.
  if (!rc_->ReportCanBeRemoved() || !doc_.ConfirmDelete(QStringLiteral("Report(s)")))
    return false;
  rc_->DeleteReport(-1);
  rc_->LoadReportList();
  currentListIndex_ = -1;
  selectRow(-1);
  markUnsaved();
  return true;
}

void ccReports::efReport_TextChange() {
  const int row = selectedReportRow();
  if (showing_ || row < 0 || !doc_.fc())
    return;
  const int n = ReportManager::GetReportIndex(row, reportList());
  const ReportClass *report = rc_->Report(n);
  if (!report || report->subreport != -2)
    return;
  const QString text = efReport_->toPlainText();
  doc_.fc()->SetString(ReportManager::editfieldKey(n), text);
  customField().text = text;
  markUnsaved();
}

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

void ccReports::cbHtmlPreview_Action(bool checked) {
  if (selectedReportRow() < 0)
    return;
  if (checked)
    PreviewHTMLaction();
  else
    showReportArea();
}

bool ccReports::previewShown() const {
  return htmlPreview_ && area_->currentWidget() == htmlPreview_;
}

void ccReports::PreviewHTMLaction() {
  const int row = selectedReportRow();
  if (row < 0)
    return;
  const int n = ReportManager::GetReportIndex(row, reportList());
  const int lastRow = doc_.fc() ? PoolSettings::kWebTableRowsCount.get(*doc_.fc()) : 1000;
  // The tournament results report has no table: its page is the results' bracket.
  const QString page =
      n == kResultsReport ? resultsBracketPage()
                          : rc_->web().CreateWebReportOnePage(n, 0, lastRow, subReportMenu().selectedIndex());
  // This process's own folder: no other program, user or pool window shares or replaces it.
  const QString folder = PreviewFiles::folder();
  previewFile_ = folder.isEmpty() ? QString() : folder + QStringLiteral("/Kestrova Temp.htm");
  if (previewFile_.isEmpty() || !AtomicFile::Write(previewFile_, page.toUtf8())) {
    Question question;
    question.icon = FeedbackIcon::Caution;
    question.message = QStringLiteral("The HTML Viewer could not be launched. ");
    Feedback::instance().ask(question);
    return;
  }
  if (!htmlPreview_) {
    htmlPreview_ = new WebViewer(WebViewer::Content::PoolPreview, area_);
    htmlPreview_->setObjectName(QStringLiteral("htmlPreview"));
    area_->addWidget(htmlPreview_);
    // The arrow keys go on moving through the reports while the preview shows.
    connect(htmlPreview_, &WebViewer::DocumentComplete, this,
            [this] { QTimer::singleShot(20, lbReportList_, [this] { lbReportList_->setFocus(); }); });
  }
  htmlPreview_->load(QUrl::fromLocalFile(previewFile_));
  // The preview shows whichever way it was asked for, the menu included.
  area_->setCurrentWidget(htmlPreview_);
}

QString ccReports::resultsBracketPage() const {
  const EntryRef results = doc_.results();
  return results ? BracketPageStatic(doc_, *rc_).BuildBracket(*results) : QString();
}

void ccReports::SumSeeds() {
  if (!seedSums_)
    seedSums_ = std::make_unique<ReportTableModel>();
  SeedSums::fill(*seedSums_, doc_.poolEntries(), doc_.poolTeams());
  showReportArea();
}

void ccReports::bCompare_Action() {
  wCompareSelect dialog(doc_);
  dialog.ShowModalWithin(&w_.widget());
  const bool cancelled = dialog.user_canceled;
  const QList<int> positions = dialog.selectedIndexes();
  dialog.Close();
  if (!cancelled)
    setCompareSelection(positions);
}

void ccReports::setCompareSelection(const QList<int> &positions) {
  if (!doc_.fc())
    return;
  constexpr int kCompareReport = 4;
  constexpr int kMostCompared = 61;
  doc_.fc()->SetArrayInteger(PoolSettings::kReportsCompareIndexArray, positions.mid(0, kMostCompared));
  // The choice is kept with the pool only when the pool is saved.
  markUnsaved();
  ReportRowBuilders builders(doc_, *rc_);
  const QString rows = builders.CreateDScompare();
  rc_->ChangeDataSource(rows.isEmpty() ? QStringList() : rows.split(u'\r'), kCompareReport);
  if (ReportTableModel *shown = listbox(rc_->GetReportIndex()))
    rc_->UpdateSortColumn(0, *shown);
  showModels();
}

void ccReports::AddReport() {
  rc_->definitions().AddCustomReport(QString());
  CreateListboxes(int(rc_->Reports().size()) - 1);
  markUnsaved();
  selectLastRow();
}

namespace {

bool confirmReset(const QString &message, const QString &explanation) {
  Question question;
  question.icon = FeedbackIcon::Caution;
  question.message = message;
  question.explanation = explanation;
  question.actionCaption = QStringLiteral("Reset");
  question.cancelCaption = QStringLiteral("Cancel");
  return Feedback::instance().ask(question) == Feedback::kAction;
}

} // namespace

bool ccReports::ResetReports() {
  if (!doc_.fc() ||
      !confirmReset(
          QStringLiteral("Are you sure you want to reset the built-in reports to the Kestrova defaults?"),
          QStringLiteral("This will alter any changes made to report and field names, selections, order "
                         "and column widths.")))
    return false;
  FileClass &fc = *doc_.fc();
  // The question is about the built-in reports: the user's own reports and their texts are
  // kept, after the defaults.
  struct Kept {
    ReportRef report;
    QString text;
  };
  QList<Kept> kept;
  for (int n = ReportManager::kFirstUserReport; n < rc_->Reports().size(); ++n)
    if (const ReportRef &report = rc_->Reports()[n])
      kept.append({report, fc.GetString(ReportManager::editfieldKey(n), QString())});
  selectRow(-1);
  doc_.GetDefaultPreferences();
  ReportArray &reports = rc_->Reports();
  // Default preferences without report definitions would leave the pool with none at all;
  // the built-in definitions stand in for them.
  if (reports.size() < ReportManager::kFirstUserReport)
    rc_->definitions().SetDefaultReports();
  for (const Kept &k : kept) {
    const int n = int(reports.size());
    k.report->index = n;
    k.report->lbOrder = n;
    reports.append(k.report);
    if (k.report->subreport == -2)
      fc.SetString(ReportManager::editfieldKey(n), k.text);
  }
  fc.Set_Report_Array(PoolSettings::kReports, reports);
  CreateListboxes(int(reports.size()) - 1);
  CreateDataSources();
  currentListIndex_ = -1;
  selectRow(-1);
  // The reset is kept with the pool only when the pool is saved.
  markUnsaved();
  return true;
}

bool ccReports::RestoreDefaultTemplates() {
  if (!doc_.fc() ||
      !confirmReset(QStringLiteral("Are you sure you want to reset the templates to the Kestrova defaults?"),
                    QStringLiteral("This can not be un-done once you save your file.")))
    return false;
  const std::pair<const char *, const QString &(*)()> templates[] = {
      {PoolSettings::kMasterStylesCss.key, &Bundle::MasterStyles1},
      {PoolSettings::kBracketStylesCss.key, &Bundle::BracketStyles1},
      {"ReportTemplate.htm", &Bundle::ReportTemplate},
      {"BracketTemplate_horz.htm", &Bundle::BracketTemplate_horz},
      {"BracketTemplate_vert.htm", &Bundle::BracketTemplate_vert},
      {"BracketJavaTemplate_horz.htm", &Bundle::BracketJavaTemplate_horz},
      {"BracketJavaTemplate_vert.htm", &Bundle::BracketJavaTemplate_vert},
      {"KV_WebEntryForm_Template_2015_Horz.html", &Bundle::KV_WebEntryForm_Template_2015_Horz},
      {"KV_WebEntryForm_Template_2015_Vert.html", &Bundle::KV_WebEntryForm_Template_2015_Vert}};
  for (const auto &[key, text] : templates)
    doc_.fc()->SetString(QLatin1String(key), text());
  markUnsaved();
  return true;
}

void ccReports::setFieldChecks(int mode) {
  ReportListTable &fields = fieldList();
  if (!fieldListEnabled || fields.rowCount() == 0)
    return;
  for (int row = 0; row < fields.rowCount(); ++row) {
    if (mode == -1 && !fields.selected(row))
      continue;
    fields.setChecked(row, mode == -1 ? !fields.checked(row) : mode == 1);
    rc_->ChangeReportColumnWidth(row, 0, fields);
  }
  markUnsaved();
  showModels();
}

void ccReports::selectLastRow() {
  selectRow(reportList().rowCount() - 1);
}

void ccReports::markUnsaved() {
  doc_.SetSaved(false);
}

// ---------------------------------------------------------------------------------------
// Showing the models

void ccReports::showModels() {
  showing_ = true;
  showList(lbReportList_, reportList());
  showList(lbFields_, fieldList());
  lbFields_->setEnabled(fieldListEnabled);
  {
    const QSignalBlocker block(pmSubReport_);
    pmSubReport_->clear();
    pmSubReport_->addItems(subReportMenu().rows());
    pmSubReport_->setCurrentIndex(subReportMenu().selectedIndex());
  }
  showReportArea();
  showSelectionControls();
  showing_ = false;
}

void ccReports::showList(QListWidget *view, const ReportListTable &list) {
  const QSignalBlocker block(view);
  view->clear();
  for (int row = 0; row < list.rowCount(); ++row) {
    auto *item = new QListWidgetItem(list.cell(row, 0), view);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(list.checked(row) ? Qt::Checked : Qt::Unchecked);
    item->setSelected(list.selected(row));
    if (list.selected(row))
      view->setCurrentRow(row, QItemSelectionModel::NoUpdate);
  }
}

void ccReports::showReportArea() {
  const int row = selectedReportRow();
  if (row >= 0 && cbHtmlPreview_->isChecked() && previewShown())
    return;
  if (row >= 0 && ReportManager::GetReportIndex(row, reportList()) == kResultsReport) {
    const QSignalBlocker block(efReport_);
    StyledTextDocument::setStyledText(*efReport_->document(), tournamentResultsText());
    area_->setCurrentWidget(efReport_);
    return;
  }
  const CustomReportField &custom = customField();
  if (custom.visible) {
    const QSignalBlocker block(efReport_);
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
    ReportTableModel *shown = report == kSummaryReport && seedSums_ ? seedSums_.get() : listbox(report);
    if (table_->reportModel() != shown)
      table_->setReportModel(shown);
    area_->setCurrentWidget(table_);
    return;
  }
  area_->setCurrentWidget(blank_);
}

void ccReports::showSelectionControls() {
  const int row = selectedReportRow();
  const auto controls = ReportSelectionControls::forRow(*rc_, row, reportList().cell(row, 0));
  bReportPrint_->setEnabled(controls.printEnabled);
  bReportSaveAs_->setEnabled(controls.saveAsEnabled);
  bDuplicate_->setEnabled(controls.duplicateEnabled);
  bCompare_->setVisible(controls.compareVisible);
  stReportName_->setText(controls.title);
  pmSubReport_->setVisible(subReportMenuVisible && !controls.showsResults);
}

void ccReports::SaveSelectedEntries() {
  const EntryListing *list = w_.entryListing();
  if (!list)
    return;
  // The selected rows in list order, the results row among them when it is selected.
  const QList<int> entries = list->selectedEntries();
  BracketPagesWriter(doc_, *rc_).saveSelectedEntries(entries, rc_->webExtension(), [this](const QString &suggested) {
    QFileDialog dialog(&w_.widget(), QStringLiteral("Save Bracket File As..."),
                       KestrovaGlobals::DefaultFileDirectory());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Name your file and choose a location."));
    dialog.setNameFilters(KestrovaGlobals::dialogNameFilters(FileTypesReports::WebPage().toText()));
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return QString();
    return dialog.selectedFiles().first();
  });
}

// ---------------------------------------------------------------------------------------
// Printing

namespace {

QString defaultHeader() {
  return QStringLiteral("<StyledText><SectionText Font=\"Arial\" Size=\"18\" Color=\"000080\" Bold=\"true\" "
                        "Italic=\"false\" Underline=\"false\">Report Title</SectionText></StyledText>");
}

QString defaultFooter() {
  return QStringLiteral("<StyledText><SectionText Font=\"Arial\" Size=\"10\" Color=\"000000\" Bold=\"false\" "
                        "Italic=\"false\" Underline=\"false\">Report Footer</SectionText></StyledText>");
}

} // namespace

void ccReports::PrintSelectedReport() {
  if (selectedReportRow() < 0) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral("No report is selected."),
                              QStringLiteral("Please select a report to print."));
    return;
  }
  ReportsPrintSelected();
}

bool ccReports::setUpReportJob(QPrinter &printer) {
  FileClass &fc = *doc_.fc();
  PrinterSetupText::apply(printer, PoolSettings::kPrinterSettings.get(fc));
  if (!PrintModule::pageSetupDialog(printer, &w_.widget()))
    return false;
  // Kept with the pool at its next save; choosing a printer is no edit of the pool.
  PoolSettings::kPrinterSettings.set(fc, PrinterSetupText::toString(printer));
  return PrintModule::printDialog(printer, &w_.widget());
}

void ccReports::ReportsPrintSelected() {
  const int row = selectedReportRow();
  if (row < 0 || !doc_.fc())
    return;
  try {
    const int n = ReportManager::GetReportIndex(row, reportList());
    if (n == 8) {
      PrintModule::selectResultsRow(w_);
      PrintModule::PrintBracket(2, w_);
      return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!setUpReportJob(printer))
      return;
    FileClass &fc = *doc_.fc();
    rc_->SetHeadersAndFooters(PoolSettings::kReportsHeaderStyledText.get(fc, defaultHeader()),
                              PoolSettings::kReportsFooterStyledText.get(fc, defaultFooter()));
    efStyledText header(this), footer(this);
    QPainter painter(&printer);
    ReportPainterSurface surface(painter, printer, printer.fromPage(), printer.toPage());
    const ReportPageSetup setup = surface.pageSetup();
    const int subreport = rc_->ReportHasSubreports(n) ? subReportMenu().selectedIndex() : 0;
    rc_->PrintReport(n, &surface, &setup, header, footer, subreport);
  } catch (const std::exception &) {
    KestrovaGlobals::MsgBoxZr(
        QStringLiteral("Problem occurred while printing a report. Please report this error."));
  }
}

void ccReports::ReportsPrintAll() {
  QPrinter printer(QPrinter::HighResolution);
  if (!doc_.fc() || !setUpReportJob(printer))
    return;
  ReportListTable &list = reportList();
  struct Section {
    int report;
    int subreport;
  };
  QList<Section> sections;
  for (int row = 0; row < list.rowCount(); ++row) {
    if (!list.checked(row))
      continue;
    const int n = ReportManager::GetReportIndex(row, list);
    const int last = rc_->ReportHasSubreports(n) ? rc_->Reports()[n]->subreportCount : 0;
    for (int j = 0; j <= last; ++j)
      sections.append({n, j});
  }
  efStyledText header(this), footer(this);
  QPainter painter(&printer);
  ReportPainterSurface surface(painter, printer, printer.fromPage(), printer.toPage());
  const ReportPageSetup setup = surface.pageSetup();
  TimeBudget budget;
  for (int i = 0; i < sections.size(); ++i) {
    rc_->PrintReport(sections[i].report, &surface, &setup, header, footer, sections[i].subreport);
    // Each report starts a page of its own, and no empty page follows the last one.
    if (i + 1 < sections.size())
      surface.nextPage();
    budget.tick();
  }
}

void ccReports::printCustomText(ReportPrintSurface *graphics, const ReportPageSetup *setup,
                                const CustomTextPrint &job) {
  efReport_->SetMargins(job.headerMargin, job.footerMargin);
  efReport_->SetHeaderAndFooter(job.header, job.footer, job.title, job.showDate, job.showPageNumbers);
  // The field prints the report's text and shows its own again afterwards, also when the
  // print fails.
  const QString shown = efReport_->toHtml();
  struct Restore {
    ZrPrintEditField *field;
    const QString &html;
    ~Restore() {
      const QSignalBlocker block(field);
      field->setHtml(html);
    }
  } restore{efReport_, shown};
  {
    const QSignalBlocker block(efReport_);
    efReport_->setPlainText(job.text);
  }
  efReport_->Print(graphics, setup, 0);
}
