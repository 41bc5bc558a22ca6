#include "base/FileNames.h"

namespace FileNames {

bool IsPlainFileName(const QString &name) {
  // "\" is refused too: a name that is harmless here may be joined on a peer that splits on it.
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

} // namespace FileNames
