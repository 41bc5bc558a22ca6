#include "ui/controls/buttons/Picture.h"

#include "base/PixelMath.h"
#include "base/ResourcePaths.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

QImage Picture::rendered() const {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  const bool useMask = !mask.isNull();
  const QImage m = useMask ? mask.convertToFormat(QImage::Format_Grayscale8) : QImage();
  for (int y = 0; y < out.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      QRgb px = line[x];
      int alpha = qAlpha(px);
      if (Transparent == 1 && (px & 0xFFFFFF) == 0xFFFFFF)
        alpha = 0;
      if (useMask && x < m.width() && y < m.height())
        alpha = alpha * (255 - m.constScanLine(y)[x]) / 255;
      line[x] = qRgba(qRed(px), qGreen(px), qBlue(px), alpha);
    }
  }
  return out;
}

namespace IconMaker {

namespace {
QImage onWhite(const Picture &source, QSize size) {
  QImage canvas(size, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter p(&canvas);
  p.drawImage(QPoint(0, 0), source.rendered());
  return canvas;
}
} // namespace

PicturePtr makeDisabledIcon(Picture &source, QSize size) {
  source.Transparent = 1;
  auto d = std::make_shared<Picture>();
  d->image = onWhite(source, size);
  d->mask = QImage(size, QImage::Format_Grayscale8);
  for (int x = 0; x < size.width(); ++x)
    for (int y = 0; y < size.height(); ++y)
      d->mask.scanLine(y)[x] = (d->image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? 255 : 125;
  d->Transparent = 1;
  return d;
}

PicturePtr makePressedIcon(const Picture &source, QSize size, double darkness) {
  auto r = std::make_shared<Picture>();
  r->image = onWhite(source, size);
  for (int x = 0; x < size.width(); ++x) {
    for (int y = 0; y < size.height(); ++y) {
      const QRgb c = r->image.pixel(x, y);
      if ((c & 0xFFFFFF) != 0xFFFFFF)
        r->image.setPixel(x, y, PixelMath::darker(QColor(c), darkness).rgb());
    }
  }
  r->Transparent = 1;
  return r;
}

} // namespace IconMaker

namespace BundlePictures {

namespace {
QHash<QString, PicturePtr> &cache() {
  static QHash<QString, PicturePtr> pictures;
  return pictures;
}

QImage readImage(const QString &fileName) {
  const QString path = ResourcePaths::file(fileName);
  return path.isEmpty() ? QImage() : QImage(path);
}

const char *fileForType(int type) {
  switch (type) {
  case 1:
    return "AddButton.png";
  case 2:
    return "RemoveButton.png";
  case 3:
    return "ActionMenuButton.png";
  case 4:
    return "HelpButton.png";
  case 5:
    return "DeleteButton.png";
  case 6:
    return "column2_16x16.png";
  case 7:
    return "ok.bmp";
  case 8:
    return "xcancel.bmp";
  default:
    return nullptr;
  }
}
} // namespace

PicturePtr get(const QString &fileName) {
  if (PicturePtr kept = cache().value(fileName))
    return kept;
  const QImage image = readImage(fileName);
  if (image.isNull())
    return nullptr;
  auto picture = std::make_shared<Picture>();
  picture->image = image.convertToFormat(QImage::Format_ARGB32);
  if (fileName == QLatin1String("column2_16x16.png")) {
    const QImage mask = readImage(QStringLiteral("column2_16x16Mask.png"));
    if (!mask.isNull()) {
      picture->mask = QImage(image.size(), QImage::Format_Grayscale8);
      picture->mask.fill(0);
      QPainter p(&picture->mask);
      p.drawImage(QPoint(0, 0), mask.convertToFormat(QImage::Format_Grayscale8));
    }
  }
  cache().insert(fileName, picture);
  return picture;
}

PicturePtr forButtonType(int type) {
  const char *file = fileForType(type);
  return file ? get(QString::fromLatin1(file)) : nullptr;
}

void clearCache() {
  cache().clear();
}

} // namespace BundlePictures
