#pragma once

#include <QString>
#include <QWidget>

// The small board beside the entry's fields: "Score:" and "Best Poss:" with the entry's
// score and best reachable score, drawn in its design size (130 x 50) scaled to its size.
class Scoreboard : public QWidget {
  Q_OBJECT
public:
  explicit Scoreboard(QWidget *parent = nullptr);

  void setScores(const QString &score, const QString &best);
  QString score() const { return score_; }
  QString best() const { return best_; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString score_;
  QString best_;
};
