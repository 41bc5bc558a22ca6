/*
 * Builds and runs the modal editor for the pool's report and bracket style sheets. One sheet at a
 * time is parsed into css_, which the rules and declarations models work on, while cssMain_ and
 * cssBracket_ hold both sheets as text. Switching sheets, Apply and Save first turn edits in the
 * model back into text; the sheets flagged in edited_ are then written to the document's settings.
 * Save, Cancel and the close box merely hide the window, and the opener's later close() stores the
 * splitter position and the colour picker choice.
 */
#include "reports/web/pane/wCSS.h"
#include "model/PoolSettings.h"
#include "reports/engine/ReportGlobals.h"

#include "base/BundlePictures.h"
#include "base/BundleText.h"
#include "document/PoolDocument.h"
#include "reports/engine/ReportManager.h"
#include "reports/web/pane/StyleDeclarationsModel.h"
#include "reports/web/pane/StyleNameDialog.h"
#include "reports/web/pane/StyleRulesModel.h"
#include "reports/web/pane/StyleValueDelegate.h"
#include "ui/controls/buttons/PictureButtons.h"
#include "ui/controls/splitter/SmartSplitter.h"
#include "ui/controls/splitter/SmartSplitterCore.h"
#include "ui/controls/splitter/SmartSplitterLayout.h"
#include "ui/richtext/wViewer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Used twice: as the bar's x when the splitter is built and as the fallback for a pool that stores
// no position.
constexpr int kSplitterDefault = 195;
// Side margin shared by the rows in layOut and by the splitter layout, so that their edges line
// up.
constexpr int kMargin = 20;

// Auto-default is off so that a focused button does not take over Return from Save, the dialog's
// default button.
QPushButton *pushButton(const QString &caption, const char *name, QWidget *parent) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setFont(Form::smallSystemFont());
  b->setAutoDefault(false);
  b->setMinimumWidth(70);
  return b;
}

QLabel *smallLabel(const QString &caption, const char *name, QWidget *parent) {
  auto *label = new QLabel(caption, parent);
  label->setObjectName(QLatin1String(name));
  label->setFont(Form::smallSystemFont());
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// Both lists are set up here with single, whole-row selection, which lets a choice be read as one
// row number. Editing is off; buildPropertySide turns it on again for the declarations.
QTableView *list(QAbstractItemModel *model, const char *name, QWidget *parent) {
  auto *table = new QTableView(parent);
  table->setObjectName(QLatin1String(name));
  table->setModel(model);
  table->setFont(Form::font(QStringLiteral("Arial"), 12));
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSortingEnabled(false);
  // A row's number is the model's index: a heading click must not reorder or select.
  table->horizontalHeader()->setSectionsClickable(false);
  table->horizontalHeader()->setStretchLastSection(true);
  table->verticalHeader()->hide();
  table->setShowGrid(false);
  table->setWordWrap(false);
  // Row height follows the list's font, with 6 pixels to spare.
  table->verticalHeader()->setDefaultSectionSize(QFontMetrics(table->font()).height() + 6);
  table->setMinimumSize(60, 60);
  return table;
}

} // namespace

