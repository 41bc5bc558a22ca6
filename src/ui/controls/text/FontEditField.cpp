#include "ui/controls/text/FontEditField.h"

#include "ui/controls/text/FontsPalette.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>

FontEditField::FontEditField(QWidget *parent) : QTextEdit(parent) {
  connect(FontsPalette::showFontsAction(), &QAction::triggered, this, [this] {
    if (hasFocus())
      _EditShowFonts_Action();
  });
}

void FontEditField::ShowTheFontPanel() {
  if (!FontsPalette::isOpen()) {
    FontsPalette *palette = FontsPalette::get();
    if (!palette)
      return;
    palette->setTarget(this);
    palette->ResetMenus();
    // The field's screen position is its window's content origin plus its place in the window.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    palette->moveTo(QPoint(origin.x() + width() + 20, origin.y() - 50));
    palette->Show();
  } else if (FontsPalette *palette = FontsPalette::current()) {
    palette->Close();
  }
}

bool FontEditField::_EditShowFonts_Action() {
  ShowTheFontPanel();
  return false;
}

void FontEditField::EnableMenuItems() {
  FontsPalette::showFontsAction()->setEnabled(isStyled());
}

void FontEditField::handleGotFocus() {
  if (FontsPalette::isOpen() && isStyled()) {
    if (FontsPalette *palette = FontsPalette::current()) {
      palette->setTarget(this);
      palette->ResetMenus();
    }
  }
  IsActive = true;
  EnableMenuItems();
}

void FontEditField::handleLostFocus() {
  if (FontsPalette::isOpen())
    if (FontsPalette *palette = FontsPalette::current())
      palette->setTarget(nullptr);
  IsActive = false;
}

void FontEditField::handleClose() {
  FontsPalette *palette = FontsPalette::current();
  if (FontsPalette::isOpen() && palette && palette->isPaletteVisible())
    palette->Close();
}

void FontEditField::focusInEvent(QFocusEvent *event) {
  QTextEdit::focusInEvent(event);
  handleGotFocus();
}

void FontEditField::focusOutEvent(QFocusEvent *event) {
  QTextEdit::focusOutEvent(event);
  handleLostFocus();
}

void FontEditField::showEvent(QShowEvent *event) {
  QTextEdit::showEvent(event);
  QWidget *top = window();
  if (top != m_watchedWindow) {
    if (m_watchedWindow)
      m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    top->installEventFilter(this);
  }
}

void FontEditField::contextMenuEvent(QContextMenuEvent *event) {
  QMenu *menu = createStandardContextMenu(event->pos());
  if (isStyled()) {
    menu->addSeparator();
    QAction *fonts = menu->addAction(FontsPalette::showFontsAction()->text());
    fonts->setObjectName(QStringLiteral("ShowFonts"));
    connect(fonts, &QAction::triggered, this, [this] {
      setFocus();
      ShowTheFontPanel();
    });
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void FontEditField::keyPressEvent(QKeyEvent *event) {
  // Where the Edit menu answers the key (the main window), it never gets here.
  const QKeySequence key = FontsPalette::showFontsAction()->shortcut();
  if (isStyled() && !key.isEmpty() && QKeySequence(event->keyCombination()) == key) {
    ShowTheFontPanel();
    event->accept();
    return;
  }
  QTextEdit::keyPressEvent(event);
}

bool FontEditField::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_watchedWindow && event->type() == QEvent::Close)
    handleClose();
  return QTextEdit::eventFilter(watched, event);
}
