#include "mainwindow/MainWindow.h"

#include "base/BundleText.h"
#include "base/CommandIds.h"
#include "base/InputHold.h"
#include "base/WhenFree.h"
#include "base/WorkUnderWay.h"
#include "bracket/ccBracketControl.h"
#include "database/pane/ccDatabase.h"
#include "document/PoolPane.h"
#include "exchange/PoolTeamList.h"
#include "exchange/pane/EmailImportBox.h"
#include "exchange/pane/ExchangeCommands.h"
#include "ftp/pane/ccFTP.h"
#include "mail/pane/ccEmailManager.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "printing/pane/PrintModule.h"
#include "reports/pane/ccReports.h"
#include "settings/pool/wPrefsWin.h"
#include "settings/wizard/wWizard.h"
#include "standings/pane/wBaselines.h"
#include "ui/connection/dHTTP_Settings.h"
#include "ui/controls/WindowPlacement.h"
#include "ui/controls/splitter/SmartSplitter.h"
#include "ui/controls/splitter/SmartSplitterLayout.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/dialogs/wMessage.h"
#include "ui/dialogs/wProgressBar.h"
#include "ui/dialogs/wTips.h"
#include "ui/richtext/wBrowser.h"
#include "ui/window/ApplicationCommands.h"
#include "ui/window/FocusReturn.h"
#include "ui/window/MenuBars.h"
#include "ui/window/Toolbars.h"
#include "webform/ccWebEntryForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace {

QList<MainWindow *> &openWindows() {
  static QList<MainWindow *> list;
  return list;
}

// The rounded frame the web entry form pane sits in.
class WebFormBack : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 2.5, 2.5);
  }
};

constexpr int kMenuAllowance = 78;

// The main screen less its menu bar and panels.
std::optional<QRect> availableArea() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  if (!screen)
    return std::nullopt;
  return screen->availableGeometry();
}

} // namespace

namespace {

using PaneMaker = std::function<PoolPane *(PoolWindow &, ReportService &)>;

// The FTP upload sends the site the pool's reports write; false tells it the site is incomplete.
PoolPane *makeFtpPane(ReportService &reports) {
  auto *pane = new ccFTP;
  pane->setSiteWriter([&reports](const QString &folder, bool unattended, QString *problem) {
    ReportService::SiteChoices choices;
    choices.unattended = unattended;
    const WebSiteBuilder::Result result = reports.buildSite(false, folder, choices);
    // Half a site sent would replace the server's whole one: a cancelled build leaves nothing
    // to upload.
    if (result.cancelled)
      QDir(folder).removeRecursively();
    if (problem) {
      QStringList said = result.notices;
      if (result.cancelled)
        said << QStringLiteral("The web site build was cancelled, so nothing was uploaded.");
      else if (result.busy)
        said << QStringLiteral("The pool was busy, so its reports could not be written.");
      else if (!result.written)
        said << QStringLiteral("The reports could not be brought up to date.");
      said << result.failures;
      *problem = said.join(u' ');
    }
    return result.complete();
  });
  return pane;
}

// Every page's pane is made here, by page.
const std::array<PaneMaker, 6> &paneMakers() {
  static const std::array<PaneMaker, 6> makers = {
      [](PoolWindow &, ReportService &) -> PoolPane * { return new ccBracketControl; },
      [](PoolWindow &window, ReportService &reports) -> PoolPane * { return new ccReports(window, reports); },
      [](PoolWindow &, ReportService &reports) -> PoolPane * { return new ccEmailManager(reports); },
      [](PoolWindow &, ReportService &) -> PoolPane * { return new ccDatabase; },
      [](PoolWindow &, ReportService &) -> PoolPane * { return new ccWebEntryForm; },
      [](PoolWindow &, ReportService &reports) -> PoolPane * { return makeFtpPane(reports); }};
  return makers;
}

ApplicationCommands *&theApplication() {
  static ApplicationCommands *application = nullptr;
  return application;
}

} // namespace

void MainWindow::setApplication(ApplicationCommands *application) {
  theApplication() = application;
}

MainWindow::MainWindow() {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("wMainWin"));
  Menu::instance().installOn(menuBar());
  toolbar_ = new MainToolbar(this);
  toolbar_->setObjectName(QStringLiteral("MainToolbar1"));
  addToolBar(toolbar_);
  // The pool's backdrop is the content's background, not the toolbar's: a picture brush has no
  // colour of its own, and the style would draw the toolbar in black behind its dark captions.
  for (QWidget *chrome : {static_cast<QWidget *>(toolbar_), static_cast<QWidget *>(statusBar())}) {
    QPalette own = chrome->palette();
    own.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    chrome->setPalette(own);
  }
  connect(toolbar_, &QToolBar::actionTriggered, this, [this](QAction *item) { MainToolbar1_Action(item); });
  registerCommands();
  ExchangeCommands::registerOn(*this);
  wPrefsWin::registerOn(*this);
  PrintModule::registerOn(*this);
  resize(976, 725);
  setMinimumSize(550, 400);
  setMaximumSize(32000, 32000);
  buildPages();
  makePanes();
  // The document's progress windows stand over this window.
  doc_.setParent(this);
  doc_.setView(this);
  connectDocument();
  openWindows().append(this);
}

void MainWindow::connectDocument() {
  // The window shows the document's state and keeps none of its own: title, unsaved marker,
  // the Save item and the items that depend on the entries follow the document's signals.
  auto showTitle = [this](const QString &title) { setWindowTitle(title + QStringLiteral("[*]")); };
  showTitle(doc_.title());
  connect(&doc_, &PoolDocument::titleChanged, this, showTitle);
  connect(&doc_, &PoolDocument::savedChanged, this, &MainWindow::documentStateChanged);
  connect(&doc_, &PoolDocument::entriesChanged, this, &MainWindow::documentStateChanged);
  connect(&doc_, &PoolDocument::entriesInserted, this, &MainWindow::documentStateChanged);
  connect(&doc_, &PoolDocument::entriesRemoved, this, &MainWindow::documentStateChanged);
  // The reports items read the web site folder, the Help menu's check mark the help tags choice.
  connect(&doc_, &PoolDocument::settingChanged, this, &MainWindow::updateMenuItems);
  documentStateChanged();
  doc_.setBringToFront([this] {
    show();
    raise();
    activateWindow();
  });
}

