#include "base/BundleText.h"
#include "base/Feedback.h"
#include "reports/web/pane/StyleNameDialog.h"
#include "reports/web/pane/wCSS.h"
#include "ui/controls/buttons/PictureButtons.h"
#include "ui/richtext/PreviewFiles.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableWidget>

namespace {

QTableWidgetItem *cell(const QString &text, bool editable) {
  auto *item = new QTableWidgetItem(text);
  item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
  return item;
}

int selectedRow(const QTableWidget *table) {
  const QList<QTableWidgetItem *> chosen = table->selectedItems();
  return chosen.isEmpty() ? -1 : chosen.first()->row();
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
    lbStyleNames_->clearSelection();
    lbStyleNames_->setRowCount(0);
    lbStyleNames_->setRowCount(int(css_.styles.size()));
    for (int k = 0; k < css_.styles.size(); ++k)
      lbStyleNames_->setItem(k, 0, cell(css_.styles[k].name, false));
  }
  lbStyleNames_Change();
}

void wCSS::LoadStyleProperties(int rule) {
  const QScopedValueRollback filling(filling_, true);
  lbProperties_->clearSelection();
  lbProperties_->setRowCount(0);
  propertiesRule_ = -1;
  if (rule < 0 || rule >= css_.styles.size())
    return;
  const StyleClass &style = css_.styles[rule];
  if (style.properties.size() != style.values.size())
    return;
  propertiesRule_ = rule;
  lbProperties_->setRowCount(int(style.properties.size()));
  for (int j = 0; j < style.properties.size(); ++j) {
    lbProperties_->setItem(j, 0, cell(style.properties[j], false));
    lbProperties_->setItem(j, 1, cell(style.values[j], true));
  }
  stComment_->setText(style.comment);
}

void wCSS::chooseRule(int row) {
  if (row < 0 || row >= lbStyleNames_->rowCount()) {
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
  lbProperties_Change();
}

void wCSS::lbProperties_Change() {
  bDeleteProp_->setEnabled(chosenProperty() >= 0);
}

void wCSS::lbProperties_CellTextChange(int row, const QString &text) {
  // The rule the cells were filled from: an open cell may hand in its text after another rule
  // was chosen.
  const int rule = propertiesRule_;
  if (rule < 0 || rule >= css_.styles.size() || row < 0 || row >= css_.styles[rule].values.size() ||
      css_.styles[rule].values[row] == text)
    return;
  css_.ChangePropertyValue(rule, row, text);
  markEdited();
}

void wCSS::lbProperties_CellClick(int row, int column) {
  QTableWidgetItem *item = lbProperties_->item(row, column);
  if (!cbColor_->isChecked() || column != 1 || !item || CSSengine::ValueType(item->text()) != 1)
    return;
  const QString value = item->text();
  const std::optional<QColor> chosen = pickColor(CSSengine::HtmlHexToColor(CSSengine::ColorToken(value)));
  if (!chosen)
    return;
  // Only the colour word changes: "1px solid #9aa5b1" keeps its width and style.
  const QString changed = CSSengine::ReplaceColorToken(value, CSSengine::ColorToHtmlHex(*chosen));
  {
    const QScopedValueRollback filling(filling_, true);
    item->setText(changed);
  }
  lbProperties_CellTextChange(row, changed);
}

// ---------------------------------------------------------------------------------------
// Adding and removing

void wCSS::bAddStyle_Action() {
  StyleNameDialog dialog(StyleNameDialog::Use::AddStyle, this);
  askName(dialog);
  if (dialog.action == 1) {
    css_.AddStyle(dialog.efName()->text());
    LoadListbox();
    markEdited();
  }
  dialog.Close();
}

void wCSS::bDeleteStyle_Action() {
  const int rule = chosenRule();
  if (rule < 0)
    return;
  css_.DeleteStyle(rule);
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
    css_.AddProperty(rule, dialog.efName()->text(), dialog.efWebName()->text());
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
  css_.DeleteProperty(rule, property);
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
  if (Feedback::instance().ask(question) != Feedback::kAction)
    return;
  css_.LoadStylesFromText(shown_ == kMainReport ? Bundle::MasterStyles1() : Bundle::BracketStyles1());
  LoadListbox();
  markEdited();
}

void wCSS::bPreview_Action() {
  // Every edit so far shows, applied or not; nothing is stored and the lists stay as they are.
  const QString shownText = css_.SaveStylesToString();
  const QString report = shown_ == kMainReport ? shownText : cssMain_;
  if (shown_ == kMainReport) {
    showPreview(PreviewFiles::styleSamplePage(Bundle::SampleReport(), report));
    return;
  }
  showPreview(PreviewFiles::styleSamplePage(Bundle::SampleBracket(), report + shownText));
}
