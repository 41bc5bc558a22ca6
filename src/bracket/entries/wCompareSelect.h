#pragma once

#include "ui/dialogs/ModalDialog.h"

#include <QList>

class PoolDocument;
class QLabel;
class QPushButton;
class ZrListbox;

// The sheet "Select Entries to Compare": every entry of the pool, The Results included, with
// its score, highest first; any number of them can be chosen for the compare report.
class wCompareSelect : public ModalDialog {
  Q_OBJECT
public:
  explicit wCompareSelect(PoolDocument &document);

  // False until the sheet ends; true when it ended with Cancel (or Escape).
  bool user_canceled = false;

  // The pool indexes of the selected rows, in row order.
  QList<int> selectedIndexes() const;

  ZrListbox *lbEntries() const { return lbEntries_; }
  QLabel *stSelected() const { return stSelected_; }
  QPushButton *bCompare() const { return bCompare_; }
  QPushButton *bCancel() const { return bCancel_; }

  void reject() override;

private:
  void lbEntries_Open();
  void lbEntries_Change();

  PoolDocument &wb_;
  ZrListbox *lbEntries_ = nullptr;
  QLabel *stSelected_ = nullptr;
  QPushButton *bCompare_ = nullptr;
  QPushButton *bCancel_ = nullptr;
};