void MainWindow::documentStateChanged() {
  setWindowModified(!doc_.Saved());
  updateMenuItems();
}

void MainWindow::updateMenuItems() {
  // The toolbar is this window's own and follows its pool even behind other windows.
  if (toolbar_)
    toolbar_->tbSave->setEnabled(!doc_.Saved());
  // Every window shows the one shared menu bar; its refresh asks only the window in front.
  if (Menu *menu = Menu::existing())
    menu->scheduleRefresh();
}

MainWindow::~MainWindow() {
  openWindows().removeOne(this);
  doc_.setView(nullptr);
  // Panes and their views read the document's data until they are gone: as children they would
  // outlive the document member, so they go first.
  // One child's going can take another with it, so each is looked up again before it goes.
  QList<QPointer<QWidget>> children;
  for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
    children.append(child);
  for (const QPointer<QWidget> &child : children)
    delete child.data();
}

QList<MainWindow *> MainWindow::windows() {
  return openWindows();
}

namespace {

// A page whose one pane fills it, inside the page's margins.
QVBoxLayout *fillPage(QWidget *page, QWidget *pane, const QMargins &margins) {
  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(margins);
  layout->setSpacing(0);
  layout->addWidget(pane, 1);
  return layout;
}

} // namespace

void MainWindow::buildPages() {
  ppWindow_ = new QStackedWidget(this);
  ppWindow_->setObjectName(QStringLiteral("ppWindow"));
  setCentralWidget(ppWindow_);
  static const char *const kPaneNames[] = {"ccBracket",   "cclReports",      "cclEmailManager",
                                           "cclDatabase", "cclWebEntryForm", "cclFTP"};
  QList<QWidget *> pages;
  for (int i = 0; i < 6; ++i) {
    auto *page = new QWidget(ppWindow_);
    page->setObjectName(QStringLiteral("page%1").arg(i));
    ppWindow_->addWidget(page);
    pages.append(page);
    auto *pane = new PoolPane(page);
    pane->setObjectName(QLatin1String(kPaneNames[i]));
    panes_.append(pane);
  }
  // The panes fill their pages and follow the window; the margins are those of the design.
  fillPage(pages[0], ccBracket(), {});
  QVBoxLayout *reports = fillPage(pages[1], cclReports(), {0, 5, 0, 0});
  fillPage(pages[2], cclEmailManager(), {0, 17, 7, 0});
  fillPage(pages[5], cclFTP(), {1, 15, 0, 0});

  bDefaultPrefs_ = new QPushButton(QStringLiteral("Default Prefs"), pages[1]);
  bDefaultPrefs_->setObjectName(QStringLiteral("bDefaultPrefs"));
  bDefaultPrefs_->setFont(Form::smallSystemFont());
  bDefaultPrefs_->hide();
  auto *prefsRow = new QHBoxLayout;
  prefsRow->setContentsMargins(506, 0, 0, 0);
  prefsRow->addWidget(bDefaultPrefs_);
  prefsRow->addStretch(1);
  reports->addLayout(prefsRow);
  connect(bDefaultPrefs_, &QPushButton::clicked, this,
          [this] { QGuiApplication::clipboard()->setText(doc_.CopyDefaultPreferences()); });

  buildImportPage(pages[3]);
  buildWebFormPage(pages[4]);

  ppWindow_->setCurrentIndex(0);
  connect(ppWindow_, &QStackedWidget::currentChanged, this, &MainWindow::ppWindow_Change);
  connect(ppWindow_, &QStackedWidget::currentChanged, this, &MainWindow::updateMenuItems);
}

