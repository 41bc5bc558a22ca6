/*
 * Runs the mail page: a filtered participant list on the left, the message and its recipients on
 * the right. The constructor builds the controls before connecting them, and Initialize() then
 * brings the document whose settings fill the fields. After that an edit travels from a control's
 * signal through setText() or setBool() into the pool's settings, while loading_ blocks that path
 * as loadSettings() fills the controls. Paid states are changed in the document, and the list
 * model follows its signals. Collecting and counting addresses both take the delimiter from the
 * pool, not from the field on the page.
 */
#include "mail/pane/ccEmailManager.h"

#include "base/BundleText.h"
#include "base/TimeBudget.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "mail/MailAddresses.h"
#include "mail/MailAttachments.h"
#include "mail/SmtpClient.h"
#include "mail/pane/MailParticipantsModel.h"
#include "model/EntryClass.h"
#include "model/PoolSettings.h"
#include "ui/connection/dSMTP_Server.h"
#include "ui/controls/buttons/SmallControls.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/richtext/wViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>

namespace {

// Used as the list's Base colour, which Qt paints on rows 0, 2, 4 and so on when alternating
// colours are on.
const QColor kEvenRow(237, 243, 254);

// Returns the widget with its own type, so a control can be created, named and stored in one
// expression. The font set here is a default that some callers replace afterwards.
template <class W> W *named(W *widget, const char *name, bool small = true) {
  widget->setObjectName(QLatin1String(name));
  widget->setFont(small ? Form::smallSystemFont() : Form::systemFont());
  return widget;
}

// Takes no focus, so a click leaves the keyboard in the field the user was typing in.
QPushButton *bevel(const QString &caption, const char *name, QWidget *parent) {
  auto *button = named(new QPushButton(caption, parent), name);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

} // namespace

// The controls must exist before they are connected, and the starting values given while building
// them reach no handler that way. The settings dialog's function returns true when the dialog was
// not cancelled, and false without a pool.
ccEmailManager::ccEmailManager(ReportService &reports, QWidget *parent)
    : PoolPane(parent), reports_(reports), socket_(std::make_unique<SmtpClient>()) {
  smtpSettingsDialog = [this] {
    if (!doc_ || !doc_->fc())
      return false;
    dSMTP_Server dialog(window(), *doc_->fc());
    dialog.ShowModalWithin(window());
    const bool saved = !dialog.cancelled;
    dialog.Close();
    return saved;
  };
  openLink = [](const QUrl &url) { QDesktopServices::openUrl(url); };
  buildControls();
  connectControls();
  connectSocket();
}

// Defined where SmtpClient is a complete type, which the unique_ptr holding it needs in order to
// delete it.
ccEmailManager::~ccEmailManager() = default;

// ---------------------------------------------------------------------------------------
// Form

void ccEmailManager::buildControls() {
  SplitterEmail_ = new QSplitter(Qt::Horizontal, this);
  SplitterEmail_->setObjectName(QStringLiteral("SplitterEmail"));
  SplitterEmail_->setHandleWidth(12);
  // Neither side can be dragged down to nothing.
  SplitterEmail_->setChildrenCollapsible(false);
  SplitterEmail_->addWidget(buildParticipantSide());
  SplitterEmail_->addWidget(buildComposeSide());
  SplitterEmail_->setStretchFactor(0, 0);
  // With factors 0 and 1 the compose side takes the width gained or lost when the window is
  // resized, and the list keeps its own.
  SplitterEmail_->setStretchFactor(1, 1);
  // eventFilter() waits for the first resize to put the stored divider position in place.
  SplitterEmail_->installEventFilter(this);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(SplitterEmail_);
}

QWidget *ccEmailManager::buildParticipantSide() {
  auto *side = new QWidget;
  StaticText6_ = named(new QLabel(QStringLiteral("Display"), side), "StaticText6", false);
  pmDisplay_ = named(new QComboBox(side), "pmDisplay", false);
  // The order must match MailParticipantsModel::Filter, because the chosen index is handed to
  // fill() as the filter: 0 all, 1 paid, 2 unpaid.
  pmDisplay_->addItems({QStringLiteral("All"), QStringLiteral("Paid"), QStringLiteral("Unpaid")});
  participants_ = new MailParticipantsModel(this);
  lb_entries_ = named(new QTreeView(side), "lb_entries");
  // Setting the model also creates the selection model that connectControls() connects to, so it
  // has to happen while building.
  lb_entries_->setModel(participants_);
  lb_entries_->setRootIsDecorated(false);
  // Names and addresses often differ only at their end: keep both ends in sight.
  lb_entries_->setTextElideMode(Qt::ElideMiddle);
  lb_entries_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lb_entries_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lb_entries_->header()->setSectionsMovable(false);
  // The user cannot resize the columns; applyColumnWidths() shares out the width, which is also
  // why no horizontal scroll bar is needed.
  lb_entries_->header()->setSectionResizeMode(QHeaderView::Fixed);
  lb_entries_->header()->setStretchLastSection(false);
  lb_entries_->setMinimumWidth(120);
  // Even rows (from 0) carry the page's light blue; odd and selected rows the list's own.
  lb_entries_->setAlternatingRowColors(true);
  QPalette palette = lb_entries_->palette();
  // The old Base colour has to be copied before the next line replaces it, or both kinds of row
  // would be blue.
  palette.setColor(QPalette::AlternateBase, palette.color(QPalette::Base));
  palette.setColor(QPalette::Base, kEvenRow);
  lb_entries_->setPalette(palette);
  // The viewport is watched rather than the list because its width excludes the vertical scroll
  // bar, so the columns also adapt when that bar comes or goes.
  lb_entries_->viewport()->installEventFilter(this);
  cbShowEmailAddresses_ =
      named(new QCheckBox(QStringLiteral("Show Email Addresses"), side), "cbShowEmailAddresses");

  auto *grid = new QGridLayout(side);
  grid->setContentsMargins(13, 14, 0, 8);
  grid->addWidget(StaticText6_, 0, 0);
  grid->addWidget(pmDisplay_, 0, 1, Qt::AlignLeft);
  grid->addWidget(lb_entries_, 1, 0, 1, 3);
  grid->addWidget(cbShowEmailAddresses_, 2, 0, 1, 3);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(2, 1);
  return side;
}

QWidget *ccEmailManager::buildComposeSide() {
  auto *side = new QWidget;
  static const char *const kLabels[] = {"To...", "Subject", "Attach", "Message", "Mark Selected..."};
  // All five labels share one object name and are told apart by their index property. The grid
  // below places them by the same position, so reordering kLabels moves captions to the wrong
  // fields. The last one has the larger font.
  for (int i = 0; i < 5; ++i) {
    auto *label = named(new QLabel(QLatin1String(kLabels[i]), side), "stEmail", i < 4);
    label->setProperty("index", i);
    stEmail_.append(label);
  }
  bEmails_ = bevel(QStringLiteral("All emails >>"), "bEmails", side);
  cbAppend_ = named(new QCheckBox(QStringLiteral("Append"), side), "cbAppend");
  bPaid_ = bevel(QStringLiteral("Paid"), "bPaid", side);
  cbSend_bcc_ = named(new QCheckBox(QStringLiteral("Bcc"), side), "cbSend_bcc", false);
  // This and the other starting values hold until loadSettings() replaces them with the pool's.
  cbSend_bcc_->setChecked(true);
  bSend_ = bevel(QStringLiteral("Send Email"), "bSend", side);
  ProgressBar1_ = named(new QProgressBar(side), "ProgressBar1");
  ProgressBar1_->setRange(0, 0); // runs without an end while mail goes out
  ProgressBar1_->setFixedWidth(120);
  ProgressBar1_->setTextVisible(false);
  bdisconnect_ = named(new QToolButton(side), "bdisconnect");
  bdisconnect_->setText(QStringLiteral("X"));
  bdisconnect_->setFocusPolicy(Qt::NoFocus);
  bdisconnect_->setToolTip(QStringLiteral("Disconnect..."));
  bdisconnect_->setFixedSize(22, 20);
  Content_ = named(new QLabel(side), "Content");
  Content_->setStyleSheet(QStringLiteral("color: rgb(0, 64, 128);"));
  st_text_ = named(new QLabel(side), "st_text");
  st_text_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  mailToFld_ = named(new QPlainTextEdit(side), "mailToFld");
  mailToFld_->setTabChangesFocus(true);
  mailToFld_->setFixedHeight(79);
  mailToFld_->installEventFilter(this);
  subjectFld_ = named(new QLineEdit(QStringLiteral("Message From App_Name"), side), "subjectFld");
  subjectFld_->setFont(Form::systemFont(12));
  pmAttach_ = named(new QComboBox(side), "pmAttach");
  pmAttach_->setFont(Form::systemFont(12));
  pmAttach_->addItems(
      {QStringLiteral("None"), QStringLiteral("Overall Standings"), QStringLiteral("Brackets (picks)")});
  // Nothing is chosen until loadSettings() selects the stored attachment.
  pmAttach_->setCurrentIndex(-1);
  pmAttach_->setMinimumWidth(200);
  cbHTML_ = named(new QCheckBox(QStringLiteral("Send as HTML"), side), "cbHTML");
  cbHTML_->setChecked(true);
  st_top_ = named(new QLabel(QStringLiteral("Send top:"), side), "st_top");
  st_top_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ef_top_ = named(new numberTextField(side), "ef_top");
  ef_top_->setText(QStringLiteral("25"));
  ef_top_->setFixedWidth(48);
  messageFld_ = named(new QPlainTextEdit(side), "messageFld");
  messageFld_->setFont(Form::systemFont(12));
  messageFld_->setTabChangesFocus(true);
  cbUse_Email_App_ =
      named(new QCheckBox(QStringLiteral("Use Default Email Application"), side), "cbUse_Email_App");
  cbUse_Email_App_->setToolTip(QStringLiteral("Use this if you are unable to send from this application."));
  efEmailDelimiter_ = named(new QLineEdit(side), "efEmailDelimiter");
  efEmailDelimiter_->setMaxLength(1);
  efEmailDelimiter_->setFixedWidth(24);
  stEmailDelimiter_ = named(new QLabel(QStringLiteral("Email Delimiter"), side), "stEmailDelimiter");
  bPrefs_ = bevel(QStringLiteral("Settings..."), "bPrefs", side);
  bHelp_ = bevel(QStringLiteral("Help..."), "bHelp", side);
  // The progress bar and the disconnect button appear through ShowProgressBar(), the standings
  // count through pmAttach_Change() and the delimiter through applyMailProgramMode(). The casts
  // give the list's elements one common type, which the loop needs.
  for (QWidget *hidden :
       {static_cast<QWidget *>(cbHTML_), static_cast<QWidget *>(ef_top_), static_cast<QWidget *>(st_top_),
        static_cast<QWidget *>(ProgressBar1_), static_cast<QWidget *>(efEmailDelimiter_),
        static_cast<QWidget *>(stEmailDelimiter_), static_cast<QWidget *>(bdisconnect_)})
    hidden->hide();

  auto *strip = new QHBoxLayout;
  strip->addWidget(bSend_);
  strip->addWidget(ProgressBar1_);
  strip->addWidget(bdisconnect_);
  strip->addWidget(Content_, 1);
  strip->addWidget(st_text_);
  auto *attachRow = new QHBoxLayout;
  attachRow->addWidget(pmAttach_);
  attachRow->addWidget(cbHTML_);
  attachRow->addStretch(1);
  attachRow->addWidget(st_top_);
  attachRow->addWidget(ef_top_);
  auto *bottom = new QHBoxLayout;
  bottom->addSpacing(21);
  bottom->addWidget(efEmailDelimiter_);
  bottom->addWidget(stEmailDelimiter_);
  bottom->addStretch(1);
  bottom->addWidget(bPrefs_);
  bottom->addWidget(bHelp_);

  // Column 0 holds the buttons that act on the list, column 1 the captions and column 2 the
  // fields. The To field spans rows 1 to 3 beside three smaller controls, and the message row
  // takes the spare height.
  auto *grid = new QGridLayout(side);
  grid->setContentsMargins(0, 14, 20, 16);
  grid->setHorizontalSpacing(10);
  grid->addLayout(strip, 0, 2);
  grid->addWidget(bEmails_, 1, 0);
  grid->addWidget(cbAppend_, 2, 0);
  grid->addWidget(stEmail_[4], 3, 0, Qt::AlignBottom);
  grid->addWidget(bPaid_, 4, 0);
  grid->addWidget(stEmail_[0], 1, 1);
  grid->addWidget(cbSend_bcc_, 2, 1, Qt::AlignTop);
  grid->addWidget(mailToFld_, 1, 2, 3, 1);
  grid->addWidget(stEmail_[1], 4, 1);
  grid->addWidget(subjectFld_, 4, 2);
  grid->addWidget(stEmail_[2], 5, 1);
  grid->addLayout(attachRow, 5, 2);
  grid->addWidget(stEmail_[3], 6, 1, Qt::AlignTop);
  grid->addWidget(messageFld_, 6, 2);
  grid->addWidget(cbUse_Email_App_, 7, 2);
  grid->addLayout(bottom, 8, 0, 1, 3);
  grid->setColumnMinimumWidth(0, 85);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(6, 1);
  return side;
}

// Must run once, after buildControls(). The handlers also fire when code changes a control, so
// those that write to the pool depend on loading_ to tell loading from editing.
void ccEmailManager::connectControls() {
  connect(pmDisplay_, &QComboBox::currentIndexChanged, this, [this] {
    if (loading_)
      return;
    // Every page switch stores the filter too; only the user's choice is an edit.
    DisplayChanged();
    if (doc_)
      doc_->SetSaved(false);
  });
  connect(lb_entries_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &ccEmailManager::lb_entries_Change);
  // Rows go with entries removed on other pages, and a refill drops the selection without a word.
  connect(participants_, &QAbstractItemModel::rowsRemoved, this, &ccEmailManager::lb_entries_Change);
  // A reset gives no selectionChanged signal, so without this connection the buttons would keep
  // the captions of a selection that is gone.
  connect(participants_, &QAbstractItemModel::modelReset, this, &ccEmailManager::lb_entries_Change);
  connect(bPaid_, &QPushButton::clicked, this, &ccEmailManager::bPaid_Action);
  connect(bEmails_, &QPushButton::clicked, this, &ccEmailManager::bEmails_Action);
  connect(mailToFld_, &QPlainTextEdit::textChanged, this, &ccEmailManager::mailToFld_TextChange);
  connect(subjectFld_, &QLineEdit::textChanged, this,
          [this](const QString &text) { setText(PoolSettings::kManageEmailSubject, text); });
  connect(messageFld_, &QPlainTextEdit::textChanged, this,
          [this] { setText(PoolSettings::kManageEmailBody, messageFld_->toPlainText()); });
  connect(ef_top_, &QLineEdit::textChanged, this,
          [this](const QString &text) { setText(PoolSettings::kManageEmailStandingsTop, text); });
  connect(efEmailDelimiter_, &QLineEdit::textChanged, this, [this](const QString &text) {
    // Stored first, because updateAddressCount() reads the delimiter back from the pool and would
    // otherwise count with the old one.
    setText(PoolSettings::kEmailDelimiterCharacter, text);
    updateAddressCount();
  });
  connect(cbAppend_, &QCheckBox::toggled, this,
          [this](bool on) { setBool(PoolSettings::kManageAppend, on); });
  connect(cbSend_bcc_, &QCheckBox::toggled, this, [this](bool on) { setBool(PoolSettings::kManageBCC, on); });
  // The HTML choice is the user's while the box is enabled; the mail-program mode only
  // turns it off for as long as it lasts.
  connect(cbHTML_, &QCheckBox::toggled, this, [this](bool on) {
    if (cbHTML_->isEnabled())
      setBool(PoolSettings::kManageUseHTML, on);
  });
  connect(cbUse_Email_App_, &QCheckBox::toggled, this, &ccEmailManager::cbUse_Email_App_Action);
  connect(pmAttach_, &QComboBox::currentIndexChanged, this, &ccEmailManager::pmAttach_Change);
  connect(cbShowEmailAddresses_, &QCheckBox::toggled, this, [this](bool on) {
    // The widths change even while loading; setBool() alone holds back then.
    applyColumnWidths();
    setBool(PoolSettings::kShowEmailAddresses, on);
  });
  connect(bPrefs_, &QPushButton::clicked, this, &ccEmailManager::PrefsButtonAction);
  connect(bHelp_, &QPushButton::clicked, this, &ccEmailManager::bHelp_Action);
  connect(bSend_, &QPushButton::clicked, this, &ccEmailManager::bSend_Action);
  connect(bdisconnect_, &QToolButton::clicked, this, [this] {
    // Hides the disconnect button at once, so it cannot be clicked again while the run is ending.
    ShowProgressBar(false);
    // The server may still be answering the message it holds: until the run ends and says how
    // many went, the page says the stop is under way, not that it is ready.
    if (socket_->sending())
      Content_->setText(QStringLiteral("Stopping..."));
    // Comes after the text is set, so that a message shown for the end of the run is not
    // overwritten by the one about stopping.
    socket_->close();
  });
}

// Sees events before the watched widgets do. Only a swallowed key returns true; a resize is acted
// on and then passed on, so the widget still handles it.
bool ccEmailManager::eventFilter(QObject *watched, QEvent *event) {
  if (watched == lb_entries_->viewport() && event->type() == QEvent::Resize)
    applyColumnWidths();
  // Acts on the first resize alone. Repeating it later would throw away a divider position the
  // user has dragged.
  if (watched == SplitterEmail_ && event->type() == QEvent::Resize && !splitterPlaced_) {
    splitterPlaced_ = true;
    placeSplitter();
  }
  if (watched == mailToFld_ && event->type() == QEvent::KeyPress) {
    // The To field is one logical line: Return and Enter insert nothing (pasted line ends stay).
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      QApplication::beep();
      // Returning true keeps the key from the field, so no line end is inserted.
      return true;
    }
  }
  return PoolPane::eventFilter(watched, event);
}

