/*
 * Gathers helpers around files and pictures: the folder and name filters for dialogs, the test for
 * an already open file, drawing of the bracket background and slot pictures, and small checks on
 * tags, web names and version texts. Pictures are kept in function-local statics, created at first
 * use. loadSlotPictures has to run before slotPictures or slotPicture can give real images,
 * because all three work on one shared object. The dialog folder and the slot choices come from
 * the preferences behind SystemPrefs, while the text helpers keep no state.
 */
#include "base/NumberText.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolContext.h"

#include "base/AppFolders.h"
#include "base/ResourcePaths.h"
#include "model/PoolSettings.h"
#include "model/ProgramSettings.h"

#include <QFileInfo>
#include <QPainter>

namespace KestrovaGlobals {

// A remembered folder counts only while it still exists as a folder; if it was deleted, or there
// is no preference store, the documents folder is used.
QString DefaultFileDirectory() {
  const QString stored = SystemPrefs()
                             ? SystemPrefs()->GetFolderItemNil(ProgramSettings::kMacOpenSaveFolder, QString())
                             : QString();
  if (!stored.isEmpty() && QFileInfo(stored).isDir())
    return QFileInfo(stored).absoluteFilePath();
  return AppFolders::documentsFolder();
}

void DefaultFileDirectorySet(const QString &folderPath) {
  if (SystemPrefs())
    SystemPrefs()->SetFolderItem(ProgramSettings::kMacOpenSaveFolder, folderPath);
}

// The result follows the order of kTypes, not of the filter: "2008 Document;2011 Document" gives
// "2011 Document (*.kvl)" and then "2008 Document (*.kv8)". A name must match as a whole, in any
// letter case; unknown names are dropped, so the list can be empty.
QStringList dialogNameFilters(const QString &filter) {
  static const std::pair<const char *, const char *> kTypes[] = {
      {"2011 Document", "kvl"}, {"2009 Document", "kv9"}, {"2008 Document", "kv8"}, {"2007 Document", "kv7"},
      {"2006 Document", "kv6"}, {"2005 Document", "kv5"}, {"2004 Document", "kv4"}};
  QStringList out;
  const QStringList wanted = filter.split(u';', Qt::SkipEmptyParts);
  for (const auto &[name, extension] : kTypes)
    if (wanted.contains(QLatin1String(name), Qt::CaseInsensitive))
      out << QStringLiteral("%1 (*.%2)").arg(QLatin1String(name), QLatin1String(extension));
  return out;
}

QString DIALOG_FILTER(const QString &) {
  return QStringLiteral("2011 Document");
}

QString DIALOG_FILTER_2005(const QString &) {
  return QStringLiteral(
      "2011 Document;2009 Document;2008 Document;2007 Document;2006 Document;2005 Document");
}

bool IsFileOpen(const QString &filePath) {
  // Linux paths are case-sensitive: only the same file, reached by any path, matches.
  const QString wanted = QFileInfo(filePath).canonicalFilePath();
  // A file that does not exist has an empty canonical path. Without this exit it would match any
  // open pool whose own file has since disappeared.
  if (wanted.isEmpty())
    return false;
  for (PoolContext *pool : PoolContext::openPools()) {
    if (pool->filePath.isEmpty())
      continue;
    if (QFileInfo(pool->filePath).canonicalFilePath() == wanted) {
      if (pool->bringToFront)
        pool->bringToFront();
      return true;
    }
  }
  return false;
}

QImage background() {
  static QImage picture;
  // A failed load leaves the picture null, so the next call tries again; after a success the file
  // is not read any more.
  if (picture.isNull()) {
    const QString path = ResourcePaths::file(QStringLiteral("background.bmp"));
    if (!path.isEmpty())
      picture.load(path);
  }
  return picture;
}

QImage Draw_Picture(int width, int height) {
  QImage picture(qMax(width, 0), qMax(height, 0), QImage::Format_RGB32);
  // An image with a zero side is null too, so zero and negative sizes end here as well as a failed
  // allocation.
  if (picture.isNull()) {
    MsgBoxZr(QStringLiteral("Paint Bracket Picture Error: Not enough memory to continue"));
    return {};
  }
  picture.fill(Qt::white);
  const QImage tile = background();
  // The tile's sides are the steps of the loops below, and a step of 0 would never end them.
  // Without a usable tile the plain white picture is the result.
  if (tile.isNull() || tile.width() <= 0 || tile.height() <= 0)
    return picture;
  QPainter painter(&picture);
  for (int x = 0; x < width; x += tile.width())
    for (int y = 0; y < height; y += tile.height())
      painter.drawImage(x, y, tile);
  return picture;
}

namespace {
SlotPictures &mutableSlotPictures() {
  static SlotPictures pictures;
  return pictures;
}

// Extensions are tried in the listed order, and a file that is found but cannot be read does not
// stop the search. The image is null when none loads.
QImage bundlePicture(const QString &name) {
  for (const char *extension : {".png", ".bmp", ".jpg"}) {
    const QString path = ResourcePaths::file(name + QLatin1String(extension));
    QImage picture;
    if (!path.isEmpty() && picture.load(path))
      return picture;
  }
  return {};
}
} // namespace

const SlotPictures &slotPictures() {
  return mutableSlotPictures();
}

QString &font_sans() {
  static QString name;
  return name;
}

QString &font_print() {
  static QString name;
  return name;
}

// Only exact white changes. The mask ignores the alpha byte, so 0xffffffff compares as 0x00ffffff
// and becomes 0, fully transparent, while 0xfffeffff stays. The conversion comes first because the
// loop reads each scan line as 32-bit pixels and needs an alpha channel to write to.
QImage whiteTransparent(const QImage &picture) {
  QImage out = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0x00ffffffu) == 0x00ffffffu)
        line[x] = 0;
  }
  return out;
}

