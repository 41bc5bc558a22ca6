/*
 * Builds the printing form and moves its values between the widgets and a settings store. The
 * constructor lays out the options block, then the two styled fields, and links the title box to
 * the date box. load fills the widgets and save reads them back, with the header and footer
 * passing through XML in showStyled and storedStyled. Both helpers have to agree on kDefaultFont
 * as the face the XML leaves out.
 */
#include "settings/pool/PrintingPage.h"

#include "base/NumberText.h"
#include "model/FileClass.h"
#include "model/PoolSettings.h"
#include "reports/engine/ReportDefinitionList.h"
#include "ui/controls/buttons/SmallControls.h"
#include "ui/controls/text/FontEditField.h"
#include "ui/controls/text/FontsPalette.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/richtext/StyledTextDocument.h"
#include "ui/richtext/XMLStyledText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextDocument>

namespace {

// The styled-text writer leaves out the font of a run in this face.
const QString kDefaultFont = QStringLiteral("Arial");

QLabel *label(const char *text, const char *name, const QFont &font, QWidget *parent) {
  auto *l = new QLabel(QLatin1String(text), parent);
  l->setObjectName(QLatin1String(name));
  l->setFont(font);
  return l;
}

// XML that yields no styled text skips the font filling, and the empty optional is passed on to
// setStyledText.
void showStyled(FontEditField &field, const QString &xml) {
  std::optional<StyledText> text = XMLStyledText::LoadStyleFromString(xml);
  if (text) {
    // A run stored without a font is in the face the writer left out, not the field's own.
    StyledText filled;
    // The loop variable is a copy, so the changed runs are gathered in a new text that then
    // replaces the loaded one.
    for (StyleRun run : text->runs()) {
      if (run.Font.isEmpty())
        run.Font = kDefaultFont;
      filled.append(run);
    }
    text = filled;
  }
  // The alignment is read before the new text goes in and put back afterwards. setAlignment acts
  // on the selected paragraphs, hence the selection of the whole text; with a bare cursor one
  // paragraph of several would be aligned. The last move drops the selection, so typing does not
  // replace the loaded text.
  const Qt::Alignment alignment = field.alignment();
  StyledTextDocument::setStyledText(*field.document(), text);
  field.selectAll();
  field.setAlignment(alignment);
  field.moveCursor(QTextCursor::Start);
}

// An Arial run is stored without its font, and showStyled fills Arial in again on loading.
// Changing the face on one side alone would alter such runs.
QString storedStyled(const FontEditField &field) {
  return XMLStyledText::ToString(StyledTextDocument::styledText(*field.document()), kDefaultFont);
}

} // namespace

PrintingPage::PrintingPage(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("page6"));
  // Set before the build methods run, because they read font() for their captions.
  setFont(Form::systemFont(12));
  auto *grid = new QGridLayout(this);
  grid->addWidget(buildOptions(), 0, 1);
  buildStyledFields(*grid, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 8);
  grid->setColumnStretch(2, 1);
  connect(cbDisplayTitle_, &QCheckBox::toggled, this, &PrintingPage::cbReportsDisplayTitle_Action);
  connect(bFontPanel_, &QPushButton::clicked, this, &PrintingPage::bFontPanel_Action);
  // Edit > Show Fonts (and its key) reaches the styled fields while this window is in front.
  addAction(FontsPalette::showFontsAction());
  // setTabOrder puts its second widget right after its first, so these calls form a chain and
  // their order matters. The path runs from the margins through the styled fields to the check
  // boxes, which differs from the order the widgets are created in.
  setTabOrder(efHeaderMargin_, efFooterMargin_);
  setTabOrder(efFooterMargin_, efHeaderST_);
  setTabOrder(efHeaderST_, efFooterST_);
  setTabOrder(efFooterST_, cbShowDate_);
  setTabOrder(cbShowDate_, cbDisplayTitle_);
  setTabOrder(cbDisplayTitle_, cbPageNumbers_);
  setTabOrder(cbPageNumbers_, cbPrintEmail_);
}

