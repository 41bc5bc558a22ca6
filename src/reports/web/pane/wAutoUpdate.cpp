/*
 * Builds the modal sheet for the automatic update's settings and keeps them in the pool's store.
 * The constructor creates the controls first and then fills them from the store. The publishing
 * kind is stored as soon as it is clicked, while the three schedule texts wait for the close
 * event. Begin has to pass the schedule check and a warning; Test and Close answer directly. An
 * answer only sets UserAction and hides the sheet, so its creator can read the boxes before
 * closing it.
 */
#include "reports/web/pane/wAutoUpdate.h"

#include "base/BundleText.h"
#include "base/Feedback.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/wTips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QLabel *label(const QString &text, const char *name, QWidget *parent) {
  auto *l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setFont(Form::smallSystemFont());
  return l;
}
} // namespace

wAutoUpdate::wAutoUpdate(FileClass &store, QWidget *window) : ModalDialog(window), fc_(store) {
  setObjectName(QStringLiteral("wAutoUpdate"));
  setWindowTitle(QStringLiteral("Auto Update Parameters"));
  build();
  chooseFolder = [this](const QString &start) {
    return FolderDialog::choose(this, QStringLiteral("Choose a Folder to Save the Web Reports"), start);
  };
  // Comes after build because the boxes' first texts serve as the defaults for settings the pool
  // has not stored.
  Event_Open();
}

QComboBox *wAutoUpdate::timeBox(const char *name) {
  auto *box = new QComboBox(this);
  box->setObjectName(QLatin1String(name));
  box->setEditable(true);
  // Without a completer a typed time stays as typed; Qt's own would fill in a listed entry after
  // the first characters. NoInsert keeps Enter from adding the typed text to the list.
  box->setCompleter(nullptr);
  box->setInsertPolicy(QComboBox::NoInsert);
  // Offers sixteen full hours, "09:00:00" to "24:00:00", padded to two digits. They are
  // suggestions: the box is editable, so any text can come back from it.
  for (int hour = 9; hour <= 24; ++hour)
    box->addItem(QStringLiteral("%1:00:00").arg(hour, 2, 10, QLatin1Char('0')));
  return box;
}