void loadSlotPictures() {
  static const char *const kNames[] = {"BlueLtRd", "BlueDkRd", "SilverLtSq", "SilverDkSq", "BlueLtSq",
                                       "BlueDkSq", "LimeLtRd", "LimeDkRd",   "RedltSq",    "RedDkSq"};
  SlotPictures &pictures = mutableSlotPictures();
  for (int i = 0; i < 10; ++i)
    pictures.button_image[i] = bundlePicture(QLatin1String(kNames[i]));
  auto choice = [](const Setting<int> &setting) {
    const int index = setting.get(SystemPrefs());
    return index >= 0 && index <= 10 ? index : setting.defaultValue; // the preference is outside input
  };
  const int empty = choice(ProgramSettings::kBracketBkgdEmpty);
  const int filled = choice(ProgramSettings::kBracketBkgdWithText);
  pictures.bkt_pic1Transparency = Set_Transparency(empty);
  pictures.bkt_pic2Transparency = Set_Transparency(filled);
  // slotPicture reads button_image, so the loop above must have filled it before these two calls.
  pictures.bkt_pic1 = slotPicture(empty);
  pictures.bkt_pic2 = slotPicture(filled);
}

QImage slotPicture(int number) {
  const SlotPictures &pictures = mutableSlotPictures();
  if (number < 0 || number >= pictures.button_image.size())
    return {};
  const QImage &picture = pictures.button_image[number];
  return Set_Transparency(number) && !picture.isNull() ? whiteTransparent(picture) : picture;
}

// The numbers are positions in kNames of loadSlotPictures: 2 and 3 are the Silver squares, 8 and 9
// the Red ones, and these keep their white pixels. Any other number gives 1, even one without a
// picture. A change to the order of kNames must be made here too.
int Set_Transparency(int pictureNumber) {
  switch (pictureNumber) {
  case 2:
  case 3:
  case 8:
  case 9:
    return 0;
  default:
    return 1;
  }
}

QString GetTagValue(const QString &text, const QString &tag, int occurrence) {
  const QString open = u'<' + tag + u'>';
  const QString close = QStringLiteral("</") + tag + u'>';
  QString part = text;
  // Occurrence 2 lies after the first closing tag, which is piece 1 of the split. The split
  // swallows that piece's own closing tag, so it is put back for the last step.
  if (occurrence > 1) {
    const QStringList pieces = text.split(close, Qt::KeepEmptyParts, Qt::CaseInsensitive);
    part = pieces.value(occurrence - 1) + close;
  }
  // value(1) is what follows the first opening tag, and it is empty when there is no such piece,
  // so a missing tag or occurrence gives empty text. If only the closing tag is missing,
  // everything up to the end is returned.
  part = part.split(open, Qt::KeepEmptyParts, Qt::CaseInsensitive).value(1);
  return part.split(close, Qt::KeepEmptyParts, Qt::CaseInsensitive).value(0);
}

// Characters outside the two groups are dropped, so "Pool (A/B) 1" becomes "Pool_A_B1". The result
// can be empty.
QString GetValidWebName(const QString &text) {
  QString out;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '-')
      out += c;
    else if (u == '/' || u == '(' || u == '_')
      out += u'_';
  }
  return out;
}

// Accepts a dot and one to eight ASCII letters or digits: ".html" passes, while "." and ".tar.gz"
// fail.
bool IsPlainWebExtension(const QString &extension) {
  if (extension.size() < 2 || extension.size() > 9 || extension.at(0) != u'.')
    return false;
  for (qsizetype i = 1; i < extension.size(); ++i) {
    const char16_t u = extension.at(i).unicode();
    if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')))
      return false;
  }
  return true;
}

QString WebReportsExtension(const FileClass &store) {
  return PoolSettings::kWebReportsExtension.checked(store);
}

// Parts compare as numbers, not as text, so "0.10" is above "0.9" (10 against 9). A part that one
// side lacks counts as 0, which makes "1.2" and "1.2.0" equal.
int CompareVersionTexts(const QString &left, const QString &right) {
  const QStringList a = left.trimmed().split(u'.');
  const QStringList b = right.trimmed().split(u'.');
  for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
    const int x = i < a.size() ? NumberText::ParseInt(a[i].trimmed()) : 0;
    const int y = i < b.size() ? NumberText::ParseInt(b[i].trimmed()) : 0;
    if (x != y)
      return x < y ? -1 : 1;
  }
  return 0;
}

bool ReportsHaveChanged(const QString &version) {
  if (version.trimmed().isEmpty())
    return true;
  // "0.9.3" gives true, "0.9.4" itself and anything later false.
  return CompareVersionTexts(version, QStringLiteral("0.9.4")) < 0;
}

} // namespace KestrovaGlobals