// Called when the list's viewport is resized, when the address box is switched and when settings
// are loaded.
void ccEmailManager::applyColumnWidths() {
  // Name, status and address share the list's width; column 0 (the entry index) never shows.
  const bool addresses = cbShowEmailAddresses_->isChecked();
  const int width = lb_entries_->viewport()->width();
  // One share for each model column, in the model's order. At a width of 400 the columns get 140,
  // 80 and 180 with addresses shown, and 280 and 120 without. Division rounds down, so the sum
  // cannot exceed the width.
  const int percents[] = {0, addresses ? 35 : 70, addresses ? 20 : 30, addresses ? 45 : 0};
  for (int column = 0; column < 4; ++column) {
    // A share of 0 hides the column instead of resizing it to nothing.
    lb_entries_->setColumnHidden(column, percents[column] == 0);
    if (percents[column] > 0)
      lb_entries_->header()->resizeSection(column, width * percents[column] / 100);
  }
}

// ---------------------------------------------------------------------------------------
// Settings

void ccEmailManager::Initialize(PoolWindow &window) {
  // Meant to run once for a page, since follow() connects the model anew each time. Without a pool
  // file the page keeps its document but loads nothing.
  PoolPane::Initialize(window);
  wb_ = &window;
  doc_ = &window.document();
  // Connecting before the list is filled does no harm: the model ignores the signals until it has
  // entries.
  participants_->follow(*doc_);
  if (!doc_->fc())
    return;
  loadSettings();
}

