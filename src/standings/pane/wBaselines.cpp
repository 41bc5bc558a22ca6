/*
 * Builds the dialog's three tabs in code, fills them from the pool document and passes clicks on
 * to StandingsBaselines. The constructor makes and connects the widgets first and calls loadValues
 * last, so loading runs through the same signal handlers as typing and ticking. Creating and
 * deleting baselines both end in afterListEdit, while the changed rows reach the view through
 * BaselinesModel. Closing goes through done, which saves what the handlers have not stored yet.
 */
#include "standings/pane/wBaselines.h"

#include "document/PoolDocument.h"
#include "model/PoolSettings.h"
#include "standings/pane/BaselinesModel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Each count has a comma on both sides, so a whole count such as ",8," can be told from the 8 in
// ",48,". The edit field shows the list without the outer pair.
const QString kTeamsLeftDefault = QStringLiteral(",48,32,24,16,12,8,6,4,2,1,");

QFont sized(QFont font, int points) {
  font.setPointSize(points);
  return font;
}

} // namespace

// doc.fc() is dereferenced here and in loadValues, so the document must have its store before the
// dialog is made.
wBaselines::wBaselines(PoolDocument &doc, QWidget *parent) : QDialog(parent), wb(doc), m_store(*doc.fc()) {
  setObjectName(QStringLiteral("wBaselines"));
  setWindowTitle(QStringLiteral("Baselines"));
  setModal(true);
  setSizeGripEnabled(true);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  // Runs once per dialog: bAdd_Action later passes the pool's Teams_Left on as it stands.
  wb.recountTeamsLeft();

  TabPanel1 = new QTabWidget(this);
  TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
  TabPanel1->setFont(sized(font(), 12));
  // The order of the addTab calls fixes the stored tab index: 0 Baselines, 1 Preferences, 2 Help.
  // A new tab changes the meaning of saved values and needs the clamp in loadValues widened.
  TabPanel1->addTab(buildBaselinesTab(), QStringLiteral("Baselines"));
  TabPanel1->addTab(buildPreferencesTab(), QStringLiteral("Preferences"));
  EditField1 = new QTextEdit;
  EditField1->setObjectName(QStringLiteral("EditField1"));
  EditField1->setFont(sized(font(), 11));
  EditField1->setHtml(helpText());
  TabPanel1->addTab(EditField1, QStringLiteral("Help"));

  PushButton1 = new QPushButton(QStringLiteral("Go to Reports..."));
  PushButton1->setObjectName(QStringLiteral("PushButton1"));
  bClose = new QPushButton(QStringLiteral("Close"));
  bClose->setObjectName(QStringLiteral("bClose"));
  // With a text field focused, Enter presses this button and so closes the dialog.
  bClose->setDefault(true);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(PushButton1);
  buttons->addWidget(bClose);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 10, 15, 16);
  layout->addWidget(TabPanel1, 1);
  layout->addSpacing(10);
  layout->addLayout(buttons);
  resize(340, 355);

  connect(bClose, &QPushButton::clicked, this, &QDialog::accept);
  // accept runs done first, so the settings are saved and the dialog is hidden before the opener's
  // callback switches pages. The callback may be unset.
  connect(PushButton1, &QPushButton::clicked, this, [this] {
    accept();
    if (goToReports)
      goToReports();
  });
  loadValues();
}

// The model is also a child of the dialog, but QObject deletes children only after m_baselines is
// gone, and the model's destructor still calls setWatcher on the baselines.
wBaselines::~wBaselines() {
  // The list's model watches the baselines: it goes before they do.
  delete m_list;
}

