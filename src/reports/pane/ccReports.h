#pragma once

#include "document/PoolPane.h"
#include "document/PoolReports.h"
#include "reports/engine/PoolDocumentReportHost.h"
#include "reports/engine/ReportManager.h"
#include "reports/engine/ReportsPane.h"
#include "ui/richtext/StyledText.h"

#include <functional>
#include <memory>

class PoolDocument;
class PoolWindow;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPrinter;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class ReportTableModel;
class ReportTableView;
class SmartSplitter;
class SmartSplitterLayout;
class WebReportsCommands;
class WebViewer;
class ZrPrintEditField;
class wEditReport;

// The reports page: the report list and the field list of the selected report on the left,
// the report area (the selected report's table or custom text) on the right, with the page's
// buttons. The report engine works on the pane's models (ReportsPaneState); the widgets show
// those models and hand the user's actions back to the engine.
class ccReports : public PoolPane, public PoolReports, private ReportsPaneState {
public:
  explicit ccReports(PoolWindow &window, QWidget *parent = nullptr);
  ~ccReports() override;

  // ---- PoolReports ----
  PoolReports *reports() override { return this; }
  ReportManager &reportManager() override { return *rc_; }
  // The extension is the pool's setting; the pane keeps no copy of it.
  QString webExtension() const override;
  void setWebExtension(const QString &extension) override;

  ReportManager &rc() { return *rc_; }
  // Building the web site, saving a report as a file, the automatic update.
  WebReportsCommands &web() { return *web_; }
  ReportsPaneState &models() { return *this; }

  // ---- PoolPane ----
  void Initialize(PoolWindow &window) override;
  void SavePrefs() override;
  void resetSplitter(int position) override;
  void selectRow(int row) override;
  void Inactivate() override;
  void ToggleHelpTags(bool on) override;
  void enableMenuItems() override;

  // Rebuilds every report's data and the report list; the list ends with no row selected.
  bool CreateDataSources() override;

  // ---- controls ----
  QListWidget *lbReportList() const { return lbReportList_; }
  QListWidget *lbFields() const { return lbFields_; }
  SmartSplitter *ssReportsVert() const { return ssReportsVert_; }
  SmartSplitter *ssReportsHorz() const { return ssReportsHorz_; }
  int ssReportsVertPosition() const { return vertPosition(); }
  int ssReportsHorzPosition() const { return horzPosition(); }
  ReportTableView *reportTable() const { return table_; }
  ZrPrintEditField *efReport() const { return efReport_; }
  QComboBox *pmSubReport() const { return pmSubReport_; }
  QLabel *stReportName() const { return stReportName_; }
  QPushButton *bDuplicate() const { return bDuplicate_; }
  QPushButton *bReportPrint() const { return bReportPrint_; }
  QPushButton *bReportSaveAs() const { return bReportSaveAs_; }
  QPushButton *bCompare() const { return bCompare_; }
  QPushButton *bReportCreateWeb() const { return bReportCreateWeb_; }
  QPushButton *bAutoUpdate() const { return bAutoUpdate_; }
  QCheckBox *cbHtmlPreview() const { return cbHtmlPreview_; }

  // ---- the user's actions, as the widgets raise them ----
  void lbReportList_Change();
  void lbReportList_CellAction(int row);
  void lbFields_CellAction(int row);
  void ReportsClone_HeaderPressed(int column);
  // A report dragged from `row` to `newPosition` of the report list.
  void lbReportList_DragReorderRows(int newPosition, int row);
  void pmSubReport_Change(int index);
  // A field dragged from `row` to `newPosition` of the field list.
  void lbFields_DragReorderRows(int newPosition, int row);
  // Applies a finished drag of the field list to the shown report's column order.
  void lbFields_Change();