// Needs a document with a pool file, which it uses unchecked; Initialize() makes sure of it. The
// order matters in places: the list must be filled before its addresses are collected.
void ccEmailManager::loadSettings() {
  // Loading shows what the pool holds; none of it is an edit of the pool.
  loading_ = true;
  FileClass &fc = *doc_->fc();
  resetSplitter(PoolSettings::kSplitterEmailPosition.get(fc, splitterPosition_));
  // A stored value outside the three choices is brought to the nearest one, so 7 becomes 2 and -1
  // becomes 0. The signal is ignored while loading, and DisplayChanged() is called further down
  // instead.
  pmDisplay_->setCurrentIndex(qBound(0, PoolSettings::kManagePUDisplay.get(fc), 2));
  cbHTML_->setChecked(PoolSettings::kManageUseHTML.get(fc));
  cbUse_Email_App_->setChecked(PoolSettings::kManageUseEmailApp.get(fc));
  // Called directly because the box gives no signal when the stored value equals the one it
  // already shows. It comes after the HTML box is set, since the mail program mode may turn that
  // box off.
  applyMailProgramMode(cbUse_Email_App_->isChecked());
  pmAttach_->setCurrentIndex(qBound(0, PoolSettings::kEmailAttachmentState.get(fc), 2));
  // Called directly for the same reason, so that the standings count is shown or hidden even when
  // the index did not change.
  pmAttach_Change();
  messageFld_->setPlainText(PoolSettings::kManageEmailBody.get(fc));
  cbSend_bcc_->setChecked(PoolSettings::kManageBCC.get(fc));
  cbAppend_->setChecked(PoolSettings::kManageAppend.get(fc));
  cbShowEmailAddresses_->setChecked(PoolSettings::kShowEmailAddresses.get(fc));
  applyColumnWidths();
  // Fills the list with the filter chosen above and leaves nothing selected, without storing the
  // filter again.
  DisplayChanged();
  // The second argument is gathered from the rows just filled. With no selection it covers every
  // listed entry.
  mailToFld_->setPlainText(PoolSettings::kManageEmailAddreses.get(fc, pmTransfer_Email_Addresses()));
  ef_top_->setText(PoolSettings::kManageEmailStandingsTop.get(fc, ef_top_->text()));
  subjectFld_->setText(PoolSettings::kManageEmailSubject.get(fc));
  updateAddressCount();
  Content_->clear();
  loading_ = false;
}

