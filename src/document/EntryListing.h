#pragma once

#include <QList>

// The bracket page's entry list as the other pages use it: printing, saving and the baselines
// work on what the list shows and what the user selected in it.
class EntryListing {
public:
  virtual ~EntryListing() = default;
  // Pool indexes of the rows as listed (only those the list shows, the results row among
  // them), or of the selected ones only.
  virtual QList<int> listedEntries(bool selectedOnly) const = 0;
  // Pool indexes of the selected rows in list order; rows that hold no entry are left out.
  virtual QList<int> selectedEntries() const = 0;
  // Selects the results row, when the list shows any row.
  virtual void selectResultsRow() = 0;
};
