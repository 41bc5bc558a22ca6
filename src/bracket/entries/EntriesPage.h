#pragma once

#include "model/EntryClass.h"

#include <QString>

class EntriesListBox;
class PoolDocument;
class QWidget;

// What the entry commands need of the page that shows the entries list beside a bracket.
// The bracket page implements it; the commands never reach into the bracket itself.
class EntriesPage {
public:
  virtual ~EntriesPage() = default;

  virtual PoolDocument *pageDocument() const = 0;
  virtual EntriesListBox *entriesList() const = 0;
  // The entry the bracket shows; nullptr when none is.
  virtual EntryRef shownEntry() const = 0;
  // The bracket shows no entry (nothing is written into one until a row is chosen again).
  virtual void showNoEntry() = 0;
  // The text of the name field as the user sees it.
  virtual QString nameFieldText() const = 0;
  // Puts the focus in the name field, its whole text selected when asked.
  virtual void focusNameField(bool selectAll) = 0;
  // Brings the page to the front of its window.
  virtual void bringForward() = 0;
  // The window the page's dialogs stand over.
  virtual QWidget *dialogParent() = 0;
};
