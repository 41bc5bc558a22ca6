#include "bracket/entries/QuikPikCommands.h"

#include "base/CommandIds.h"
#include "base/Feedback.h"
#include "bracket/BracketCanvas.h"
#include "bracket/BracketEditor.h"
#include "bracket/ccBracketControl.h"
#include "bracket/entries/EntriesListBox.h"
#include "bracket/entries/EntriesListModel.h"
#include "bracket/entries/EntriesListView.h"
#include "bracket/entries/wQuikPik.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "entries/BracketFill.h"
#include "entries/EntryEdits.h"
#include "entries/FavoritePicks.h"
#include "entries/FirstFourCorrection.h"
#include "entries/MostPicked.h"
#include "entries/QuikPikBatch.h"
#include "entries/QuikPikGenerator.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "ui/controls/buttons/SmallControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace QuikPikCommands {

namespace {

// Work on a pool that is busy (a batch, a score run, a report build) waits its turn.
bool refusedWhileBusy(const PoolDocument &doc) {
  if (!doc.busy())
    return false;
  QApplication::beep();
  return true;
}

// Shows an entry just added and selects its row: a rebuilt list re-selects the entries that
// were selected before, which would show one of those again.
void showAddedEntry(PoolDocument &doc, ccBracketControl &pane, int index) {
  doc.setResultsShown(false);
  pane.editor()->GotoEntry(index);
  doc.markEntriesChanged();
  if (const int row = pane.eLb()->entriesModel()->rowOfPoolIndex(index); row >= 0)
    pane.selectRow(row);
}

// The source entries of a batch: the selected entries in list order, The Results last when
// its row is chosen too; with nothing chosen, The Results alone.
QList<int> quikPikSources(const PoolDocument &doc, const ccBracketControl &pane) {
  QList<int> sources = pane.selectedEntryIndexes();
  if (doc.pool().theKey || sources.isEmpty())
    sources.append(0);
  return sources;
}

} // namespace

void GenerateQuikPiks(PoolWindow &window, ccBracketControl &pane) {
  window.GoToPanel(0);
  PoolDocument &doc = window.document();
  if (refusedWhileBusy(doc))
    return;
  const QList<int> sources = quikPikSources(doc, pane);
  const bool chosen = doc.pool().theKey || !pane.selectedEntryIndexes().isEmpty();
  wQuikPik dialog;
  if (sources.size() >= 2) {
    dialog.efName()->setText(QStringLiteral("[%1 Entries Selected...]").arg(sources.size()));
    dialog.efEmail()->setText(QStringLiteral(" ... "));
    dialog.efName()->setEnabled(false);
    dialog.efEmail()->setEnabled(false);
  } else if (chosen) {
    const EntryRef source = doc.poolEntries().value(sources.first());
    dialog.efName()->setText(source ? source->name : QString());
    dialog.efEmail()->setText(source ? source->email : QString());
  }
  dialog.cbFormat()->setCurrentText(
      PoolSettings::kQuikPikNameFormat.get(*doc.fc(), dialog.cbFormat()->currentText()));
  dialog.efNumber()->setFocus();
  dialog.ShowModalWithin(&window.widget());
  if (!dialog.saved) {
    dialog.Close();
    return;
  }
  QuikPikRequest request;
  request.sources = sources;
  dialog.fillRequest(request);
  dialog.Close();
  doc.setSetting(PoolSettings::kQuikPikNameFormat, request.format);

  const ProgressOwner owner(&doc);
  QuikPikBatch batch(doc.poolForEditing(), QuikPikGenerator::randomSeed());
  const int first = batch.run(request);
  if (first < 0)
    return;
  doc.CalculateAllScores();
  showAddedEntry(doc, pane, first);
}

void PickTheFavorites(PoolWindow &window, ccBracketControl &pane, int lastGame) {
  window.GoToPanel(0);
  PoolDocument &doc = window.document();
  BracketEditor &editor = *pane.editor();
  if (editor.locked()) {
    QApplication::beep();
    return;
  }
  const EntryRef entry = editor.entry();
  if (!entry || refusedWhileBusy(doc))
    return;
  FavoritePicks::PickTheFavorites(BracketFill(doc.pool()), *entry, lastGame);
  if (editor.currentIndex() == 0) {
    doc.SetEliminatedForTeams();
    doc.CalculateAllScores();
  } else {
    doc.markScoresChanged();
  }
  doc.markEntriesEdited({editor.currentIndex()}, EntryField::Picks);
  // Drawn again, and rescored, from its new picks.
  editor.GotoEntry(editor.currentIndex());
}