void MainWindow::buildWebFormPage(QWidget *page) {
  // A window smaller than the form scrolls it rather than cutting off its buttons.
  auto *scroll = new QScrollArea(page);
  scroll->setObjectName(QStringLiteral("WebFormScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto *content = new QWidget;
  // The form sits in its rounded frame at the page's top left, at the frame's design size.
  cWebFormBack_ = new WebFormBack(content);
  cWebFormBack_->setObjectName(QStringLiteral("cWebFormBack"));
  cWebFormBack_->setMinimumSize(610, 426);
  cWebFormBack_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  cclWebEntryForm()->setParent(cWebFormBack_);
  fillPage(cWebFormBack_, cclWebEntryForm(), {21, 17, 18, 19});
  auto *layout = new QGridLayout(content);
  layout->setContentsMargins(15, 20, 0, 0);
  layout->addWidget(cWebFormBack_, 0, 0);
  layout->setRowStretch(1, 1);
  layout->setColumnStretch(1, 1);
  scroll->setWidget(content);
  fillPage(page, scroll, {});
}

void MainWindow::buildImportPage(QWidget *page) {
  groupBox1_ = new EmailImportBox(*this, page);

  groupBox2_ = new QGroupBox(QStringLiteral("Import from Online Database"), page);
  groupBox2_->setObjectName(QStringLiteral("GroupBox2"));
  groupBox2_->setFont(Form::systemFont());
  // The database pane covers the box's body and moves with it.
  cclDatabase()->setParent(groupBox2_);
  fillPage(groupBox2_, cclDatabase(), {0, 0, 0, 0});

  splitterDatabase_ = new SmartSplitter(page);
  splitterDatabase_->setObjectName(QStringLiteral("Splitterdatabase"));
  // The bar finds its neighbours at their design places when it is set up: the box on its left
  // and the one on its right. The boxes lay out their own controls, so the bar moves the boxes
  // and not the controls in them.
  page->setGeometry(0, 0, 976, 725);
  groupBox1_->setGeometry(8, 17, 398, 702);
  groupBox2_->setGeometry(420, 17, 539, 702);
  splitterDatabase_->setGeometry(407, 37, 10, 682);
  connect(splitterDatabase_->core(), &SmartSplitterCore::Open, this, [this] {
    splitterDatabase_->core()->doNotAttachEmbeddedControls = true;
    splitterDatabase_->attachNearbyControls();
    splitterDatabase_->setHandleType(1);
  });
  splitterDatabase_->core()->initializeSmartSplitter();

  auto *layout = new SmartSplitterLayout(groupBox1_, splitterDatabase_, groupBox2_, page);
  layout->setContentsMargins(8, 17, 17, 6);
  layout->setGaps(1, 3);
}

void MainWindow::makePanes() {
  // The panes take their stand-ins' places; the stand-in's layout slot keeps the page's margins.
  for (int page = 0; page < int(paneMakers().size()); ++page)
    setPane(page, paneMakers()[page](*this, reports_));
}

void MainWindow::setPane(int page, PoolPane *pane) {
  if (page < 0 || page >= panes_.size() || !pane)
    return;
  PoolPane *old = panes_[page];
  pane->setParent(old->parentWidget());
  pane->setGeometry(old->geometry());
  pane->setObjectName(old->objectName());
  if (QLayout *layout = old->parentWidget()->layout())
    delete layout->replaceWidget(old, pane);
  panes_[page] = pane;
  pane->show();
  old->deleteLater();
}

// ---------------------------------------------------------------------------------------
// Opening

MainWindow *MainWindow::openFile(const QString &path) {
  auto *window = new MainWindow;
  PoolDocument &doc = window->doc_;
  doc.setInitializingFile(true);
  if (!doc.OpenFileData(path)) {
    if (!doc.openCancelled())
      KestrovaGlobals::MsgBoxZr(PoolDocument::incompatibleFileMessage(path));
    delete window;
    return nullptr;
  }
  try {
    window->showOpenedDocument();
    window->addRecentFile(doc.file().isEmpty() ? QFileInfo(path).absoluteFilePath() : doc.file());
    if (PoolSettings::kShowTipsAtStartup.get(*doc.fc())) {
      wTips tips(*doc.fc(), Bundle::KestrovaTips());
      tips.ShowModal();
    }
    doc.CheckFillToResultsBug();
    doc.SetSaved(true);
  } catch (const std::exception &) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral("ERROR: Problem occured in opening Initial Window"));
    // A window that never came up is not left behind hidden.
    if (!window->isVisible()) {
      delete window;
      return nullptr;
    }
  }
  return window;
}

namespace {

MainWindow::WizardFactory &wizardFactory() {
  static MainWindow::WizardFactory factory = [](MainWindow &window) {
    return std::make_unique<wWizard>(window);
  };
  return factory;
}

} // namespace

MainWindow::WizardFactory MainWindow::setWizardFactory(WizardFactory factory) {
  return std::exchange(wizardFactory(), std::move(factory));
}

MainWindow *MainWindow::openNew() {
  auto *window = new MainWindow;
  window->doc_.setInitializingFile(true);
  if (!window->OpenNewStartupWizard()) {
    if (!window->isVisible()) {
      delete window;
      return nullptr;
    }
  }
  return window;
}

void MainWindow::showOpenedDocument() {
  InitializeSplitters();
  ppWindow_->setCurrentIndex(doc_.page());
  SuperWindowOnOpen();
}

bool MainWindow::OpenNewStartupWizard() {
  try {
    doc_.replaceStore();
    std::unique_ptr<NewPoolWizard> wizard = wizardFactory()(*this);
    for (;;) {
      wizard->ShowModal();
      if (wizard->UserCancelled) {
        wizard->WizardCompleted = true;
        wizard->Close();
        return false;
      }
      if (wizard->OpenExistingFile)
        break;
      doc_.fc()->theFile.clear();
      doc_.replaceTeams({std::make_shared<TeamClass>()});
      // A pool without its teams is of no use: the import has said why it refused the list,
      // and the manager chooses again (or cancels).
      if (PoolTeamList::importPoolTeams(doc_, wizard->startTeams, KestrovaGlobals::SystemPrefs()))
        break;
      wizard->WizardCompleted = false;
    }
    if (!wizard->OpenExistingFile) {
      wizard->Close();
      doc_.OpenNewFile();
      InitializeSplitters();
      fitNewWindow();
      SuperWindowOnOpen();
      return true;
    }
    if (!doc_.OpenFileData(wizard->file)) {
      // The chosen file is refused as File > Open refuses it, and the wizard goes away.
      if (!doc_.openCancelled())
        KestrovaGlobals::MsgBoxZr(PoolDocument::incompatibleFileMessage(wizard->file));
      wizard->WizardCompleted = true;
      wizard->Close();
      return false;
    }
    showOpenedDocument();
    wizard->Close();
    doc_.SetSaved(true);
    return true;
  } catch (const std::exception &) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral("ERROR: Problem occured in Wizard"));
    return false;
  }
}

void MainWindow::fitNewWindow() {
  const std::optional<QRect> area = availableArea();
  if (!area)
    return;
  const QRect available = *area;
  QRect bounds = geometry();
  if (available.width() < bounds.width()) {
    bounds.setWidth(available.width());
    bounds.moveLeft(available.left());
  }
  if (available.height() < bounds.height()) {
    bounds.setHeight(available.height() - 50);
    bounds.moveTop(available.top() + 50);
  }
  placing_ = true;
  setGeometry(bounds);
  placing_ = false;
}

