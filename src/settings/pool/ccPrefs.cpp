#include "settings/pool/ccPrefs.h"

#include "model/PoolSettings.h"
#include "settings/pool/AppearancePage.h"
#include "settings/pool/FieldNamesPage.h"
#include "settings/pool/FirstFourRewrite.h"
#include "settings/pool/PayoutsPage.h"
#include "settings/pool/PrintingPage.h"
#include "settings/pool/ReportsPage.h"
#include "settings/pool/TeamsPage.h"

#include "bracket/entries/wEditTeam.h"
#include "bracket/entries/wRegion.h"
#include "document/PoolDocument.h"
#include "model/KestrovaGlobals.h"
#include "settings/scoring/ccScoring.h"
#include "ui/connection/ccEmailSettings.h"
#include "ui/connection/ccHTTPSettings.h"
#include "ui/controls/animation/AKCore.h"
#include "ui/controls/animation/AKMoveTask.h"
#include "ui/window/Toolbars.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLayout>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The page and height of a window closed without OK, kept on the document for this session
// only: a cancelled window leaves the pool's store untouched.
const char *const kSessionPage = "prefsPanelIndex";
const char *const kSessionHeight = "prefsWindowHeight";
constexpr double kResizeSeconds = 0.15;

// A page stack as tall as the page it shows, so that a short page does not keep the window at
// the height of the tallest.
class PageStack : public QStackedWidget {
public:
  using QStackedWidget::QStackedWidget;
  QSize sizeHint() const override { return currentWidget() ? currentWidget()->sizeHint() : QSize(); }
  QSize minimumSizeHint() const override {
    return currentWidget() ? currentWidget()->minimumSizeHint() : QSize();
  }
};

} // namespace

const std::array<ccPrefs::Page, ccPrefs::kPages> &ccPrefs::pages() {
  static const std::array<Page, kPages> table = {{{Cmd::tbTeams, 355},
                                                  {Cmd::tbScoring, 368},
                                                  {Cmd::tbAppearance, 360},
                                                  {Cmd::tbFieldNames, 297},
                                                  {Cmd::tbPayouts, 297},
                                                  {Cmd::tbReports, 430},
                                                  {Cmd::tbPrinting, 400},
                                                  {Cmd::tbEmail, 290},
                                                  {Cmd::tbInternet, 290}}};
  return table;
}

ccPrefs::ccPrefs(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("cclPrefs"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  toolbar_ = new PrefsToolbar(this);
  column->addWidget(toolbar_);
  ppPrefs_ = new PageStack(this);
  ppPrefs_->setObjectName(QStringLiteral("ppPrefs"));
  column->addWidget(ppPrefs_, 1);
  teamsPage_ = new TeamsPage;
  // A region or team is edited in its own sheet over the preferences window.
  teamsPage_->regionSheet = [this](QString &name) {
    wRegion sheet;
    sheet.efRegion()->setText(name);
    sheet.efRegion()->selectAll();
    sheet.ShowModalWithin(window());
    if (sheet.saved)
      name = sheet.efRegion()->text();
    sheet.Close();
    return sheet.saved;
  };
  teamsPage_->teamSheet = [this](TeamClass &team) {
    wEditTeam sheet;
    sheet.fill(team);
    sheet.ShowModalWithin(window());
    if (sheet.saved)
      sheet.applyTo(team);
    sheet.Close();
    return sheet.saved;
  };
  ccScorePrefs_ = new ccScoring;
  ccScorePrefs_->setObjectName(QStringLiteral("ccScorePrefs"));
  ccSettings_ = new ccEmailSettings;
  ccSettings_->setObjectName(QStringLiteral("ccSettings"));
  ccSettings_->setFixedSize(ccSettings_->size());
  ccHTTPSettings1_ = new ccHTTPSettings;
  ccHTTPSettings1_->setObjectName(QStringLiteral("ccHTTPSettings1"));
  ccHTTPSettings1_->setFixedSize(ccHTTPSettings1_->size());
  appearancePage_ = new AppearancePage;
  payoutsPage_ = new PayoutsPage;
  reportsPage_ = new ReportsPage;
  // The Reports page's "Include Info" boxes are captioned with the information fields' names,
  // so they follow every rename; that page loads before the Field Names page announces them.
  fieldNamesPage_ = new FieldNamesPage;
  connect(fieldNamesPage_, &FieldNamesPage::infoFieldRenamed, reportsPage_, &ReportsPage::setInfoCaption);
  printingPage_ = new PrintingPage;
  for (int page = 0; page < kPages; ++page) {
    QWidget *content = page == 0   ? teamsPage_
                       : page == 1 ? pageHolding(ccScorePrefs_)
                       : page == 2 ? appearancePage_
                       : page == 3 ? fieldNamesPage_
                       : page == 4 ? payoutsPage_
                       : page == 5 ? reportsPage_
                       : page == 6 ? printingPage_
                       : page == 7 ? pageHolding(ccSettings_)
                       : page == 8 ? pageHolding(ccHTTPSettings1_)
                                   : new QWidget;
    content->setObjectName(QStringLiteral("page%1").arg(page));
    ppPrefs_->addWidget(content);
  }
  connect(toolbar_, &QToolBar::actionTriggered, this, &ccPrefs::PrefsToolbar1_Action);
  connect(teamsPage_, &TeamsPage::firstFourChanged, ccScorePrefs_, &ccScoring::FirstFourStateChange);
  // The results upload is a switch for the manager who runs the results service; it shows only
  // on Control+Shift+R.
  teamsPage_->cbUpdateScores()->hide();
  auto *reveal = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), this);
  connect(reveal, &QShortcut::activated, teamsPage_->cbUpdateScores(), &QWidget::show);
}

