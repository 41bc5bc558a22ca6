#include "model/CellText.h"

#include <algorithm>

namespace CellText {

namespace {

bool separator(char16_t u) {
  return u == u'\t' || u == u'\r' || u == u'\n';
}

bool hasSeparator(const QString &text) {
  return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return separator(c.unicode()); });
}

// Each TAB a blank and each line end `lineEnd`; a CR LF is one line end.
QString replaced(const QString &text, QChar lineEnd) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\t') {
      out += u' ';
    } else if (c == u'\r' || c == u'\n') {
      out += lineEnd;
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
    } else {
      out += c;
    }
  }
  return out;
}

bool asciiLetter(QChar c) {
  const char16_t lower = c.unicode() | 0x20;
  return lower >= u'a' && lower <= u'z';
}

} // namespace

void append(QString &out, const QString &text, bool convertCRs) {
  // One pass decides whether the text needs any care at all; most texts do not.
  bool plain = true;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u <= u'#' && (u == u'#' || separator(u))) {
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
  QString safe = replaced(text, convertCRs ? QChar(31) : QChar(u' '));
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

QString blanked(const QString &text) {
  return hasSeparator(text) ? replaced(text, QChar(u' ')) : text;
}

void appendMarkup(QString &out, const QString &html) {
  if (!hasSeparator(html)) {
    out += html;
    return;
  }
  // Just enough of the way a page reads mark-up to tell a tag's parts from a quoted value and
  // from the text: a quote opens a value only right after a '=', and a '<' opens a tag only
  // before a letter, '/', '!' or '?'.
  bool inTag = false;
  bool afterEquals = false;
  QChar quote;
  for (qsizetype i = 0; i < html.size(); ++i) {
    const QChar c = html[i];
    if (separator(c.unicode())) {
      // A page reads a CR LF, and a CR alone, as one LF.
      if (c == u'\r' && i + 1 < html.size() && html[i + 1] == u'\n')
        ++i;
      if (inTag && quote.isNull())
        out += u' ';
      else
        out += c == u'\t' ? QLatin1String("&#9;") : QLatin1String("&#10;");
      continue;
    }
    out += c;
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
    } else if (inTag) {
      if (c == u'>')
        inTag = false;
      else if ((c == u'"' || c == u'\'') && afterEquals)
        quote = c;
      if (c != u' ')
        afterEquals = c == u'=';
    } else if (c == u'<' && i + 1 < html.size()) {
      const QChar next = html[i + 1];
      inTag = asciiLetter(next) || next == u'/' || next == u'!' || next == u'?';
      afterEquals = false;
    }
  }
}

} // namespace CellText