void MainWindow::Init_Window_Size() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  if (!screen)
    return;
  const QRect full = screen->geometry();
  QSize size = this->size();
  if (full.width() - 40 < size.width())
    size.setWidth(full.width() - 40);
  if (full.height() - 80 < size.height())
    size.setHeight(full.height() - 80);
  resize(size);
}

void MainWindow::SuperWindowOnOpen() {
  forEachPane([this](PoolPane &pane) { pane.Initialize(*this); });
  doc_.prepareScoring();
  ToggleHelpTags(PoolSettings::kDisplayHelpTags.get(*doc_.fc()));
  placing_ = true;
  QRect bounds = geometry();
  if (doc_.fc()->GetWindow(PoolSettings::kBracketWindow, bounds))
    setGeometry(bounds);
  keepOnScreen();
  placing_ = false;
  DrawBracketBackdrop();
  show();
}

void MainWindow::keepOnScreen() {
  const std::optional<QRect> area = availableArea();
  if (!area)
    return;
  const QRect available = *area;
  QRect bounds = geometry();
  if (bounds.top() < available.top() + kMenuAllowance)
    bounds.moveTop(available.top() + kMenuAllowance);
  if (available.width() < bounds.width() + bounds.left()) {
    bounds.setWidth(available.width());
    bounds.moveLeft(available.left());
  }
  if (available.height() < bounds.height()) {
    bounds.setHeight(available.height() - kMenuAllowance);
    bounds.moveTop(available.top() + kMenuAllowance);
  }
  // The rules above leave a window that was saved maximised (or nearly) running past the
  // bottom edge once its top moves down: the status line and the last rows would be out of reach.
  if (bounds.left() < available.left())
    bounds.moveLeft(available.left());
  if (bounds.bottom() > available.bottom())
    bounds.setBottom(available.bottom());
  // A second pool opened at the same place would hide the first one completely.
  QList<QRect> taken;
  for (const MainWindow *other : openWindows())
    if (other != this && other->isVisible())
      taken.append(other->geometry());
  setGeometry(WindowPlacement::cascaded(bounds, taken, available));
}

void MainWindow::Open() {
  if (!doc_.fc()) {
    doc_.replaceStore();
  }
}

// ---------------------------------------------------------------------------------------
// Pages, splitters, help tags, background

void MainWindow::GoToPanel(int page) {
  if (ppWindow_->currentIndex() != 0)
    ccBracket()->hide();
  if (page == ppWindow_->currentIndex())
    return;
  ppWindow_->setCurrentIndex(page);
  if (page == 0)
    ccBracket()->show();
}

int MainWindow::currentPage() const {
  return ppWindow_->currentIndex();
}

void MainWindow::selectEntriesAddedAfter(int lastIndex) {
  ccBracket()->Select_Last_Entries_Added(lastIndex);
}

void MainWindow::ppWindow_Change(int page) {
  doc_.setPage(page);
  if (page == 1) {
    doc_.recountTeamsLeft();
    if (!doc_.CheckReportStatus())
      reports_.updateWhenFree();
    cclReports()->selectRow(doc_.fc() ? PoolSettings::kLastSelectedReport.get(*doc_.fc()) : -1);
  } else if (page == 2) {
    cclReports()->Inactivate();
    cclEmailManager()->DisplayChanged();
  }
  // The page shown is kept with the next save, but looking at another page is no edit: the
  // document is not marked changed for it.
}

void MainWindow::InitializeSplitters() {
  if (!doc_.fc())
    return;
  doc_.setSplitterDatabasePosition(
      PoolSettings::kSplitterDatabasePosition.get(*doc_.fc(), splitterDatabase_->position()));
  placeImportSplitter(doc_.splitterDatabasePosition());
}

void MainWindow::placeImportSplitter(int position) {
  // The page gets its real size first, so the bar's limits are those of this window. The
  // position is kept as given: where the window has no room for it (a position saved by a
  // wider window, or written by hand), the bar stands as near as the boxes allow until it has.
  if (QLayout *top = layout()) {
    top->invalidate();
    top->activate();
  }
  QWidget *page = splitterDatabase_->parentWidget();
  page->ensurePolished();
  page->setGeometry(ppWindow_->contentsRect());
  static_cast<SmartSplitterLayout *>(page->layout())->setPosition(position);
}

bool MainWindow::_ViewResetSplitterViews_Action() {
  ccBracket()->resetSplitter(150);
  cclReports()->resetSplitter(190);
  // A report list squeezed to a few rows is as much in the way as a misplaced bar.
  if (auto *reports = dynamic_cast<ccReports *>(cclReports()))
    reports->resetReportList();
  cclEmailManager()->resetSplitter(240);
  placeImportSplitter(285);
  doc_.setSplitterDatabasePosition(285);
  // The panes store their splitters with the next save.
  doc_.markSettingsChanged(
      QStringList{PoolSettings::kSplitterBracketPosition.name(), PoolSettings::kSsReportsVert.name(),
                  PoolSettings::kSsReportsHorz.name(), PoolSettings::kSplitterEmailPosition.name(),
                  PoolSettings::kSplitterDatabasePosition.name()});
  return true;
}

namespace {
void enableItem(const QString &name, bool on) {
  if (QAction *item = Menu::instance().findItem(name))
    item->setEnabled(on);
}

void checkHelpTagsItem(bool on) {
  if (QAction *item = Menu::instance().findItem(Cmd::HelpHelpTags)) {
    item->setCheckable(true);
    item->setChecked(on);
  }
}
} // namespace

bool MainWindow::helpTagsOn() const {
  return doc_.fc() ? PoolSettings::kDisplayHelpTags.get(*doc_.fc()) : true;
}