ccPrefs::~ccPrefs() {
  stopResizing();
}

void ccPrefs::stopResizing() {
  for (const std::shared_ptr<AKMoveTask> &task : resizes_)
    AKCore::instance().Cancel(task);
  resizes_.clear();
}

QWidget *ccPrefs::pageHolding(QWidget *pane) {
  // The embedded panes keep their own size, centred at the top of their page.
  auto *page = new QWidget;
  auto *grid = new QGridLayout(page);
  grid->addWidget(pane, 0, 0, Qt::AlignHCenter | Qt::AlignTop);
  grid->setRowStretch(1, 1);
  return page;
}

void ccPrefs::Initialize(PoolDocument &document, QWidget *window) {
  wb = &document;
  cw = window;
  session_ = std::make_unique<PrefsEditSession>(*document.fc());
  FileClass &store = session_->edit();
  teamsPage_->load(store, document.poolTeams(), int(document.poolEntries().size()) - 1);
  ccSettings_->Initialize(store);
  ccHTTPSettings1_->Initialize(store);
  ccScorePrefs_->Initialize(store);
  appearancePage_->load(store, KestrovaGlobals::SystemPrefs());
  payoutsPage_->load(store);
  reportsPage_->load(store, document);
  printingPage_->load(store);
  fieldNamesPage_->load(store);
  session_->takeUntouched([this](FileClass &untouched) { writeShown(untouched); });
  showPage(storedPage());
  if (cw) {
    cw->layout()->activate();
    cw->resize(cw->width(), std::max(storedWindowHeight(), cw->minimumSizeHint().height()));
  }
}

int ccPrefs::storedPage() const {
  const QVariant session = wb->property(kSessionPage);
  const int page =
      session.isValid() ? session.toInt() : PoolSettings::kPrefsPanelIndex.get(session_->original());
  // A page the program never stores (a damaged or foreign document) opens the first page.
  return page >= 0 && page < kPages ? page : 0;
}

int ccPrefs::storedWindowHeight() const {
  const QVariant session = wb->property(kSessionHeight);
  const int stored =
      session.isValid() ? session.toInt() : PoolSettings::kPrefsWindowHeight.get(session_->original());
  // The stored height counts the page plus the button area; the toolbar comes on top here.
  const int page = std::max(stored - kChromeHeight, 0);
  return page + (cw ? cw->minimumSizeHint().height() - ppPrefs_->minimumSizeHint().height() : 0);
}

int ccPrefs::pageHeight(int page) const {
  return page >= 0 && page < kPages ? pages()[static_cast<size_t>(page)].height : 0;
}

void ccPrefs::showPage(int page) {
  ppPrefs_->setCurrentIndex(page);
  ppPrefs_->updateGeometry();
}

void ccPrefs::GoToPanel(const QString &item) {
  int height = -1;
  for (int page = 0; page < kPages; ++page)
    if (item == pages()[static_cast<size_t>(page)].item) {
      showPage(page);
      height = pageHeight(page);
      break;
    }
  ResizeWindow(height);
}

void ccPrefs::PrefsToolbar1_Action(QAction *item) {
  if (item)
    GoToPanel(item->objectName());
}

