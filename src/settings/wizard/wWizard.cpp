/*
 * Builds a seven-page modal wizard that sets up a new pool, or picks an existing file in its
 * place, and runs it until the caller reads the result. The constructor builds the pages, fills in
 * defaults and shows page 0; showPage then moves between pages and sets the state of the
 * navigation buttons. Field names are written to the document as they change, while the multi-line
 * boxes and the scoring pane wait for SaveSettings on Finish. The outcome is left in
 * WizardCompleted, UserCancelled, OpenExistingFile, file and startTeams. Finish, Cancel and a
 * chosen file all hide the window, so the object stays alive for those members to be read.
 */
#include "settings/wizard/wWizard.h"

#include "base/BundleText.h"
#include "base/CommandIds.h"
#include "base/FileTypes.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "settings/scoring/ccScoring.h"
#include "ui/connection/dHTTP_Settings.h"
#include "ui/connection/dSMTP_Server.h"
#include "ui/controls/buttons/SmallControls.h"
#include "ui/window/MenuBars.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// One row of the names page: the default text, whether the user may edit it, and whether the
// multi-line box is visible and ticked at the start. The tick is kept apart from visibility
// because a hidden box is still saved on Finish.
struct FieldRow {
  const char *name;
  bool editable;
  bool boxShown;
  bool boxTicked;
};
// The position in this table is the index under which a field's name and its multi-line flag are
// stored, so reordering rows changes which setting each one feeds. If the user touches nothing,
// Finish stores false for rows 0 to 4 and true for rows 5 and 6.
const std::array<FieldRow, wWizard::kFields> kFieldRows = {{
    {"Display Name", true, false, false},
    {"Email", false, false, false},
    {"First Name", true, true, false},
    {"Last Name", true, true, false},
    {"Phone", true, true, false},
    {"Address", true, true, true},
    {"Smack", true, true, true},
}};

// The object name is set on the widget so that it can be found by name; the parent owns the label,
// so callers may drop the returned pointer.
QLabel *label(const char *name, const QString &text, const QFont &font, QWidget *parent) {
  auto *shown = new QLabel(text, parent);
  shown->setObjectName(QLatin1String(name));
  shown->setFont(font);
  return shown;
}

// Top alignment keeps the text at the upper edge when the layout gives the label more height than
// its wrapped lines need.
QLabel *wrapping(const char *name, const QString &text, const QFont &font, QWidget *parent) {
  QLabel *shown = label(name, text, font, parent);
  shown->setWordWrap(true);
  shown->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return shown;
}

QLabel *heading(const char *name, const QString &text, QWidget *parent) {
  return label(name, text, Form::systemFont(13, true), parent);
}

QFrame *separator(const char *name, QWidget *parent) {
  auto *line = new QFrame(parent);
  line->setObjectName(QLatin1String(name));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// Push buttons inside a QDialog are auto-default unless told otherwise, and one with focus would
// then take over the Return key. Turning that off leaves showPage alone to decide which button
// Return presses.
QPushButton *button(const char *name, const QString &caption, QWidget *parent) {
  auto *pushed = new QPushButton(caption, parent);
  pushed->setObjectName(QLatin1String(name));
  pushed->setAutoDefault(false);
  pushed->setDefault(false);
  return pushed;
}

// A page's content in a column with the form's margins.
QVBoxLayout *pageColumn(QWidget *page) {
  auto *column = new QVBoxLayout(page);
  column->setContentsMargins(20, 14, 20, 6);
  column->setSpacing(10);
  return column;
}

} // namespace

// Bounds are checked first, so index 3 gives "Last Name" while -1 or 7 gives an empty string
// instead of reading outside the table.
QString wWizard::defaultFieldName(int index) {
  return index >= 0 && index < kFields ? QString::fromLatin1(kFieldRows[static_cast<size_t>(index)].name)
                                       : QString();
}

