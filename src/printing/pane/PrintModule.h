#pragma once

#include <QList>

#include <functional>

class PoolWindow;
class QPrinter;
class QWidget;

// Bracket printing: the page setup that every pool window shares, File > Page Setup..., and
// the printing of blank, selected or all brackets, one landscape page each.
class PrintModule {
public:
  // The shared page setup; a new one with default settings, landscape, each time a pool is
  // set up.
  static QPrinter &PageSetup();
  static void resetPageSetup();
  // True when the last page setup dialog was cancelled.
  static bool printCancelled;

  static void CallPageSetup();
  // 1 blank bracket, 2 the rows selected in the window's bracket list, 3 every listed bracket
  // with the results first; any other type prints nothing.
  static void PrintBracket(int type, PoolWindow &window);
  // File > Print on the brackets page: asks what to print, then prints it.
  static void printFromBracketPage(PoolWindow &window);
  // Registers File > Page Setup... on the window.
  static void registerOn(PoolWindow &window);

  // The pool indexes of the bracket list's rows, in list order: all rows, or the selected ones.
  static QList<int> listedEntries(PoolWindow &window, bool selectedOnly);
  // Makes the results row the bracket list's only selected row.
  static void selectResultsRow(PoolWindow &window);

  // The platform dialogs, replaceable where no one can answer them; true when confirmed.
  using PrinterDialog = std::function<bool(QPrinter &printer, QWidget *parent)>;
  static PrinterDialog pageSetupDialog;
  static PrinterDialog printDialog;
};
