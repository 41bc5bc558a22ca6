/*
 * Builds and runs the appearance page: slot picture popups with their previews, a theme popup that
 * sets pictures and background in one go, the background state and colour, two pick colour
 * swatches and three check boxes. load must come first: it keeps a pointer to the pool's store,
 * shows the stored values and ends by clearing AppearanceChanged, which the handlers it ran had
 * raised. Colours go into that store the moment they are picked, while popups and boxes wait for
 * save and savePictures. Selections made by code pass through selectPicture and selectState, which
 * silence the popup and then run its handler once.
 */
#include "settings/pool/AppearancePage.h"

#include "model/PoolSettings.h"
#include "model/ProgramSettings.h"
#include "settings/pool/PicturePreview.h"

#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolContext.h"
#include "ui/controls/buttons/PictureButtons.h"
#include "ui/dialogs/ModalDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Row of "Transparent" in puBackground_State, where 0 is Picture and 1 is Color. The stored state
// is this row number, so reordering the popup's items would change what saved pools mean.
constexpr int kTransparent = 2;
const QSize kCanvasSize(239, 86);
const QSize kSlotPreviewSize(90, 16);
// Shared by the preview's grid and the columns beside it; the captions stay level with their
// popups only while both use the same margin and spacing.
constexpr int kRowMargin = 10;
constexpr int kRowSpacing = 6;

// The row number is what the preferences store and what slotPicture is asked for, so names may be
// reworded but not reordered.
const char *const kPictureNames[AppearancePage::kPictures] = {
    "Ice Blue",       "Ice Dark Blue", "Platinum",  "Platinum Dark", "Blue Lite (sq)",
    "Blue Dark (sq)", "Light Lime",    "Dark Lime", "Silver Red",    "Silver Dark Red"};

// The themes of the theme popup (row 1 on): pictures and background set together, in the
// order each theme sets them.
struct Theme {
  // Sets the popup for slots with a team before the one for blank slots; the final selection is
  // the same either way.
  bool teamFirst;
  // blank and team are rows of kPictureNames, state is a row of puBackground_State.
  int blank;
  int team;
  int state;
};
// Popup row 3, "Court", is entry 2: blank slots take picture 8 (Silver Red), slots with a team
// picture 2 (Platinum), and state 0 shows the background as a picture.
constexpr Theme kThemes[] = {{false, 0, 1, 2}, {false, 2, 3, 1}, {true, 8, 2, 0}, {true, 8, 2, 2}};

// With 10 pictures, 9 stays 9 while 10 and -1 both become -1, the combo box's index for no
// selection.
int storedRow(int value, int rows) {
  // A number the page never stores (a hand-edited file) selects nothing.
  return value >= 0 && value < rows ? value : -1;
}

QLabel *rightLabel(const char *text, const char *name, QWidget *parent) {
  auto *label = new QLabel(QLatin1String(text), parent);
  label->setObjectName(QLatin1String(name));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

} // namespace

AppearancePage::AppearancePage(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("page2"));
  setFont(Form::systemFont(12));
  // A public function object, so the picker can be exchanged; an empty one makes the colour
  // buttons do nothing. QColorDialog reports a cancel as an invalid colour, which becomes nullopt
  // here. window() is asked at each call, so the dialog belongs to the window the page stands in
  // by then.
  pickColor = [this](const QColor &start) -> std::optional<QColor> {
    const QColor chosen = QColorDialog::getColor(start, window(), QStringLiteral("Select a Color"));
    return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
  };
  auto *grid = new QGridLayout(this);
  grid->addWidget(buildPictures(), 0, 1);
  grid->addWidget(buildSwitches(), 1, 1);
  // Equal stretch in the outer columns centres the boxes, and the stretch in the row under them
  // keeps them at the top.
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(2, 1);
}

