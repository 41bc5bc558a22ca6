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
  bool missing = false;
  bool outOfPlace = false;
  for (const FileClass::ArrayShortfall &s : shortfalls) {
    missing = missing || s.present < s.stated;
    outOfPlace = outOfPlace || s.outOfPlace > 0;
  }
  // A damaged document may name thousands of arrays; the first few say enough.
  constexpr qsizetype kListed = 10;
  // Each on a line of its own: a key is the damaged file's text.
  constexpr qsizetype kLongestKey = 80;
  QString list;
  for (qsizetype i = 0; i < shortfalls.size() && i < kListed; ++i) {
    const FileClass::ArrayShortfall &s = shortfalls[i];
    if (s.outOfPlace > 0)
      list += s.outOfPlace == 1 ? QStringLiteral("\n%1: 1 record out of place, left out")
                                      .arg(LiteralText::oneLine(s.key, kLongestKey))
                                : QStringLiteral("\n%1: %2 records out of place, left out")
                                      .arg(LiteralText::oneLine(s.key, kLongestKey))
                                      .arg(s.outOfPlace);
    if (s.present < s.stated)
      list += QStringLiteral("\n%1: %2 of %3 records present")
                  .arg(LiteralText::oneLine(s.key, kLongestKey))
                  .arg(s.present)
                  .arg(s.stated);
  }
  if (shortfalls.size() > kListed)
    list += QStringLiteral("\n(and %1 more)").arg(shortfalls.size() - kListed);
  const QString name = LiteralText::oneLine(QFileInfo(document.theFile).fileName(), 255);
  QString message;
  if (missing)
    message = QStringLiteral("The pool file \"%1\" is incomplete: it holds fewer records than it states%2.\n")
                  .arg(name, outOfPlace ? QStringLiteral(", and records out of place") : QString());
  else
    message = QStringLiteral("The pool file \"%1\" holds records out of place.\n").arg(name);
  QString explanation;
  if (missing)
    explanation += QStringLiteral("Missing records are left empty or out. ");
  if (outOfPlace)
    explanation += QStringLiteral("Records out of place are left out. ");
  explanation +=
      QStringLiteral("Saving the pool keeps only what was read: keep a copy of the file if you may "
                     "need it.");
  Feedback::instance().notify(message + list, explanation);
  return true;
}

} // namespace MissingRecords
