#pragma once

#include "entries/EntryFinder.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class EntriesPage;
class PoolWindow;

// The Brackets menu's entry commands on a page with the entries list: new, delete,
// duplicate, mark paid or bogus, remove duplicates, export the selected brackets and find.
// The pool-side work is EntryEdits, DuplicateRemoval, BracketsExport and EntryFinder; this
// class asks the questions, keeps the list's rows in step and shows the result.
class EntryCommands : public QObject {
  Q_OBJECT
public:
  explicit EntryCommands(EntriesPage &page, QObject *parent = nullptr);

  // The menu items these commands answer.
  static const QStringList &commandNames();
  // Registers every command in the window's table; a command does nothing while the pool is
  // busy with other work.
  void registerOn(PoolWindow &window);
  // Runs a command by item name; false when the name is none of these.
  bool run(const QString &name);

  // Adds a blank entry, lists it last, shows it and returns its pool index (-1 when the page
  // has no pool).
  int AddEntryToPool(bool quikPik);
  void Delete_Entry_Action();
  void Duplicate_Entry();
  void MarkAsPaid();
  void MarkAsBogus();
  void RemoveDuplicates(bool byEmail);
  void ExportBrackets();
  void FindBracket();
  // Selects the rows of the found pool indexes (the first one becomes the entry shown).
  void selectFound(const QList<int> &poolIndexes);

  // The export's save dialog: the chosen path, empty when cancelled. Tests replace it.
  std::function<QString()> chooseExportFile;
  // The find sheet: fills text and fields, false when cancelled. Tests replace it.
  std::function<bool(QString &text, EntryFinder::Fields &fields)> askFind;

private:
  QString defaultExportFile();
  bool defaultAskFind(QString &text, EntryFinder::Fields &fields);

  EntriesPage &page_;
};
