#pragma once

#include <QPointer>
#include <QTextEdit>

// A styled text area that works with the Fonts palette: while it has the focus the palette
// acts on its selection; Show Fonts opens the palette beside it.
class FontEditField : public QTextEdit {
  Q_OBJECT
public:
  explicit FontEditField(QWidget *parent = nullptr);

  bool IsActive = false;
  bool isStyled() const { return acceptRichText(); }

  void ShowTheFontPanel();
  void TriggerStyleChangeEvent() { emit StyleChanged(); }
  // The menu handler of EditShowFonts; false leaves the command not marked as handled.
  bool _EditShowFonts_Action();
  // Enables the Show Fonts item for a styled field.
  void EnableMenuItems();

  // The toolkit's focus and close events as the field handles them.
  void handleGotFocus();
  void handleLostFocus();
  void handleClose();

signals:
  void StyleChanged();

protected:
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void showEvent(QShowEvent *event) override;
  // Inside a modal window the main window's Edit menu cannot be reached: the field offers the
  // palette itself, in its context menu and on the menu item's key.
  void contextMenuEvent(QContextMenuEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QPointer<QWidget> m_watchedWindow;
};
