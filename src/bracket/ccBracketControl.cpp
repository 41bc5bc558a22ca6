/*
 * Joins the entries list and the bracket canvas in one pane and keeps both on the same entry. A
 * selection in the list goes through eLb_Change to the editor, whose signals bring showEntryFields
 * and showScore to refresh the canvas. Edits travel from the canvas to the editor and through the
 * host to the document, and the document's signals lead back here. Initialize must come first in a
 * window, since attach creates the host, the editor and the canvas; many methods return early
 * until then.
 */
#include "bracket/ccBracketControl.h"

#include "base/BundlePictures.h"
#include "base/CommandIds.h"
#include "base/Feedback.h"
#include "bracket/BracketCanvas.h"
#include "bracket/BracketEditor.h"
#include "bracket/BracketHost.h"
#include "bracket/BracketInfoPanel.h"
#include "bracket/ResultsUpload.h"
#include "bracket/Scoreboard.h"
#include "bracket/TeamButton.h"
#include "bracket/entries/EntriesListBox.h"
#include "bracket/entries/EntriesListModel.h"
#include "bracket/entries/EntriesListView.h"
#include "bracket/entries/EntryCommands.h"
#include "bracket/entries/QuikPikCommands.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "model/Globals.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "ui/window/MenuBars.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// Default width of the list. With the 827 given to the bracket it makes up the pane's design width
// of 967.
constexpr int kHomePosition = 140;

// The document's flags and whole-pool bookkeeping behind the editor.
class DocumentBracketHost : public BracketHost {
public:
  explicit DocumentBracketHost(PoolDocument &doc) : BracketHost(doc.poolForEditing()), doc_(doc) {}
  void entryEdited(int index, EntryField field) override { doc_.markEntriesEdited({index}, field); }
  void setSetting(const Setting<bool> &setting, bool on) override { doc_.setSetting(setting, on); }
  bool scoresNeedUpdating() const override { return doc_.scoresNeedUpdating(); }
  void setScoresNeedUpdating(bool on) override { doc_.setScoresNeedUpdating(on); }
  bool calculateAllScores() override { return doc_.CalculateAllScores(); }
  void checkBaselines() override { doc_.Check_Baselines(); }
  void setEliminatedForTeams() override { doc_.SetEliminatedForTeams(); }

private:
  PoolDocument &doc_;
};

// May return null when the menus hold no such item, so callers test the result before using it.
QAction *menuItem(CommandId name) {
  return Menu::instance().findItem(name);
}
} // namespace

