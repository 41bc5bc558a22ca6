/*
 * Carries out the Brackets menu's entry commands by joining three parties: the page, its entries
 * list and the pool's document. The constructor builds one table of rows, which registerOn offers
 * to a window and run searches by name, so both paths reach the same handlers. A typical command
 * brings the page forward, reads the selected pool indexes, passes them to the pool-side functions
 * and then sets the selection to suit. Commands that remove entries first make the bracket show
 * none, so that no entry is being edited while the pool changes.
 */
#include "bracket/entries/EntryCommands.h"

#include "base/CommandIds.h"
#include "base/Feedback.h"
#include "base/IrreversibleQuestion.h"
#include "bracket/entries/EntriesListBox.h"
#include "bracket/entries/EntriesListModel.h"
#include "bracket/entries/EntriesPage.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "entries/BracketsExport.h"
#include "entries/DuplicateRemoval.h"
#include "entries/EntryEdits.h"
#include "model/KestrovaGlobals.h"
#include "ui/dialogs/wFind.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>

namespace {
Question yesNo(const QString &message) {
  Question question;
  question.message = message;
  question.actionCaption = QStringLiteral("Yes");
  question.cancelCaption = QStringLiteral("No");
  return question;
}
} // namespace

// Both dialog hooks start out as the real dialogs and can be replaced afterwards, since they are
// looked up at each call. The lambdas hold this object's address, so it must outlive any use of
// its rows.
EntryCommands::EntryCommands(EntriesPage &page, QObject *parent) : QObject(parent), page_(page) {
  chooseExportFile = [this] { return defaultExportFile(); };
  askFind = [this](QString &text, EntryFinder::Fields &fields) { return defaultAskFind(text, fields); };
  // The Brackets menu's entry items, in the menu's order. Delete and the marks take a pool
  // entry, so their items follow the first chosen row.
  rows_ = {
      row(Cmd::BracketsNewEntry, [](EntryCommands &c) { c.AddEntryToPool(false); }),
      whenEntryChosen(row(Cmd::BracketsDeleteEntry, [](EntryCommands &c) { c.Delete_Entry_Action(); })),
      row(Cmd::EditDuplicateEntry, [](EntryCommands &c) { c.Duplicate_Entry(); }),
      whenEntryChosen(row(Cmd::BracketsMarkAsPaid, [](EntryCommands &c) { c.MarkAsPaid(); })),
      whenEntryChosen(row(Cmd::BracketsMarkasBogus, [](EntryCommands &c) { c.MarkAsBogus(); })),
      row(Cmd::BracketsRemoveDuplicates, [](EntryCommands &c) { c.RemoveDuplicates(false); }),
      row(Cmd::BracketsRemoveDuplicatesbyEmail, [](EntryCommands &c) { c.RemoveDuplicates(true); }),
      row(Cmd::FileExportSelectedBrackets, [](EntryCommands &c) { c.ExportBrackets(); }),
      row(Cmd::BracketsFindBracket, [](EntryCommands &c) { c.FindBracket(); }),
  };
}

// The document is looked up when the command runs, not when the row is built. Most commands
// dereference pageDocument() on the strength of this check, so a caller that invokes them directly
// must make sure there is a document.
CommandTable::Row EntryCommands::row(CommandId id, void (*command)(EntryCommands &)) {
  return {id, [this, command] {
            if (page_.pageDocument())
              command(*this);
          }};
}

// The condition is only stored here for the window's table; run() calls the handler without asking
// it.
CommandTable::Row EntryCommands::whenEntryChosen(CommandTable::Row row) const {
  row.enabledWhen = [this] { return entryChosen(); };
  return row;
}

bool EntryCommands::entryChosen() const {
  const EntriesListBox *list = page_.entriesList();
  // Row 0 and pool index 0 are the results entry, which is neither deleted nor marked, so both
  // numbers must be above 0.
  return list && list->chosenRow() > 0 && list->chosenIndex() > 0;
}

// The busy check is added here and not in the rows, so it covers commands started from the window
// but not those started through run().
void EntryCommands::registerOn(PoolWindow &window) {
  for (const CommandTable::Row &row : std::as_const(rows_))
    window.addCommand({row.id,
                       [&window, handler = row.handler] {
                         if (!window.document().busy())
                           handler();
                       },
                       row.enabledWhen});
}

bool EntryCommands::run(const QString &name) {
  for (const CommandTable::Row &row : std::as_const(rows_))
    if (name == row.id) {
      // True means the name was known, even if the handler then did nothing for lack of a
      // document.
      row.handler();
      return true;
    }
  return false;
}

int EntryCommands::AddEntryToPool(bool quikPik) {
  PoolDocument *doc = page_.pageDocument();
  if (!doc)
    return -1;
  page_.bringForward();
  // The bracket lets go of its entry before the pool grows, so nothing is written into the old one
  // while the selection moves to the new row.
  page_.showNoEntry();
  const int index = EntryEdits::addEntry(*doc, quikPik);
  page_.entriesList()->selectPoolIndex(index);
  // The whole name is selected, so typing replaces the placeholder name at once.
  page_.focusNameField(true);
  return index;
}

void EntryCommands::Delete_Entry_Action() {
  PoolDocument &doc = *page_.pageDocument();
  page_.bringForward();
  if (ConfirmIrreversible(QStringLiteral("Are you sure you want to delete the selected entries?"),
                          QStringLiteral("This action can not be undone."))) {
    EntriesListBox &list = *page_.entriesList();
    // The indexes are read before the selection is cleared below; afterwards the list would have
    // none to give.
    const QList<int> doomed = list.selectedEntryIndexes();
    // No entry is current from here on, so clearing the selection asks nothing.
    page_.showNoEntry();
    list.selectRow(-1);
    // deleteEntries reports a change to the document only when something was removed, so for 0 the
    // list is filled again here.
    if (EntryEdits::deleteEntries(doc, doomed) == 0)
      list.PopulateListbox();
  }
  doc.SetSaved(false);
}