void MainWindow::ToggleHelpTags(bool on) {
  forEachPane([on](PoolPane &pane) { pane.ToggleHelpTags(on); });
  checkHelpTagsItem(on);
  updateMenuItems();
}

void MainWindow::DrawBracketBackdrop() {
  const int state = PoolSettings::kBackgroundAppearanceState.get(*doc_.fc());
  QPalette pal = palette();
  switch (state) {
  case 0: {
    const QImage picture = KestrovaGlobals::Draw_Picture(width(), height());
    if (picture.isNull()) {
      setAutoFillBackground(false);
      return;
    }
    pal.setBrush(QPalette::Window, QBrush(picture));
    break;
  }
  case 1:
    pal.setColor(QPalette::Window, PoolSettings::kBackgroundAppearanceColor.get(*doc_.fc()));
    break;
  case 2:
    setAutoFillBackground(false);
    setPalette(QPalette());
    return;
  default:
    return;
  }
  setPalette(pal);
  setAutoFillBackground(true);
}

void MainWindow::resizeEvent(QResizeEvent *event) {
  WindowMenuWindow::resizeEvent(event);
  // Only a size the user gives the window counts: bounds set while a pool opens do not.
  if (placing_ || !isVisible())
    return;
  doc_.setInitializingFile(false);
  // The bounds go with the next save, but a new size is no edit: zooming, the window manager
  // placing the window and the user's drag cannot be told apart here, and none of them may
  // ask the user to save a pool they never changed.
  if (doc_.fc())
    DrawBracketBackdrop();
}

// ---------------------------------------------------------------------------------------
// Menus and toolbar

void MainWindow::forEachPane(const std::function<void(PoolPane &)> &f) {
  for (PoolPane *pane : std::as_const(panes_))
    if (pane)
      f(*pane);
}

bool MainWindow::hasEntries() {
  return doc_.poolEntries().size() > 1;
}

void MainWindow::EnableMenuItems() {
  // The entry commands' pane may not have landed: their rows cannot carry this rule.
  for (const CommandId name : {Cmd::BracketsRemoveDuplicates, Cmd::BracketsRemoveDuplicatesbyEmail})
    enableItem(name, hasEntries());
  // Every pool window shares the menu bar: the check mark shows the front pool's own choice.
  checkHelpTagsItem(helpTagsOn());
  forEachPane([](PoolPane &pane) { pane.enableMenuItems(); });
  // The rows' own rules: the window's and the panes' registered commands.
  commands_.applyEnabling(enableItem);
}

void MainWindow::addCommand(CommandTable::Row row) {
  commands_.add(std::move(row));
}

void MainWindow::registerCommands() {
  // Web pages of the product's site, by path.
  static const std::pair<CommandId, const char *> kWebPages[] = {
      {Cmd::HelpCheckForLatestRelease, ""},
      {Cmd::OnTheWebQuickStart, "documentation/quickstart.htm"},
      {Cmd::HelpSubmitFeatureRequest, "mail/feature_request.php"},
      {Cmd::HelpSubmitBugReport, "mail/bugreport.php"},
      {Cmd::HelpContactUs, "mail/contactus.php"}};
  for (const auto &[item, page] : kWebPages)
    addCommand(item, [this, page = QString::fromLatin1(page)] { openWebPage(page); });
  addCommand(Cmd::HelpDocumentation, [] {
    // Every choice opens a browser of its own, not tied to this window.
    static const FileClass kNoSettings;
    const FileClass *prefs = KestrovaGlobals::SystemPrefs();
    wBrowser::openDocumentation(prefs ? *prefs : kNoSettings);
  });
  addCommand(Cmd::FileClose, [this] { close(); });
  addCommand({Cmd::FileSave, [this] { saveCommand(false); }, [this] { return !doc_.Saved(); }});
  addCommand(Cmd::FileSaveAs, [this] { saveCommand(true); });
  addCommand(Cmd::FilePrint, [this] { MenuAction_FilePrint(); });
  addCommand(Cmd::FileCreateWebEntryForm, [this] { MenuAction_CreateWebForm(); });
  addCommand(Cmd::BracketsImport, [this] { ppWindow_->setCurrentIndex(3); });
  addCommand(Cmd::ShowBrackets, [this] { GotoBracket(); });
  addCommand({Cmd::ShowReports,
              [this] {
                // Whatever goes wrong while the reports page comes up, the command ends quietly.
                try {
                  ppWindow_->setCurrentIndex(1);
                } catch (const std::exception &) {
                }
              },
              [this] { return hasEntries(); }});
  addCommand(Cmd::ShowPoolManager, [this] { ppWindow_->setCurrentIndex(2); });
  addCommand(Cmd::ViewResetSplitterViews, [this] { _ViewResetSplitterViews_Action(); });
  addCommand(Cmd::HelpHelpTags, [this] {
    const bool on = !helpTagsOn();
    doc_.setSetting(PoolSettings::kDisplayHelpTags, on);
    ToggleHelpTags(on);
  });
  addCommand(Cmd::HelpShowTips, [this] {
    doc_.editSettings([](FileClass &fc) {
      wTips tips(fc, Bundle::KestrovaTips());
      tips.ShowModal();
      return true;
    });
  });
  addCommand({Cmd::ToolsBaselines, [this] { doc_.EditBaselines(); }, [this] { return hasEntries(); }});
  registerToolbarCommands();
}

