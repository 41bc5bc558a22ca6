#pragma once

#include "printing/pane/PrintModule.h"

#include <QPageLayout>
#include <QPrinter>
#include <QString>

// Answers the page setup and print dialogs for a test while it lives: confirmed jobs go to a
// PDF file; the answers and what the dialogs were shown can be set and read.
struct ScriptedPrintDialogs {
  explicit ScriptedPrintDialogs(const QString &pdfPath)
      : pdf(pdfPath), savedPageSetup(PrintModule::pageSetupDialog), savedPrint(PrintModule::printDialog) {
    PrintModule::pageSetupDialog = [this](QPrinter &printer, QWidget *parent) {
      if (programsPageSetup)
        return savedPageSetup(printer, parent);
      ++pageSetups;
      orientationOffered = printer.pageLayout().orientation();
      if (pageSetupTurnsLandscape)
        printer.setPageOrientation(QPageLayout::Landscape);
      return pageSetupAnswer;
    };
    PrintModule::printDialog = [this](QPrinter &printer, QWidget *) {
      ++printDialogs;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      if (resolution > 0)
        printer.setResolution(resolution);
      return printAnswer;
    };
  }
  ~ScriptedPrintDialogs() {
    PrintModule::pageSetupDialog = savedPageSetup;
    PrintModule::printDialog = savedPrint;
  }
  ScriptedPrintDialogs(const ScriptedPrintDialogs &) = delete;
  ScriptedPrintDialogs &operator=(const ScriptedPrintDialogs &) = delete;

  QString pdf;
  int pageSetups = 0;
  int printDialogs = 0;
  bool pageSetupAnswer = true;
  bool pageSetupTurnsLandscape = false;
  // The program's own page setup dialog comes up, for the test to answer.
  bool programsPageSetup = false;
  bool printAnswer = true;
  // Dots per inch of the confirmed job; 0 leaves the program's.
  int resolution = 0;
  QPageLayout::Orientation orientationOffered = QPageLayout::Portrait;

private:
  PrintModule::PrinterDialog savedPageSetup;
  PrintModule::PrinterDialog savedPrint;
};