ccBracketControl::ccBracketControl(QWidget *parent) : PoolPane(parent) {
  setObjectName(QStringLiteral("ccBracket"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName(QStringLiteral("SplitterBracket"));
  splitter_->setChildrenCollapsible(false);
  layout->addWidget(splitter_);

  list_ = new EntriesListBox(splitter_);
  connect(list_, &EntriesListBox::selectionChanged, this, [this] {
    eLb_Change();
    // The entry items and their keys follow the rows chosen, without waiting for a menu to open.
    if (window_)
      window_->updateMenuItems();
  });
  entryCommands_ = new EntryCommands(*this, this);
  // The buttons run the menu commands, through the window when there is one (so a busy pool
  // refuses them there too).
  auto runEntryCommand = [this](const QString &name) {
    // Runs the command directly when there is no window or when the window reports that it did not
    // run it.
    if (!window_ || !window_->runCommand(name))
      entryCommands_->run(name);
  };
  connect(list_, &EntriesListBox::addClicked, this,
          [runEntryCommand] { runEntryCommand(Cmd::BracketsNewEntry); });
  connect(list_, &EntriesListBox::deleteClicked, this,
          [runEntryCommand] { runEntryCommand(Cmd::BracketsDeleteEntry); });

  scroll_ = new QScrollArea(splitter_);
  scroll_->setObjectName(QStringLiteral("bracketScroller"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->horizontalScrollBar()->setSingleStep(25);
  scroll_->verticalScrollBar()->setSingleStep(25);
  // The viewport's resize events reach eventFilter, which fits the bracket to the new size.
  scroll_->viewport()->installEventFilter(this);
  // Only the seeds, captions and slots are drawn: the window's background colour or picture
  // shows between them.
  scroll_->viewport()->setAutoFillBackground(false);
  // Extra width goes to the bracket, and the list keeps its width when the window grows.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({kHomePosition, 827});
}

ccBracketControl::~ccBracketControl() {
  // The canvas's buttons refer to the editor: they go first, and tell this pane nothing more.
  closing_ = true;
  // Left to the base class, the scroll area would be deleted only after the members, and the
  // canvas would outlive the editor it refers to. The flag set before keeps eventFilter from
  // touching the scroll area or canvas during the deletion.
  delete scroll_;
}

void ccBracketControl::Initialize(PoolWindow &window) {
  PoolPane::Initialize(window);
  window_ = &window;
  // Comes before the commands are registered, because command refuses everything while there is no
  // editor.
  attach(window.document());
  for (const OwnCommand &own : ownCommands())
    window.addCommand(own.id, [this, id = own.id] { command(id); });
  entryCommands_->registerOn(window);
  QuikPikCommands::registerOn(window, *this);
}

// One table serves both registration in Initialize and lookup in command, so a new row here is all
// a further command of this pane needs. "Enter Results" works by selecting pool index 0, the
// results entry.
const QList<ccBracketControl::OwnCommand> &ccBracketControl::ownCommands() {
  static const QList<OwnCommand> rows = {
      {Cmd::BracketsEnterResults, [](ccBracketControl &pane) { pane.list_->selectPoolIndex(0); }},
      {Cmd::BracketsLockBrackets,
       [](ccBracketControl &pane) {
         pane.toggleSetting(Cmd::BracketsLockBrackets, &BracketEditor::toggleLock);
       }},
      {Cmd::BracketsShowIncorrects,
       [](ccBracketControl &pane) {
         pane.toggleSetting(Cmd::BracketsShowIncorrects, &BracketEditor::toggleShowIncorrects);
       }},
      {Cmd::EditClearAll, [](ccBracketControl &pane) { pane.EditClearAll(); }},
  };
  return rows;
}

void ccBracketControl::attach(PoolDocument &document) {
  doc_ = &document;
  // The host is made first because the editor is built on a reference to it.
  host_ = std::make_unique<DocumentBracketHost>(document);
  editor_ = std::make_unique<BracketEditor>(*host_);
  // The canvas stands centred at the top of a holder at least as large as the scroll area's
  // view, so the canvas always lies inside what carries it and the holder is what scrolls.
  auto *holder = new QWidget;
  auto *holderLayout = new QVBoxLayout(holder);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  canvas_ = new BracketCanvas(*editor_);
  holderLayout->addWidget(canvas_, 0, Qt::AlignHCenter | Qt::AlignTop);
  // The scroll area takes ownership of the holder, and with it the canvas and its fields; canvas_
  // is a plain pointer into that tree.
  scroll_->setWidget(holder);
  // The scroll area turns the background on; a picture would then start again at the holder's
  // corner instead of lining up with the window's.
  holder->setAutoFillBackground(false);
  if (const QImage *download = Bundle::download(); download && !download->isNull())
    canvas_->bbUpdate->setIcon(QIcon(QPixmap::fromImage(*download)));
  connect(editor_.get(), &BracketEditor::shownEntryChanged, this, &ccBracketControl::showEntryFields);
  connect(editor_.get(), &BracketEditor::scoreChanged, this, &ccBracketControl::showScore);
  // textEdited reports typing but not setText, so filling the fields from an entry does not write
  // back to it.
  connect(canvas_->efName, &QLineEdit::textEdited, editor_.get(), &BracketEditor::setName);
  connect(canvas_->efEmail, &QLineEdit::textEdited, editor_.get(), &BracketEditor::setEmail);
  canvas_->efName->installEventFilter(this);
  canvas_->efEmail->installEventFilter(this);
  connect(canvas_->efTiebreaker, &QLineEdit::textEdited, editor_.get(), &BracketEditor::setTie);
  connect(canvas_->bUploadResults, &QPushButton::clicked, this, &ccBracketControl::bUploadResults_Action);
  connect(canvas_->bbUpdate, &QPushButton::clicked, this, &ccBracketControl::bbUpdate_Action);
  // The document says what changed; the bracket and the list follow.
  connect(&document, &PoolDocument::teamsChanged, this, &ccBracketControl::DrawTeamNames);
  // The list follows single entries itself; entries changed all together list anew.
  connect(&document, &PoolDocument::entriesChanged, this, [this](const QList<int> &indexes) {
    if (indexes.isEmpty())
      PopulateListbox();
  });
  // The bracket keeps its entry, wherever it now stands, or shows none when it went.
  connect(&document, &PoolDocument::entriesRemoved, this, [this] {
    if (editor_)
      editor_->entriesChanged();
  });
  connect(&document, &PoolDocument::scoresChanged, this, &ccBracketControl::showScore);

  const FileClass &fc = *document.fc();
  canvas_->stFld1->setText(PoolSettings::kEntryFieldName.get(fc, 0));
  canvas_->stFld2->setText(PoolSettings::kEntryFieldName.get(fc, 1));
  canvas_->bUploadResults->setVisible(PoolSettings::kUpdateTheResults.get(fc));
  const bool tiebreaker = document.pool().tiebreaker == 1 || document.pool().tiebreaker == 2;
  canvas_->efTiebreaker->setVisible(tiebreaker);
  canvas_->stTiebreaker->setVisible(tiebreaker);
  // The editor's teams and layout are in place before the list is filled and the bracket is
  // blanked. The scale is fitted last, to the final sizes.
  DrawTeamNames();
  list_->attach(document);
  editor_->ResetEntry();
  fitScale();
}

void ccBracketControl::DrawTeamNames() {
  if (!editor_)
    return;
  // The editor goes first, so that relayout finds its new state.
  editor_->DrawTeamNames();
  canvas_->relayout();
  canvas_->setRegionNames(doc_->regionName());
  // Uses the saved position, or the list's present width when none is saved. Moving the splitter
  // changes the room for the bracket, which is why the scale is fitted afterwards.
  resetSplitter(
      PoolSettings::kSplitterBracketPosition.get(*doc_->fc(), splitter_->sizes().value(0, kHomePosition)));
  fitScale();
}

void ccBracketControl::PopulateListbox() {
  if (!doc_)
    return;
  // The list and the bracket always show the same entry.
  if (editor_)
    editor_->entriesChanged();
  list_->PopulateListbox();
}

EntriesListView *ccBracketControl::eLb() const {
  return list_->eLb();
}

QPushButton *ccBracketControl::bbSortBrackets() const {
  return list_->bbSortBrackets();
}

void ccBracketControl::selectRow(int row) {
  list_->selectRow(row);
}

// Selects the entries whose pool index lies above lastIndex: with 12, those at 13 and 14, wherever
// the list's order puts them. Row 0, the results, is skipped, and with nothing new the selection
// stays as the refilled list left it.
void ccBracketControl::Select_Last_Entries_Added(int lastIndex) {
  list_->PopulateListbox();
  const EntriesListModel &model = *list_->model();
  QList<int> rows;
  for (int row = 1; row < model.rowCount(); ++row)
    if (model.poolIndex(row) > lastIndex)
      rows << row;
  if (!rows.isEmpty())
    list_->eLb()->selectRows(rows);
}

QList<int> ccBracketControl::selectedEntryIndexes() const {
  return list_->selectedEntryIndexes();
}

// Gives pool indexes in list order, for all rows or just the selected ones. Unlike selectedEntries
// it passes on each row's index unfiltered, negative ones included.
QList<int> ccBracketControl::listedEntries(bool selectedOnly) const {
  QList<int> indexes;
  const EntriesListView *list = eLb();
  if (!list)
    return indexes;
  const QList<int> selected = list->selectedRows();
  const EntriesListModel &model = *list->entriesModel();
  for (int row = 0; row < model.rowCount(); ++row)
    if (!selectedOnly || selected.contains(row))
      indexes << model.poolIndex(row);
  return indexes;
}

QList<int> ccBracketControl::selectedEntries() const {
  QList<int> entries;
  const EntriesListView *list = eLb();
  if (!list)
    return entries;
  for (int row : list->selectedRows())
    if (const int index = list->entriesModel()->poolIndex(row); index >= 0)
      entries << index;
  return entries;
}

void ccBracketControl::selectResultsRow() {
  // An empty list has no row 0 to select, so the selection is then left alone.
  if (EntriesListView *list = eLb(); list && list->entriesModel()->rowCount() > 0)
    list->selectRows({0});
}

int ccBracketControl::AddEntryToPool(bool quikPik) {
  return entryCommands_->AddEntryToPool(quikPik);
}

// Moves the bracket to the entry chosen in the list. The order matters: the bracket being left is
// verified first, then the flags and buttons follow the new row, and the editor changes entry
// last. A refusal therefore returns before any of these has been altered.
void ccBracketControl::eLb_Change() {
  if (!editor_)
    return;
  const int row = list_->chosenRow();
  const int index = list_->chosenIndex();
  // Rows joining or leaving a selection whose first row stays leave the entry shown as it is.
  if (index == editor_->currentIndex())
    return;
  if (!editor_->Verify_Bracket(index)) {
    // The manager stays on the incomplete bracket: the selection goes back to it.
    const QSignalBlocker blocker(list_);
    list_->selectPoolIndex(editor_->currentIndex());
    return;
  }
  // Row 0 is the results row. The document is told whether it is shown, and the update button
  // appears with it alone.
  doc_->setResultsShown(row == 0);
  canvas_->bbUpdate->setVisible(row == 0);
  // The status text belongs to the bracket being left.
  canvas_->socket_status->clear();
  // No entry is chosen: the bracket goes blank and there is nothing to delete.
  if (index < 0) {
    editor_->ResetEntry();
    list_->setDeleteEnabled(false);
    return;
  }
  // The results in row 0 cannot be deleted, unlike the entries below them.
  list_->setDeleteEnabled(row > 0);
  editor_->GotoEntry(index);
}

// ---------------------------------------------------------------------------------------
// The entries page

EntryRef ccBracketControl::shownEntry() const {
  // Null both before a document is attached and while no entry is shown, so callers need one test
  // for the two cases.
  return editor_ ? editor_->entry() : nullptr;
}

void ccBracketControl::showNoEntry() {
  if (editor_)
    editor_->ResetEntry();
}

QString ccBracketControl::nameFieldText() const {
  return canvas_ ? canvas_->efName->text() : QString();
}

void ccBracketControl::focusNameField(bool selectAll) {
  if (!canvas_)
    return;
  canvas_->efName->setFocus();
  // With the old name selected, the first key typed replaces it.
  if (selectAll)
    canvas_->efName->selectAll();
}

void ccBracketControl::bringForward() {
  if (window_)
    window_->GoToPanel(0);
}

void ccBracketControl::showEntryFields() {
  const EntryRef entry = editor_->entry();
  {
    // Keeps the fill from looking like user input to whatever listens to these four widgets. The
    // inner block ends the blocking before the rest of the method runs.
    const QSignalBlocker a(canvas_->efName), b(canvas_->efEmail), c(canvas_->efTiebreaker),
        d(canvas_->cbQuikPik);
    canvas_->efName->setText(entry ? entry->name : QString());
    canvas_->efEmail->setText(entry ? entry->email : QString());
    canvas_->efTiebreaker->setText(entry ? entry->tie : QString());
    // Without an entry the test is false at once, and the box is cleared.
    canvas_->cbQuikPik->setChecked(entry && entry->quikPik);
  }
  // The info texts are not covered by the blockers above; the loading argument keeps this fill
  // from being written back.
  canvas_->ccInfo->SetInfoFields(entry ? &entry->info : nullptr, true);
  // Disabling the canvas disables all its child widgets, fields and slots alike.
  canvas_->setEnabled(editor_->editable());
  showScore();
}

void ccBracketControl::showScore() {
  const EntryRef entry = editor_->entry();
  // Without an entry both texts are empty, which differs from a score of 0.
  canvas_->cScoreboard->setScores(entry ? Globals::Str(entry->score) : QString(),
                                  entry ? Globals::Str(entry->bestScore) : QString());
}

bool ccBracketControl::eventFilter(QObject *watched, QEvent *event) {
  // During destruction the watched widgets are going away, so events pass through without a look
  // at them.
  if (closing_)
    return false;
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
    fitScale();
  // A field that takes the focus is scrolled into view.
  if (event->type() == QEvent::FocusIn && canvas_ &&
      (watched == canvas_->efName || watched == canvas_->efEmail))
    scroll_->ensureWidgetVisible(static_cast<QWidget *>(watched));
  // Both cases above merely react to the event; it still goes on to its widget unless the base
  // class stops it.
  return PoolPane::eventFilter(watched, event);
}

void ccBracketControl::fitScale() {
  if (!canvas_)
    return;
  // The bracket grows with the space it gets and scrolls at its design size when squeezed:
  // smaller, the row of "More Info..." and "QuikPik" no longer holds its captions.
  const QSize room = scroll_->maximumViewportSize();
  // The tighter direction decides: a room of 1602 x 1065 allows 2.0 across and 1.5 down, so the
  // scale is 1.5.
  const double fit = qMin(room.width() / double(BracketLayout::kExtentWidth),
                          room.height() / double(BracketLayout::kExtentHeight));
  // A room 640 wide would give about 0.8; it is raised to 1, and the scroll bars take over.
  const double scale = qMax(1.0, fit);
  // Tiny differences are ignored, which spares a new layout on resizes that leave the scale as it
  // was.
  if (qAbs(scale - canvas_->scale()) > 0.001)
    canvas_->setScale(scale);
}

void ccBracketControl::SavePrefs() {
  // Stores the list's width, the value DrawTeamNames hands to resetSplitter later.
  if (doc_)
    doc_->setSetting(PoolSettings::kSplitterBracketPosition, splitter_->sizes().value(0, kHomePosition));
}

void ccBracketControl::resetSplitter(int position) {
  // Before the first layout the splitter can be narrower than the position asked for. With width
  // 100 and position 140 the total becomes 340, which leaves the bracket 200.
  const int total = qMax(splitter_->width(), position + 200);
  splitter_->setSizes({position, total - position});
}

// Applies the settings that attach read once to the canvas as it stands. Whatever attach shows
// from a setting has to be repeated here, or a change would not appear until the pane is attached
// again.
void ccBracketControl::preferencesChanged() {
  if (!canvas_ || !doc_ || !doc_->fc())
    return;
  const FileClass &fc = *doc_->fc();
  const bool shown = doc_->pool().tiebreaker == 1 || doc_->pool().tiebreaker == 2;
  canvas_->efTiebreaker->setVisible(shown);
  canvas_->stTiebreaker->setVisible(shown);
  canvas_->bUploadResults->setVisible(PoolSettings::kUpdateTheResults.get(fc));
  canvas_->stFld1->setText(PoolSettings::kEntryFieldName.get(fc, 0));
  canvas_->stFld2->setText(PoolSettings::kEntryFieldName.get(fc, 1));
  // The panel sizes itself in pixels, so it needs the scale the canvas is drawn at.
  canvas_->ccInfo->UpdateAttributes(fc, canvas_->scale());
  // The entry shown is drawn again, its picks marked (or not) as the pool now says.
  if (editor_ && editor_->currentIndex() >= 0)
    editor_->GotoEntry(editor_->currentIndex());
  canvas_->update();
}

void ccBracketControl::ToggleHelpTags(bool on) {
  if (!canvas_)
    return;
  // Window managers often keep Alt-clicks for moving windows; the slots take Shift-clicks too.
  const QString tag =
      on ? QStringLiteral(
               "To clear a pick, hold down the Option (Mac) key or ALT (Win) key and click on the button to "
               "clear. Shift-click clears a pick as well.")
         : QString();
  // Slots are numbered 1 to 135, the First Four included. An empty text removes the tip.
  for (int s = 1; s < 136; ++s)
    canvas_->cTeam(s)->setToolTip(tag);
}

// ---------------------------------------------------------------------------------------
// Buttons

void ccBracketControl::bUploadResults_Action() {
  Question question;
  question.message = QStringLiteral("Are you sure you want to upload THE RESULTS bracket?");
  question.explanation =
      QStringLiteral("Selecting 'Yes' will upload the results to the Kestrova servers whose "
                     "contents are used by the Download Results button for all users");
  question.actionCaption = QStringLiteral("Yes");
  question.cancelCaption = QStringLiteral("No");
  // The question comes first; a missing document or results entry then ends the action without a
  // message.
  if (Feedback::instance().ask(question) != Feedback::kAction || !doc_ || !doc_->results())
    return;
  // Waits here until the service answers or the time limit passes. The reply is a text to show in
  // either case, so success and failure take the same path.
  const QString reply = ResultsUpload::upload(*doc_->results(), *doc_->fc(), KestrovaGlobals::SystemPrefs());
  Feedback::instance().notify(reply);
}

void ccBracketControl::bbUpdate_Action() {
  // The download is the window's "Download Results" command, whoever provides it.
  if (window_)
    window_->runCommand(Cmd::BracketsDownloadResults);
}

// ---------------------------------------------------------------------------------------
// Menus

bool ccBracketControl::command(const QString &name) {
  if (!editor_)
    return false;
  // An unknown name runs nothing and returns false, which tells the caller that the command is not
  // one of this pane's.
  for (const OwnCommand &own : ownCommands())
    if (name == own.id) {
      // The bracket's page comes to the front before the command acts, so the user sees what it
      // changes.
      if (window_)
        window_->GoToPanel(0);
      own.run(*this);
      return true;
    }
  return false;
}

// Flips one of the editor's settings through the member function given and then brings the menus
// in line with it.
void ccBracketControl::toggleSetting(CommandId item, void (BracketEditor::*toggle)()) {
  (editor_.get()->*toggle)();
  if (window_)
    window_->updateMenuItems();
  else
    enableMenuItems();
  if (QAction *action = menuItem(item))
    action->setChecked(item == Cmd::BracketsLockBrackets ? editor_->locked() : editor_->showIncorrects());
}

void ccBracketControl::EditClearAll() {
  // A locked bracket answers with a beep and does not ask the question at all.
  if (editor_->locked()) {
    QApplication::beep();
    return;
  }
  Question question;
  question.message = QStringLiteral("Are you sure you want to clear ALL the picks?");
  question.actionCaption = QStringLiteral("Yes");
  question.cancelCaption = QStringLiteral("No");
  // Pressing Return by habit keeps the picks, since clearing them takes a deliberate "Yes".
  question.cancelIsDefault = true;
  if (Feedback::instance().ask(question) == Feedback::kAction) {
    editor_->ClearPicks();
    // Fills the fields and scores again from the entry, now that its picks are gone.
    showEntryFields();
  }
}

void ccBracketControl::enableMenuItems() {
  if (!editor_)
    return;
  auto enable = [](CommandId name, bool on) {
    if (QAction *item = menuItem(name))
      item->setEnabled(on);
  };
  // These need no selection, so an attached document is enough to enable them.
  for (const CommandId name :
       {Cmd::BracketsNewEntry, Cmd::BracketsGenerateQuikPiks, Cmd::BracketsCreateFromMostPicked,
        Cmd::BracketsEnterResults, Cmd::BracketsFindBracket, Cmd::BracketsLockBrackets,
        Cmd::BracketsShowIncorrects, Cmd::BracketsMakeFirstFourCorrect})
    enable(name, true);
  const int row = list_->chosenRow();
  const int index = list_->chosenIndex();
  // The first is true for any chosen row, the results included; the second leaves row 0 and pool
  // index 0 out.
  const bool any = row >= 0, entryRow = row > 0 && index > 0;
  for (const CommandId name :
       {Cmd::EditDuplicateEntry, Cmd::FileSaveEntries, Cmd::FileExportSelectedBrackets,
        Cmd::BracketsPickFavorites, Cmd::PickFavoritesAll, Cmd::PickFavoritesFinalFour,
        Cmd::PickFavoritesGreat8, Cmd::PickFavoritesRndOf32, Cmd::PickFavoritesSweet16, Cmd::EditClearAll})
    enable(name, any);
  // Delete and the marks are enabled by their rows in the window's command table.
  if (QAction *bogus = menuItem(Cmd::BracketsMarkasBogus); bogus && entryRow)
    bogus->setText(doc_->poolEntries().value(index) && doc_->poolEntries()[index]->bogus
                       ? QStringLiteral("Mark as Not Bogus")
                       : QStringLiteral("Mark as Bogus"));
  // The menu bar is shared: the check marks show this pool's own settings.
  if (QAction *lock = menuItem(Cmd::BracketsLockBrackets)) {
    // Made checkable first, because an item that is not checkable shows no mark.
    lock->setCheckable(true);
    lock->setChecked(editor_->locked());
  }
  if (QAction *marks = menuItem(Cmd::BracketsShowIncorrects)) {
    marks->setCheckable(true);
    marks->setChecked(editor_->showIncorrects());
  }
}