// The one way from a text field to the pool: it does nothing while loading or before a document is
// there, so the handlers need no checks of their own.
void ccEmailManager::setText(const TextSetting &setting, const QString &value) {
  if (!loading_ && doc_)
    doc_->setSetting(setting, value);
}

void ccEmailManager::setBool(const Setting<bool> &setting, bool value) {
  if (!loading_ && doc_)
    doc_->setSetting(setting, value);
}

// Reads the pool's setting, so the field on the page counts once its change has been stored.
// Without a pool it is a comma.
QString ccEmailManager::delimiter() const {
  return doc_ && doc_->fc() ? PoolSettings::kEmailDelimiterCharacter.get(*doc_->fc()) : QStringLiteral(",");
}

// Until the divider has been placed the splitter's sizes mean nothing, so the position that was
// loaded is saved back unchanged.
void ccEmailManager::SaveReportPrefs() {
  if (doc_)
    doc_->setSetting(PoolSettings::kSplitterEmailPosition,
                     splitterPlaced_ ? SplitterEmail_->sizes().value(0) : splitterPosition_);
}

// Keeps the position for the first resize as well as for now, and raises a negative one to 0.
void ccEmailManager::resetSplitter(int position) {
  // Before the page has its size the splitter would share out the sizes by itself: the
  // position waits for the first layout.
  splitterPosition_ = qMax(0, position);
  if (SplitterEmail_->width() > 0)
    placeSplitter();
}