QWidget *wBaselines::buildBaselinesTab() {
  auto *tab = new QWidget;
  lbBaselines = new QListView;
  lbBaselines->setObjectName(QStringLiteral("lbBaselines"));
  lbBaselines->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbBaselines->setFont(sized(font(), 12));
  lbBaselines->setMinimumSize(200, 120);
  auto *heading = new QLabel(QStringLiteral("Baselines Created with:"));
  bAdd = new QPushButton(QStringLiteral("Create Baseline"));
  bAdd->setObjectName(QStringLiteral("bAdd"));
  bDelete = new QPushButton(QStringLiteral("Delete"));
  bDelete->setObjectName(QStringLiteral("bDelete"));
  // Stays off until the selection handler connected in loadValues sees a chosen row.
  bDelete->setEnabled(false);
  stMessage = new QLabel;
  stMessage->setObjectName(QStringLiteral("stMessage"));
  stMessage->setWordWrap(true);
  stMessage->setStyleSheet(QStringLiteral("color: #800000;"));
  stMessage->setMinimumHeight(27);

  auto *grid = new QGridLayout(tab);
  grid->setContentsMargins(50, 12, 20, 6);
  grid->addWidget(heading, 0, 0, 1, 3);
  grid->addWidget(lbBaselines, 1, 0, 1, 3);
  grid->addWidget(bAdd, 2, 0);
  grid->addWidget(bDelete, 2, 1);
  // The empty third column takes the spare width, which keeps the two buttons at the left, and the
  // list's row takes the spare height.
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(1, 1);
  grid->addWidget(stMessage, 3, 0, 1, 3);

  connect(bAdd, &QPushButton::clicked, this, &wBaselines::bAdd_Action);
  connect(bDelete, &QPushButton::clicked, this, &wBaselines::bDelete_Action);
  return tab;
}

QWidget *wBaselines::buildPreferencesTab() {
  auto *tab = new QWidget;
  cbMovement = new QCheckBox(QStringLiteral("Show Movement on Reports"));
  cbMovement->setObjectName(QStringLiteral("cbMovement"));
  efDOWN = new QLineEdit;
  efDOWN->setObjectName(QStringLiteral("efDOWN"));
  efUP = new QLineEdit;
  efUP->setObjectName(QStringLiteral("efUP"));
  cbPrompt = new QCheckBox(QStringLiteral("Prompt when entering The Results"));
  cbPrompt->setObjectName(QStringLiteral("cbPrompt"));
  efBaselines = new QLineEdit;
  efBaselines->setObjectName(QStringLiteral("efBaselines"));
  efBaselines->setEnabled(false);
  // Sends the field's key presses through eventFilter, which drops characters that do not belong
  // in the list.
  efBaselines->installEventFilter(this);
  auto *teamsLeft = new QLabel(QStringLiteral("Teams left in tournament:"));
  teamsLeft->setToolTip(QStringLiteral(
      "This is a comma-delimited field where baselines are made after a certain set of games.\n\nThe default "
      "value means tracking is based after the first 16 games have been played, then 32 games, then 40, "
      "etc.\n\nValues must be progresive."));
  // The list's type is spelled out because the pointers are of different widget classes, from
  // which none could be deduced.
  for (QWidget *w : std::initializer_list<QWidget *>{efDOWN, efUP, efBaselines, teamsLeft})
    w->setFont(sized(font(), 11));

  auto *grid = new QGridLayout(tab);
  grid->setContentsMargins(33, 12, 20, 6);
  // Check boxes start in column 0 and the fields in column 1, so this width is the indent of the
  // fields under their check box.
  grid->setColumnMinimumWidth(0, 21);
  grid->addWidget(cbMovement, 0, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("DOWN Arrow Image HTML")), 1, 1);
  grid->addWidget(efDOWN, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("UP Arrow Image HTML")), 3, 1);
  grid->addWidget(efUP, 4, 1);
  grid->addWidget(cbPrompt, 5, 0, 1, 2);
  grid->addWidget(teamsLeft, 6, 1);
  grid->addWidget(efBaselines, 7, 1);
  grid->setRowStretch(8, 1);

  // The lambdas outlive this function. Capturing the reference doc by reference binds them to the
  // document itself, not to a local that ends here.
  PoolDocument &doc = wb;
  connect(efUP, &QLineEdit::textChanged, this,
          [&doc](const QString &text) { doc.setSetting(PoolSettings::kReportUPImageURLV2, text); });
  connect(efDOWN, &QLineEdit::textChanged, this,
          [&doc](const QString &text) { doc.setSetting(PoolSettings::kReportDOWNImageURLV2, text); });
  // Puts back the outer commas that loadValues strips: "48,32" is stored as ",48,32,", and a
  // cleared field as ",,".
  connect(efBaselines, &QLineEdit::textChanged, this, [&doc](const QString &text) {
    doc.setSetting(PoolSettings::kMovementBaseline, u',' + text + u',');
  });
  connect(cbMovement, &QCheckBox::toggled, this, &wBaselines::cbMovement_Action);
  connect(cbPrompt, &QCheckBox::toggled, this, [this](bool on) { efBaselines->setEnabled(on); });
  return tab;
}