// css_ is declared ahead of both models, so it exists when they take a reference to it; rules_
// likewise comes before declarations_, which is handed *rules_.
wCSS::wCSS(PoolDocument &document, ReportManager &rc, QWidget *parent)
    : ModalDialog(parent,
                  Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint),
      doc_(document), rc_(rc), rules_(new StyleRulesModel(css_, this)),
      declarations_(new StyleDeclarationsModel(css_, *rules_, this)) {
  setWindowTitle(QStringLiteral("Modify Web Styles"));
  pickColor = [this](const QColor &start) -> std::optional<QColor> {
    const QColor chosen = QColorDialog::getColor(start, this, QStringLiteral("Select a Color"));
    // A cancelled colour dialog returns an invalid colour; nullopt tells the caller to leave the
    // value alone.
    return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
  };
  askName = [this](StyleNameDialog &dialog) { dialog.ShowModalWithin(this); };
  showPreview = [this](const QString &page) {
    // The preview window's place is remembered with the pool but is no edit of it.
    doc_.editSettings([this, &page](FileClass &pool) {
      HTMLPreview::show(page, pool, this);
      return false;
    });
  };
  convertTemplate = &ReportGlobals::ConvertTemplate;
  // The controls come first: connectControls needs the views' selection models and the delegate,
  // which buildControls creates.
  buildControls();
  connectControls();
  cbColor_->setChecked(PoolSettings::kCSSUseColorPicker.get(*doc_.fc()));
  themes_ = cssTheme::LoadThemes(Bundle::cssthemes());
  fillThemes();
  CloseMe = false;
  splitLayout_->setPosition(PoolSettings::kSplitterCSSPosition.get(*doc_.fc(), kSplitterDefault));
  // Both texts must be in place before the first puStyles_Change below, which parses one of them
  // into the model.
  cssMain_ = rc_.web().GetTemplateContents(PoolSettings::kMasterStylesCss.name());
  cssBracket_ = rc_.web().GetTemplateContents(PoolSettings::kBracketStylesCss.name());
  puStyles_->setCurrentIndex(kMainReport);
  // The popup already stands on row 0 after it was filled, so setting that index sends no signal;
  // the first sheet is loaded by this direct call.
  puStyles_Change(kMainReport);
}

wCSS::~wCSS() {
  // The lists' views read the style sheet being edited until they are gone: as children they
  // would outlive it.
  delete lbStyleNames_;
  // Deleting a child widget also takes it off its parent's list, so the base destructor does not
  // delete it a second time.
  delete lbProperties_;
}

// The editor lives on the stack for one session: exec() returns once Save, Cancel or the close box
// has hidden it.
void wCSS::ModifyStylesAction(QWidget *window, PoolDocument &document, ReportManager &rc) {
  wCSS editor(document, rc, window);
  // Starts as the editor's own geometry, which stays in force when the pool has no stored bounds.
  QRect bounds = editor.geometry();
  if (document.fc()->GetWindow(PoolSettings::kCSSStylesWindow, bounds))
    editor.setGeometry(bounds);
  editor.setWindowModality(Qt::WindowModal);
  editor.exec();
  document.setWindowSetting(PoolSettings::kCSSStylesWindow, editor.geometry());
  // CloseMe is true by now, so this close passes the first branch of closeEvent and stores the
  // remaining window settings.
  editor.close();
}

// ---------------------------------------------------------------------------------------
// Controls

void wCSS::buildControls() {
  puStyles_ = new QComboBox(this);
  puStyles_->setObjectName(QStringLiteral("puStyles"));
  puStyles_->setFont(Form::smallSystemFont());
  // The order must match kMainReport (0) and kBracket (1), because the popup's row is used
  // directly as the sheet number.
  puStyles_->addItems({QStringLiteral("Main Report"), QStringLiteral("Bracket")});
  puStyles_->setMinimumWidth(114);
  puThemes_ = new QComboBox(this);
  puThemes_->setObjectName(QStringLiteral("puThemes"));
  puThemes_->setFont(Form::smallSystemFont());
  puThemes_->setMinimumWidth(160);

  lists_ = new QWidget(this);
  lists_->setObjectName(QStringLiteral("cStyleLists"));
  QWidget *rules = buildRuleSide();
  QWidget *properties = buildPropertySide();
  splitterCSS_ = new SmartSplitter(lists_);
  splitterCSS_->setObjectName(QStringLiteral("splitterCSS"));
  splitterCSS_->setGeometry(kSplitterDefault, 0, 13, 350);
  connect(splitterCSS_->core(), &SmartSplitterCore::Open, splitterCSS_, [this] {
    splitterCSS_->core()->doNotAttachEmbeddedControls = true;
    splitterCSS_->setHandleType(1);
  });
  splitLayout_ = new SmartSplitterLayout(rules, splitterCSS_, properties, lists_);
  splitLayout_->setContentsMargins(kMargin, 0, kMargin, 0);

  stComment_ = new QLabel(QStringLiteral("To modify a property value, first select a style and then "
                                         "double-click on a Property's Value cell."),
                          this);
  stComment_->setObjectName(QStringLiteral("stComment"));
  stComment_->setTextFormat(Qt::PlainText); // the style sheet's own comments, never mark-up
  stComment_->setWordWrap(true);
  stComment_->setMinimumHeight(31);
  stComment_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette grey = stComment_->palette();
  grey.setColor(QPalette::WindowText, QColor(76, 76, 76));
  stComment_->setPalette(grey);

  bPreview_ = pushButton(QStringLiteral("Preview..."), "bPreview", this);
  bReset_ = pushButton(QStringLiteral("Reset..."), "bReset", this);
  bApply_ = pushButton(QStringLiteral("Apply"), "bApply", this);
  // Stays off until markEdited or a choice in the theme popup turns it on.
  bApply_->setEnabled(false);
  bCancel_ = pushButton(QStringLiteral("Cancel"), "bCancel", this);
  bSave_ = pushButton(QStringLiteral("Save"), "bSave", this);
  bSave_->setDefault(true);
  // Comes after the last control is made, since layOut places them through their member pointers.
  layOut(lists_);
  resize(505, 480);
  setMinimumSize(500, 200);
}