void MainWindow::registerToolbarCommands() {
  addCommand(Cmd::tbOpen, [] {
    if (ApplicationCommands *application = theApplication())
      application->openPool();
  });
  addCommand(Cmd::tbNew, [] {
    if (ApplicationCommands *application = theApplication())
      application->newPool();
  });
  // Items that repeat a menu command run whatever is registered for it now, so a pane that
  // takes over the menu command takes over the toolbar item too.
  for (const auto &[item, command] :
       {std::pair{Cmd::tbSave, Cmd::FileSave}, std::pair{Cmd::tbPrint, Cmd::FilePrint},
        std::pair{Cmd::tbPrefs, Cmd::EditPreferences}, std::pair{Cmd::tbTeams, Cmd::FileGetTournamentTeams}})
    addCommand(item, [this, name = command] { commands_.run(name); });
  addCommand(Cmd::tbBrackets, [this] { GotoBracket(); });
  addCommand(Cmd::tbReports, [this] {
    if (doc_.poolEntries().size() < 2) {
      KestrovaGlobals::MsgBoxZr(QStringLiteral("File must have at least one entry to view reports."));
      return;
    }
    GoToPanel(1);
    cclWebEntryForm()->hide();
  });
  addCommand(Cmd::tbManager, [this] { GoToPanel(2); });
  addCommand(Cmd::tbFTP, [this] { GoToPanel(5); });
  addCommand(Cmd::tbWebForm, [this] { MenuAction_CreateWebForm(); });
  addCommand(Cmd::tbDatabase, [this] { GoToPanel(3); });
}

void MainWindow::tellBusy(const QString &refused) {
  // On the status line: a message box would stop the running work until it was answered.
  statusBar()->showMessage(refused + QStringLiteral(": wait until the current operation has finished."),
                           10000);
}

void MainWindow::showStatus(const QString &text) {
  if (text.isEmpty())
    statusBar()->clearMessage();
  else
    statusBar()->showMessage(text);
}

void MainWindow::saveCommand(bool saveAs) {
  if (doc_.busy()) {
    tellBusy(QStringLiteral("The pool cannot be saved while it is busy"));
    return;
  }
  if (saveAs)
    doc_.SaveFileAs();
  else
    doc_.MenuAction_SaveFile();
}

bool MainWindow::onMenuCommand(const QString &name) {
  return commands_.run(name);
}

bool MainWindow::MainToolbar1_Action(QAction *item) {
  return item && commands_.run(item->objectName());
}

void MainWindow::MenuAction_FilePrint() {
  // Brackets print from the brackets page, the selected report from the reports page; the
  // other pages have nothing to print.
  if (ppWindow_->currentIndex() == 0)
    PrintModule::printFromBracketPage(*this);
  else if (auto *pane = dynamic_cast<ccReports *>(cclReports()); pane && ppWindow_->currentIndex() == 1)
    pane->PrintSelectedReport();
}

void MainWindow::MenuAction_CreateWebForm() {
  doc_.editSettings([this](FileClass &fc) { return wMessage::runTeamsNotice(this, fc); });
  cclWebEntryForm()->Initialize(*this);
  // The Reports page hides the form, and the menu reaches this from any page.
  cclWebEntryForm()->show();
  ppWindow_->setCurrentIndex(4);
}

void MainWindow::MenuAction_EditPrefs() {
  commands_.run(Cmd::EditPreferences);
}

// ---------------------------------------------------------------------------------------
// Services

bool MainWindow::CheckHTTPSettings() {
  bool goOn = false;
  doc_.editSettings([&](FileClass &fc) {
    bool changed = false;
    goOn = dHTTP_Settings::checkFirstUse(this, fc, &changed);
    return changed;
  });
  return goOn;
}

bool MainWindow::SetDatabaseSettings() {
  if (!CheckHTTPSettings())
    return false;
  // The dialog writes the pool's own store.
  return doc_.editSettings(
      [this](FileClass &) { return databaseSettingsDialog && databaseSettingsDialog(); });
}

void MainWindow::AbortTransfer() {
  cclFTP()->AbortTransfer();
}

void MainWindow::preferencesChanged() {
  ToggleHelpTags(PoolSettings::kDisplayHelpTags.get(*doc_.fc()));
  DrawBracketBackdrop();
  // The slot pictures are the program's own: every pool window draws them anew.
  for (MainWindow *open : openWindows())
    open->update();
  forEachPane([](PoolPane &pane) { pane.preferencesChanged(); });
}

// The pages' services are their panes' own; a stand-in pane offers none.
EntryListing *MainWindow::entryListing() {
  return ccBracket()->entryListing();
}

WebUpload *MainWindow::webUpload() {
  return cclFTP()->webUpload();
}

QString MainWindow::webSite() {
  return KestrovaGlobals::WebSite();
}

void MainWindow::openWebPage(const QString &path) {
  QDesktopServices::openUrl(QUrl(webSite() + path));
}

// ---------------------------------------------------------------------------------------
// Closing and the document's view

void MainWindow::closeEvent(QCloseEvent *event) {
  if (const QString why = closeRefusal(); !why.isEmpty()) {
    event->ignore();
    // A Quit that comes to a window whose own close is asking, whoever began it, waits for that
    // answer: Save or Don't Save closes the window and the Quit goes on, Cancel ends it. Another
    // close meanwhile is told so, and leaves the answer to decide, for a Quit that waits on it too.
    if (!doc_.closing())
      refuseClose(why);
    else if (MenuRouter::quitCloses(*this))
      MenuRouter::closeWaits(*this);
    else
      sayRefused(why);
    return;
  }
  // The toolkit counts a window inside its own close as closing: a close that came while a
  // question waited there (the title-bar X, Quit) would go through unasked, hiding the window or
  // ending the program under the question. So a close that must ask asks in a turn of its own,
  // and the window closes for real once it is answered; a close meanwhile is refused.
  if (!closeAnswered_ && !closeDecided_ && closeAsks()) {
    event->ignore();
    doc_.setCloseAsked(true);
    MenuRouter::closeWaits(*this);
    QMetaObject::invokeMethod(this, &MainWindow::askThenClose, Qt::QueuedConnection);
    return;
  }
  // Nothing here asks: the questions were answered, or none is needed. Work a pane was told to
  // stop keeps the window until it has stopped, and the pane closes it then.
  if (!closeAnswered_ && std::any_of(panes_.cbegin(), panes_.cend(),
                                     [](PoolPane *pane) { return pane && pane->closeWaits(); })) {
    event->ignore();
    MenuRouter::closeWaits(*this);
    return;
  }
  // Every close records the pool as the one to reopen at the next start.
  if (!closeAnswered_)
    rememberLastFile(doc_.file());
  event->accept();
  // A closed window's pool is no longer open, whenever the window object goes.
  doc_.forgetOpenFile();
}

