#pragma once

#include <QString>

class QPrinter;

// A printer's page setup as the one line of text a pool keeps for report printing: paper,
// orientation, margins and the printer's name. Numbers are written and read the same way
// whatever the user's locale.
class PrinterSetupText {
public:
  static QString toString(const QPrinter &printer);
  // Applies what it can read; an empty or foreign text leaves the printer as it is.
  static void apply(QPrinter &printer, const QString &text);
};