QWidget *wCSS::buildRuleSide() {
  auto *side = new QWidget(lists_);
  side->setObjectName(QStringLiteral("cStyleNames"));
  bAddStyle_ = cButton::addRemove(true, "bAddStyle", QStringLiteral("Add Style"), side);
  bDeleteStyle_ = cButton::addRemove(false, "bDeleteStyle", QStringLiteral("Remove Style"), side);
  // Needs a chosen rule; lbStyleNames_Change switches it as the selection comes and goes.
  bDeleteStyle_->setEnabled(false);
  lbStyleNames_ = list(rules_, "lbStyleNames", side);
  auto *column = new QVBoxLayout(side);
  column->setContentsMargins(0, 0, 0, 0);
  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(0);
  buttons->addWidget(bAddStyle_);
  buttons->addWidget(bDeleteStyle_);
  buttons->addStretch(1);
  column->addLayout(buttons);
  column->addWidget(lbStyleNames_, 1);
  side->setMinimumWidth(80);
  return side;
}

QWidget *wCSS::buildPropertySide() {
  auto *side = new QWidget(lists_);
  side->setObjectName(QStringLiteral("cProperties"));
  bAddProp_ = cButton::addRemove(true, "bAddProp", QStringLiteral("Add Property"), side);
  // A declaration is added to the chosen rule, so this waits for one as Remove Style does.
  bAddProp_->setEnabled(false);
  bDeleteProp_ = cButton::addRemove(false, "bDeleteProp", QStringLiteral("Remove Property"), side);
  bDeleteProp_->setEnabled(false);
  cbColor_ = new QCheckBox(QStringLiteral("Use Color Picker"), side);
  cbColor_->setObjectName(QStringLiteral("cbColor"));
  cbColor_->setFont(Form::smallSystemFont());
  lbProperties_ = list(declarations_, "lbProperties", side);
  // Overrides the setting from list(): a double-click or the platform's edit key opens a cell.
  lbProperties_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  // A view does not take ownership of its delegate, so the delegate is made the view's child to be
  // deleted with it. connectControls casts it back to this type.
  lbProperties_->setItemDelegate(new StyleValueDelegate(lbProperties_));
  // The last column stretches, so the value column takes whatever width the names leave.
  lbProperties_->setColumnWidth(0, 120);
  auto *column = new QVBoxLayout(side);
  column->setContentsMargins(0, 0, 0, 0);
  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(0);
  buttons->addWidget(bAddProp_);
  buttons->addWidget(bDeleteProp_);
  buttons->addSpacing(13);
  buttons->addWidget(cbColor_);
  buttons->addStretch(1);
  column->addLayout(buttons);
  column->addWidget(lbProperties_, 1);
  side->setMinimumWidth(160);
  return side;
}

