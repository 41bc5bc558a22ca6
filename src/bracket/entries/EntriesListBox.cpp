/*
 * Puts a sort button, the entries list, two filter boxes and two buttons in one column, and keeps
 * the list in step with a document's entries and settings. attach has to come first: until then
 * PopulateListbox returns at once and no sort or filter choice is stored. A filter change rebuilds
 * the model's rows through PopulateListbox, while a sort only reorders the rows already there.
 * Changes of selection and clicks on the two buttons leave as signals for the owner to act on.
 */
#include "bracket/entries/EntriesListBox.h"

#include "bracket/entries/EntriesListModel.h"
#include "bracket/entries/EntriesListView.h"
#include "document/PoolDocument.h"
#include "model/PoolSettings.h"
#include "ui/controls/buttons/PictureButtons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// A text's place in this list is the row number bbSortBrackets_Action receives, and the stored
// sort is that number less one, so moving a text changes which sort it picks.
const QStringList &EntriesListBox::sortMenuTexts() {
  static const QStringList texts = {QStringLiteral("Sort by... "), QStringLiteral("   Display Name"),
                                    QStringLiteral("   Type (Main | QuikPiks)"),
                                    QStringLiteral("   Pool ID (Created order)")};
  return texts;
}

EntriesListBox::EntriesListBox(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("entriesList"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 2, 8);
  layout->setSpacing(4);

  sortButton_ = new QPushButton(QStringLiteral("Brackets"), this);
  sortButton_->setObjectName(QStringLiteral("bbSortBrackets"));
  sortMenu_ = new QMenu(sortButton_);
  for (int row = 0; row < sortMenuTexts().size(); ++row) {
    QAction *action = sortMenu_->addAction(sortMenuTexts()[row]);
    connect(action, &QAction::triggered, this, [this, row] { bbSortBrackets_Action(row); });
  }
  sortButton_->setMenu(sortMenu_);

  model_ = new EntriesListModel(this);
  view_ = new EntriesListView(this);
  view_->setEntriesModel(model_);
  view_->setMinimumWidth(110);
  connect(view_, &EntriesListView::selectionChangedByAnyone, this, &EntriesListBox::selectionChanged);

  showMains_ = new QCheckBox(QStringLiteral("Main Picks"), this);
  showMains_->setObjectName(QStringLiteral("cbShowMains"));
  showQPs_ = new QCheckBox(QStringLiteral("QuikPiks"), this);
  showQPs_->setObjectName(QStringLiteral("cbShowQPs"));
  // Checked before toggled is connected, so that building the column does not run showBox_Action.
  for (QCheckBox *box : {showMains_, showQPs_})
    box->setChecked(true);
  connect(showMains_, &QCheckBox::toggled, this,
          [this] { showBox_Action(showMains_, PoolSettings::kShowMainsInListbox); });
  connect(showQPs_, &QCheckBox::toggled, this,
          [this] { showBox_Action(showQPs_, PoolSettings::kShowQuikPiksInListbox); });

  addButton_ = cButton::addRemove(true, "bAddEntry", QStringLiteral("Add Blank Bracket"), this);
  deleteButton_ = cButton::addRemove(false, "bDeleteEntry", QStringLiteral("Remove Bracket"), this);
  // Stays off until the owner calls setDeleteEnabled; nothing in this class follows the selection
  // to switch it.
  deleteButton_->setEnabled(false);
  connect(addButton_, &cButton::Action, this, &EntriesListBox::addClicked);
  connect(deleteButton_, &cButton::Action, this, &EntriesListBox::deleteClicked);

  // One control a row under the list, so the column stays as narrow as the list allows.
  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(2);
  buttons->addWidget(addButton_);
  buttons->addWidget(deleteButton_);
  buttons->addStretch(1);
  layout->addWidget(sortButton_);
  layout->addWidget(view_, 1);
  layout->addWidget(showMains_);
  layout->addWidget(showQPs_);
  layout->addLayout(buttons);
}