// Margins fill columns 0 and 1, check boxes columns 3 and 4, with column 2 as a gap. The date box
// starts in column 4, so it looks indented under the title by column 3's 18 pixels plus the
// spacing.
QWidget *PrintingPage::buildOptions() {
  auto *box = new QWidget(this);
  box->setObjectName(QStringLiteral("printOptions"));
  auto *grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  const QFont system = font();
  const QFont small = Form::smallSystemFont();
  auto margin = [box](const char *name) {
    auto *field = new numberTextField(box);
    field->setObjectName(QLatin1String(name));
    field->setFont(Form::font(QStringLiteral("Arial"), 12));
    field->setFixedWidth(48);
    return field;
  };
  efHeaderMargin_ = margin("efReportsHeaderMargin");
  efFooterMargin_ = margin("efReportsFooterMargin");
  auto check = [box](const char *text, const char *name, const char *tip) {
    auto *c = new QCheckBox(QLatin1String(text), box);
    c->setObjectName(QLatin1String(name));
    if (tip)
      c->setToolTip(QLatin1String(tip));
    return c;
  };
  cbDisplayTitle_ = check("Display Report Title", "cbReportsDisplayTitle",
                          "This will display the title of the report when you are printing");
  cbShowDate_ = check("Show Today's Date on Report", "cbReportsShowDate",
                      "This will display today's date on the report when you are printing");
  cbShowDate_->setFont(small);
  cbPageNumbers_ = check("Display Page Numbers", "cbDisplayPageNumbers", nullptr);
  cbPrintEmail_ = check("Show Email on Bracket", "cbPrintEmail", nullptr);

  grid->addWidget(label("Header Margin", "StaticText1_32", system, box), 0, 0, 1, 2);
  grid->addWidget(efHeaderMargin_, 1, 0);
  grid->addWidget(label("From top of printed page", "StaticText1_33", small, box), 1, 1);
  grid->addWidget(label("Footer Margin", "StaticText1_13", system, box), 2, 0, 1, 2);
  grid->addWidget(efFooterMargin_, 3, 0);
  grid->addWidget(label("From bottom of printed page", "StaticText1_31", small, box), 3, 1);
  grid->setColumnMinimumWidth(2, 30);
  grid->addWidget(cbDisplayTitle_, 0, 3, 1, 2);
  // The date goes under the title: it is offered only with the title.
  grid->addWidget(cbShowDate_, 1, 4);
  grid->setColumnMinimumWidth(3, 18);
  grid->addWidget(cbPageNumbers_, 2, 3, 1, 2);
  grid->addWidget(cbPrintEmail_, 3, 3, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(4, 1);
  return box;
}

// Fills six grid rows from `row` on: caption, header, note, caption, footer, note. Called with row
// 1, it puts the footer field in row 5.
void PrintingPage::buildStyledFields(QGridLayout &grid, int row) {
  const QFont note = Form::systemFont(9);
  auto centred = [this](const char *text, const char *name, const QFont &font) {
    QLabel *l = label(text, name, font, this);
    l->setAlignment(Qt::AlignCenter);
    return l;
  };
  efHeaderST_ = new FontEditField(this);
  efHeaderST_->setObjectName(QStringLiteral("efHeaderST"));
  efHeaderST_->setToolTip(QStringLiteral(
      "This shows up on the selected reports printed page. Each report can have a different header."));
  efHeaderST_->setFont(Form::systemFont(12));
  // showStyled reads this alignment and keeps it for the loaded text, so the header stays centred.
  efHeaderST_->setAlignment(Qt::AlignHCenter);
  efHeaderST_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  efHeaderST_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // One line is what a printed header should be; the area shows a little more.
  efHeaderST_->setMaximumHeight(efHeaderST_->minimumSizeHint().height());
  efFooterST_ = new FontEditField(this);
  efFooterST_->setObjectName(QStringLiteral("efFooterST"));
  efFooterST_->setToolTip(QStringLiteral(
      "This shows up on the selected reports printed page. Each report can have a different footer."));
  efFooterST_->setFont(Form::font(kDefaultFont, 10));
  efFooterST_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  efFooterST_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  efFooterST_->setMinimumHeight(efHeaderST_->minimumSizeHint().height());
  for (FontEditField *field : {efHeaderST_, efFooterST_}) {
    // Tab leaves the field instead of typing a tab character, so the constructor's tab order
    // passes through both fields.
    field->setTabChangesFocus(true);
    field->setMinimumWidth(418);
  }
  // The fonts palette is reached through Edit > Show Fonts; the button stays for the palette's
  // own code paths.
  bFontPanel_ = new QPushButton(QStringLiteral("Font..."), this);
  bFontPanel_->setObjectName(QStringLiteral("bFontPanel"));
  bFontPanel_->setFont(Form::smallSystemFont());
  bFontPanel_->hide();

  grid.addWidget(centred("Print Header", "StaticText1_34", font()), row, 1);
  grid.addWidget(efHeaderST_, row + 1, 1);
  grid.addWidget(bFontPanel_, row + 1, 2, Qt::AlignTop);
  grid.addWidget(centred("Header should only be one line. Alignment is centered on printed page.",
                         "StaticText1_7", note),
                 row + 2, 1);
  grid.addWidget(centred("Print Footer", "StaticText1_35", font()), row + 3, 1);
  grid.addWidget(efFooterST_, row + 4, 1);
  grid.addWidget(
      centred("Footer is left-aligned on printed page. Paste in text or select Edit -> Show Fonts to "
              "format.",
              "StaticText1_36", note),
      row + 5, 1);
  // The header's height is capped, so the spare height goes to the footer.
  grid.setRowStretch(row + 4, 1);
}

void PrintingPage::load(const FileClass &store) {
  efHeaderMargin_->setText(NumberText::FromDouble(PoolSettings::kPrintHeaderMargin.get(store)));
  efFooterMargin_->setText(NumberText::FromDouble(PoolSettings::kPrintFooterMargin.get(store)));
  {
    // Blocked so the toggle handler does not run twice. The direct call below is needed because a
    // title box that keeps its value raises no signal.
    const QSignalBlocker quiet(cbDisplayTitle_);
    cbDisplayTitle_->setChecked(PoolSettings::kDisplayReportTitle.get(store));
  }
  cbReportsDisplayTitle_Action();
  // The date keeps its stored check even when the title is off and the box is disabled.
  cbShowDate_->setChecked(PoolSettings::kDisplayReportDate.get(store));
  cbPageNumbers_->setChecked(PoolSettings::kDisplayPageNumbers.get(store));
  cbPrintEmail_->setChecked(PoolSettings::kShowEmailOnBracket.get(store));
  showStyled(*efHeaderST_,
             PoolSettings::kReportsHeaderStyledText.get(store, ReportDefinitionList::defaultHeader()));
  showStyled(*efFooterST_,
             PoolSettings::kReportsFooterStyledText.get(store, ReportDefinitionList::defaultFooter()));
}

void PrintingPage::save(FileClass &store) const {
  PoolSettings::kShowEmailOnBracket.set(store, cbPrintEmail_->isChecked());
  // Text that does not begin with a number is a margin of 0, as the field's number reads.
  PoolSettings::kPrintHeaderMargin.set(store, NumberText::Parse(efHeaderMargin_->text()));
  PoolSettings::kPrintFooterMargin.set(store, NumberText::Parse(efFooterMargin_->text()));
  PoolSettings::kDisplayReportTitle.set(store, cbDisplayTitle_->isChecked());
  // Stored as checked even while disabled: with the title off and the date checked, the two keys
  // become false and true.
  PoolSettings::kDisplayReportDate.set(store, cbShowDate_->isChecked());
  PoolSettings::kDisplayPageNumbers.set(store, cbPageNumbers_->isChecked());
  PoolSettings::kReportsHeaderStyledText.set(store, storedStyled(*efHeaderST_));
  PoolSettings::kReportsFooterStyledText.set(store, storedStyled(*efFooterST_));
}

// Changes whether the date box can be used and leaves its check alone, so the earlier choice is
// back when the title is switched on.
void PrintingPage::cbReportsDisplayTitle_Action() {
  cbShowDate_->setEnabled(cbDisplayTitle_->isChecked());
}

// Opens the panel for the active styled field, asking the header first. When neither is active,
// the header takes the focus and its text is selected before the panel opens, so there is a
// selection to format.
void PrintingPage::bFontPanel_Action() {
  if (efHeaderST_->IsActive) {
    efHeaderST_->ShowTheFontPanel();
  } else if (efFooterST_->IsActive) {
    efFooterST_->ShowTheFontPanel();
  } else {
    efHeaderST_->setFocus();
    efHeaderST_->selectAll();
    efHeaderST_->ShowTheFontPanel();
  }
}