// The outer column has no side margins and each row adds kMargin itself. The lists go in at full
// width because their splitter layout has those margins already; with stretch 1 they also take the
// extra height.
void wCSS::layOut(QWidget *lists) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 14, 0, 10);
  column->setSpacing(8);
  auto *top = new QHBoxLayout;
  top->setContentsMargins(kMargin, 0, kMargin, 0);
  top->addWidget(smallLabel(QStringLiteral("Styles for:"), "StaticText1", this));
  top->addWidget(puStyles_);
  top->addStretch(1);
  top->addWidget(smallLabel(QStringLiteral("Quick Themes:"), "StaticText2", this));
  top->addWidget(puThemes_);
  column->addLayout(top);
  column->addWidget(lists, 1);
  auto *comment = new QHBoxLayout;
  comment->setContentsMargins(kMargin, 0, kMargin, 0);
  comment->addWidget(stComment_);
  column->addLayout(comment);
  auto *bottom = new QHBoxLayout;
  bottom->setContentsMargins(kMargin, 0, kMargin, 0);
  bottom->addWidget(bPreview_);
  bottom->addWidget(bReset_);
  bottom->addStretch(1);
  bottom->addWidget(bApply_);
  bottom->addWidget(bCancel_);
  bottom->addWidget(bSave_);
  column->addLayout(bottom);
}

// Has to run once, after buildControls: a second run would make each handler fire twice.
void wCSS::connectControls() {
  connect(puStyles_, &QComboBox::currentIndexChanged, this, [this](int row) { puStyles_Change(row); });
  connect(puThemes_, &QComboBox::currentIndexChanged, this, [this](int row) { puThemes_Change(row); });
  connect(bApply_, &QPushButton::clicked, this, [this] { bApply_Action(); });
  connect(bSave_, &QPushButton::clicked, this, [this] { bSave_Action(); });
  connect(bCancel_, &QPushButton::clicked, this, [this] { bCancel_Action(); });
  connect(bReset_, &QPushButton::clicked, this, [this] { bReset_Action(); });
  connect(bPreview_, &QPushButton::clicked, this, [this] { bPreview_Action(); });
  connect(bAddStyle_, &cButton::Action, this, [this] { bAddStyle_Action(); });
  connect(bDeleteStyle_, &cButton::Action, this, [this] { bDeleteStyle_Action(); });
  connect(bAddProp_, &cButton::Action, this, [this] { bAddProp_Action(); });
  connect(bDeleteProp_, &cButton::Action, this, [this] { bDeleteProp_Action(); });
  // The connection belongs to this selection model. A later setModel() on the view would install a
  // new one and leave the handler unconnected. filling_ mutes the handler while LoadListbox clears
  // the list.
  connect(lbStyleNames_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!filling_)
      lbStyleNames_Change();
  });
  connect(lbProperties_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!filling_)
      lbProperties_Change();
  });
  connect(lbProperties_, &QTableView::clicked, this,
          [this](const QModelIndex &index) { lbProperties_CellClick(index.row(), index.column()); });
  // Both a cell's new text and a picked colour go through the model's setData, so this one signal
  // covers them.
  connect(declarations_, &StyleDeclarationsModel::valueEdited, this, [this] { markEdited(); });
  // The cast relies on buildPropertySide having installed exactly this delegate class.
  auto *delegate = static_cast<StyleValueDelegate *>(lbProperties_->itemDelegate());
  connect(delegate, &StyleValueDelegate::cellTextChanged, this,
          [this](int row, int column, const QString &text) {
            // Column 1 is the value, the column that lbProperties_CellTextChange writes.
            if (column == 1)
              lbProperties_CellTextChange(row, text);
          });
}

// The bar's x is relative to lists_, so the container's own x is added: with lists_ at 0 and the
// bar at 195 the result is 195.
int wCSS::splitterPosition() const {
  return lists_->x() + splitterCSS_->x();
}

