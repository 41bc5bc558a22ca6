#pragma once

#include "base/CommandTable.h"
#include "document/NewPoolWizard.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "reports/service/ReportService.h"
#include "ui/window/DocumentWindows.h"
#include "ui/window/WindowMenuWindow.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class ApplicationCommands;
class EmailImportBox;
class MainToolbar;
class PoolPane;
class QAction;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class SmartSplitter;

// The pool document's window: six pages behind a page panel, the shared menu bar, the
// toolbar and the window services the panes call. The document itself (state, reading,
// saving, scoring) is PoolDocument; this class shows it and routes commands to it.
class MainWindow : public WindowMenuWindow, public PoolDocumentView, public PoolWindow {
  Q_OBJECT
public:
  MainWindow();
  ~MainWindow() override;

  // Opens a pool file in a new window, shown and scored; nullptr (after telling the user)
  // when the file is not a pool.
  static MainWindow *openFile(const QString &path);
  // A new pool in a new window through the new-pool wizard; nullptr when the wizard was
  // cancelled or the pool it chose could not be opened.
  static MainWindow *openNew();
  // Makes the new-pool wizard of every window from here on (the program's own wizard until
  // another is installed); returns the one it replaces.
  using WizardFactory = std::function<std::unique_ptr<NewPoolWizard>(MainWindow &)>;
  static WizardFactory setWizardFactory(WizardFactory factory);
  static QList<MainWindow *> windows();
  // The application the windows ask for File > New, File > Open and the Open Recent list;
  // without one those do nothing.
  static void setApplication(ApplicationCommands *application);

  PoolDocument &document() override { return doc_; }
  QWidget &widget() override { return *this; }
  // The pool's reports: made with the document, before the panes that are handed it.
  ReportService &reports() { return reports_; }

  // ---- controls ----
  QStackedWidget *ppWindow() const { return ppWindow_; }
  PoolPane *ccBracket() const { return panes_[0]; }
  PoolPane *cclReports() const { return panes_[1]; }
  PoolPane *cclEmailManager() const { return panes_[2]; }
  PoolPane *cclDatabase() const { return panes_[3]; }
  PoolPane *cclWebEntryForm() const { return panes_[4]; }
  PoolPane *cclFTP() const { return panes_[5]; }
  QWidget *cWebFormBack() const { return cWebFormBack_; }
  EmailImportBox *GroupBox1() const { return groupBox1_; }
  QGroupBox *GroupBox2() const { return groupBox2_; }
  QPushButton *bDefaultPrefs() const { return bDefaultPrefs_; }
  SmartSplitter *Splitterdatabase() const { return splitterDatabase_; }
  MainToolbar *MainToolbar1() const { return toolbar_; }

  // ---- opening ----
  void SuperWindowOnOpen();
  // Runs the wizard and builds the new pool, or opens the file it chose; true when the window
  // was shown.
  bool OpenNewStartupWizard();
  // Fits the window inside the main screen's full area.
  void Init_Window_Size();

  // ---- pages, splitters, help tags ----
  void GoToPanel(int page) override;
  int currentPage() const override;
  void selectEntriesAddedAfter(int lastIndex) override;
  void InitializeSplitters();
  bool _ViewResetSplitterViews_Action();
  void ToggleHelpTags(bool on);
  // This pool's help tags choice (the shared menu's check mark may show another pool's).
  bool helpTagsOn() const;
  // More than the results row: what the reports, baselines and duplicate commands need.
  bool hasEntries();
  void DrawBracketBackdrop();

  // ---- commands ----
  // Menu and toolbar commands by item name. A pane registers its own in its set-up; a name
  // registered again replaces the window's stand-in or the earlier handler.
  using PoolWindow::addCommand;
  void addCommand(CommandTable::Row row) override;
  // Runs a registered command as its menu item would; false when none is registered.
  bool runCommand(const QString &itemName) override { return onMenuCommand(itemName); }
  bool MainToolbar1_Action(QAction *item);
  // Brings the toolbar in line with this pool's state at once, and the shared menu bar's items
  // with this pool's state and its panes' selections once the burst of changes is over, when
  // this window is the one in front.
  void updateMenuItems() override;
  void MenuAction_FilePrint();
  void MenuAction_CreateWebForm();
  void MenuAction_EditPrefs();