void ccPrefs::ResizeWindow(int height) {
  if (!cw)
    return;
  if (QLayout *layout = cw->layout())
    layout->activate();
  const int chrome = cw->minimumSizeHint().height() - ppPrefs_->minimumSizeHint().height();
  // A page that needs more room than its design height gets it: nothing is clipped.
  const int page = std::max(height < 0 ? ppPrefs_->height() : height, ppPrefs_->minimumSizeHint().height());
  QRect target = cw->geometry();
  target.setHeight(page + chrome);
  // Quick page switches queue their resizes one after another, so the window ends at the
  // last page's height.
  resizes_.append(std::make_shared<AKMoveTask>(cw.data(), target, kResizeSeconds, 0));
  AKCore::instance().Run(resizes_.last());
}

void ccPrefs::ppPrefs_Close(bool stored) {
  if (!wb)
    return;
  const int page = ppPrefs_->currentIndex();
  const int height = pageHeight(page) + kChromeHeight;
  if (stored) {
    PoolSettings::kPrefsPanelIndex.set(session_->edit(), page);
    PoolSettings::kPrefsWindowHeight.set(session_->edit(), height);
  }
  wb->setProperty(kSessionPage, stored ? QVariant() : QVariant(page));
  wb->setProperty(kSessionHeight, stored ? QVariant() : QVariant(height));
  // A resize still running would move a window that is gone.
  stopResizing();
}

void ccPrefs::SavePreferences() {
  if (!wb || !session_)
    return;
  // Pages, previews and report data react once, to the pool with every setting of this OK in
  // place: not to a store that holds the new values while the teams, payouts and scores are old.
  const PoolDocument::SettingsApply applying = wb->applySettingsTogether();
  ccScorePrefs_->ApplyScoringChanges();
  savePages(session_->edit());
  // An OK that changes no setting leaves the pool as it was, unsaved state included: the page
  // shown is remembered as a Cancel remembers it.
  const bool edited = !session_->edited().isEmpty();
  ppPrefs_Close(edited);
  applyPictures();
  if (!edited)
    return;
  // The picks follow the new First Four pairing while the pool still holds the old one.
  const bool teams = teamsPage_->teamsDidChange;
  if (teams)
    FirstFourRewrite::apply(wb->poolEntries(), PoolSettings::kFirstFourNextTeamIndexes.get(*wb->fc()),
                            teamsPage_->firstFourList(), teamsPage_->cbFirstFour()->isChecked());
  wb->writeSettings([this](FileClass &pool) { return session_->commit(pool); });
  wb->setTiebreaker(ccScorePrefs_->tieBreakerSelection);
  if (teams)
    applyTeams();
  // The pick colours are this pool's own.
  wb->loadPickColors();
  payoutsPage_->applyToPool(*wb);
  reportsPage_->applyToPool(*wb);
  wb->applyScoringSettings();
  wb->CalculateAllScores();
}

void ccPrefs::savePages(FileClass &store) const {
  teamsPage_->save(store);
  appearancePage_->save(store);
  fieldNamesPage_->save(store);
  payoutsPage_->save(store);
  reportsPage_->save(store);
  printingPage_->save(store);
}

void ccPrefs::writeShown(FileClass &store) const {
  ccScorePrefs_->shownSettings().write(store);
  savePages(store);
  // The mail account is stored on OK when it passes its checks, the proxy when it is complete.
  QString reason;
  if (ccSettings_->CheckValues(reason))
    ccSettings_->writeValues(store);
  ccHTTPSettings1_->writeSettings(store);
}

void ccPrefs::applyPictures() {
  // The slot pictures are the program's: every open pool draws the new ones.
  if (appearancePage_->AppearanceChanged && KestrovaGlobals::SystemPrefs()) {
    appearancePage_->savePictures(*KestrovaGlobals::SystemPrefs());
    KestrovaGlobals::loadSlotPictures();
  }
}

void ccPrefs::applyTeams() {
  // The pool's team objects are shared with its bracket and entries: they take the edited
  // values in place.
  const TeamArray &edited = teamsPage_->teams();
  const TeamArray &teams = wb->poolTeams();
  for (qsizetype id = 0; id < teams.size() && id < edited.size(); ++id) {
    if (!teams[id] || !edited[id])
      continue;
    teams[id]->seed = edited[id]->seed;
    teams[id]->name = edited[id]->name;
    teams[id]->record = edited[id]->record;
    teams[id]->abbr = edited[id]->abbr;
  }
  const QStringList names = teamsPage_->regionNames();
  for (int r = 0; r < names.size(); ++r)
    wb->setRegionName(r, names[r]);
  // The pool's bracket takes the new pairing; the bracket view redraws its names and the
  // entries list its entries, whose picks may have moved.
  wb->drawTeams();
  wb->markTeamsChanged();
  wb->markEntriesChanged();
}