// Can be called again for another document: the old one's links to this column are cut here, and
// the model cuts its own in follow.
void EntriesListBox::attach(PoolDocument &document) {
  if (doc_)
    disconnect(doc_, nullptr, this, nullptr);
  doc_ = &document;
  // The model follows the entries first; the count and the entry shown then follow the rows.
  model_->follow(document);
  connect(&document, &PoolDocument::entriesInserted, this, &EntriesListBox::showCount);
  connect(&document, &PoolDocument::entriesRemoved, this, [this] {
    showCount();
    emit selectionChanged();
  });
  {
    // Without the blockers, loading the boxes would run showBox_Action, which lists the entries
    // before both boxes are set and writes the settings straight back to the document. A document
    // without an fc() shows both kinds.
    const QSignalBlocker a(showMains_), b(showQPs_);
    showMains_->setChecked(document.fc() ? PoolSettings::kShowMainsInListbox.get(*document.fc()) : true);
    showQPs_->setChecked(document.fc() ? PoolSettings::kShowQuikPiksInListbox.get(*document.fc()) : true);
  }
  PopulateListbox();
}

void EntriesListBox::PopulateListbox() {
  if (!doc_)
    return;
  // Entries are remembered rather than rows, because after the rebuild the same row number may
  // hold a different entry.
  QList<EntryRef> selected;
  for (int row : view_->selectedRows())
    selected.append(model_->entry(row));
  const int sort = doc_->fc() ? PoolSettings::kListboxSortIndex.get(*doc_->fc(), EntriesListModel::kByName) : 0;
  {
    // The rebuild itself is no change of selection; the selection set after it is.
    const QSignalBlocker blocker(view_);
    model_->rebuild({showMains_->isChecked(), showQPs_->isChecked()}, sort);
  }
  showCount();
  view_->selectRows(model_->rowsOfEntries(selected));
  // Also when no selected entry is listed any more and the selection stays empty, the entry
  // shown must follow the list.
  emit selectionChanged();
}

void EntriesListBox::bbSortBrackets_Action(int menuRow) {
  if (menuRow < 1 || menuRow >= sortMenuTexts().size() || !doc_)
    return;
  // Row 0 is the heading, so the choice is one less than the row: row 2 stores 1. The sort needs
  // no rebuild, as the filter is unchanged and the model carries the selection along with the
  // moved rows.
  doc_->setSetting(PoolSettings::kListboxSortIndex, menuRow - 1);
  model_->sortBy(menuRow - 1);
}

void EntriesListBox::showBox_Action(QCheckBox *box, const Setting<bool> &setting) {
  // The rebuild reads the boxes themselves, not the settings, so it can run before the new value
  // is stored.
  PopulateListbox();
  if (doc_)
    doc_->setSetting(setting, box->isChecked());
}

void EntriesListBox::showCount() {
  sortButton_->setText(QStringLiteral("Brackets (%1)").arg(model_->listedCount()));
}

int EntriesListBox::chosenRow() const {
  return view_->firstSelectedRow();
}

int EntriesListBox::chosenIndex() const {
  return model_->poolIndex(chosenRow());
}

QList<int> EntriesListBox::selectedEntryIndexes() const {
  QList<int> indexes;
  // Pool index 0 is the results row, and a negative index means no entry; both are left out.
  for (int row : view_->selectedRows())
    if (const int index = model_->poolIndex(row); index > 0)
      indexes.append(index);
  return indexes;
}

// A negative row becomes an empty list, which clears the selection.
void EntriesListBox::selectRow(int row) {
  view_->selectRows(row < 0 ? QList<int>() : QList<int>{row});
}

// An entry the list does not hold gives row -1, so asking for one clears the selection instead of
// leaving the old one.
void EntriesListBox::selectPoolIndex(int poolIndex) {
  selectRow(model_->rowOfPoolIndex(poolIndex));
}

void EntriesListBox::addRowToSelection(int row) {
  view_->addRowToSelection(row);
}

void EntriesListBox::setDeleteEnabled(bool on) {
  deleteButton_->setEnabled(on);
}