  // ---- commands of the Reports menu and the page's buttons ----
  void DuplicateReport();
  // Deletes the shown user report after asking; false when nothing was deleted.
  bool DeleteReport();
  // A new custom report, selected and shown.
  void AddReport();
  // The built-in reports back to their defaults after a question; user reports stay.
  bool ResetReports();
  // The nine web templates back to the built-in texts after a question.
  bool RestoreDefaultTemplates();
  // What the tournament results report shows in the text field: how to save, preview and
  // print it.
  static StyledText tournamentResultsText();
  // Writes the selected report's web page into this process's preview folder and shows it in
  // the report area's HTML viewer.
  void PreviewHTMLaction();
  WebViewer *htmlPreview() const { return htmlPreview_; }
  QString previewFile() const { return previewFile_; }
  // Shows each entry's seed sums in place of the summary report's rows, until the report data
  // is next rebuilt; the summary data itself is left as it is.
  void SumSeeds();
  ReportTableModel *seedSums() const { return seedSums_.get(); }
  // Lets the user choose the entries of the compare report and rebuilds it from the choice.
  void bCompare_Action();
  // Stores a compare choice (at most 61 entries, in the order given) and rebuilds the compare
  // report from it.
  void setCompareSelection(const QList<int> &positions);
  // File > Print on this page: the selected report, or a message that none is selected.
  void PrintSelectedReport() override;
  void ReportsPrintSelected();
  // Every checked report of the list in one job, each starting on a page of its own.
  void ReportsPrintAll();
  // Sets (1), clears (0) or inverts (-1, selected rows only) the fields' check boxes and shows
  // or hides their columns.
  void setFieldChecks(int mode);
  // File > "Save Brackets as...": the static bracket page of each entry selected in the
  // entries list, each through a save dialog.
  void SaveSelectedEntries();
  // Report n's name (or link) and web title, through the edit dialog.
  void EditReport(int n);
  // Column f of report n: its name, title, width and alignment, through the edit dialog.
  void EditField(int n, int f);
  // How the edit dialog is shown: modally on the pool window; tests answer it themselves.
  std::function<void(wEditReport &dialog)> showEditDialog;

private:
  // The tournament results' bracket page: what the results report publishes and previews.
  QString resultsBracketPage() const;
  // ---- ReportsPane: the engine tells the widgets of its changes ----
  void customFieldChanged() override { showModels(); }
  void printCustomText(ReportPrintSurface *graphics, const ReportPageSetup *setup,
                       const CustomTextPrint &job) override;
  // The page setup and print dialogs of report printing, with the pool's stored printer
  // settings; false when either was cancelled.
  bool setUpReportJob(QPrinter &printer);

  void buildControls();
  QWidget *buildLeftColumn();
  QWidget *buildReportArea();
  void connectControls();
  void registerCommands(PoolWindow &window);
  // After an add or a duplicate: the new last row is selected and shown.
  void selectLastRow();
  // Puts the models' state on the widgets.
  void showModels();
  void showList(QListWidget *view, const ReportListTable &list);
  void showReportArea();
  void showSelectionControls();
  // Keeps the selected custom report's text as the user edits it.
  void efReport_TextChange();
  void cbHtmlPreview_Action(bool checked);
  // Whether the report area shows the preview rather than the report.
  bool previewShown() const;
  void markUnsaved();
  // The menu items and double-clicks: the selected report, or its selected column.
  void editSelectedReport();
  void editSelectedField();
  // The row of the field list that holds column f; -1 when it is not listed.
  int fieldRow(int f);
  // The bars' positions in the page, as the pool stores them.
  int vertPosition() const;
  int horzPosition() const;

  PoolWindow &w_;
  PoolDocument &doc_;
  PoolDocumentReportHost host_;
  std::unique_ptr<ReportManager> rc_;
  WebReportsCommands *web_ = nullptr; // a child of the pane
  int currentListIndex_ = -1;
  std::unique_ptr<ReportTableModel> seedSums_;
  bool seedSumsAscending_ = false;
  bool showing_ = false; // widgets being refilled from the models

  QListWidget *lbReportList_ = nullptr;
  QListWidget *lbFields_ = nullptr;
  SmartSplitter *ssReportsVert_ = nullptr;
  SmartSplitter *ssReportsHorz_ = nullptr;
  SmartSplitterLayout *vertLayout_ = nullptr;
  SmartSplitterLayout *horzLayout_ = nullptr;
  QStackedWidget *area_ = nullptr;
  ReportTableView *table_ = nullptr;
  ZrPrintEditField *efReport_ = nullptr;
  QWidget *blank_ = nullptr;
  QComboBox *pmSubReport_ = nullptr;
  QLabel *stReportName_ = nullptr;
  QPushButton *bDuplicate_ = nullptr;
  QPushButton *bSumSeeds_ = nullptr;
  QPushButton *bCompare_ = nullptr;
  QPushButton *bReportCreateWeb_ = nullptr;
  QPushButton *bReportSaveAs_ = nullptr;
  QPushButton *bReportPrint_ = nullptr;
  QPushButton *bModifyStyles_ = nullptr;
  QPushButton *bPrintOptions_ = nullptr;
  QPushButton *bAutoUpdate_ = nullptr;
  QCheckBox *cbHtmlPreview_ = nullptr;
  WebViewer *htmlPreview_ = nullptr; // made on the first preview
  QString previewFile_;
};