// Copies the entry the bracket shows, not the list's selection, and names it from the field as it
// stands: "Ann" becomes "Ann copy".
void EntryCommands::Duplicate_Entry() {
  const QString name = page_.nameFieldText();
  if (name.isEmpty()) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral(" The NAME field can not be blank"));
    return;
  }
  const EntryRef source = page_.shownEntry();
  if (!source)
    return;
  page_.bringForward();
  const int index =
      EntryEdits::duplicateEntry(*page_.pageDocument(), *source, name + QStringLiteral(" copy"));
  page_.entriesList()->selectPoolIndex(index);
  page_.focusNameField(false);
}

void EntryCommands::MarkAsPaid() {
  page_.bringForward();
  const QList<int> chosen = page_.entriesList()->selectedEntryIndexes();
  EntryEdits::markPaid(*page_.pageDocument(), chosen);
}

void EntryCommands::MarkAsBogus() {
  page_.bringForward();
  // The indexes are passed on in the list's order, because toggleBogus takes the new state from
  // the first of them.
  const QList<int> chosen = page_.entriesList()->selectedEntryIndexes();
  if (chosen.isEmpty())
    return;
  EntryEdits::toggleBogus(*page_.pageDocument(), chosen);
}

void EntryCommands::RemoveDuplicates(bool byEmail) {
  PoolDocument &doc = *page_.pageDocument();
  page_.bringForward();
  const QString message =
      byEmail ? QStringLiteral("Are you sure you want to delete all duplicate brackets based ONLY on emails?")
              : QStringLiteral("Are you sure you want to delete all duplicate brackets?");
  Question question = yesNo(message);
  // Deleted brackets cannot be had back: Return keeps them.
  question.cancelIsDefault = true;
  if (Feedback::instance().ask(question) == Feedback::kAction) {
    page_.showNoEntry();
    page_.entriesList()->selectRow(-1);
    const int removed = DuplicateRemoval::RemoveDuplicateEntries(doc, byEmail);
    KestrovaGlobals::MsgBoxZr(DuplicateRemoval::removedMessage(removed));
  }
  doc.SetSaved(false);
}

void EntryCommands::ExportBrackets() {
  PoolDocument &doc = *page_.pageDocument();
  const QString path = chooseExportFile ? chooseExportFile() : QString();
  if (path.isEmpty())
    return;
  EntriesListBox &list = *page_.entriesList();
  // The selected indexes are turned into entries just before writing. With no row selected the
  // file is still written, with the results and an empty list.
  EntryArray chosen;
  for (int index : list.selectedEntryIndexes())
    chosen.append(doc.poolEntries().value(index));
  BracketsExport::write(path, doc.results(), chosen);
}

// Returns an empty path on cancel, which ExportBrackets takes as a reason to stop. A name typed
// without a suffix gets kvl.
QString EntryCommands::defaultExportFile() {
  QFileDialog dialog(page_.dialogParent(), QStringLiteral("Save File As..."),
                     KestrovaGlobals::DefaultFileDirectory());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Name your file and choose a location."));
  dialog.setNameFilters(KestrovaGlobals::dialogNameFilters(KestrovaGlobals::DIALOG_FILTER()));
  dialog.setDefaultSuffix(QStringLiteral("kvl"));
  dialog.selectFile(BracketsExport::kSuggestedName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  return dialog.selectedFiles().first();
}

void EntryCommands::FindBracket() {
  page_.bringForward();
  QString text;
  EntryFinder::Fields fields{};
  // Cancelling leaves the selection as it was, whereas a search that finds nothing clears it in
  // selectFound.
  if (!askFind || !askFind(text, fields))
    return;
  selectFound(EntryFinder::find(page_.pageDocument()->poolEntries(), text, fields));
}

void EntryCommands::selectFound(const QList<int> &poolIndexes) {
  EntriesListBox &list = *page_.entriesList();
  list.selectRow(-1);
  if (poolIndexes.isEmpty())
    return;
  // The topmost matching row is selected first, so it becomes the entry shown; the others
  // join it.
  QList<int> rows;
  // Matches the show boxes filter out have no row (-1) and are skipped, as is the results row 0.
  // Pool indexes 2, 5 and 9 at rows 7, -1 and 3 give rows 3 and 7, so the entry at row 3 is shown.
  for (int index : poolIndexes)
    if (const int row = list.model()->rowOfPoolIndex(index); row > 0)
      rows.append(row);
  std::sort(rows.begin(), rows.end());
  for (int row : rows)
    list.addRowToSelection(row);
}

bool EntryCommands::defaultAskFind(QString &text, EntryFinder::Fields &fields) {
  PoolDocument *doc = page_.pageDocument();
  wFind sheet;
  if (doc && doc->fc())
    sheet.prepareFromPool(*doc->fc());
  sheet.ShowModalWithin(page_.dialogParent());
  text = sheet.efFind()->text();
  const bool find = sheet.doTheFind;
  if (find) {
    // The boxes' states are remembered with the pool but are no edit of it.
    if (doc)
      doc->editSettings([&sheet](FileClass &pool) {
        sheet.storeStates(pool);
        return false;
      });
    // Box i answers for field i, so the sheet's boxes and the finder's fields must keep the same
    // order.
    for (int i = 0; i < EntryFinder::kFields; ++i)
      fields[size_t(i)] = sheet.cbInfo(i)->isChecked();
  }
  sheet.Close();
  return find;
}
