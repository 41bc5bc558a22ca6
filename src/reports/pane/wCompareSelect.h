#pragma once

#include "model/EntryClass.h"
#include "ui/dialogs/ModalDialog.h"

class QLabel;
class QPushButton;
class QTreeWidget;

// "Select Entries to Compare": every entry of the pool, the results included, best score
// first; the user picks the entries the compare report sets side by side. "Compare" and
// "Cancel" set user_canceled and hide the dialog; the caller reads the list and closes it.
class wCompareSelect : public ModalDialog {
public:
  wCompareSelect(QWidget *parent, const EntryArray &entries);

  bool user_canceled = true;
  // Column 0 holds each row's position in the pool's entries.
  QTreeWidget *lbEntries() const { return lbEntries_; }
  QPushButton *bCompare() const { return bCompare_; }
  // The pool positions of the selected rows, in the dialog's row order.
  QList<int> selectedPositions() const;

private:
  void selectionChanged();

  QTreeWidget *lbEntries_ = nullptr;
  QLabel *stCount_ = nullptr;
  QPushButton *bCompare_ = nullptr;
  QPushButton *bCancel_ = nullptr;
};
