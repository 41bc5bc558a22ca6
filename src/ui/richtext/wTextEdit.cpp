#include "wTextEdit.h"

#include "XMLStyledText.h"
#include "ui/controls/text/FontEditField.h"

#include <QAction>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {

QPointer<wTextEdit> gPalette;

wTextEdit::ColorPicker &colorPicker() {
  static wTextEdit::ColorPicker picker = [](const QColor &initial, const QString &prompt, QWidget *parent) {
    return QColorDialog::getColor(initial, parent, prompt);
  };
  return picker;
}

QLabel *label(QWidget *parent, const char *text, int top) {
  auto *l = new QLabel(QLatin1String(text), parent);
  QFont bold = l->font();
  bold.setBold(true);
  l->setFont(bold);
  QPalette black = l->palette();
  black.setColor(QPalette::WindowText, Qt::black);
  l->setPalette(black);
  l->setGeometry(20, top, 40, 16);
  return l;
}

QToolButton *menuButton(QWidget *parent, const char *name, const QRect &geometry) {
  auto *button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(geometry);
  button->setPopupMode(QToolButton::InstantPopup);
  button->setFocusPolicy(Qt::NoFocus);
  QFont small = button->font();
  small.setPointSize(10);
  button->setFont(small);
  button->setMenu(new QMenu(button));
  return button;
}

QToolButton *styleButton(QWidget *parent, const char *name, const char *caption, int left,
                         void (QFont::*style)(bool)) {
  auto *button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setText(QLatin1String(caption));
  QFont face = button->font();
  (face.*style)(true);
  button->setFont(face);
  button->setCheckable(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setGeometry(left, 46, 20, 20);
  return button;
}

} // namespace

// The colour swatch: the target's selection colour in a black frame.
class FontSwatch : public QWidget {
public:
  explicit FontSwatch(wTextEdit *palette) : QWidget(palette), m_palette(palette) {
    setObjectName(QStringLiteral("ColorButton"));
    setGeometry(64, 75, 57, 16);
  }
  QColor shown;

protected:
  void paintEvent(QPaintEvent *) override {
    if (!m_palette->hasTarget())
      return;
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, width() - 2, height() - 2); // outline width - 1 by height - 1
    painter.fillRect(1, 1, width() - 2, height() - 2, shown);
  }
  void mousePressEvent(QMouseEvent *event) override {
    if (m_palette->hasTarget())
      event->accept();
    else
      event->ignore();
  }
  void mouseReleaseEvent(QMouseEvent *) override { m_palette->ColorButton_Choose(); }

private:
  wTextEdit *m_palette;
};

wTextEdit *wTextEdit::instance() {
  if (!gPalette) {
    gPalette = new wTextEdit();
    gPalette->show();
  }
  return gPalette;
}

wTextEdit *wTextEdit::existing() {
  return gPalette;
}

void wTextEdit::install() {
  FontsPalette::setAccessor([]() -> FontsPalette * { return wTextEdit::instance(); });
}

void wTextEdit::setColorPicker(ColorPicker picker) {
  colorPicker() = std::move(picker);
}

const QStringList &wTextEdit::sizes() {
  static const QStringList list = {"9", "10", "11", "12", "14", "18", "21", "24", "36", "48"};
  return list;
}

wTextEdit::wTextEdit(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowDoesNotAcceptFocus | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
  setObjectName(QStringLiteral("wTextEdit"));
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(QStringLiteral("Fonts"));
  setFixedSize(219, 111);

  m_labels[1] = label(this, "Font", 16);
  m_fontMenu = menuButton(this, "FontMenu", QRect(64, 16, 135, 20));
  m_labels[0] = label(this, "Size", 46);
  m_sizeMenu = menuButton(this, "SizeMenu", QRect(64, 46, 43, 20));
  m_boldButton = styleButton(this, "BoldButton", "B", 119, &QFont::setBold);
  m_italicButton = styleButton(this, "italicButton", "I", 149, &QFont::setItalic);
  m_underlineButton = styleButton(this, "UnderlineButton", "U", 179, &QFont::setUnderline);
  m_labels[2] = label(this, "Color", 75);
  for (int i = 0; i < 3; ++i)
    m_labels[i]->setObjectName(QStringLiteral("StaticText1_%1").arg(i));
  m_colorButton = new FontSwatch(this);

  fillFontMenu();
  for (const QString &size : sizes())
    m_sizeMenu->menu()->addAction(size);
  connect(m_fontMenu->menu(), &QMenu::triggered, this, [this](QAction *a) { FontMenu_Action(a->text()); });
  connect(m_sizeMenu->menu(), &QMenu::triggered, this, [this](QAction *a) { SizeMenu_Action(a->text()); });
  connect(m_boldButton, &QToolButton::clicked, this,
          [this] { toggled(m_boldButton, &FontPaletteTarget::ToggleSelectionBold); });
  connect(m_italicButton, &QToolButton::clicked, this,
          [this] { toggled(m_italicButton, &FontPaletteTarget::ToggleSelectionItalic); });
  connect(m_underlineButton, &QToolButton::clicked, this,
          [this] { toggled(m_underlineButton, &FontPaletteTarget::ToggleSelectionUnderline); });
  opened(this);
}