// The right side gets what the left side and the handle leave: with a width of 800, a position of
// 250 and a handle of 12, that is 538. It is asked for at least 1 when the position exceeds the
// room there is.
void ccEmailManager::placeSplitter() {
  const int total = SplitterEmail_->width();
  SplitterEmail_->setSizes(
      {splitterPosition_, qMax(1, total - splitterPosition_ - SplitterEmail_->handleWidth())});
}

// The function's result goes back to editSettings(), which thereby learns whether the dialog was
// saved or cancelled.
void ccEmailManager::PrefsButtonAction() {
  // The dialog writes the pool's own store.
  if (smtpSettingsDialog && doc_)
    doc_->editSettings([this](FileClass &) { return smtpSettingsDialog(); });
}

// The two go together, so the button to stop is on the page just as long as the bar that shows
// sending.
void ccEmailManager::ShowProgressBar(bool show) {
  ProgressBar1_->setVisible(show);
  bdisconnect_->setVisible(show);
}

void ccEmailManager::bHelp_Action() {
  if (!doc_ || !doc_->fc())
    return;
  doc_->editSettings([this](FileClass &fc) { return HTMLPreview::show(Bundle::EmailHelp(), fc, window()); });
}

// ---------------------------------------------------------------------------------------
// Participant list

void ccEmailManager::DisplayChanged() {
  // Without a pool there is neither a filter to store nor entries to list.
  if (!doc_ || !doc_->fc())
    return;
  // Loading shows the stored filter, so there is nothing to write back then.
  if (!loading_)
    doc_->setSetting(PoolSettings::kManagePUDisplay, pmDisplay_->currentIndex());
  // A fresh list, as the filter wants it: nothing stays chosen.
  lb_entries_->selectionModel()->clear();
  // The model keeps a pointer to the document's array and does not copy it. The combo box index
  // serves directly as the filter.
  participants_->fill(doc_->poolEntries(), pmDisplay_->currentIndex());
  lb_entries_Change();
}

