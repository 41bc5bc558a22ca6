#include "model/CellText.h"

#include "model/Globals.h"

namespace CellText {

void append(QString &out, const QString &text, bool convertCRs) {
  // One pass decides whether the text needs any care at all; most texts do not.
  bool plain = true;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u <= u'#' && (u == u'\t' || u == u'#' || (convertCRs && u == u'\r'))) {
      plain = false;
      break;
    }
  }
  if (plain) {
    out += text;
    return;
  }
  static const char *const kMarkers[] = {"#lnk#", "#correct#", "#strikethru#", "#image#", "#cellitalic#"};
  constexpr QChar kBreak(0x200B); // a zero-width space keeps the text's look
  QString safe = convertCRs ? Globals::ConvertCRs(text) : text;
  safe.replace(u'\t', u' ');
  for (const char *marker : kMarkers) {
    const QLatin1String m(marker);
    qsizetype at = 0;
    while ((at = safe.indexOf(m, at, Qt::CaseInsensitive)) >= 0) {
      safe.insert(at + 1, kBreak);
      at += m.size() + 1;
    }
    // The program's own marker may follow the text in the same cell (the name before
    // "#cellitalic#" or the link, a team before "#correct#"): a text ending in a marker
    // without its closing '#' would borrow that '#' and make a marker of its own.
    const QLatin1String open(marker, m.size() - 1);
    if (safe.endsWith(open, Qt::CaseInsensitive))
      safe.insert(safe.size() - open.size() + 1, kBreak);
  }
  out += safe;
}

QString of(const QString &text, bool convertCRs) {
  QString out;
  append(out, text, convertCRs);
  return out;
}

} // namespace CellText
