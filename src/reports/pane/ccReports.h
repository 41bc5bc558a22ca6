#pragma once

#include "document/PoolPane.h"
#include "reports/engine/ReportManager.h"
#include "reports/engine/ReportsPane.h"
#include "reports/pane/ReportsPageHost.h"
#include "ui/richtext/StyledText.h"

#include <memory>

class PoolDocument;
class PoolWindow;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class ReportCommands;
class ReportCompareViews;
class ReportLists;
class ReportPreview;
class ReportPrinting;
class ReportService;
class ReportTableView;
class SmartSplitter;
class SmartSplitterLayout;
class WebReportsCommands;
class ZrPrintEditField;

// The reports page: the report list and the field list of the selected report on the left,
// the report area (the selected report's table or custom text) on the right, with the page's
// buttons. The pool's report service holds the report engine and its data; while the page
// lives the engine works on the page's models (ReportsPaneState). The widgets show those
// models and hand the user's actions to the page's parts: the lists, the report commands,
// printing, the compare and seed-sum views and the HTML preview.
class ccReports : public PoolPane, private ReportsPaneState, private ReportsPageHost {
public:
  ccReports(PoolWindow &window, ReportService &reports, QWidget *parent = nullptr);
  ~ccReports() override;

  // File > Print on this page: the selected report, or a message that none is selected.
  void PrintSelectedReport();

  ReportManager &rc() override { return *rc_; }
  ReportService &reports() { return reports_; }
  // Building the web site, saving a report as a file, the automatic update.
  WebReportsCommands &web() { return *web_; }
  ReportsPaneState &models() override { return *this; }

  // ---- the page's parts ----
  ReportLists &lists() { return *lists_; }
  ReportCommands &commands() { return *commands_; }
  ReportPrinting &printing() { return *printing_; }
  ReportCompareViews &compareViews() { return *compareViews_; }
  ReportPreview &preview() { return *preview_; }

  // ---- PoolPane ----
  void Initialize(PoolWindow &window) override;
  void SavePrefs() override;
  void resetSplitter(int position) override;
  // View > Reset Splitter Views: the report list back at its first height.
  void resetReportList();
  void selectRow(int row) override;
  void Inactivate() override;
  void ToggleHelpTags(bool on) override;
  void enableMenuItems() override;

  // Rebuilds every report's data and the report list (through the pool's report service).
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
  void ReportsClone_HeaderPressed(int column);
  void pmSubReport_Change(int index);

  // What the tournament results report shows in the text field: how to save, preview and
  // print it.
  static StyledText tournamentResultsText();

private:
  // ---- ReportsPane: the engine tells the widgets of its changes ----
  void customFieldChanged() override { showModels(); }
  void printCustomText(ReportPrintSurface *graphics, const ReportPageSetup *setup,
                       const CustomTextPrint &job) override;
  bool onScreen() const override { return isVisible(); }
  void reportDataRebuilding() override;
  // The rebuilt list has no selected row; the report shown before comes back on this page when
  // every table was rebuilt.
  void reportDataRebuilt(bool built) override;
  // The page is hidden while the site is written: only a page that was hidden stays so.
  void siteBuilding(bool on) override;

  // ---- ReportsPageHost: what the parts see of the page ----
  PoolWindow &poolWindow() override { return w_; }
  PoolDocument &document() override { return doc_; }
  void setShownRow(int row) override { currentListIndex_ = row; }
  // Puts the models' state on the widgets.
  void showModels() override;
  void showReportArea() override;
  bool showingModels() const override { return showing_; }

  void buildControls();
  QWidget *buildLeftColumn();
  QWidget *buildReportArea();
  void makeParts();
  void connectControls();
  void registerCommands(PoolWindow &window);
  void showSelectionControls();
  // The bars' positions in the page, as the pool stores them.
  int vertPosition() const;
  int horzPosition() const;

  PoolWindow &w_;
  PoolDocument &doc_;
  ReportService &reports_;
  ReportManager *rc_ = nullptr;       // the service's
  WebReportsCommands *web_ = nullptr; // a child of the pane
  ReportLists *lists_ = nullptr;      // a child of the pane
  ReportPreview *preview_ = nullptr;  // a child of the pane
  std::unique_ptr<ReportCommands> commands_;
  std::unique_ptr<ReportPrinting> printing_;
  std::unique_ptr<ReportCompareViews> compareViews_;
  int currentListIndex_ = -1;
  int rebuildShownRow_ = -1;    // the row shown when a rebuild began
  int rebuildShownReport_ = -1; // and its report
  bool hiddenBeforeSite_ = false;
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
};