// Sets the captions and state of both buttons from the selection. It runs on selection changes,
// removed rows and resets, and may run more than once for one change without harm.
void ccEmailManager::lb_entries_Change() {
  const QItemSelectionModel *selection = lb_entries_->selectionModel();
  // Without a selection there is nothing to mark, so the button is disabled and its caption is
  // left as it was.
  bPaid_->setEnabled(selection->hasSelection());
  if (!selection->hasSelection()) {
    bEmails_->setText(QStringLiteral("All emails >>"));
    return;
  }
  // The first selected row in list order decides the caption: the status a click gives.
  bPaid_->setText(firstSelectedPaid() ? QStringLiteral("Not Paid") : QStringLiteral("Paid"));
  bEmails_->setText(QStringLiteral("Selected >>"));
}

// Goes through the rows from the top because the selection model keeps its ranges in the order
// they were made, not in list order. Column 0 can stand for the row, even hidden, as a tree view
// selects whole rows by default. No selection, or a row without an entry, counts as unpaid.
bool ccEmailManager::firstSelectedPaid() const {
  const QItemSelectionModel *selection = lb_entries_->selectionModel();
  for (int row = 0; row < participants_->rowCount(); ++row)
    if (selection->isSelected(participants_->index(row, 0))) {
      const EntryClass *entry = participants_->entry(row);
      return entry && entry->paid;
    }
  return false;
}

