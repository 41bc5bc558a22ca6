#pragma once

#include <QWidget>

class BracketEditor;
class QMenu;

// One slot of the bracket: a team's name on the slot picture, drawn from the editor's model
// in the slot's design size (95 x 16) scaled to the button's size. A release on the button
// picks its team; Alt or Shift held clears an unlocked slot; the context menu offers
// "Clear Pick" and "Don't Count Pick".
class TeamButton : public QWidget {
  Q_OBJECT
public:
  TeamButton(BracketEditor &editor, int slot, QWidget *parent);

  int slot() const { return slot_; }
  // The context menu for this slot as the editor allows it; nullptr when none is offered.
  QMenu *makeContextMenu(QWidget *parent);
  // Carries out a chosen item of that menu.
  void menuAction(const QString &item);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  BracketEditor &editor_;
  int slot_;
  bool pressed_ = false;
};