bool MainWindow::closeAsks() const {
  return !doc_.Saved() || std::any_of(panes_.cbegin(), panes_.cend(),
                                      [](const PoolPane *pane) { return pane && pane->closeAsks(); });
}

void MainWindow::comeForward() {
  // With several pools open, the pool asked about comes to the front, so the question is plainly
  // about it.
  if (isVisible()) {
    raise();
    // Under a dialog the whole program waits on, the window manager would hand the keys to that
    // dialog, away from the question that comes over it next.
    if (!FocusReturn::blockerOf(*this))
      activateWindow();
  }
}

void MainWindow::askThenClose() {
  doc_.setCloseAsked(false);
  // What came since the close (work begun, a dialog opened) may keep the window.
  if (const QString why = closeRefusal(); !why.isEmpty()) {
    refuseClose(why);
    return;
  }
  doc_.setCloseAsked(true);
  askPanes(0);
}

// Work that goes on beside the user (a web site going up, mail being sent) would end with the
// window: its pane asks first, before the pool's own question, and the first that keeps the
// window open ends the close. Each question waits in no loop, so each answer acts when given,
// whatever other question is up or opens after it.
void MainWindow::askPanes(qsizetype from) {
  if (modalUp()) {
    goOnOnceAnswered([this, from] { askPanes(from); });
    return;
  }
  const QPointer<MainWindow> self(this);
  for (qsizetype i = from; i < panes_.size(); ++i) {
    const QPointer<PoolPane> pane(panes_[i]);
    if (!pane)
      continue;
    if (pane->closeWaits()) {
      waitForStop();
      return;
    }
    const std::optional<Question> question = pane->closeQuestion();
    if (!question)
      continue;
    comeForward();
    Feedback::instance().askThen(
        *question, &doc_, [pane] { return pane ? pane->closeQuestion() : std::nullopt; },
        [this, self, pane, i](int answer) {
          if (!self)
            return;
          // The work ended while its question was up: nothing is left to ask of it.
          if (answer == Feedback::kWithdrawn || !pane) {
            askPanes(i);
            return;
          }
          const bool keep = pane->closeAnswered(answer);
          if (!self)
            return;
          // A pane that stops its work closes the window once stopped.
          if (keep && pane && pane->closeWaits())
            waitForStop();
          else if (keep)
            keepOpen(keptWorking());
          else
            askPanes(i + 1);
        });
    return;
  }
  if (!doc_.Saved())
    comeForward();
  doc_.askToClose([this, self](bool keep) {
    if (!self)
      return;
    if (keep)
      keepOpen(keptWithChanges());
    else
      closeNow();
  });
}

QString MainWindow::keptWithChanges() const {
  return QStringLiteral("the pool \"%1\" stays open, its changes not saved.").arg(doc_.title());
}

QString MainWindow::keptWorking() const {
  return QStringLiteral("the pool \"%1\" stays open, and its work goes on.").arg(doc_.title());
}

void MainWindow::keepOpen(const QString &why) {
  doc_.setCloseAsked(false);
  // A Cancel ends the Quit or logout this window was yet to close in, whoever began the close.
  MenuRouter::closeKept(*this, why);
}

void MainWindow::waitForStop() {
  // The pane closes the window once its work has stopped; a Quit waits on it meanwhile.
  doc_.setCloseAsked(false);
}

void MainWindow::closeNow() {
  if (modalUp()) {
    goOnOnceAnswered([this] { closeNow(); });
    return;
  }
  doc_.setCloseAsked(false);
  // A Quit that waits on this window goes on to the others once it has closed.
  const QScopedValueRollback<bool> closing(closeAnswered_, true);
  MenuRouter::closeWindow(*this);
}

void MainWindow::goOnOnceAnswered(std::function<void()> goOn) {
  // Meanwhile the pool is closing: another close says that the box is up, and a Quit waits on
  // this close, as on a question of its own.
  doc_.setCloseAsked(true);
  WhenFree::call(
      this, [this] { return modalUp() != nullptr; }, std::move(goOn), WhenFree::Dialogs::Ignore);
}

void MainWindow::closeWhileBoxUp() {
  // Refuses saying why, or, over a window that shows work with a way to stop it (the FTP page's
  // progress), asks whether to stop it.
  QCloseEvent asked;
  QCoreApplication::sendEvent(this, &asked);
}

bool MainWindow::answerForLogout() {
  // A question of the pool's, its work or its dialog up: a logout's questions would wait inside
  // that one's loop, so the window stays and says why.
  if (const QString why = closeRefusal(); !why.isEmpty()) {
    refuseClose(why);
    return false;
  }
  const QPointer<MainWindow> self(this);
  doc_.setCloseAsked(true);
  const auto asked = qScopeGuard([self] {
    if (self)
      self->doc_.setCloseAsked(false);
  });
  bool stopping = false;
  for (const QPointer<PoolPane> pane : std::as_const(panes_)) {
    if (!pane)
      continue;
    if (pane->closeWaits()) {
      stopping = true;
      continue;
    }
    if (!pane->closeAsks())
      continue;
    comeForward();
    const bool keep = pane->CancelClose();
    if (!self)
      return true;
    // Told to stop, the pane closes the window once its work has stopped; else the user cancelled.
    if (keep && !(pane && pane->closeWaits())) {
      MenuRouter::closeKept(*this, keptWorking());
      return false;
    }
    stopping |= keep;
  }
  if (!doc_.Saved())
    comeForward();
  if (doc_.CancelClose()) {
    if (self)
      MenuRouter::closeKept(*this, keptWithChanges());
    return false;
  }
  if (!self)
    return true;
  if (stopping) {
    // Answered: the close that comes once the work has stopped asks nothing again.
    closeDecided_ = true;
    return true;
  }
  const QScopedValueRollback<bool> closing(closeAnswered_, true);
  doc_.setCloseAsked(false);
  close();
  return true;
}