void MakeEntryFromMostPicked(PoolWindow &window, ccBracketControl &pane) {
  window.GoToPanel(0);
  PoolDocument &doc = window.document();
  if (refusedWhileBusy(doc))
    return;
  // Counted before the new entry joins the pool, which then marks the outcome counts stale.
  const auto counts = MostPicked::count(doc.poolEntries(), false);
  const int index = EntryEdits::addEntry(doc, false);
  EntryClass &entry = *doc.poolEntries()[index];
  entry.name = QStringLiteral("Most Picked");
  entry.bogus = true;
  MostPicked::fill(BracketFill(doc.pool()), counts, entry);
  showAddedEntry(doc, pane, index);
}

void MakeFirstFourCorrect(PoolWindow &window, ccBracketControl &pane) {
  PoolDocument &doc = window.document();
  if (refusedWhileBusy(doc))
    return;
  const QList<int> selected = pane.selectedEntryIndexes();
  Question question;
  question.message =
      QStringLiteral("Make First Four games correct (only if not already correct) based on The Results?");
  question.explanation =
      QStringLiteral("WARNING: Scoring will not be affected but this will change incorrect "
                     "First Four picks to correct picks (based on The Results bracket).");
  question.actionCaption = QStringLiteral("All Brackets");
  question.cancelCaption = QStringLiteral("Cancel");
  if (!selected.isEmpty() || doc.pool().theKey)
    question.alternateCaption = QStringLiteral("Selected Brackets");
  // The participants' own First Four picks are overwritten: Return keeps them.
  question.cancelIsDefault = true;
  const int answer = Feedback::instance().ask(question);
  if (answer == Feedback::kCancel)
    return;
  QList<int> indexes = selected;
  if (answer == Feedback::kAction) {
    indexes.clear();
    for (int i = 1; i < doc.poolEntries().size(); ++i)
      indexes.append(i);
  }
  const QList<int> firstFour =
      BracketModel::parseFirstFour(PoolSettings::kFirstFourNextTeamIndexes.get(*doc.fc()));
  const int count = FirstFourCorrection::correct(doc.poolEntries(), indexes, firstFour);
  // Later picks now name other teams: the scores are out of date.
  doc.markScoresChanged();
  BracketEditor &editor = *pane.editor();
  if (editor.currentIndex() >= 0)
    editor.GotoEntry(editor.currentIndex());
  KestrovaGlobals::MsgBoxZr(QStringLiteral("Number of Brackets updated: ") + QString::number(count));
}

void cbQuikPik_Action(PoolWindow &window, ccBracketControl &pane, bool on) {
  PoolDocument &doc = window.document();
  QList<int> indexes = pane.selectedEntryIndexes();
  if (doc.pool().theKey)
    indexes.prepend(0);
  doc.setScoresNeedUpdating(true);
  // Only the rows' marks change: a rebuilt list would drop an entry that the show boxes now
  // filter out, and the bracket would lose the entry it shows.
  doc.editEntries(indexes, EntryField::QuikPik, [on](EntryClass &entry) { return entry.quikPik = on, true; });
  doc.SetSaved(false);
}

void registerOn(PoolWindow &window, ccBracketControl &pane) {
  PoolWindow *w = &window;
  ccBracketControl *p = &pane;
  window.addCommand(Cmd::BracketsGenerateQuikPiks, [w, p] { GenerateQuikPiks(*w, *p); });
  const std::pair<CommandId, int> favorites[] = {{Cmd::PickFavoritesAll, FavoritePicks::kAllRounds},
                                                 {Cmd::PickFavoritesRndOf32, 32},
                                                 {Cmd::PickFavoritesSweet16, 48},
                                                 {Cmd::PickFavoritesGreat8, 56},
                                                 {Cmd::PickFavoritesFinalFour, 60}};
  for (const auto &[item, lastGame] : favorites)
    window.addCommand(item, [w, p, last = lastGame] { PickTheFavorites(*w, *p, last); });
  window.addCommand(Cmd::BracketsCreateFromMostPicked, [w, p] { MakeEntryFromMostPicked(*w, *p); });
  window.addCommand(Cmd::BracketsMakeFirstFourCorrect, [w, p] { MakeFirstFourCorrect(*w, *p); });
  // Clicks only: the box set from the entry shown changes nothing.
  QObject::connect(pane.canvas()->cbQuikPik, &QCheckBox::clicked, &pane,
                   [w, p](bool on) { cbQuikPik_Action(*w, *p, on); });
}

} // namespace QuikPikCommands
