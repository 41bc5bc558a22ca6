#pragma once

#include "FontPaletteTarget.h"
#include "ui/controls/text/FontsPalette.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class FontEditField;
class QLabel;
class QToolButton;
class FontSwatch;

// The floating Fonts palette: restyles the selection of one styled text area, its target.
// There is at most one; the font edit fields set its target and ask it to show their
// selection. Its opening and closing set the caption of the Edit menu's Show Fonts item.
class wTextEdit : public QWidget, public FontsPalette {
  Q_OBJECT
public:
  // The open palette, or a new one, which shows at once.
  static wTextEdit *instance();
  // The open palette or null; never makes one.
  static wTextEdit *existing();
  // Makes this the palette the font edit fields open (done once at start-up).
  static void install();
  // The colour picker: given the current colour and a prompt, the chosen colour, or an
  // invalid one when the user cancels. Replaceable for tests.
  using ColorPicker = std::function<QColor(const QColor &initial, const QString &prompt, QWidget *parent)>;
  static void setColorPicker(ColorPicker picker);

  // The target as the palette restyles it; none while no styled area has the focus.
  FontPaletteTarget *TextField() const;
  void setTextField(FontPaletteTarget *target);

  // FontsPalette: the font edit field that is the target, and the palette's window.
  void setTarget(FontEditField *field) override;
  FontEditField *target() const override;
  // Shows the target's selection in the controls; changes nothing in the target.
  void ResetMenus() override;
  bool isPaletteVisible() const override { return isVisible(); }
  void moveTo(const QPoint &screenTopLeft) override { move(screenTopLeft); }
  void Show() override;
  void Close() override { close(); }

  void Enable();
  void Disable();

  QToolButton *FontMenu() const { return m_fontMenu; }
  QToolButton *SizeMenu() const { return m_sizeMenu; }
  QToolButton *BoldButton() const { return m_boldButton; }
  QToolButton *italicButton() const { return m_italicButton; }
  QToolButton *UnderlineButton() const { return m_underlineButton; }
  QWidget *ColorButton() const;
  // The labels by index, 0 to 2; null for any other index.
  QLabel *StaticText1(int index) const { return index >= 0 && index < 3 ? m_labels[index] : nullptr; }

  static const QStringList &sizes();

  // Actions of the controls, as a click runs them.
  void FontMenu_Action(const QString &entry);
  void SizeMenu_Action(const QString &entry);
  void ColorButton_Choose();

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  explicit wTextEdit(QWidget *parent = nullptr);
  ~wTextEdit() override;
  void toggled(QToolButton *button, void (FontPaletteTarget::*toggle)());
  // Makes the palette a tool window of the window it styles.
  void belongTo(QWidget *owner);
  void fillFontMenu();
  void setControlsEnabled(bool enabled);
  bool hasTarget() const;

  FontPaletteTarget *m_target = nullptr;
  QPointer<QWidget> m_targetWidget;
  QPointer<FontEditField> m_field;
  std::unique_ptr<TextEditFontTarget> m_fieldTarget;
  QToolButton *m_fontMenu;
  QToolButton *m_sizeMenu;
  QToolButton *m_boldButton;
  QToolButton *m_italicButton;
  QToolButton *m_underlineButton;
  FontSwatch *m_colorButton;
  QLabel *m_labels[3];

  friend class FontSwatch;
};
