#include "ui/controls/buttons/PictureButtons.h"

#include "base/BundlePictures.h"

#include "base/PixelMath.h"

#include <QMouseEvent>
#include <QPainter>

cButton *cButton::addRemove(bool add, const char *name, const QString &tip, QWidget *parent) {
  const auto face = [](const QImage *picture) { return picture ? *picture : QImage(); };
  auto *button = new cButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setToolTip(tip);
  button->PicUp = face(add ? Bundle::PicAdd() : Bundle::PicRemove());
  button->PicDown = face(add ? Bundle::PicAddPressed() : Bundle::PicRemovePressed());
  button->PicDisabled = face(add ? Bundle::PicAddDisabled() : Bundle::PicRemoveDisabled());
  button->setFixedSize(button->sizeHint());
  return button;
}

void cButton::Update() {
  repaint();
}

void cButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.drawImage(QPoint(0, 0), isEnabled() ? PicUp : PicDisabled);
  if (mButton == 1)
    p.drawImage(QPoint(0, 0), PicDown);
}

bool cButton::handleMouseDown(int, int) {
  mButton = isEnabled() ? 1 : 0;
  Update();
  return true;
}

void cButton::handleMouseUp(int x, int y) {
  // Only a release over the button fires it.
  if (x >= 1 && x < width() && y >= 1 && y < height() && isEnabled())
    emit Action();
  mButton = 0;
  Update();
}

void cButton::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const QPoint p = event->position().toPoint();
  handleMouseDown(p.x(), p.y());
}

void cButton::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton)
    return;
  const QPoint p = event->position().toPoint();
  handleMouseUp(p.x(), p.y());
}

void cButton::keyPressEvent(QKeyEvent *event) {
  event->ignore();
}

bool SimpleCanvasButton::handleMouseDown(int, int) {
  emit MouseDown();
  buttonPressed = true;
  update();
  return true;
}

void SimpleCanvasButton::handleMouseUp(int x, int y) {
  if (x >= 1 && x < width() && y >= 1 && y < height())
    emit Action();
  buttonPressed = false;
  update();
}

void SimpleCanvasButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, false);
  const int w = width(), h = height();
  const QColor edge1 = buttonPressed ? QColor(0, 0, 0) : QColor(255, 255, 255);
  const QColor edge2 = buttonPressed ? QColor(75, 75, 75) : QColor(140, 140, 140);
  p.fillRect(QRect(1, 1, w, 1), edge1);         // (1, 1) to (W, 1)
  p.fillRect(QRect(1, 1, 1, h - 1), edge1);     // (1, H - 1) to (1, 1)
  p.fillRect(QRect(w - 1, 2, 1, h - 1), edge2); // (W - 1, 2) to (W - 1, H)
  p.fillRect(QRect(1, h - 1, w, 1), edge2);     // (1, H - 1) to (W, H - 1)
  p.fillRect(QRect(2, 2, w - 3, h - 3), buttonPressed ? PixelMath::darker(backcolor, 0.13) : backcolor);
}

void SimpleCanvasButton::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const QPoint p = event->position().toPoint();
  handleMouseDown(p.x(), p.y());
}

void SimpleCanvasButton::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton)
    return;
  const QPoint p = event->position().toPoint();
  handleMouseUp(p.x(), p.y());
}
