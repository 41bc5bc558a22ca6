#pragma once

#include "bracket/BracketLayout.h"

#include <QHash>
#include <QList>
#include <QRect>
#include <QWidget>

class BracketEditor;
class BracketInfoPanel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class Scoreboard;
class TeamButton;

// The bracket's backdrop with everything on it: the 135 team slots, the round and region
// labels, the entry's fields, the score board and the information panel. Every child has a
// design rectangle in the bracket's own coordinates (the pane's design coordinates less the
// list's 150); the canvas draws them at a scale, so the bracket grows with the space it gets
// and scrolls (at scale 1) when there is too little.
class BracketCanvas : public QWidget {
  Q_OBJECT
public:
  explicit BracketCanvas(BracketEditor &editor, QWidget *parent = nullptr);

  // Lays the slots and labels out for the pool's First Four settings and region names.
  void relayout();
  void setRegionNames(const QStringList &names);
  void setScale(double scale);
  double scale() const { return scale_; }
  // Whether a control's design rectangle has a corner inside the information panel's.
  bool IsControlWithinInfoArea(QWidget *control) const;
  // "More Info..." / "Hide Fields".
  void toggleInfoPanel();
  const BracketLayout &layout() const { return layout_; }
  QRect designRect(QWidget *control) const { return design_.value(control); }

  TeamButton *cTeam(int slot) const { return buttons_.value(slot); }
  QLabel *stGameLabel(int i) const { return gameLabels_.value(i); }
  QLabel *stRegion(int i) const { return regionLabels_.value(i); }
  QLabel *stTiebreaker = nullptr;
  QLabel *stFld1 = nullptr;
  QLabel *stFld2 = nullptr;
  QLabel *socket_status = nullptr;
  QLineEdit *efName = nullptr;
  QLineEdit *efEmail = nullptr;
  QLineEdit *efTiebreaker = nullptr;
  QPushButton *bbMoreInfo = nullptr;
  QPushButton *bbUpdate = nullptr;
  QPushButton *bUploadResults = nullptr;
  QCheckBox *cbQuikPik = nullptr;
  QProgressBar *socket_pb = nullptr;
  Scoreboard *cScoreboard = nullptr;
  BracketInfoPanel *ccInfo = nullptr;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  template <typename W> W *add(W *widget, const char *name, const QRect &rect, int fontPixels = 0);
  void place(QWidget *control);
  void drawSeeds(class QPainter &painter, int region);

  BracketEditor &editor_;
  BracketLayout layout_;
  double scale_ = 1.0;
  QList<TeamButton *> buttons_;
  QList<QLabel *> gameLabels_;
  QList<QLabel *> regionLabels_;
  QHash<QWidget *, QRect> design_;
  QHash<QWidget *, int> fontPixels_;
};
