#pragma once

#include <QList>
#include <QString>

// One entry of a column-widths text: "n*" a share of the width left over ("*" and an empty
// entry weigh 1), "n%" a percentage, any other number a fixed width ("0" a hidden column).
// Screen, print and HTML each turn the entries into their own units.
struct ReportWidthEntry {
  enum Kind { Share, Percent, Fixed };
  Kind kind = Fixed;
  double number = 0;

  static ReportWidthEntry parse(const QString &entry);
  // One entry per column of the widths text, in order.
  static QList<ReportWidthEntry> parseAll(const QString &widths);
};