// ---------------------------------------------------------------------------------------
// The two sheets

void wCSS::puStyles_Change(int row) {
  // Other rows are ignored, such as the -1 a combo box reports when it has no current item.
  if (row != kMainReport && row != kBracket)
    return;
  LoadStylesForPopup(row);
  const QSignalBlocker quiet(puThemes_);
  // Back to "Select ...": a combo box signals only a changed index, so without this the same theme
  // could not be picked for the other sheet.
  puThemes_->setCurrentIndex(0);
}

void wCSS::LoadStylesForPopup(int row) {
  // Must come before load() replaces the model's rules and before shown_ moves, since the edits
  // are written back under the old sheet's number. On the first load shown_ is -1 and nothing is
  // kept.
  if (row != shown_)
    keepShownSheet();
  modelEdited_ = false;
  rules_->load(sheetText(row));
  shown_ = row;
  LoadListbox();
}

// Drops what the model holds, so callers run keepShownSheet before they change the texts, as
// ChangeTheme and convertOlderSheets do.
void wCSS::reloadShownSheet() {
  modelEdited_ = false;
  rules_->load(sheetText(shown_));
  LoadListbox();
  const QSignalBlocker quiet(puThemes_);
  puThemes_->setCurrentIndex(0);
}

// The text is regenerated only if the model was edited. After a theme rewrites cssMain_ and the
// sheet is reloaded, modelEdited_ is false, so Apply stores the theme's text and not the model's
// rendering of it.
void wCSS::keepShownSheet() {
  if (shown_ >= 0 && modelEdited_)
    sheetText(shown_) = css_.SaveStylesToString();
  modelEdited_ = false;
}

// Sets two flags with different lifetimes. modelEdited_ says the text lags behind the model and
// ends at the next keepShownSheet or load; edited_ says the pool lags behind the text and lasts
// until SaveToFile, even across a switch of sheets.
void wCSS::markEdited() {
  modelEdited_ = true;
  if (shown_ >= 0)
    edited_[shown_] = true;
  bApply_->setEnabled(true);
}

// The shown sheet's model edits must become text first, or the write would miss them. Clearing
// each flag keeps a later Save from writing again: edit the report sheet, Apply, edit the bracket
// sheet, Save, and the second write stores just the bracket sheet.
void wCSS::SaveToFile() {
  keepShownSheet();
  for (int sheet : {kMainReport, kBracket}) {
    if (!edited_[sheet])
      continue;
    doc_.setSetting(sheet == kMainReport ? PoolSettings::kMasterStylesCss : PoolSettings::kBracketStylesCss,
                    sheetText(sheet));
    edited_[sheet] = false;
  }
}

void wCSS::bApply_Action() {
  SaveToFile();
  bApply_->setEnabled(false);
}

// Hiding ends exec() in ModifyStylesAction. CloseMe is set so that the close() which follows there
// is accepted and not treated as a click on the close box.
void wCSS::bSave_Action() {
  SaveToFile();
  CloseMe = true;
  hide();
}

// Edits since the last Apply are dropped with the window; what Apply has written stays in the
// pool.
void wCSS::bCancel_Action() {
  CloseMe = true;
  hide();
}

void wCSS::reject() {
  // Escape answers Cancel, as in every box.
  bCancel_->click();
}

// Runs twice when the user clicks the close box. The first pass hides the window and ignores the
// event, which ends exec(); the opener's close() then brings the second pass, which stores the
// settings.
void wCSS::closeEvent(QCloseEvent *event) {
  if (!CloseMe) {
    // The close box acts as Cancel: the window hides, its opener closes it for good.
    CloseMe = true;
    hide();
    event->ignore();
    return;
  }
  // Stored after Cancel too: these are habits of the window, not edits of a sheet.
  doc_.setSetting(PoolSettings::kSplitterCSSPosition, splitterPosition());
  doc_.setSetting(PoolSettings::kCSSUseColorPicker, cbColor_->isChecked());
  event->accept();
}