// Needs the widgets and their connections in place. Setting a text that differs from the empty
// start fires textChanged, so a loaded value is written back to the document at once.
void wBaselines::loadValues() {
  FileClass &fc = *wb.fc();
  // A stored index outside the three tabs is pulled to the nearest one: 7 opens Help, -1 opens
  // Baselines.
  TabPanel1->setCurrentIndex(std::clamp(PoolSettings::kBaselinesWindowPanelIndex.get(fc), 0, 2));
  m_baselines = std::make_unique<StandingsBaselines>(wb.poolEntries(), m_store, m_store.storedLabels());
  const MovementImages images = MovementImages::read(fc);
  efUP->setText(images.up);
  efDOWN->setText(images.down);
  const QString teamsLeft = PoolSettings::kMovementBaseline.get(fc, kTeamsLeftDefault);
  // Drops the first and last character: ",48,32," has 7, so 5 are taken from position 1, giving
  // "48,32". The max keeps the length from going negative for a text of 0 or 1 characters, which
  // shows as empty.
  efBaselines->setText(teamsLeft.mid(1, std::max<qsizetype>(0, teamsLeft.size() - 2)));
  efBaselines->setEnabled(PoolSettings::kShowMovementOnStandings.get(fc));
  // Runs before the model exists, so the view's first read already finds the checked list. A
  // message it leaves is shown by afterListEdit below.
  m_baselines->checkOnOpen();
  m_list = new BaselinesModel(*m_baselines, this);
  lbBaselines->setModel(m_list);
  // setModel gives the view a new selection model, so this connection has to come after it and
  // would be lost if another model were set.
  connect(lbBaselines->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { bDelete->setEnabled(lbBaselines->selectionModel()->hasSelection()); });
  afterListEdit();
  // Their change logic runs only when the stored value differs from the unchecked start.
  cbMovement->setChecked(PoolSettings::kShowMovementOnStandings.get(fc));
  cbPrompt->setChecked(PoolSettings::kPromptForBaselines.get(fc));
  QRect bounds;
  const QScreen *screen = QGuiApplication::primaryScreen();
  // The screen is tested first because its geometry is an argument of the call. Without a screen
  // or usable stored bounds, the size set in the constructor stays.
  if (screen && fc.GetWindow(PoolSettings::kBaselinesWindow, bounds, screen->availableGeometry()))
    setGeometry(bounds);
}

// The rows follow the model; as before, an edit leaves nothing chosen.
void wBaselines::afterListEdit() {
  // clear drops the current row as well as the selection. The selection model exists only once
  // loadValues has set the list's model.
  lbBaselines->selectionModel()->clear();
  stMessage->setText(m_baselines->message());
  bDelete->setEnabled(false);
}

// Turning movement off unticks the prompt, whose own toggled signal then disables the teams-left
// field. Turning it on again only enables the prompt box; it stays unticked until the user ticks
// it.
void wBaselines::cbMovement_Action() {
  cbPrompt->setEnabled(cbMovement->isChecked());
  if (!cbMovement->isChecked())
    cbPrompt->setChecked(false);
}

// The result is not needed: whether a baseline was taken, declined or failed, afterListEdit shows
// the current message.
void wBaselines::bAdd_Action() {
  m_baselines->createBaseline(wb.pool().Teams_Left);
  afterListEdit();
}

void wBaselines::bDelete_Action() {
  QList<int> rows;
  // Row numbers are copied out before anything is removed, since model indexes do not stay valid
  // while rows go. They come in no promised order.
  for (const QModelIndex &index : lbBaselines->selectionModel()->selectedRows())
    rows << index.row();
  m_baselines->deleteBaselines(rows);
  afterListEdit();
}