wTextEdit::~wTextEdit() {
  if (FontsPalette::current() == this)
    closed(this);
}

void wTextEdit::closeEvent(QCloseEvent *event) {
  // Closed at once, though deleted later: the next opening makes a fresh palette.
  setTarget(nullptr);
  if (gPalette == this)
    gPalette = nullptr;
  closed(this);
  event->accept();
}

void wTextEdit::fillFontMenu() {
  for (const QString &family : QFontDatabase::families())
    m_fontMenu->menu()->addAction(family);
}

QWidget *wTextEdit::ColorButton() const {
  return m_colorButton;
}

bool wTextEdit::hasTarget() const {
  return m_target && m_targetWidget;
}

FontPaletteTarget *wTextEdit::TextField() const {
  return hasTarget() ? m_target : nullptr;
}

void wTextEdit::setTextField(FontPaletteTarget *target) {
  m_target = target;
  m_targetWidget = target ? target->targetWidget() : nullptr;
  m_colorButton->update();
}

void wTextEdit::setTarget(FontEditField *field) {
  m_field = field;
  if (!field) {
    m_fieldTarget.reset();
    setTextField(nullptr);
    return;
  }
  belongTo(field->window());
  QPointer<FontEditField> guarded(field);
  m_fieldTarget = std::make_unique<TextEditFontTarget>(field, [guarded] {
    if (guarded)
      guarded->TriggerStyleChangeEvent();
  });
  setTextField(m_fieldTarget.get());
}

void wTextEdit::belongTo(QWidget *owner) {
  // A palette of no window's is blocked by a modal window (the preferences window is one):
  // it would show but take no click. As a tool window of the field's own window it takes the
  // clicks that window takes, and stays above it.
  if (!owner || owner == parentWidget())
    return;
  const bool shown = isVisible();
  const QPoint at = pos();
  setParent(owner, windowFlags());
  move(at);
  if (shown)
    show();
}

FontEditField *wTextEdit::target() const {
  return m_field;
}

void wTextEdit::Show() {
  show();
  raise();
}

void wTextEdit::ResetMenus() {
  if (!hasTarget())
    return;
  m_fontMenu->setText(m_target->SelTextFont());
  m_sizeMenu->setText(XMLStyledText::sizeToString(float(m_target->SelTextSize())));
  m_boldButton->setChecked(m_target->SelBold());
  m_italicButton->setChecked(m_target->SelItalic());
  m_underlineButton->setChecked(m_target->SelUnderline());
  m_colorButton->shown = m_target->SelTextColor();
  m_colorButton->update();
}

void wTextEdit::setControlsEnabled(bool enabled) {
  for (QWidget *control : std::initializer_list<QWidget *>{m_fontMenu, m_sizeMenu, m_boldButton,
                                                           m_italicButton, m_underlineButton, m_colorButton})
    control->setEnabled(enabled);
}

void wTextEdit::Enable() {
  setControlsEnabled(true);
}
void wTextEdit::Disable() {
  setControlsEnabled(false);
}

void wTextEdit::FontMenu_Action(const QString &entry) {
  if (!hasTarget())
    return;
  m_fontMenu->setText(entry);
  m_target->setSelTextFont(m_fontMenu->text());
  m_target->TriggerStyleChangeEvent();
}

void wTextEdit::SizeMenu_Action(const QString &entry) {
  if (!hasTarget())
    return;
  m_sizeMenu->setText(entry);
  m_target->setSelTextSize(entry.toDouble());
  m_target->TriggerStyleChangeEvent();
}

void wTextEdit::toggled(QToolButton *button, void (FontPaletteTarget::*toggle)()) {
  if (!hasTarget()) {
    button->setChecked(false);
    return;
  }
  (m_target->*toggle)();
  m_target->TriggerStyleChangeEvent();
}

void wTextEdit::ColorButton_Choose() {
  if (!hasTarget())
    return;
  // The colour dialog takes the focus, and the field that loses it drops the palette's target
  // while the dialog is up. The colour goes to the field the swatch was clicked for, and to its
  // selection, which the field keeps while it has no focus: the palette holds a target of its
  // own for it meanwhile.
  FontPaletteTarget *target = m_target;
  std::unique_ptr<TextEditFontTarget> held;
  if (m_fieldTarget && target == m_fieldTarget.get()) {
    held = std::make_unique<TextEditFontTarget>(*m_fieldTarget);
    target = held.get();
  }
  const QPointer<QWidget> area = m_targetWidget;
  const QColor chosen = colorPicker()(target->SelTextColor(), QStringLiteral("Select a Text Color"), this);
  // A target handed in from outside is only known to live while it is still the target.
  if (chosen.isValid() && area && (held || (hasTarget() && m_target == target))) {
    m_colorButton->shown = chosen;
    m_colorButton->repaint();
    target->setSelTextColor(chosen);
    target->TriggerStyleChangeEvent();
  }
  // The palette leaves the focus in the field: its window takes it back from the dialog, and the
  // field its place as the target, while the palette stays in front of it.
  if (area && !area->window()->isActiveWindow()) {
    area->window()->activateWindow();
    raise();
  }
}
