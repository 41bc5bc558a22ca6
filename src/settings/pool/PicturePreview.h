#pragma once

#include <QImage>
#include <QWidget>

// A small canvas of the Appearance page that shows a picture from its top-left corner, and
// optionally a team name drawn over it as a bracket slot draws one. Controls placed on it
// show the picture around them.
class PicturePreview : public QWidget {
  Q_OBJECT
public:
  explicit PicturePreview(QWidget *parent = nullptr);

  void setBackdrop(const QImage &picture);
  const QImage &backdrop() const { return backdrop_; }
  // A backdrop stretched over the whole canvas (a slot picture) or drawn at its own size.
  void setStretched(bool on) { stretched_ = on; }
  void setSampleText(const QString &text);
  const QString &sampleText() const { return sample_; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QImage backdrop_;
  QString sample_;
  bool stretched_ = false;
};
