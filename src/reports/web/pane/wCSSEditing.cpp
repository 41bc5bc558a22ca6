/*
 * Turns selections, clicks and buttons in the two lists into changes of css_, made through the
 * rules and declarations models. Choosing a rule refills its declarations; adding or removing
 * something resets the lists and then calls markEdited, so that the sheet is written on Apply or
 * Save. Clearing a list happens under filling_, which mutes the selection handlers, so the code
 * calls them directly to bring declarations and buttons back in step.
 */
#include "base/BundleText.h"
#include "base/Feedback.h"
#include "reports/web/pane/StyleDeclarationsModel.h"
#include "reports/web/pane/StyleNameDialog.h"
#include "reports/web/pane/StyleRulesModel.h"
#include "reports/web/pane/wCSS.h"
#include "ui/controls/buttons/PictureButtons.h"
#include "ui/richtext/PreviewFiles.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>

namespace {

// The lists select one whole row, so the selected cells share a row and the first one answers for
// them; -1 means nothing is chosen.
int selectedRow(const QTableView *table) {
  const QModelIndexList chosen = table->selectionModel()->selectedIndexes();
  return chosen.isEmpty() ? -1 : chosen.first().row();
}

// After an edit a list starts over as a fresh one did: nothing chosen, scrolled to the top.
void startOver(QTableView *table) {
  // clear() drops the current cell as well as the selection. It signals the change, so callers set
  // filling_ first.
  table->selectionModel()->clear();
  table->scrollToTop();
}

} // namespace

int wCSS::chosenRule() const {
  return selectedRow(lbStyleNames_);
}

int wCSS::chosenProperty() const {
  return selectedRow(lbProperties_);
}

// ---------------------------------------------------------------------------------------
// The lists

void wCSS::LoadListbox() {
  {
    const QScopedValueRollback filling(filling_, true);
    startOver(lbStyleNames_);
  }
  // Called directly because the signal was muted, and because clearing an empty selection sends
  // none.
  lbStyleNames_Change();
}

void wCSS::LoadStyleProperties(int rule) {
  const QScopedValueRollback filling(filling_, true);
  startOver(lbProperties_);
  declarations_->showRule(rule);
  // With no rule shown the label keeps its text. convertOlderSheets depends on this: it sets its
  // message before reloading the sheet.
  if (declarations_->rule() >= 0)
    stComment_->setText(css_.styles[rule].comment);
}

void wCSS::chooseRule(int row) {
  // Covers -1 for no choice, and a row number kept across a reload that left fewer rules.
  if (row < 0 || row >= rules_->rowCount()) {
    lbStyleNames_->clearSelection();
    return;
  }
  lbStyleNames_->selectRow(row);
  // Choosing the chosen rule again still refills its declarations.
  lbStyleNames_Change();
}

void wCSS::lbStyleNames_Change() {
  const int rule = chosenRule();
  LoadStyleProperties(rule);
  bAddProp_->setEnabled(rule >= 0);
  bDeleteStyle_->setEnabled(rule >= 0);
  // The declarations were cleared with their handler muted, so Remove Property would otherwise
  // stay enabled with nothing chosen.
  lbProperties_Change();
}

void wCSS::lbProperties_Change() {
  bDeleteProp_->setEnabled(chosenProperty() >= 0);
}

void wCSS::lbProperties_CellTextChange(int row, const QString &text) {
  // A value that changes marks the sheet edited through the model's valueEdited.
  declarations_->setData(declarations_->index(row, 1), text);
}

void wCSS::lbProperties_CellClick(int row, int column) {
  const QModelIndex cell = declarations_->index(row, column);
  const QString value = cell.data().toString();
  if (!cbColor_->isChecked() || column != 1 || !cell.isValid() || CSSengine::ValueType(value) != 1)
    return;
  // The picker opens on the value's present colour, #9aa5b1 for "1px solid #9aa5b1".
  const std::optional<QColor> chosen = pickColor(CSSengine::HtmlHexToColor(CSSengine::ColorToken(value)));
  if (!chosen)
    return;
  // Only the colour word changes: "1px solid #9aa5b1" keeps its width and style.
  lbProperties_CellTextChange(row, CSSengine::ReplaceColorToken(value, CSSengine::ColorToHtmlHex(*chosen)));
}

// ---------------------------------------------------------------------------------------
// Adding and removing

void wCSS::bAddStyle_Action() {
  StyleNameDialog dialog(StyleNameDialog::Use::AddStyle, this);
  askName(dialog);
  // Another action leaves the sheet untouched and unmarked. The field is read before the dialog is
  // closed.
  if (dialog.action == 1) {
    rules_->addRule(dialog.efName()->text());
    LoadListbox();
    markEdited();
  }
  dialog.Close();
}

void wCSS::bDeleteStyle_Action() {
  const int rule = chosenRule();
  if (rule < 0)
    return;
  rules_->removeRule(rule);
  // Rows after the removed one move up, so the old choice would point at a different rule; the
  // list starts over with none chosen.
  LoadListbox();
  markEdited();
}

void wCSS::bAddProp_Action() {
  const int rule = chosenRule();
  if (rule < 0)
    return;
  StyleNameDialog dialog(StyleNameDialog::Use::AddProperty, this);
  askName(dialog);
  if (dialog.action == 1) {
    // Goes to the rule that declarations_ shows, which lbStyleNames_Change keeps equal to the
    // chosen one.
    declarations_->addDeclaration(dialog.efName()->text(), dialog.efWebName()->text());
    chooseRule(rule);
    markEdited();
  }
  dialog.Close();
}

void wCSS::bDeleteProp_Action() {
  const int rule = chosenRule();
  const int property = chosenProperty();
  if (rule < 0 || property < 0)
    return;
  declarations_->removeDeclaration(property);
  // The rule stays chosen, and its declarations are refilled with no property selected.
  chooseRule(rule);
  markEdited();
}

// ---------------------------------------------------------------------------------------
// Reset and preview

void wCSS::bReset_Action() {
  Question question;
  question.icon = FeedbackIcon::Caution;
  question.message = QStringLiteral("Are you sure you want to reset all the styles to their default values?");
  question.actionCaption = QStringLiteral("Yes");
  question.cancelCaption = QStringLiteral("Cancel");
  // The edited styles are gone once reset: Return keeps them.
  question.cancelIsDefault = true;
  if (Feedback::instance().ask(question) != Feedback::kAction)
    return;
  // Loads the built-in text of the shown sheet into the model alone; the pool keeps its stored
  // text until Apply or Save.
  rules_->load(shown_ == kMainReport ? Bundle::MasterStyles1() : Bundle::BracketStyles1());
  LoadListbox();
  markEdited();
}

void wCSS::bPreview_Action() {
  // Every edit so far shows, applied or not; nothing is stored and the lists stay as they are.
  const QString shownText = css_.SaveStylesToString();
  // While the report sheet is shown its text may lag behind the model, so the model's rendering is
  // used. Otherwise cssMain_ is current, because switching sheets kept its edits.
  const QString report = shown_ == kMainReport ? shownText : cssMain_;
  if (shown_ == kMainReport) {
    showPreview(PreviewFiles::styleSamplePage(Bundle::SampleReport(), report));
    return;
  }
  // The bracket rules come last, so they win over report rules of equal specificity.
  showPreview(PreviewFiles::styleSamplePage(Bundle::SampleBracket(), report + shownText));
}
