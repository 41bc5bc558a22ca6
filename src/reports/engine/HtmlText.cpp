/*
 * Turns plain text into forms that HTML and JavaScript string literals read back as the same
 * characters.
 */
#include "reports/engine/HtmlText.h"

namespace HtmlText {
QString escape(const QString &text) {
  QString out = text.toHtmlEscaped(); // & < > "
  // Done after toHtmlEscaped, which would otherwise turn the "&" of this entity into "&amp;".
  out.replace(u'\'', QLatin1String("&#39;"));
  return out;
}

QString jsString(const QString &text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
    case '\\':
      out += QLatin1String("\\\\");
      break;
    case '"':
      out += QLatin1String("\\\"");
      break;
    case '\'':
      out += QLatin1String("\\'");
      break;
    // "<" and ">" as escapes: no "</script>" or "<!--" can appear inside the script.
    case '<':
      out += QLatin1String("\\x3C");
      break;
    case '>':
      out += QLatin1String("\\x3E");
      break;
    case '&':
      out += QLatin1String("\\x26");
      break;
    // Older JavaScript takes these two separators as line ends, which would break off a literal.
    case 0x2028:
      out += QLatin1String("\\u2028");
      break;
    case 0x2029:
      out += QLatin1String("\\u2029");
      break;
    default:
      // Two hex digits, padded with a zero: a line feed becomes \x0a.
      if (c.unicode() < 0x20 || c.unicode() == 0x7f)
        out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
      else
        out += c;
    }
  }
  return out;
}
} // namespace HtmlText
