/*
 * Adds the outline and no-hinting settings to one font, and carries that result over to a whole
 * text document.
 */
#include "printing/PrintFonts.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace PrintFonts {

QFont forPage(QFont font) {
  font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::ForceOutline));
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

void forPage(QTextDocument &document) {
  const QFont page = forPage(document.defaultFont());
  document.setDefaultFont(page);
  // Only these two properties are set, so the merge leaves each run's family, size and weight
  // alone.
  QTextCharFormat format;
  format.setFontStyleStrategy(page.styleStrategy());
  format.setFontHintingPreference(page.hintingPreference());
  QTextCursor all(&document);
  all.select(QTextCursor::Document);
  all.mergeCharFormat(format);
}

} // namespace PrintFonts