QString MainWindow::closeRefusal() const {
  // A question about the pool's work waits over this window alone, and the window stays until it
  // is answered: other pools' windows, whose Quit comes here, go on meanwhile.
  const QWidget *up = modalUp();
  if (doc_.closing() || (up && up->inherits("QMessageBox")))
    return QStringLiteral("The pool%1 cannot be closed while its question is up: answer the question first.");
  // A pool whose entries a long operation is working on stays open until it is done. So does
  // every pool while a wait that names no pool holds the program: what it holds may be this
  // pool. Another pool's work holds this one nothing.
  if (doc_.busy() || InputHold::holds(&doc_))
    return QStringLiteral(
        "The pool%1 cannot be closed while it is busy: wait until the current operation has "
        "finished.");
  // A dialog the pool's code waits on, as a question.
  if (up)
    return QStringLiteral("The pool%1 cannot be closed while its dialog is open: close the dialog first.");
  return {};
}

void MainWindow::refuseClose(const QString &why) {
  sayRefused(why);
  // A Quit or logout that closes this window, or waits on it, ends here, and its windows say why.
  MenuRouter::closeRefused(*this, why.arg(QStringLiteral(" \"%1\"").arg(doc_.title())));
}

void MainWindow::sayRefused(const QString &why) {
  // Said on this window's status line, and on that of the pool's window the close or Quit came
  // from, where the user looks: there the pool is named.
  statusBar()->showMessage(why.arg(QString()), 10000);
  QWidget *active = QApplication::activeWindow();
  auto *from = qobject_cast<MainWindow *>(active ? WorkUnderWay::windowOf(active) : nullptr);
  if (from && from != this)
    from->statusBar()->showMessage(why.arg(QStringLiteral(" \"%1\"").arg(doc_.title())), 10000);
}

// The box or dialog waits in a loop of its own, in code that goes on with the pool once it is
// answered. A window that shows work with a way to stop it (the FTP page's progress) waits in
// none: the page's own CancelClose tells of its work.
const QWidget *MainWindow::modalUp() const {
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (QWidget *w : windows)
    if (w->isVisible() && w->isModal() && stopsWorkAround(w) != w && WorkUnderWay::windowOf(w) == this)
      return w;
  return nullptr;
}

void MainWindow::syncWindowState() {
  doc_.setSplitterDatabasePosition(splitterDatabase_->position());
  doc_.setPage(ppWindow_->currentIndex());
}

void MainWindow::panesSavePrefs() {
  cclReports()->SavePrefs();
  cclEmailManager()->SavePrefs();
  cclFTP()->SavePrefs();
  ccBracket()->SavePrefs();
}

void MainWindow::showBaselines() {
  wBaselines dialog(doc_, this);
  dialog.goToReports = [this] {
    // The reports then show the standings against The Results, the row the baselines follow.
    PrintModule::selectResultsRow(*this);
    ppWindow_->setCurrentIndex(1);
  };
  dialog.exec();
}

namespace {
QFileDialog *saveFileDialog(QWidget *parent, const QString &folder, const QString &name, const QString &filter) {
  auto *dialog = new QFileDialog(parent, QStringLiteral("Save Kestrova File As..."), folder);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Name your file and choose a location."));
  dialog->setNameFilters(KestrovaGlobals::dialogNameFilters(filter));
  dialog->setDefaultSuffix(QStringLiteral("kvl"));
  dialog->selectFile(name);
  return dialog;
}

QString chosenFile(const QFileDialog &dialog) {
  return dialog.result() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}
} // namespace

QString MainWindow::chooseSaveFile(const QString &folder, const QString &name, const QString &filter) {
  const std::unique_ptr<QFileDialog> dialog(saveFileDialog(this, folder, name, filter));
  dialog->exec();
  return chosenFile(*dialog);
}

void MainWindow::chooseSaveFileThen(const QString &folder, const QString &name, const QString &filter,
                                    std::function<void(const QString &chosen)> chosen) {
  QFileDialog *dialog = saveFileDialog(this, folder, name, filter);
  connect(dialog, &QDialog::finished, dialog, [dialog, chosen] {
    dialog->deleteLater();
    chosen(chosenFile(*dialog));
  });
  dialog->open();
}

void MainWindow::addRecentFile(const QString &path) {
  if (ApplicationCommands *application = theApplication())
    application->addRecentFile(path);
}

// ---------------------------------------------------------------------------------------
// The application's document windows

QWidget *MainWindowDocuments::openNewPool() {
  return MainWindow::openNew();
}

QWidget *MainWindowDocuments::openPool(const QString &path) {
  return MainWindow::openFile(path);
}

bool MainWindowDocuments::bringToFrontIfOpen(const QString &path) {
  return KestrovaGlobals::IsFileOpen(path);
}

int MainWindowDocuments::entriesUpperBound(QWidget *window) {
  auto *main = qobject_cast<MainWindow *>(window);
  return main ? int(main->document().poolEntries().size()) - 1 : 0;
}

void MainWindowDocuments::reassignIDs(QWidget *window) {
  auto *main = qobject_cast<MainWindow *>(window);
  if (!main)
    return;
  main->document().reassignIds();
}