  // ---- services ----
  bool ConfirmDelete(const QString &what) { return doc_.ConfirmDelete(what); }
  bool CheckHTTPSettings() override;
  // The online database account window; true when the account was saved.
  bool SetDatabaseSettings() override;
  void AbortTransfer();
  // Says on the status line why a command was refused while the pool is busy.
  void tellBusy(const QString &refused) override;
  void showStatus(const QString &text) override;
  void preferencesChanged() override;
  EntryListing *entryListing() override;
  WebUpload *webUpload() override;

  // ---- PoolDocumentView ----
  std::optional<QRect> windowBounds() const override { return geometry(); }
  void syncWindowState() override;
  void panesSavePrefs() override;
  void showBaselines() override;
  QString chooseSaveFile(const QString &folder, const QString &name, const QString &filter) override;
  void chooseSaveFileThen(const QString &folder, const QString &name, const QString &filter,
                          std::function<void(const QString &chosen)> chosen) override;
  void closeWhileBoxUp() override;
  bool answerForLogout() override;
  void addRecentFile(const QString &path) override;

  // The site the Help menu's pages live on (a setting, https by default).
  static QString webSite();

protected:
  void Open() override;
  void EnableMenuItems() override;
  bool onMenuCommand(const QString &itemName) override;
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  // Why the window may not close now; empty when it may.
  QString closeRefusal() const;
  // Whether a close would ask the user (a change to save, a pane's work under way).
  bool closeAsks() const;
  void comeForward();
  // Asks, in a turn after the close that must ask, and closes once answered.
  void askThenClose();
  // Asks the panes' questions from pane `from` on, then the pool's own, each waiting in no loop.
  void askPanes(qsizetype from);
  // The close was answered with a Cancel, or a save did not go through: the window stays, and a
  // Quit that was to close it ends, saying `why`.
  void keepOpen(const QString &why);
  // Why the window stays: a Cancel to the pool's save question (or a save that did not go
  // through), or to a pane's question about its work.
  QString keptWithChanges() const;
  QString keptWorking() const;
  // A pane keeps the window while its work stops, and closes it then.
  void waitForStop();
  // Every question of the close was answered: the window closes for real.
  void closeNow();
  // A box that came up over the window while its close asked (a refusal the work heard, a
  // failure's notice) is read first: the close goes on once it is answered, as the user asked.
  void goOnOnceAnswered(std::function<void()> goOn);
  // The window stays, saying why; a Quit or logout that closes it or waits on it ends there.
  void refuseClose(const QString &why);
  void sayRefused(const QString &why);
  // A box or dialog of this pool's code waits for its answer over this window; nullptr for none.
  const QWidget *modalUp() const;
  void registerCommands();
  void registerToolbarCommands();
  void saveCommand(bool saveAs);
  void connectDocument();
  // The unsaved marker, the Save item and the menu items that follow the document.
  void documentStateChanged();
  void buildPages();
  void makePanes();
  // Puts the pane in place of the page's stand-in (page 0 to 5).
  void setPane(int page, PoolPane *pane);
  void buildImportPage(QWidget *page);
  void buildWebFormPage(QWidget *page);
  void placeImportSplitter(int position);
  void ppWindow_Change(int page);
  void keepOnScreen();
  void fitNewWindow();
  void showOpenedDocument();
  void openWebPage(const QString &path);
  void forEachPane(const std::function<void(PoolPane &)> &f);

  PoolDocument doc_;
  ReportService reports_{doc_};
  CommandTable commands_;
  QStackedWidget *ppWindow_ = nullptr;
  QList<PoolPane *> panes_;
  QWidget *cWebFormBack_ = nullptr;
  EmailImportBox *groupBox1_ = nullptr;
  QGroupBox *groupBox2_ = nullptr;
  QPushButton *bDefaultPrefs_ = nullptr;
  SmartSplitter *splitterDatabase_ = nullptr;
  MainToolbar *toolbar_ = nullptr;
  bool placing_ = false;       // bounds set by code, not by the user
  bool closeAnswered_ = false; // the close after its questions were answered
  bool closeDecided_ = false;  // a logout answered every question; the window waits for its work
};

// The application's pool windows are main windows.
class MainWindowDocuments : public DocumentWindows {
public:
  QWidget *openNewPool() override;
  QWidget *openPool(const QString &path) override;
  bool bringToFrontIfOpen(const QString &path) override;
  int entriesUpperBound(QWidget *window) override;
  void reassignIDs(QWidget *window) override;
};
