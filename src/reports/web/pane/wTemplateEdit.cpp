/*
 * Edits the pool's templates and its two style sheets as plain text, one popup row at a time. Four
 * lists run parallel to the popup's rows, separators included: the keys, the built-in texts, the
 * texts as loaded and the texts being edited. Typing updates the current row's working text, so
 * switching rows loses nothing. Save writes the rows that differ from what was loaded; Cancel and
 * the close box drop the changes.
 */
#include "reports/web/pane/wTemplateEdit.h"

#include "model/PoolSettings.h"
#include "ui/controls/WindowPlacement.h"

#include "document/PoolDocument.h"
#include "reports/engine/ReportGlobals.h"
#include "ui/dialogs/ModalDialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

// One popup row: its caption and the key its text is stored under. Separators have an empty key,
// which is how the other methods recognise and skip them.
struct Row {
  const char *caption; // nullptr: a separator
  const char *key;
};

// Positions here are the row numbers used by the popup, rowKey and showEditor, with separators
// counted: "Report Template" is row 3. Inserting a row shifts the number of each row after it.
const Row kRowTable[wTemplateEdit::kRows] = {
    {"Master Styles (CSS)", PoolSettings::kMasterStylesCss.key},
    {"Bracket Styles (CSS)", PoolSettings::kBracketStylesCss.key},
    {nullptr, ""},
    {"Report Template", "ReportTemplate.htm"},
    {"Bracket Template (Horizontal)", "BracketTemplate_horz.htm"},
    {"Bracket Template (Vertical)", "BracketTemplate_vert.htm"},
    {"Java Bracket Template (Horizontal)", "BracketJavaTemplate_horz.htm"},
    {"Java Bracket Template (Vertical)", "BracketJavaTemplate_vert.htm"},
    {nullptr, ""},
    {"Web Entry Form (Horizontal)", "KV_WebEntryForm_Template_2015_Horz.html"},
    {"Web Entry Form (Vertical)", "KV_WebEntryForm_Template_2015_Vert.html"},
    {"Web Entry Form (No Submit)", "KV_WebEntryForm_Template_2015_No_Submit.html"},
};

QPushButton *button(const QString &caption, const char *name, QWidget *parent) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  return b;
}

} // namespace

// Gives an empty string both for a separator and for a row out of range, so one isEmpty() test
// covers the two cases.
QString wTemplateEdit::rowKey(int row) {
  return row >= 0 && row < kRows ? QLatin1String(kRowTable[row].key) : QString();
}

wTemplateEdit::wTemplateEdit(PoolDocument &document, QWidget *mainWindow)
    : WindowMenuWindow(mainWindow), doc_(document) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  // The window deletes itself when closed, so it has to be created with new, as showEditor does.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("wTemplateEdit"));
  setWindowTitle(QStringLiteral("Template Editor"));
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);
  buildControls();
  resize(600, 400);

  const FileClass &store = *doc_.fc();
  for (int row = 0; row < kRows; ++row) {
    const QString key = rowKey(row);
    // Separators get empty entries in the lists too, which keeps the indexes equal to the popup's
    // rows.
    const QString builtIn = key.isEmpty() ? QString() : ReportGlobals::GetTemplate(key, store);
    reportName_.append(key);
    defaultTemplate_.append(builtIn);
    // The built-in text is the fallback for a key the pool does not hold. Such a row starts out
    // equal to its default and is not written unless it is changed.
    template_.append(key.isEmpty() ? QString() : store.GetString(key, builtIn));
  }
  // The state at opening: Revert goes back to it and Save compares against it.
  originalTemplate_ = template_;
  QRect bounds = geometry();
  if (store.GetWindow(PoolSettings::kWTemplateEditWindow, bounds))
    setGeometry(bounds);
  pmTemplate_->setCurrentIndex(0);
  // The popup already stands on row 0, so setting that index sends no signal and the first text
  // has to be shown by hand.
  pmTemplate_Change(0);
}

// The returned pointer is good only until the window closes, since closing deletes the editor.
wTemplateEdit *wTemplateEdit::showEditor(PoolDocument &document, QWidget *mainWindow, int row) {
  auto *editor = new wTemplateEdit(document, mainWindow);
  // A row other than 0 loads its text through the popup's signal; row 0 was shown by the
  // constructor.
  editor->pmTemplate()->setCurrentIndex(row);
  WindowPlacement::placeForShowing(*editor);
  editor->show();
  editor->raise();
  editor->activateWindow();
  return editor;
}