QGroupBox *AppearancePage::buildPictures() {
  groupBox3_ = new QGroupBox(QStringLiteral("Custom Button Graphics"), this);
  groupBox3_->setObjectName(QStringLiteral("GroupBox3"));
  auto *grid = new QGridLayout(groupBox3_);
  auto *themes = new QLabel(QStringLiteral("Themes"), groupBox3_);
  themes->setObjectName(QStringLiteral("StaticText1_25"));
  pmThemes_ = new QComboBox(groupBox3_);
  pmThemes_->setObjectName(QStringLiteral("pmThemes"));
  pmThemes_->setFont(Form::smallSystemFont());
  pmThemes_->addItems({QStringLiteral("Select ..."), QStringLiteral("MacOS X"),
                       QStringLiteral("Classic MacOS"), QStringLiteral("Court"), QStringLiteral("Default")});
  pmThemes_->setMinimumWidth(110);

  cBack_ = new PicturePreview(groupBox3_);
  cBack_->setObjectName(QStringLiteral("cBack"));
  auto *inner = new QGridLayout(cBack_);
  inner->setContentsMargins(10, kRowMargin, 10, kRowMargin);
  inner->setHorizontalSpacing(15);
  inner->setVerticalSpacing(kRowSpacing);
  for (int member = 0; member < 2; ++member) {
    auto *slot = new PicturePreview(cBack_);
    slot->setObjectName(QStringLiteral("cBkt_pic%1").arg(member + 1));
    slot->setStretched(true);
    slot->setFixedSize(kSlotPreviewSize);
    cBktPic_[static_cast<size_t>(member)] = slot;
    auto *popup = new QComboBox(cBack_);
    popup->setObjectName(QStringLiteral("Popup_%1").arg(member));
    for (const char *name : kPictureNames)
      popup->addItem(QLatin1String(name));
    // Adding the first item to an empty combo box selects it, so the selection is taken back. This
    // happens before the connect below and therefore runs no handler.
    popup->setCurrentIndex(-1);
    popup_[static_cast<size_t>(member)] = popup;
    inner->addWidget(slot, member, 0);
    inner->addWidget(popup, member, 1);
    inner->setRowStretch(member, 1);
    // currentIndexChanged also fires for changes made by code, which is why selectPicture blocks
    // it.
    connect(popup, &QComboBox::currentIndexChanged, this, [this, member] { Popup_Change(member); });
  }
  // The bracket's team slots draw their names this way; the sample shows a filled slot.
  cBktPic_[1]->setSampleText(QStringLiteral("Cal St. Fullerton"));
  // The larger of the hint and 239 by 86 is taken for width and height separately. The size is
  // then fixed, because the backdrops are drawn for the size the canvas has at that moment and
  // this page does not redraw them on a resize.
  cBack_->setMinimumSize(cBack_->minimumSizeHint().expandedTo(kCanvasSize));
  cBack_->setFixedSize(cBack_->minimumSize());

  stBackColor_ = rightLabel("Background Color", "stBackColor", groupBox3_);
  bWinBackColor_ = new QPushButton(QStringLiteral("Select ..."), groupBox3_);
  bWinBackColor_->setObjectName(QStringLiteral("bWin_back_color"));
  bWinBackColor_->setMinimumWidth(kSlotPreviewSize.width());
  puBackgroundState_ = new QComboBox(groupBox3_);
  puBackgroundState_->setObjectName(QStringLiteral("puBackground_State"));
  puBackgroundState_->addItems(
      {QStringLiteral("Picture"), QStringLiteral("Color"), QStringLiteral("Transparent")});
  puBackgroundState_->setCurrentIndex(-1);
  // The button stands under the slot previews, the state under their pictures' popups.
  auto *background = new QHBoxLayout;
  background->setContentsMargins(10, 0, 10, 0);
  background->setSpacing(15);
  background->addWidget(bWinBackColor_);
  background->addWidget(puBackgroundState_, 1);

  // The captions and the theme popup stand in rows of the same height as the preview's two
  // rows, so each sits level with its own row.
  auto rowsBeside = [this](QWidget *top, QWidget *bottom, Qt::Alignment alignment) {
    auto *rows = new QWidget(groupBox3_);
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, kRowMargin, 0, kRowMargin);
    column->setSpacing(kRowSpacing);
    column->addWidget(top, 1, alignment);
    // Without a second widget an equal stretch takes its place, so the theme popup keeps to the
    // upper half, level with the blank slot's row.
    if (bottom)
      column->addWidget(bottom, 1, alignment);
    else
      column->addStretch(1);
    return rows;
  };
  grid->addWidget(themes, 0, 2);
  grid->addWidget(rowsBeside(rightLabel("Blank State", "StaticText1_22", groupBox3_),
                             rightLabel("With Team State", "StaticText1_23", groupBox3_), Qt::AlignRight),
                  1, 0);
  grid->addWidget(cBack_, 1, 1);
  grid->addWidget(rowsBeside(pmThemes_, nullptr, Qt::AlignLeft), 1, 2);
  grid->addWidget(stBackColor_, 2, 0);
  grid->addLayout(background, 2, 1);
  grid->setColumnStretch(2, 1);

  // activated comes only from the user's choice, so load can put the popup back on "Select ..."
  // without applying a theme, and choosing the same theme again applies it again.
  connect(pmThemes_, &QComboBox::activated, this, &AppearancePage::pmThemes_Change);
  connect(puBackgroundState_, &QComboBox::currentIndexChanged, this,
          &AppearancePage::puBackground_State_Change);
  connect(bWinBackColor_, &QPushButton::clicked, this, &AppearancePage::bWin_back_color_Action);
  return groupBox3_;
}