// Control characters must pass or editing would stop working: Backspace is 8, Enter 13 and Delete
// 127. So "7" and "," are allowed, while "a", "-" and a space are not, nor is a text of several
// characters.
bool wBaselines::teamsLeftKeyAllowed(const QString &key) {
  if (key.size() != 1)
    return key.isEmpty(); // keys without text (arrows, modifiers) pass
  const char16_t c = key[0].unicode();
  return (c >= u'0' && c <= u'9') || c == u',' || c < 32 || c == 127;
}

bool wBaselines::eventFilter(QObject *watched, QEvent *event) {
  if (watched == efBaselines && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    // Paste is checked apart because its shortcut may carry a letter as text. Returning true
    // swallows the key before the field sees it.
    if (!key->matches(QKeySequence::Paste) && !teamsLeftKeyAllowed(key->text()))
      return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Accepting, rejecting and closing the window all arrive here. m_closed limits saving to the first
// call.
void wBaselines::done(int result) {
  if (!m_closed) {
    m_closed = true;
    wb.setSetting(PoolSettings::kBaselinesWindowPanelIndex, TabPanel1->currentIndex());
    wb.setSetting(PoolSettings::kShowMovementOnStandings, cbMovement->isChecked());
    wb.setSetting(PoolSettings::kPromptForBaselines, cbPrompt->isChecked());
    // Read before QDialog::done hides the window. geometry leaves out the frame, which matches the
    // setGeometry call in loadValues.
    wb.setWindowSetting(PoolSettings::kBaselinesWindow, geometry());
  }
  QDialog::done(result);
}

// The change shown is the earlier place minus the present one: 10 - 2 gives +8, and 1 - 20 gives
// -19. h and p are templates whose single %1 takes the heading or paragraph, so their styles must
// not contain another place marker.
QString wBaselines::helpText() {
  const QString h = QStringLiteral("<p style=\"font-size:12pt; font-weight:bold; color:#000080;\">%1</p>");
  const QString p = QStringLiteral("<p style=\"font-size:11pt; color:#000000;\">%1</p>");
  return h.arg(QStringLiteral("What is the Baselines feature?")) +
         p.arg(QStringLiteral(
             "When enabled, the feature displays the <i>Change</i> column on the Standings report: how much "
             "an "
             "entry (bracket) has moved since the previous baseline, much like a stock's price from day to "
             "day. "
             "<b><i>Example</i></b>: a bracket in 10th place after the first day of games that is in 2nd "
             "place "
             "after the second day shows +8; a bracket in 1st place that falls to 20th shows -19.")) +
         h.arg(QStringLiteral("How do I enable this feature?")) +
         p.arg(QStringLiteral(
             "Select the <i>Show Movement Reports</i> check box on the PREFERENCES tab. The change column "
             "shows "
             "only once <u>at least</u> two baselines have been created on the BASELINES tab. To have this "
             "window "
             "show by itself while <b style=\"color:#800000;\">and you are manually filling in The "
             "Results</b>, "
             "select <i>Prompt when entering The Results</i>; it then shows at the counts in the <i>Teams "
             "left in "
             "tournament</i> field (it does not prompt when the download results feature is used).")) +
         h.arg(QStringLiteral("How and When do I create a Baseline?")) +
         p.arg(QStringLiteral(
             "Besides being prompted, you can create a baseline by hand with <i>Create Baseline</i> on the "
             "BASELINES tab. When is up to you; typically after each day of games.")) +
         h.arg(QStringLiteral("Important Notes")) +
         p.arg(QStringLiteral(
             "1) Create the baseline first, then the standings report (or build the web site); once two "
             "baselines "
             "exist the column shows on the reports that use the field.<br>2) After a forgotten baseline it "
             "may be "
             "best to delete all baselines and start over: set The Results back to the point of the first "
             "baseline, create the baseline, change the results again, create the baseline again, then "
             "create the "
             "standings report. <u>At least</u> two baselines are needed to see any movement.<br>3) If the "
             "feature is confusing, skip it; if you use it, enable the <i>Change</i> field on the "
             "appropriate "
             "reports."));
}