void ccEmailManager::bPaid_Action() {
  if (!doc_)
    return;
  // The whole selection gets one state, the opposite of the first selected row's. If the first is
  // unpaid and the second paid, both end up paid.
  const bool paid = !firstSelectedPaid();
  const qsizetype size = doc_->poolEntries().size();
  const QItemSelectionModel *selection = lb_entries_->selectionModel();
  QList<int> chosen;
  TimeBudget budget;
  // The indexes are collected before anything is edited, as the edit makes the document signal and
  // the model react. Index 0, indexes past the end and empty slots are left out.
  for (int row = 0; row < participants_->rowCount(); ++row) {
    const int index = participants_->entryIndex(row);
    if (selection->isSelected(participants_->index(row, 0)) && index >= 1 && index < size &&
        doc_->poolEntries()[index]) {
      chosen.append(index);
    }
    budget.tick();
  }
  // Set here because editing entries does not change the selection, so lb_entries_Change() is not
  // called for it. The caption names what the next click will do.
  bPaid_->setText(paid ? QStringLiteral("Not Paid") : QStringLiteral("Paid"));
  // The list follows the document: the rows show their new state and stay.
  doc_->editEntries(chosen, EntryField::Paid, [paid](EntryClass &entry) { return entry.paid = paid, true; });
}

