#include "TestFonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <gtest/gtest.h>

namespace TestFonts {

QString family() {
  static const QString loaded = [] {
    const QString file = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
  }();
  EXPECT_FALSE(loaded.isEmpty()) << "DejaVuSans.ttf (package fonts-dejavu-core) could not be loaded";
  return loaded;
}

} // namespace TestFonts