void wTemplateEdit::buildControls() {
  auto *form = new QWidget(this);
  setCentralWidget(form);
  efContents_ = new QPlainTextEdit(form);
  efContents_->setObjectName(QStringLiteral("efContents"));
  efContents_->setFont(Form::smallSystemFont());
  // Tab moves on to the next control, so a tab character can be pasted but not typed.
  efContents_->setTabChangesFocus(true);
  efContents_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Long lines wrap at the window's width, which is what makes them readable without the
  // horizontal scroll bar.
  efContents_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  efContents_->setToolTip(
      QStringLiteral("TIP: You can copy or paste to/from another application (e.g., HTML/CSS "
                     "editor) or Kestrova file. "));
  pmTemplate_ = new QComboBox(form);
  pmTemplate_->setObjectName(QStringLiteral("pmTemplate"));
  pmTemplate_->setFont(Form::smallSystemFont());
  pmTemplate_->setMinimumWidth(172);
  // Separators take up an index in the popup just as they do in the table, so the two stay in
  // step.
  for (const Row &row : kRowTable) {
    if (row.caption)
      pmTemplate_->addItem(QLatin1String(row.caption));
    else
      pmTemplate_->insertSeparator(pmTemplate_->count());
  }
  StaticText1_ = new QLabel(QStringLiteral("Template to modify"), form);
  StaticText1_->setObjectName(QStringLiteral("StaticText1"));
  StaticText1_->setFont(Form::smallSystemFont());
  StaticText1_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  bRevert_ = button(QStringLiteral("Revert"), "bRevert", form);
  bRevert_->setFont(Form::smallSystemFont());
  bRevert_->setToolTip(QStringLiteral("Sets selected report to last saved version"));
  bDefault_ = button(QStringLiteral("Default"), "bDefault", form);
  bDefault_->setFont(Form::smallSystemFont());
  bDefault_->setToolTip(QStringLiteral("Sets the selected report back to Kestrova defaults"));
  bSave_ = button(QStringLiteral("Save"), "bSave", form);
  bSave_->setDefault(true);
  bCancel_ = button(QStringLiteral("Cancel"), "bCancel", form);
  for (QPushButton *b : {bSave_, bCancel_})
    b->setMinimumWidth(80);

  auto *column = new QVBoxLayout(form);
  column->setContentsMargins(20, 12, 20, 14);
  auto *top = new QHBoxLayout;
  top->addWidget(bRevert_);
  top->addSpacing(12);
  top->addWidget(bDefault_);
  top->addStretch(1);
  top->addWidget(StaticText1_);
  top->addWidget(pmTemplate_);
  column->addLayout(top);
  column->addWidget(efContents_, 1);
  auto *bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(bCancel_);
  bottom->addSpacing(12);
  bottom->addWidget(bSave_);
  column->addLayout(bottom);

  // Connected after the popup was filled: the first item added makes row 0 current, and a signal
  // then would reach pmTemplate_Change while template_ is still empty.
  connect(pmTemplate_, &QComboBox::currentIndexChanged, this, [this](int row) { pmTemplate_Change(row); });
  connect(efContents_, &QPlainTextEdit::textChanged, this, [this] { efContents_TextChange(); });
  connect(bRevert_, &QPushButton::clicked, this, [this] { bRevert_Action(); });
  connect(bDefault_, &QPushButton::clicked, this, [this] { bDefault_Action(); });
  connect(bSave_, &QPushButton::clicked, this, [this] { bSave_Action(); });
  // Cancel needs no undoing, because the changes exist only in this window's lists.
  connect(bCancel_, &QPushButton::clicked, this, &QWidget::close);
}

void wTemplateEdit::showText(const QString &text) {
  // The row keeps the text exactly: the text area would hand back its own form of it (line
  // ends, no-break spaces), and merely looking at a row must not count as changing it.
  const int row = pmTemplate_->currentIndex();
  {
    // setPlainText sends textChanged; showing_ makes efContents_TextChange ignore it, so the text
    // area's version is not read back.
    const QScopedValueRollback showing(showing_, true);
    efContents_->setPlainText(text);
  }
  // For Revert and Default this is the step that changes the working text; when a row is merely
  // shown it puts back the same text.
  if (row >= 0 && row < kRows && !reportName_[row].isEmpty())
    template_[row] = text;
}

void wTemplateEdit::pmTemplate_Change(int row) {
  if (row >= 0 && row < kRows)
    showText(template_[row]);
}

// Reached by the user's own edits. From the first one on, the row holds the text in the form
// toPlainText gives.
void wTemplateEdit::efContents_TextChange() {
  const int row = pmTemplate_->currentIndex();
  if (!showing_ && row >= 0 && row < kRows && !reportName_[row].isEmpty())
    template_[row] = efContents_->toPlainText();
}

void wTemplateEdit::bRevert_Action() {
  const int row = pmTemplate_->currentIndex();
  if (row >= 0 && row < kRows)
    showText(originalTemplate_[row]);
}

// Replaces the working text and leaves the pool alone. If the default differs from the loaded
// text, Save stores it as the row's text; the key is not removed.
void wTemplateEdit::bDefault_Action() {
  const int row = pmTemplate_->currentIndex();
  if (row >= 0 && row < kRows)
    showText(defaultTemplate_[row]);
}

void wTemplateEdit::bSave_Action() {
  for (int row = 0; row < kRows; ++row) {
    // Compares texts and not whether the user typed: Default followed by Revert leaves the row
    // equal to its original, and nothing is written for it.
    if (reportName_[row].isEmpty() || template_[row] == originalTemplate_[row])
      continue;
    doc_.setSettingText(reportName_[row], template_[row]);
  }
  close();
}

void wTemplateEdit::closeEvent(QCloseEvent *event) {
  // Save, Cancel and the close box all come through here, so the window's place is stored even
  // when the text changes are dropped.
  doc_.setWindowSetting(PoolSettings::kWTemplateEditWindow, geometry());
  WindowMenuWindow::closeEvent(event);
}
