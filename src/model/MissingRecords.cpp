#include "model/MissingRecords.h"

#include "base/Feedback.h"
#include "base/LiteralText.h"
#include "model/FileClass.h"

#include <QFileInfo>

namespace MissingRecords {

bool Report(const FileClass &document) {
  const QList<FileClass::ArrayShortfall> shortfalls = document.ArrayShortfalls();
  if (shortfalls.isEmpty())
    return false;
  // A damaged document may name thousands of arrays; the first few say enough.
  constexpr qsizetype kListed = 10;
  // Each on a line of its own: a key is the damaged file's text.
  constexpr qsizetype kLongestKey = 80;
  QString list;
  for (qsizetype i = 0; i < shortfalls.size() && i < kListed; ++i) {
    const FileClass::ArrayShortfall &s = shortfalls[i];
    list += QStringLiteral("\n%1: %2 of %3 records present")
                .arg(LiteralText::oneLine(s.key, kLongestKey))
                .arg(s.present)
                .arg(s.stated);
  }
  if (shortfalls.size() > kListed)
    list += QStringLiteral("\n(and %1 more)").arg(shortfalls.size() - kListed);
  const QString name = LiteralText::oneLine(QFileInfo(document.theFile).fileName(), 255);
  Feedback::instance().notify(
      QStringLiteral("The pool file \"%1\" is incomplete: it holds fewer records than it states.\n")
              .arg(name) +
          list,
      QStringLiteral("Missing records are left empty or out. Saving the pool keeps only what was read: "
                     "keep a copy of the file if you may need it."));
  return true;
}

} // namespace MissingRecords
