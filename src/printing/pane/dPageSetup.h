#pragma once

#include "printing/pane/AnswerDialog.h"

#include <QList>
#include <QPageSize>

class QComboBox;
class QDoubleSpinBox;
class QPrinter;
class QRadioButton;

// The page setup of a printer that writes a file (a PDF): paper, orientation and margins.
// The platform's page setup dialog serves only the printers it drives, so a file's pages are
// set up here. On OK the printer takes the page shown.
class dPageSetup : public AnswerDialog {
public:
  dPageSetup(QPrinter &printer, QWidget *parent);

  // Shows the dialog for the printer over the window (or on its own without one); true when
  // confirmed, the printer then set up as chosen.
  static bool ask(QPrinter &printer, QWidget *window);

  QComboBox *pmPaper() const { return pmPaper_; }
  QRadioButton *rbPortrait() const { return rbPortrait_; }
  QRadioButton *rbLandscape() const { return rbLandscape_; }
  // Top, left, right, bottom, in millimetres.
  QDoubleSpinBox *efMargin(int side) const { return efMargins_.value(side); }

private:
  QPageSize chosenPaper() const;
  // Margins up to a third of the chosen paper's shorter side, which leaves room to print.
  void fitMargins();
  void confirmed() override;

  QPrinter &printer_;
  QList<QPageSize> papers_; // as pmPaper lists them
  QComboBox *pmPaper_ = nullptr;
  QRadioButton *rbPortrait_ = nullptr;
  QRadioButton *rbLandscape_ = nullptr;
  QList<QDoubleSpinBox *> efMargins_;
};
