#pragma once

#include <QLayout>
#include <QList>
#include <QPointer>

class SmartSplitter;

// Lays out a SmartSplitter bar and the two controls on its sides. The bar keeps the position it
// was dragged or set to (the near side keeps its size, the far side takes what the window gains
// or loses), clamped so that both sides keep their minimum sizes. The bar's own limits follow those minimum sizes, so a drag stops where
// a side would be squeezed, and a side is hidden only when the user snaps it shut.
class SmartSplitterLayout : public QLayout {
public:
  // behind: the control before the bar (left of a vertical bar, above a horizontal one);
  // ahead: the one after it. The bar's current thickness and position are kept.
  SmartSplitterLayout(QWidget *behind, SmartSplitter *bar, QWidget *ahead, QWidget *parent);
  ~SmartSplitterLayout() override;

  // Blank space between the bar and each side.
  void setGaps(int behind, int ahead);
  // Moves the bar to a position (in the layout's parent's coordinates) and lays the sides out:
  // a host's stored position. The bar stands there once both sides have room for it.
  void setPosition(int position);
  // The position the bar keeps: where it was last dragged or set (or brought to fit when the
  // sides first showed), whatever a squeezed layout shows for now.
  int position() const { return m_position; }
  // The bar position that fits when the layout fills area.
  int fittedPosition(int position, const QRect &area) const;

  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect &rect) override;
  void addItem(QLayoutItem *item) override;
  QLayoutItem *itemAt(int index) const override;
  QLayoutItem *takeAt(int index) override;
  int count() const override { return int(m_items.size()); }
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }

private:
  enum { kBehind, kBar, kAhead };
  bool horizontal() const { return m_horizontal; }
  int along(const QSize &size) const { return m_horizontal ? size.width() : size.height(); }
  int alongPos(const QPoint &point) const { return m_horizontal ? point.x() : point.y(); }
  bool sideShown(int index) const;
  int sideMinimum(int index) const;
  void place(int index, const QRect &frame);
  QRect span(const QRect &area, int from, int to) const;
  QSize total(QSize (QLayoutItem::*size)() const) const;
  void barMoved();
  void fitBarLimits();

  QList<QLayoutItem *> m_items;
  QPointer<SmartSplitter> m_bar;
  bool m_horizontal;
  int m_thickness;
  int m_position;
  int m_gapBehind = 0;
  int m_gapAhead = 0;
  bool m_placing = false;
  bool m_fitPending = false;
};
