#include "settings/pool/PicturePreview.h"

#include <QPainter>

PicturePreview::PicturePreview(QWidget *parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
}

void PicturePreview::setBackdrop(const QImage &picture) {
  backdrop_ = picture;
  update();
}

void PicturePreview::setSampleText(const QString &text) {
  sample_ = text;
  update();
}

void PicturePreview::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  if (!backdrop_.isNull()) {
    if (stretched_)
      painter.drawImage(rect(), backdrop_);
    else
      painter.drawImage(0, 0, backdrop_);
  }
  if (sample_.isEmpty())
    return;
  // The same face and place as a team's name on a bracket slot, so the preview looks like one.
  QFont face = font();
  face.setPixelSize(11);
  painter.setFont(face);
  painter.setPen(Qt::black);
  painter.drawText(rect().adjusted(5, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   sample_);
}