void wAutoUpdate::build() {
  cbStart_ = timeBox("cbStart");
  cbStart_->setFont(Form::smallSystemFont());
  cbStop_ = timeBox("cbStop");
  // A pool that never stored a schedule starts with one that Begin accepts: from the first
  // hour to the end of the day (a stop at the start time would be refused).
  cbStop_->setCurrentIndex(cbStop_->count() - 1);
  cbPeriod_ = new QComboBox(this);
  cbPeriod_->setObjectName(QStringLiteral("cbPeriod"));
  cbPeriod_->setEditable(true);
  cbPeriod_->setCompleter(nullptr);
  cbPeriod_->setInsertPolicy(QComboBox::NoInsert);
  cbPeriod_->addItems({QStringLiteral("15 minutes"), QStringLiteral("30 minutes"),
                       QStringLiteral("60 minutes (1 Hour)"), QStringLiteral("90 minutes"),
                       QStringLiteral("120 minutes (2 hours)")});
  auto *group = new QButtonGroup(this);
  for (const char *caption : {"Upload to FTP", "Save to Folder"}) {
    auto *rb = new QRadioButton(QLatin1String(caption), this);
    // The position in rbType_ is also the button's id in the group and the value stored as the
    // update kind: 0 uploads, 1 saves to a folder. Changing the order of the captions would change
    // the meaning of kinds already stored in pools.
    rb->setObjectName(QStringLiteral("rbType%1").arg(rbType_.size()));
    group->addButton(rb, int(rbType_.size()));
    rbType_.append(rb);
  }
  // idClicked answers the user's clicks only. Checking a button from code, as Event_Open does,
  // neither stores a kind nor opens the folder dialog.
  connect(group, &QButtonGroup::idClicked, this, [this](int id) { rbType_Action(id); });
  bFTPhelp_ = new QPushButton(QStringLiteral("Help..."), this);
  bFTPhelp_->setObjectName(QStringLiteral("bFTPhelp"));
  bFTPhelp_->setFont(Form::smallSystemFont());
  // In a Qt dialog an auto-default button takes over Enter while it has the focus. Turning that
  // off here, and on Close and Test, leaves Enter to Begin.
  bFTPhelp_->setAutoDefault(false);

  lbLog_ = new QTreeWidget(this);
  lbLog_->setObjectName(QStringLiteral("lbLog"));
  lbLog_->setRootIsDecorated(false);
  lbLog_->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Log")});
  lbLog_->setColumnWidth(0, 50);
  lbLog_->header()->setStretchLastSection(true);
  lbLog_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbLog_->setFont(Form::systemFont(10));
  lbLog_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  lbLog_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  lbLog_->setMinimumHeight(80);

  bClose_ = new QPushButton(QStringLiteral("Close"), this);
  bClose_->setObjectName(QStringLiteral("bClose"));
  bClose_->setAutoDefault(false);
  bStartScriptTest_ = new QPushButton(QStringLiteral("Test Script"), this);
  bStartScriptTest_->setObjectName(QStringLiteral("bStartScriptTest"));
  bStartScriptTest_->setAutoDefault(false);
  bStartScript_ = new QPushButton(QStringLiteral("Begin Auto-Update..."), this);
  bStartScript_->setObjectName(QStringLiteral("bStartScript"));
  bStartScript_->setDefault(true);
  // At least 175 wide, and wider if the caption needs it: a size hint of 190 gives 190.
  bStartScript_->setMinimumWidth(std::max(175, bStartScript_->sizeHint().width()));

  // Two rows of settings over the log, the answer buttons under it: Start and Stop share the
  // first row, the interval sits under them; the kinds stand one under the other at the right.
  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(3);
  grid->addWidget(label(QStringLiteral("Start:"), "Start", this), 0, 0);
  grid->addWidget(cbStart_, 0, 1);
  grid->addWidget(label(QStringLiteral("Stop:"), "st11", this), 0, 2);
  grid->addWidget(cbStop_, 0, 3);
  grid->setColumnMinimumWidth(4, 28);
  grid->addWidget(rbType_[0], 0, 5);
  grid->addWidget(bFTPhelp_, 0, 7, Qt::AlignRight);
  // Label and box span two columns each, which puts the interval under the Start and Stop pairs.
  grid->addWidget(label(QStringLiteral("Update Interval:"), "st10", this), 1, 0, 1, 2);
  grid->addWidget(cbPeriod_, 1, 2, 1, 2);
  grid->addWidget(rbType_[1], 1, 5);
  // Column 6 is empty and takes the spare width, which holds Help at the right edge.
  grid->setColumnStretch(6, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(bClose_);
  buttons->addStretch(1);
  buttons->addWidget(bStartScriptTest_);
  buttons->addSpacing(19);
  buttons->addWidget(bStartScript_);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(20, 14, 20, 18);
  column->addLayout(grid);
  column->addSpacing(8);
  // The log alone stretches, so a taller window gives it the extra height.
  column->addWidget(lbLog_, 1);
  column->addSpacing(8);
  column->addLayout(buttons);
  resize(507, 312);

  connect(bClose_, &QPushButton::clicked, this, [this] { answer(kClose); });
  connect(bStartScriptTest_, &QPushButton::clicked, this, [this] { answer(kTest); });
  connect(bStartScript_, &QPushButton::clicked, this, [this] { bStartScript_Action(); });
  connect(bFTPhelp_, &QPushButton::clicked, this, [this] { bFTPhelp_Action(); });
}

void wAutoUpdate::Event_Open() {
  // The text now in each box is the fallback. A pool with nothing stored opens with "15 minutes",
  // a stop at "24:00:00" and a start at "09:00:00".
  cbPeriod_->setEditText(PoolSettings::kFTPIntervalScript.get(fc_, cbPeriod_->currentText()));
  cbStop_->setEditText(PoolSettings::kFTPStopAutoScript.get(fc_, cbStop_->currentText()));
  cbStart_->setEditText(PoolSettings::kFTPStartAutoScript.get(fc_, cbStart_->currentText()));
  // Another stored kind than the two shows neither selected; a run treats it as a folder.
  if (QRadioButton *rb = rbType(PoolSettings::kAutoUpdateType.get(fc_)))
    rb->setChecked(true);
}

void wAutoUpdate::rbType_Action(int element) {
  // Stored at once rather than on closing, so the kind holds whichever button ends the dialog.
  // Kind 1 also needs an existing folder, or the choice falls back to 0 below.
  PoolSettings::kAutoUpdateType.set(fc_, element);
  if (element != 1)
    return;
  const QString stored = fc_.GetFolderItemNil(PoolSettings::kWebSiteFolder, QString());
  if (!stored.isEmpty() && QFileInfo(stored).isDir())
    return;
  // A stored folder that no longer exists is still offered as the place to start from.
  const QString start = stored.isEmpty() ? KestrovaGlobals::DefaultFileDirectory() : stored;
  // With no chooser set, the outcome is the same as a cancelled dialog.
  const QString chosen = chooseFolder ? chooseFolder(start) : QString();
  if (!chosen.isEmpty() && QFileInfo(chosen).isDir()) {
    fc_.SetFolderItem(PoolSettings::kWebSiteFolder, chosen);
    return;
  }
  // Checking the button from code sends no idClicked, so the kind is stored by an explicit call.
  // That call ends at the test for 1 and goes no deeper.
  rbType_[0]->setChecked(true);
  rbType_Action(0);
}

void wAutoUpdate::bStartScript_Action() {
  if (checkSchedule) {
    const QString refusal =
        checkSchedule(cbStart_->currentText(), cbPeriod_->currentText(), cbStop_->currentText());
    if (!refusal.isEmpty()) {
      // Returns without an answer: the sheet stays up and the user can correct the texts.
      Feedback::instance().notify(refusal);
      return;
    }
  }
  if (!PoolSettings::kDontAskForFTPWarning.get(fc_)) {
    Question warning;
    warning.message = QStringLiteral(
        "Are all prompt dialogs disabled (Connection settings, Baselines, Possible Outcomes, Select folder "
        "dialogs, etc)?");
    warning.icon = FeedbackIcon::Caution;
    warning.actionCaption = QStringLiteral("Yes");
    warning.cancelCaption = QStringLiteral("No");
    warning.checkBoxCaption = QStringLiteral("Do not display message anymore");
    bool dontAsk = PoolSettings::kDontAskForFTPWarning.get(fc_);
    const int reply = Feedback::instance().askWithCheckBox(warning, dontAsk);
    // Kept before the reply is looked at, so a ticked box counts even with "No": the next Begin
    // then goes on without the question.
    PoolSettings::kDontAskForFTPWarning.set(fc_, dontAsk);
    if (reply != Feedback::kAction)
      return;
  }
  answer(kBegin);
}

void wAutoUpdate::answer(int action) {
  // Set before hiding, so that whoever waits for the sheet to go finds the answer in place. Hiding
  // sends no close event, so the three texts are not stored yet.
  UserAction = action;
  hide();
}

void wAutoUpdate::bFTPhelp_Action() {
  wTips tips(fc_, Bundle::FTPManagerTips());
  tips.setWindowTitle(QStringLiteral("FTP Manager Tips"));
  // The tips are opened on request here, without their check box.
  tips.CheckBox1()->hide();
  tips.ShowModal();
  tips.Close();
}

void wAutoUpdate::AddLogEntry(const QString &text) {
  QString line = text;
  // The pair goes first, so "a\r\nb" becomes "a b"; replacing the single characters first would
  // leave two spaces.
  line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  line.replace(u'\r', u' ');
  line.replace(u'\n', u' ');
  auto *row =
      new QTreeWidgetItem(lbLog_, {QLocale().toString(QTime::currentTime(), QLocale::ShortFormat), line});
  // The log allows several selected rows, so the old selection is cleared first and the newest
  // entry ends up as the only one.
  lbLog_->clearSelection();
  row->setSelected(true);
  lbLog_->setCurrentItem(row);
}

void wAutoUpdate::closeEvent(QCloseEvent *event) {
  // The texts are kept as they stand, whichever button answered.
  if (!stored_) {
    PoolSettings::kFTPStartAutoScript.set(fc_, cbStart_->currentText());
    PoolSettings::kFTPIntervalScript.set(fc_, cbPeriod_->currentText());
    PoolSettings::kFTPStopAutoScript.set(fc_, cbStop_->currentText());
    // A sheet can get a second close event, for instance when the user closes its window and the
    // creator then calls Close. The texts of the first one stand.
    stored_ = true;
  }
  ModalDialog::closeEvent(event);
}