QWidget *AppearancePage::buildSwitches() {
  auto *box = new QWidget(this);
  box->setObjectName(QStringLiteral("appearanceSwitches"));
  auto *grid = new QGridLayout(box);
  grid->setContentsMargins(20, 10, 0, 0);
  grid->setColumnMinimumWidth(0, 20);
  auto check = [box](const char *text, const char *name) {
    auto *c = new QCheckBox(QLatin1String(text), box);
    c->setObjectName(QLatin1String(name));
    return c;
  };
  cbHelpTags_ = check("Display Help Tags", "cbHelpTags");
  cbVerifyBrackets_ = check("Verify Brackets are complete", "cbVerifyBrackets");
  cbGUIvisuals_ = check("Show Incorrect on Brackets (strikethru)", "cbGUIvisuals");
  // Takes the member pointer by reference and fills it in, so the swatch exists by the time its
  // Action signal is connected below.
  auto swatchRow = [box](SimpleCanvasButton *&swatch, const char *name, const char *text,
                         const char *labelName) {
    swatch = new SimpleCanvasButton(box);
    swatch->setObjectName(QLatin1String(name));
    swatch->setFixedSize(20, 20);
    auto *label = new QLabel(QLatin1String(text), box);
    label->setObjectName(QLatin1String(labelName));
    auto *row = new QHBoxLayout;
    row->addWidget(swatch);
    row->addWidget(label, 1);
    return row;
  };
  grid->addWidget(cbHelpTags_, 0, 0, 1, 2);
  grid->addWidget(cbVerifyBrackets_, 1, 0, 1, 2);
  grid->addWidget(cbGUIvisuals_, 2, 0, 1, 2);
  // The correct-pick colour belongs to the marking of picks, so it stands indented under it.
  grid->addLayout(swatchRow(cCorPick_, "cCorPick", "Text Color for \"Correct\" Pick", "StaticText1_1"), 3, 1);
  grid->addLayout(
      swatchRow(cDontCntPick_, "cDontCntPick", "Text Color for \"Don't Count Pick\"", "StaticText1_0"), 4, 0,
      1, 2);
  // Of the three boxes only this one raises the flag; save writes all three without looking at it.
  connect(cbVerifyBrackets_, &QCheckBox::toggled, this, [this] { AppearanceChanged = true; });
  connect(cCorPick_, &SimpleCanvasButton::Action, this, &AppearancePage::cCorPick_Action);
  connect(cDontCntPick_, &SimpleCanvasButton::Action, this, &AppearancePage::cDontCntPick_Action);
  return box;
}

