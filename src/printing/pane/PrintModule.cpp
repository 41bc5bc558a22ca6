#include "printing/pane/PrintModule.h"

#include "base/CommandIds.h"
#include "document/EntryListing.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "printing/BracketPrintJob.h"
#include "printing/pane/dPageSetup.h"
#include "printing/pane/dPrint.h"

#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>

#include <algorithm>
#include <memory>

bool PrintModule::printCancelled = false;

PrintModule::PrinterDialog PrintModule::pageSetupDialog = [](QPrinter &printer, QWidget *parent) {
  // The platform's dialog sets up only the printers it drives; the pages of a file (a PDF,
  // which is all there is on a machine without a printer, or what the print dialog chose) are
  // set up in the program's own.
  if (printer.outputFormat() != QPrinter::NativeFormat)
    return dPageSetup::ask(printer, parent);
  QPageSetupDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
};

PrintModule::PrinterDialog PrintModule::printDialog = [](QPrinter &printer, QWidget *parent) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
};

namespace {

std::unique_ptr<QPrinter> &pageSetupHolder() {
  static std::unique_ptr<QPrinter> printer;
  return printer;
}

} // namespace

QPrinter &PrintModule::PageSetup() {
  if (!pageSetupHolder())
    resetPageSetup();
  return *pageSetupHolder();
}

void PrintModule::resetPageSetup() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // A bracket fills a landscape page; the platform's portrait default would cut every
  // bracket short. A page the user turns to portrait afterwards is still asked about.
  printer->setPageOrientation(QPageLayout::Landscape);
  pageSetupHolder() = std::move(printer);
}

void PrintModule::CallPageSetup() {
  printCancelled = !pageSetupDialog(PageSetup(), nullptr);
}

void PrintModule::registerOn(PoolWindow &window) {
  PoolDocument::setPageSetupReset(&PrintModule::resetPageSetup);
  window.addCommand(Cmd::FilePageSetup, [] { CallPageSetup(); });
}

QList<int> PrintModule::listedEntries(PoolWindow &window, bool selectedOnly) {
  const EntryListing *list = window.entryListing();
  return list ? list->listedEntries(selectedOnly) : QList<int>();
}

void PrintModule::selectResultsRow(PoolWindow &window) {
  if (EntryListing *list = window.entryListing())
    list->selectResultsRow();
}

void PrintModule::PrintBracket(int type, PoolWindow &window) {
  PoolDocument &doc = window.document();
  if (type < 1 || type > 3 || doc.busy())
    return;
  printCancelled = false;
  QPrinter &printer = PageSetup();
  const QSizeF printable = printer.pageLayout().paintRect(QPageLayout::Point).size();
  if (printable.width() < printable.height()) {
    CallPageSetup();
    if (printCancelled)
      return;
  }
  if (!printDialog(printer, nullptr))
    return;
  BracketPrintJob job(doc);
  if (type == 1) {
    job.printBlank(printer);
    return;
  }
  QList<int> entries = listedEntries(window, type == 2);
  if (type == 3) {
    // Every bracket the list shows, results first, in pool order: a filtered list prints
    // exactly its own entries, never the first ones of the pool in their place.
    std::sort(entries.begin(), entries.end());
  }
  job.printEntries(printer, entries);
}

void PrintModule::printFromBracketPage(PoolWindow &window) {
  dPrint dialog(&window.widget());
  dialog.stMessage()->setText(QStringLiteral("Select a Print option..."));
  const bool anySelected = !listedEntries(window, true).isEmpty();
  dialog.rbPrint(2)->setEnabled(anySelected);
  dialog.rbPrint(anySelected ? 2 : 1)->setChecked(true);
  dialog.ShowModalWithin(&window.widget());
  const bool ok = dialog.OKed;
  const int choice = dialog.result;
  dialog.Close();
  if (ok)
    PrintBracket(choice, window);
}
