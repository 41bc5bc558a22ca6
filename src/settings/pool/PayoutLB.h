#pragma once

#include "ui/controls/lists/EditListbox.h"

// The payout list: one row per paid place, its ordinal in column 0 ("Place") and its share of
// the pot in percent in column 1 ("Pct"), which alone is edited in place.
class PayoutLB : public EditListbox {
  Q_OBJECT
public:
  explicit PayoutLB(QWidget *parent = nullptr);

  // Makes the row count the number of places the text stands for; rows that stay keep their
  // shares, new rows come empty.
  void changePayouts(const QString &places);
  // "st", "nd", "rd" or "th" for a place number written in digits (11th, 12th, 13th).
  static QString getSuffix(const QString &number);
  // The sum of the leading numbers of a column's cells, the cell being typed in included.
  double SumColumn(int column) const;
  // A cell's text as shown: the open editor's while the cell is being edited.
  QString shownCell(int row, int column) const;
  // The shares in row order, a text without a number counting as 0.
  QList<double> shares() const;

private:
  QLineEdit *editedCell() const;
};