QImage AppearancePage::updateTheCanvas(const QWidget &canvas, const QColor &color) {
  QImage picture(canvas.size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(color);
  return picture;
}

// The store is kept by pointer, not owned, and must outlive the page's use of it, since the colour
// buttons write to it later. A stored number out of range leaves its popup without a selection and
// the preview as it was.
void AppearancePage::load(FileClass &store, const FileClass *appPrefs) {
  fc = &store;
  cbHelpTags_->setChecked(PoolSettings::kDisplayHelpTags.get(store));
  cbGUIvisuals_->setChecked(PoolSettings::kGUIBktCorrectIncorrect.get(store));
  cbVerifyBrackets_->setChecked(PoolSettings::kVerifyBrackets.get(store));
  pmThemes_->setCurrentIndex(0);
  selectPicture(0, storedRow(ProgramSettings::kBracketBkgdEmpty.get(appPrefs), kPictures));
  selectPicture(1, storedRow(ProgramSettings::kBracketBkgdWithText.get(appPrefs), kPictures));
  selectState(storedRow(PoolSettings::kBackgroundAppearanceState.get(store), puBackgroundState_->count()));
  cCorPick_->backcolor = PoolSettings::kCorrectPickColor.get(store);
  cDontCntPick_->backcolor = PoolSettings::kDontCountPickColor.get(store);
  cCorPick_->update();
  cDontCntPick_->update();
  // Showing what is stored changes nothing.
  AppearanceChanged = false;
}

// Does not depend on AppearanceChanged. A state popup without a selection writes nothing, so an
// out-of-range number in the store survives loading and saving. Colours are absent here because
// their buttons have already put them into the store given to load.
void AppearancePage::save(FileClass &store) const {
  if (puBackgroundState_->currentIndex() >= 0)
    PoolSettings::kBackgroundAppearanceState.set(store, puBackgroundState_->currentIndex());
  PoolSettings::kGUIBktCorrectIncorrect.set(store, cbGUIvisuals_->isChecked());
  PoolSettings::kDisplayHelpTags.set(store, cbHelpTags_->isChecked());
  PoolSettings::kVerifyBrackets.set(store, cbVerifyBrackets_->isChecked());
}

// AppearanceChanged is raised by more than the pictures, so a new background state alone also
// writes both picture rows as they are shown. A popup without a selection leaves its preference
// untouched.
void AppearancePage::savePictures(FileClass &appPrefs) const {
  if (!AppearanceChanged)
    return;
  if (popup_[0]->currentIndex() >= 0)
    ProgramSettings::kBracketBkgdEmpty.set(appPrefs, popup_[0]->currentIndex());
  if (popup_[1]->currentIndex() >= 0)
    ProgramSettings::kBracketBkgdWithText.set(appPrefs, popup_[1]->currentIndex());
}

void AppearancePage::selectPicture(int member, int row) {
  {
    // Blocked so that a changed row does not run Popup_Change through the signal and then a second
    // time through the call below.
    const QSignalBlocker quiet(Popup(member));
    Popup(member)->setCurrentIndex(row);
  }
  // The preview follows also when the row was already selected.
  Popup_Change(member);
}

// Works like selectPicture; row -1 ends in the handler's default case.
void AppearancePage::selectState(int row) {
  {
    const QSignalBlocker quiet(puBackgroundState_);
    puBackgroundState_->setCurrentIndex(row);
  }
  puBackground_State_Change();
}

void AppearancePage::pmThemes_Change(int row) {
  // Raised even for row 0, "Select ...", which otherwise changes nothing.
  AppearanceChanged = true;
  if (row < 1 || row > int(std::size(kThemes)))
    return;
  // Row 0 is the prompt, so theme row 1 is entry 0.
  const Theme &theme = kThemes[row - 1];
  if (theme.teamFirst) {
    selectPicture(1, theme.team);
    selectPicture(0, theme.blank);
  } else {
    selectPicture(0, theme.blank);
    selectPicture(1, theme.team);
  }
  selectState(theme.state);
}

// Reached from the popup's signal and from selectPicture. Without a selection the old preview
// stays, but the flag goes up either way, so load has to clear it last.
void AppearancePage::Popup_Change(int member) {
  const int row = Popup(member)->currentIndex();
  if (row >= 0)
    cBktPic_[static_cast<size_t>(member)]->setBackdrop(KestrovaGlobals::slotPicture(row));
  AppearanceChanged = true;
}

// Only the Color state enables the colour button. Each of the three states replaces the whole
// backdrop, so coming back to Color shows white again even after a colour was picked.
void AppearancePage::puBackground_State_Change() {
  switch (puBackgroundState_->currentIndex()) {
  case 0:
    bWinBackColor_->setEnabled(false);
    cBack_->setBackdrop(KestrovaGlobals::Draw_Picture(cBack_->width(), cBack_->height()));
    break;
  case 1:
    // The stored colour shows on the bracket; the preview shows a colour once one is picked.
    bWinBackColor_->setEnabled(true);
    cBack_->setBackdrop(updateTheCanvas(*cBack_, Qt::white));
    break;
  case kTransparent:
    bWinBackColor_->setEnabled(false);
    cBack_->setBackdrop(KestrovaGlobals::whiteTransparent(updateTheCanvas(*cBack_, Qt::white)));
    break;
  default:
    // No selection: the preview, the button and AppearanceChanged stay as they are.
    return;
  }
  AppearanceChanged = true;
}

// The picker starts from black, not from the stored colour. Before load there is no store, and
// only the preview takes the choice.
void AppearancePage::bWin_back_color_Action() {
  if (!pickColor)
    return;
  const std::optional<QColor> chosen = pickColor(QColor(Qt::black));
  if (!chosen)
    return;
  cBack_->setBackdrop(updateTheCanvas(*cBack_, *chosen));
  if (fc)
    PoolSettings::kBackgroundAppearanceColor.set(*fc, *chosen);
}

// Serves both swatches: the picker opens on the swatch's present colour, and a cancel leaves store
// and swatch untouched.
void AppearancePage::pickInto(SimpleCanvasButton &swatch, const Setting<QColor> &setting) {
  if (!pickColor)
    return;
  const std::optional<QColor> chosen = pickColor(swatch.backcolor);
  if (!chosen)
    return;
  // Into this pool's settings copy only: the pool takes it on OK, other pools never.
  if (fc)
    setting.set(*fc, *chosen);
  swatch.backcolor = *chosen;
  swatch.update();
}

void AppearancePage::cCorPick_Action() {
  pickInto(*cCorPick_, PoolSettings::kCorrectPickColor);
}

void AppearancePage::cDontCntPick_Action() {
  pickInto(*cDontCntPick_, PoolSettings::kDontCountPickColor);
}