// The document's store is dereferenced in the initializer list and kept as a reference, so the
// window's document must already have one, and it must stay in place as long as the wizard lives.
wWizard::wWizard(PoolWindow &window, QWidget *parent)
    : ModalDialog(parent,
                  Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      wb(window), fc(*window.document().fc()) {
  setObjectName(QStringLiteral("wWizard"));
  setWindowTitle(QStringLiteral("Kestrova Wizard"));
  // The filter arrives as the application's own file type text and is converted here for Qt. A
  // replacement function therefore receives the unconverted text, and must return an empty string
  // to signal a cancelled choice.
  chooseFile = [this](const QString &title, const QString &filter) {
    return QFileDialog::getOpenFileName(this, title, KestrovaGlobals::DefaultFileDirectory(),
                                        FileTypeFilters::dialogFilterText(filter));
  };

  pages_ = new QStackedWidget(this);
  pages_->setObjectName(QStringLiteral("PageWizard"));
  // The order of these calls fixes the page numbers: the start page is 0 and the closing page 6.
  // showPage works with these numbers, so adding or removing a page means changing kPages as well.
  pages_->addWidget(buildStartPage());
  pages_->addWidget(buildOverviewPage());
  pages_->addWidget(buildNamesPage());
  pages_->addWidget(buildScoringPage());
  pages_->addWidget(buildConnectionPage());
  pages_->addWidget(buildTeamsPage());
  pages_->addWidget(buildClosingPage());

  bCancel_ = button("bCancel", QStringLiteral("Cancel"), this);
  bBack_ = button("bBack", QStringLiteral("Back"), this);
  bNext_ = button("bNext", QStringLiteral("Next"), this);
  bFinish_ = button("bFinish", QStringLiteral("Finish"), this);
  for (QPushButton *pushed : {bCancel_, bBack_, bNext_, bFinish_})
    pushed->setMinimumWidth(80);

  auto *buttons = new QHBoxLayout;
  buttons->setContentsMargins(20, 0, 20, 12);
  buttons->addWidget(bCancel_);
  buttons->addStretch(1);
  buttons->addWidget(bBack_);
  buttons->addSpacing(12);
  buttons->addWidget(bNext_);
  buttons->addSpacing(9);
  buttons->addWidget(bFinish_);

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(5);
  // Must run before setMenuBar, because it creates the menu bar that menuBar_ points to.
  buildMenuBar();
  column->setMenuBar(menuBar_);
  column->addWidget(pages_, 1);
  column->addWidget(separator("Separator1", this));
  column->addLayout(buttons);
  // The wizard is not resizable: it takes the size its pages need, at least the form's.
  column->setSizeConstraint(QLayout::SetFixedSize);
  pages_->setMinimumSize(520, 380);

  connect(bNext_, &QPushButton::clicked, this, &wWizard::bNext_Action);
  connect(bBack_, &QPushButton::clicked, this, &wWizard::bBack_Action);
  connect(bFinish_, &QPushButton::clicked, this, &wWizard::bFinish_Action);
  connect(bCancel_, &QPushButton::clicked, this, &wWizard::bCancel_Action);

  // The scoring page shows the new pool's settings: in a fresh store, the pane's defaults.
  scoring_->Initialize(fc);
  // What the controls do as the window opens: the names are shown and stored, the first
  // team list is chosen, Back starts disabled.
  for (int index = 0; index < kFields; ++index) {
    // The textChanged connection already exists by now, so a real change of text stores the name
    // once through the signal and again through the direct call below. The second write has the
    // same value.
    fldInfo_[index]->setText(defaultFieldName(index));
    fldInfo_TextChange(index); // stored even when the text equals the field's form text
  }
  pmTeams_->setCurrentIndex(0);
  // Called directly because the combo box already stands on row 0 once it has been filled, so
  // setCurrentIndex(0) emits no change and startTeams would stay unset.
  pmTeams_Change(0);
  showPage(0);
  UserCancelled = false;
  WizardCompleted = false;
}

wWizard::~wWizard() = default;

// The menu items belong to a shared instance rather than to the wizard, which merely installs them
// on its own bar and holds Quit disabled. Capturing items by reference is sound after this
// function returns, since it refers to that shared instance and not to a local object.
void wWizard::buildMenuBar() {
  menuBar_ = new QMenuBar(this);
  menuBar_->setObjectName(QStringLiteral("MenuBar1"));
  ::MenuBar1 &items = ::MenuBar1::instance();
  items.installOn(menuBar_);
  // Quit is never offered while the wizard runs; the refresh that enables menus must not
  // bring it back.
  auto disableQuit = [&items] {
    if (QAction *quit = items.findItem(Cmd::FileQuit))
      quit->setEnabled(false);
  };
  // Passing this as the context ends the connection when the wizard is destroyed, so later menu
  // refreshes no longer disable Quit. The direct call that follows covers the time before the
  // first refresh.
  connect(&items, &SharedMenuBar::enableMenu, this, disableQuit);
  disableQuit();
}

QWidget *wWizard::buildStartPage() {
  auto *page = new QWidget;
  QVBoxLayout *column = pageColumn(page);
  // Drops the side margins that pageColumn set, so the separator runs across the full width of the
  // page. The narrower texts are centred instead.
  column->setContentsMargins(0, 14, 0, 6);
  auto *canvas = new QWidget(page);
  canvas->setObjectName(QStringLiteral("Canvas1"));
  canvas->setFixedSize(100, 36);
  column->addWidget(canvas, 0, Qt::AlignHCenter);
  column->addWidget(separator("Separator2", page));
  QLabel *welcome =
      label("sText7", QStringLiteral("Welcome to Kestrova 2015"), Form::systemFont(18, true), page);
  welcome->setAlignment(Qt::AlignCenter);
  column->addWidget(welcome);
  column->addSpacing(14);

  auto *choices = new QVBoxLayout;
  choices->setSpacing(12);
  auto *group = new QButtonGroup(page);
  const char *const captions[] = {"Create New Pool File", "Open Kestrova File", "Open 2005 or Later File"};
  for (int index = 0; index < 3; ++index) {
    auto *radio = new QRadioButton(QString::fromLatin1(captions[index]), page);
    radio->setObjectName(QStringLiteral("rbFile"));
    radio->setProperty("index", index);
    group->addButton(radio, index);
    rbFile_.append(radio);
    choices->addWidget(radio);
    // clicked is used rather than toggled: checking a radio from code does not emit it, so
    // preselecting the first choice or falling back to it opens no dialog. Clicking a radio that
    // is already checked does emit it, so the file dialog can be opened again.
    connect(radio, &QRadioButton::clicked, this, [this, index] { rbFile_Action(index); });
  }
  rbFile_[0]->setChecked(true);
  QLabel *note = wrapping("sText14",
                          QStringLiteral("(NOTE: Be sure to choose \"Save As\", otherwise your original file "
                                         "will be overwritten)"),
                          Form::smallSystemFont(), page);
  note->setFixedWidth(247);
  choices->addWidget(note);
  auto *centred = new QHBoxLayout;
  centred->addStretch(1);
  centred->addLayout(choices);
  centred->addStretch(1);
  column->addLayout(centred);
  column->addSpacing(8);

  QLabel *finishNow =
      wrapping("StaticText3",
               QStringLiteral("Select the FINISH button now to create a new file and bypass this "
                              "wizard. Kestrova defaults values will be used."),
               Form::systemFont(), page);
  finishNow->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  finishNow->setFixedWidth(386);
  column->addWidget(finishNow, 0, Qt::AlignHCenter);
  column->addStretch(1);
  return page;
}

QWidget *wWizard::buildOverviewPage() {
  auto *page = new QWidget;
  QVBoxLayout *column = pageColumn(page);
  column->addWidget(heading("sText2", QStringLiteral("Create a New Pool"), page));
  // The lines are joined into a single label, where each empty string becomes a blank line between
  // paragraphs.
  const QStringList lines{
      QStringLiteral("You will now begin the process of creating a new pool.  Please keep in mind that ALL "
                     "values assigned in this wizard can be changed from the PREFERENCES menu item."),
      QString(),
      QStringLiteral("This wizard will guide you through the following areas:"),
      QString(),
      QStringLiteral("   -> Pool Setup"),
      QStringLiteral("   -> Scoring Options"),
      QStringLiteral("   -> Connection settings (email, internet)"),
      QStringLiteral("   -> Import Tournament Teams"),
      QStringLiteral("   -> Save the file"),
      QString(),
      QStringLiteral("NOTE: At any time during this setup you may accept Kestrova's default settings by "
                     "selecting the 'Finish' button below.")};
  QLabel *text = wrapping("sText1", lines.join(QLatin1Char('\n')), Form::smallSystemFont(), page);
  column->addWidget(text, 1);
  return page;
}

// Creates the line edits and boxes in table order, so that fldInfo_[i] and cbMultiline_[i] belong
// to row i. The edits are left empty here; the constructor fills them once all pages exist.
QWidget *wWizard::buildNamesPage() {
  auto *page = new QWidget;
  QVBoxLayout *column = pageColumn(page);
  auto *title = new QHBoxLayout;
  title->addWidget(heading("sText13", QStringLiteral("Modifiable Field Names for Pool Entries"), page));
  QLabel *required = label("sText17", QStringLiteral("* Required Field"), Form::smallSystemFont(), page);
  required->setStyleSheet(QStringLiteral("color: rgb(255,0,0)"));
  title->addWidget(required);
  title->addStretch(1);
  column->addLayout(title);
  column->addWidget(
      wrapping("sText3",
               QStringLiteral("These fields are used to uniquely identify your pool entrants as "
                              "well as keep track of other important information."),
               Form::smallSystemFont(), page));

  auto *grid = new QGridLayout;
  grid->setContentsMargins(78, 0, 0, 0);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(8);
  for (int index = 0; index < kFields; ++index) {
    const FieldRow &row = kFieldRows[static_cast<size_t>(index)];
    auto *field = new QLineEdit(page);
    field->setObjectName(QStringLiteral("fldInfo"));
    // All the edits share one object name, and this property tells them apart. The boxes below are
    // marked the same way.
    field->setProperty("index", index);
    field->setFixedWidth(125);
    // A disabled edit refuses typing but still accepts setText, so the constructor can show and
    // store the Email name although the user cannot change it.
    field->setEnabled(row.editable);
    fldInfo_.append(field);
    grid->addWidget(field, index, 0);
    // Rows 0 and 1, the display name and the email, get the red star that the "Required Field"
    // note at the top explains.
    if (index < 2) {
      QLabel *star =
          label(index == 0 ? "sText18" : "sText19", QStringLiteral("*"), Form::systemFont(14), page);
      star->setStyleSheet(QStringLiteral("color: rgb(255,0,0)"));
      grid->addWidget(star, index, 1);
    }
    auto *box = new QCheckBox(QStringLiteral("Field has multiple lines"), page);
    box->setObjectName(QStringLiteral("cbMultiline"));
    box->setProperty("index", index);
    box->setFont(Form::smallSystemFont());
    box->setChecked(row.boxTicked);
    box->setVisible(row.boxShown);
    // A hidden box still holds its row's place, so the rows stay aligned.
    QSizePolicy keep = box->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    box->setSizePolicy(keep);
    cbMultiline_.append(box);
    grid->addWidget(box, index, 2);
    // The index is captured by value, since the loop variable is gone by the time the signal
    // arrives.
    connect(field, &QLineEdit::textChanged, this, [this, index] { fldInfo_TextChange(index); });
  }
  // Column 3 holds nothing. It takes up the spare width, so that the edit, star and box columns
  // stay packed together on the left.
  grid->setColumnStretch(3, 1);
  column->addLayout(grid);
  column->addStretch(1);
  column->addWidget(
      wrapping("sText0",
               QStringLiteral("You have the option (via PREFERENCES) of including these fields on "
                              "selected reports. Two fields are required."),
               Form::smallSystemFont(), page));
  return page;
}

// The pane is created without a store. The constructor binds it with Initialize after the pages
// are built, and this has to happen before SaveSettings can apply it.
QWidget *wWizard::buildScoringPage() {
  auto *page = new QWidget;
  auto *column = new QVBoxLayout(page);
  column->setContentsMargins(10, 0, 10, 0);
  scoring_ = new ccScoring(page);
  scoring_->setObjectName(QStringLiteral("ccScorePrefs"));
  scoring_->tieBreakerSelection = 0;
  column->addWidget(scoring_);
  column->addStretch(1);
  return page;
}

// Values confirmed in either dialog are in the store at once, without waiting for Finish, and the
// wizard's own cancel paths do not take them back.
QWidget *wWizard::buildConnectionPage() {
  auto *page = new QWidget;
  QVBoxLayout *column = pageColumn(page);
  column->setContentsMargins(16, 10, 16, 6);
  column->addWidget(heading("sText4", QStringLiteral("Connection Settings"), page));
  column->addSpacing(20);
  bEmail_ = button("bEmail_Settings", QStringLiteral("Email Account Settings..."), page);
  bEmail_->setMinimumWidth(185);
  column->addWidget(bEmail_, 0, Qt::AlignHCenter);
  QLabel *mail =
      wrapping("sText12",
               QStringLiteral(
                   "Select this button to enter the settings which allow you to send emails from within "
                   "Kestrova. These settings should be the same as those you enter in you email application "
                   "such as Outlook, Entourage or Mail. If you are not sure what these settings are you will "
                   "need to contact your Internet Service Provider."),
               Form::smallSystemFont(), page);
  mail->setContentsMargins(42, 0, 42, 0);
  column->addWidget(mail);
  column->addSpacing(14);
  bConnection_ = button("bConnection_Settings", QStringLiteral("Connection Settings..."), page);
  bConnection_->setMinimumWidth(185);
  column->addWidget(bConnection_, 0, Qt::AlignHCenter);
  QLabel *proxy = wrapping("sText11",
                           QStringLiteral("This is where you would enter in proxy information, if your ISP "
                                          "requires this. If not, simply select \"Direct Connection\" to the "
                                          "internet option. "),
                           Form::smallSystemFont(), page);
  proxy->setContentsMargins(42, 0, 42, 0);
  column->addWidget(proxy);
  column->addStretch(1);

  // The dialogs load from and store into the new pool's store themselves; Cancel stores nothing.
  connect(bEmail_, &QPushButton::clicked, this, [this] {
    // The dialog lives on the stack inside the edit callback, so it is finished and destroyed
    // before the reference to the store goes out of scope.
    wb.document().editSettings([this](FileClass &store) {
      dSMTP_Server dialog(this, store);
      dialog.ShowModal();
      dialog.Close();
      return false;
    });
  });
  connect(bConnection_, &QPushButton::clicked, this, [this] {
    wb.document().editSettings([this](FileClass &store) {
      dHTTP_Settings dialog(this, store);
      dialog.ShowModal();
      dialog.Close();
      return false;
    });
  });
  return page;
}

QWidget *wWizard::buildTeamsPage() {
  auto *page = new QWidget;
  QVBoxLayout *column = pageColumn(page);
  column->setContentsMargins(16, 9, 16, 6);
  column->addWidget(heading("sText5", QStringLiteral("Import Tournament Teams"), page));
  QLabel *sunday = wrapping(
      "sTextSelSunday", QStringLiteral("The 2015 Tournament Teams will be announced on Sunday, March 16th."),
      Form::systemFont(11, true), page);
  sunday->setStyleSheet(QStringLiteral("color: rgb(128,0,0)"));
  column->addWidget(sunday);
  column->addWidget(wrapping("sText15",
                             QStringLiteral("For now, select which teams you would like this file to use:"),
                             Form::smallSystemFont(), page));
  pmTeams_ = new QComboBox(page);
  pmTeams_->setObjectName(QStringLiteral("pmTeams"));
  pmTeams_->setMinimumWidth(280);
  // Rows are added in list order, so a combo box index is also the row number that pmTeams_Change
  // passes to Bundle::teamListRow.
  for (int row = 0; row < Bundle::teamListRowCount(); ++row)
    pmTeams_->addItem(QString::fromLatin1(Bundle::teamListRow(row)->rowText));
  column->addWidget(pmTeams_, 0, Qt::AlignHCenter);
  // Connected after the rows are in: adding the first item to an empty combo box changes its
  // current index, which would otherwise call the handler while the page is still being built.
  connect(pmTeams_, &QComboBox::currentIndexChanged, this, &wWizard::pmTeams_Change);
  const QStringList lines{
      QStringLiteral(
          "NOTE: In 2011, the NCAA added three more teams to the tournament bringing the total number "
          "of teams to 68. The new format now features four games called the \"First Four\" and are "
          "determined as follows:"),
      QString(),
      QStringLiteral("- Two games feature teams playing for two of the No. 16 seeds"),
      QStringLiteral("- Two games feature the last four of the 37 at-large teams selected to the tournament"),
      QString(),
      QStringLiteral(
          "These games will take place on Tuesday and Wednesday, March 17 & 18. (Selection Sunday is "
          "March 15). ")};
  column->addSpacing(10);
  column->addWidget(wrapping("sTextFirstFour", lines.join(QLatin1Char('\n')), Form::smallSystemFont(), page));
  column->addStretch(1);
  return page;
}

QWidget *wWizard::buildClosingPage() {
  auto *page = new QWidget;
  QVBoxLayout *column = pageColumn(page);
  column->setContentsMargins(101, 49, 101, 6);
  auto *canvas = new QWidget(page);
  canvas->setObjectName(QStringLiteral("Canvas2"));
  canvas->setFixedHeight(52);
  column->addWidget(canvas);
  auto *rectangle = new cRectangle(page);
  rectangle->setObjectName(QStringLiteral("cRectangle1"));
  rectangle->arc = 5;
  rectangle->BackgroundColor = QColor(255, 255, 255);
  rectangle->BorderColor = QColor(0, 0, 0);
  rectangle->setMinimumHeight(104);
  // Laying the text out inside the rectangle, with margins of 18, keeps it clear of the border and
  // lets the rectangle grow with the wrapped lines.
  auto *inside = new QVBoxLayout(rectangle);
  inside->setContentsMargins(18, 18, 18, 18);
  staticText6_ = wrapping("StaticText6", QString(), Form::systemFont(13, true), rectangle);
  staticText6_->setAttribute(Qt::WA_TranslucentBackground);
  staticText6_->setText(QStringLiteral("That's it.  We are ready to create a new Kestrova 2015 file."));
  inside->addWidget(staticText6_);
  column->addWidget(rectangle);
  column->addStretch(1);
  return page;
}

void wWizard::ShowModal() {
  ModalDialog::ShowModal();
}

// Goes through closeEvent, so the result depends on WizardCompleted: after Finish or a chosen file
// the close is accepted, and otherwise it counts as a cancel.
void wWizard::Close() {
  close();
}

// Page changes go through here so that the stack and the buttons agree. On page 0 Back is off; on
// page 6 Back is on, Next is off and Return presses Finish. Making one button the default takes
// that role from the previous one in the same dialog, so going back from the last page restores
// Next.
void wWizard::showPage(int page) {
  pages_->setCurrentIndex(page);
  bBack_->setEnabled(page > 0);
  bNext_->setEnabled(page < kPages - 1);
  // Return goes on as a wizard does: to the next page, and on the last one it finishes.
  (page < kPages - 1 ? bNext_ : bFinish_)->setDefault(true);
}

void wWizard::bNext_Action() {
  // Clamped to the last page: from page 5 this gives 6, and from page 6 min(7, 6) stays at 6.
  showPage(std::min(pages_->currentIndex() + 1, kPages - 1));
}

void wWizard::bBack_Action() {
  showPage(std::max(pages_->currentIndex() - 1, 0));
}

void wWizard::fldInfo_TextChange(int index) {
  wb.document().setSetting(PoolSettings::kEntryFieldName, index, fldInfo_[index]->text());
}

// Keeps the text of the chosen team list in startTeams for the caller. A row without a list, such
// as the -1 of a combo box with no selection, leaves it empty.
void wWizard::pmTeams_Change(int row) {
  const Bundle::TeamListRow *list = Bundle::teamListRow(row);
  startTeams = list ? list->accessor() : QString();
}

// Choice 0 stays in the wizard. The other two ask for a file at once, and a chosen file ends the
// wizard without SaveSettings, so the scoring pane and the multi-line boxes are not written.
void wWizard::rbFile_Action(int index) {
  // Cleared before anything else, so that both returning to the new-pool choice and cancelling the
  // file dialog leave it false.
  OpenExistingFile = false;
  if (index == 0)
    return;
  const QString title = index == 1 ? QStringLiteral("Select a File to Open")
                                   : QStringLiteral("Select an Kestrova 2005 or later file...");
  const QString filter =
      index == 1 ? KestrovaGlobals::DIALOG_FILTER() : KestrovaGlobals::DIALOG_FILTER_2005();
  const QString chosen = chooseFile(title, filter);
  if (chosen.isEmpty()) {
    // A cancelled dialog moves the selection back to "Create New Pool File", so the radios match
    // OpenExistingFile and the user can carry on.
    rbFile_[0]->setChecked(true);
    return;
  }
  file = chosen;
  OpenExistingFile = true;
  WizardCompleted = true;
  hide();
}

// Writes what has been held back until Finish. If a step throws, the settings written before it
// stay written; pressing Finish again stores all of them once more.
void wWizard::SaveSettings() {
  for (int index = 0; index < kFields; ++index)
    wb.document().setSetting(PoolSettings::kEntryFieldMultLines, index, cbMultiline_[index]->isChecked());
  // The scoring page writes the store it was loaded from.
  wb.document().editSettings([this](FileClass &) {
    scoring_->ApplyScoringChanges();
    return false;
  });
}

// WizardCompleted is set after saving succeeds. On a failure the message is shown and the window
// stays open with its entries, so the user can try again or cancel.
void wWizard::bFinish_Action() {
  try {
    SaveSettings();
  } catch (const std::exception &) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral("ERROR: problem in saving file from Wizard"));
    return;
  }
  WizardCompleted = true;
  hide();
}

// Hides the window instead of closing it, and leaves WizardCompleted false so that a later close
// is also taken as a cancel.
void wWizard::bCancel_Action() {
  UserCancelled = true;
  hide();
}

// Replaces QDialog's own handling without calling it, so that the caller finds the cancel in
// UserCancelled just as after the Cancel button.
void wWizard::reject() {
  // Escape presses Cancel.
  bCancel_Action();
}

// Tells a close after a finished wizard from one by the title bar button. The first is accepted;
// the second is recorded as a cancel, and the event is ignored because the window has already been
// hidden here.
void wWizard::closeEvent(QCloseEvent *event) {
  if (WizardCompleted) {
    UserCancelled = false;
    event->accept();
    return;
  }
  // A close that the wizard did not end is a cancel: the window stays for the caller to read.
  UserCancelled = true;
  hide();
  event->ignore();
}