// Takes the selected rows, or all listed rows when none is selected. Entries the filter hides are
// not in the list, so with the filter on paid, "all" means the paid ones.
QString ccEmailManager::pmTransfer_Email_Addresses() {
  const QItemSelectionModel *selection = lb_entries_->selectionModel();
  const bool selectedOnly = selection->hasSelection();
  QStringList addresses;
  for (int row = 0; row < participants_->rowCount(); ++row) {
    const EntryClass *entry = participants_->entry(row);
    if (entry && (!selectedOnly || selection->isSelected(participants_->index(row, 0))))
      addresses.append(entry->email);
  }
  return MailAddresses::collect(addresses, delimiter());
}

void ccEmailManager::bEmails_Action() {
  // Collected before the field is touched. Setting the field's text then runs
  // mailToFld_TextChange(), which stores and counts the new addresses, so neither is done here.
  const QString collected = pmTransfer_Email_Addresses();
  const QString old = mailToFld_->toPlainText();
  if (cbAppend_->isChecked() && !old.isEmpty())
    mailToFld_->setPlainText(old + delimiter() + collected);
  else
    mailToFld_->setPlainText(collected);
}

// ---------------------------------------------------------------------------------------
// Fields

void ccEmailManager::mailToFld_TextChange() {
  // The status text spoke of the earlier recipients, so any change to the field clears it.
  Content_->clear();
  updateAddressCount();
  setText(PoolSettings::kManageEmailAddreses, mailToFld_->toPlainText());
}

// Has to run after a change to either the To field or the delimiter, since the count depends on
// both.
void ccEmailManager::updateAddressCount() {
  st_text_->setText(QString::number(MailAddresses::count(mailToFld_->toPlainText(), delimiter())) +
                    QStringLiteral(" addresses"));
}

// The page changes its mode even while loading; the choice is stored only outside it.
void ccEmailManager::cbUse_Email_App_Action() {
  applyMailProgramMode(cbUse_Email_App_->isChecked());
  setBool(PoolSettings::kManageUseEmailApp, cbUse_Email_App_->isChecked());
}

void ccEmailManager::applyMailProgramMode(bool on) {
  if (on) {
    // The box is disabled first, so turning it off does not count as the user's choice.
    cbHTML_->setEnabled(false);
    // The box gives its signal here, but its handler sees it disabled and leaves the stored HTML
    // choice alone.
    cbHTML_->setChecked(false);
    Content_->setFont(Form::font(QStringLiteral("Arial"), 10));
    Content_->setText(QStringLiteral("Message will be copied to clipboard"));
    // Shows what the pool holds, so the store that follows from the field's signal writes the same
    // value back.
    efEmailDelimiter_->setText(delimiter());
  } else {
    // Brings back the stored choice while the box is still disabled, so restoring it is not taken
    // for a click. Without a pool it is on.
    cbHTML_->setChecked(doc_ && doc_->fc() ? PoolSettings::kManageUseHTML.get(*doc_->fc()) : true);
    cbHTML_->setEnabled(true);
    Content_->setFont(Form::systemFont(12));
    Content_->clear();
    // Outside loading the field's signal stores this too: a semicolon chosen in mail program mode
    // gives way to a comma when the mode is turned off. While loading, the stored delimiter stays
    // as it is.
    efEmailDelimiter_->setText(QStringLiteral(","));
  }
  efEmailDelimiter_->setVisible(on);
  stEmailDelimiter_->setVisible(on);
}

// Index 1 is the standings, the one attachment that has a count of top places to ask for.
void ccEmailManager::pmAttach_Change() {
  const bool standings = pmAttach_->currentIndex() == 1;
  st_top_->setVisible(standings);
  ef_top_->setVisible(standings);
  // The visibility above is wanted while loading too; only storing the choice is held back.
  if (loading_ || !doc_ || !doc_->fc())
    return;
  doc_->setSetting(PoolSettings::kEmailAttachmentState, pmAttach_->currentIndex());
}
