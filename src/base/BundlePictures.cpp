/*
 * Opens the bundle's pictures on demand and keeps them for the rest of the run in one table built
 * from the header's two lists. Each accessor finds its row by an index made from the same lists
 * and passes it to open(), which reads the file and, for a masked row, calls the mask's own
 * accessor and turns its greys into alpha. The bracket cell functions use a second table whose
 * rows point at accessors, so they hand out the same shared pictures.
 */
#include "base/BundlePictures.h"

#include "base/ResourcePaths.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <memory>

namespace {

// One row of the table: mask is null for a plain item, and pic stays null until the file has been
// read. The row owns the picture, so callers must not delete what they receive.
struct PictureItem {
  const char *fileName;
  QImage *(*mask)();
  std::unique_ptr<QImage> pic;
};

QImage *open(PictureItem &item) {
  if (item.pic)
    return item.pic.get();
  const QString folder = ResourcePaths::folder();
  // Checked before the path is built, because QDir takes an empty folder name as the current
  // directory and would look for the picture there.
  if (!QFileInfo(folder).isDir())
    return nullptr;
  QImage image(QDir(folder).filePath(QString::fromLatin1(item.fileName)));
  if (image.isNull())
    return nullptr; // tried again at the next call
  item.pic = std::make_unique<QImage>(std::move(image));
  // A mask is a table item too, so the call below comes back into open() with another row. The
  // listed masks are all plain items, which ends it there.
  if (item.mask) {
    // Kept before the mask is drawn, so the mask is drawn at most once in a run; a missing
    // mask picture leaves the picture as it was.
    const QImage *mask = item.mask();
    if (mask && !mask->isNull()) {
      QImage &pic = *item.pic;
      // The loop writes whole pixels as QRgb, so the picture must have 32 bits a pixel, and this
      // format keeps the colours unmultiplied by alpha.
      pic = pic.convertToFormat(QImage::Format_ARGB32);
      // Where the sizes differ only the shared top left part is masked: a 32x32 picture with a
      // 16x16 mask keeps its own alpha outside those 16x16 pixels.
      const int w = qMin(pic.width(), mask->width());
      const int h = qMin(pic.height(), mask->height());
      for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(pic.scanLine(y));
        for (int x = 0; x < w; ++x) {
          // Black (grey 0) gives 255, white (255) gives 0 and a grey of 128 gives 127. The alpha
          // the picture had before is dropped.
          const int alpha = 255 - qGray(mask->pixel(x, y));
          line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), alpha);
        }
      }
    }
  }
  return item.pic.get();
}

// Positions in table(), which must expand the lists in the same order, plain items first:
// p_appearance_mask is 0, and p_appearance is 50, after the fifty plain items. Another order in
// one of the two places would hand out the wrong pictures.
enum PictureIndex : size_t {
#define KESTROVA_PLAIN_INDEX(accessor, file) p_##accessor,
#define KESTROVA_MASKED_INDEX(accessor, file, mask) p_##accessor,
  KESTROVA_BUNDLE_PLAIN_PICTURES(KESTROVA_PLAIN_INDEX) KESTROVA_BUNDLE_MASKED_PICTURES(KESTROVA_MASKED_INDEX)
#undef KESTROVA_PLAIN_INDEX
#undef KESTROVA_MASKED_INDEX
      kPictureCount
};

std::array<PictureItem, kPictureCount> &table() {
#define KESTROVA_PLAIN_ROW(accessor, file) PictureItem{file, nullptr, nullptr},
#define KESTROVA_MASKED_ROW(accessor, file, mask) PictureItem{file, &Bundle::mask, nullptr},
  // Built at the first call and never resized, so the references and pictures handed out stay
  // valid until the program's statics are destroyed.
  static std::array<PictureItem, kPictureCount> items = {KESTROVA_BUNDLE_PLAIN_PICTURES(
      KESTROVA_PLAIN_ROW) KESTROVA_BUNDLE_MASKED_PICTURES(KESTROVA_MASKED_ROW)};
#undef KESTROVA_PLAIN_ROW
#undef KESTROVA_MASKED_ROW
  return items;
}

struct CellBackground {
  QImage *(*accessor)();
  const char *listedAs;
  bool whiteTransparent;
};

// A row's place is the index callers pass, so a row put in the middle would renumber those after
// it. The white flag is only reported to callers; no pixel is changed for it here.
const std::array<CellBackground, 10> kCells = {{
    {&Bundle::BlueLtRd, "Ice Blue", true},
    {&Bundle::BlueDkRd, "Ice Dark Blue", true},
    {&Bundle::SilverLtSq, "Platinum", false},
    {&Bundle::SilverDkSq, "Platinum Dark", false},
    {&Bundle::BlueLtSq, "Blue Lite (sq)", true},
    {&Bundle::BlueDkSq, "Blue Dark (sq)", true},
    {&Bundle::LimeLtRd, "Light Lime", true},
    {&Bundle::LimeDkRd, "Dark Lime", true},
    {&Bundle::RedltSq, "Silver Red", false},
    {&Bundle::RedDkSq, "Silver Dark Red", false},
}};

} // namespace

namespace Bundle {

// The p_ prefix matters here: inside this namespace the bare name would find the accessor function
// and not its index.
#define KESTROVA_DEFINE_PLAIN_PICTURE(accessor, file)                                                        \
  QImage *accessor() {                                                                                       \
    return open(table()[p_##accessor]);                                                                      \
  }
#define KESTROVA_DEFINE_MASKED_PICTURE(accessor, file, mask)                                                 \
  QImage *accessor() {                                                                                       \
    return open(table()[p_##accessor]);                                                                      \
  }
KESTROVA_BUNDLE_PLAIN_PICTURES(KESTROVA_DEFINE_PLAIN_PICTURE)
KESTROVA_BUNDLE_MASKED_PICTURES(KESTROVA_DEFINE_MASKED_PICTURE)
#undef KESTROVA_DEFINE_PLAIN_PICTURE
#undef KESTROVA_DEFINE_MASKED_PICTURE

QStringList pictureItemFiles() {
  QStringList out;
  for (const PictureItem &item : table())
    out << QString::fromLatin1(item.fileName);
  return out;
}

QImage *pictureItem(const QString &fileName) {
  // The name must match whole, extension and case included. A known name still gives nullptr while
  // its file cannot be read.
  for (PictureItem &item : table())
    if (fileName == QLatin1String(item.fileName))
      return open(item);
  return nullptr;
}

// Goes through the accessor, so the picture is read at first use and is the same object the
// accessor returns.
QImage *bracketCellBackground(int index) {
  if (index < 0 || index >= static_cast<int>(kCells.size()))
    return nullptr;
  return kCells[static_cast<size_t>(index)].accessor();
}

QString bracketCellBackgroundName(int index) {
  if (index < 0 || index >= static_cast<int>(kCells.size()))
    return {};
  return QString::fromLatin1(kCells[static_cast<size_t>(index)].listedAs);
}

bool bracketCellWhiteTransparent(int index) {
  return index >= 0 && index < static_cast<int>(kCells.size()) &&
         kCells[static_cast<size_t>(index)].whiteTransparent;
}

} // namespace Bundle
