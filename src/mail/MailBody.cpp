#include "mail/MailBody.h"

namespace MailBody {

QString html(const QString &typed) {
  QString out;
  out.reserve(typed.size() + typed.size() / 8);
  // HTML shows a run of blanks as one: in a run every other blank is a no-break space, the
  // first one where it starts a line, so every blank shows and a long line still wraps.
  bool noBreakNext = true;
  for (qsizetype i = 0; i < typed.size(); ++i) {
    const QChar c = typed[i];
    switch (c.unicode()) {
    case u'\r':
      if (i + 1 < typed.size() && typed[i + 1] == u'\n')
        ++i;
      [[fallthrough]];
    case u'\n':
    case QChar::LineSeparator:
    case QChar::ParagraphSeparator:
      // The line end itself stays in the source, so that the body's lines stay short.
      out += QLatin1String("<br>\r\n");
      noBreakNext = true;
      continue;
    case u' ':
      out += noBreakNext ? QLatin1String("&nbsp;") : QLatin1String(" ");
      noBreakNext = !noBreakNext;
      continue;
    case u'\t':
      out += QLatin1String("&nbsp;&nbsp;&nbsp;&nbsp;");
      noBreakNext = false;
      continue;
    case u'&':
      out += QLatin1String("&amp;");
      break;
    case u'<':
      out += QLatin1String("&lt;");
      break;
    case u'>':
      out += QLatin1String("&gt;");
      break;
    case u'"':
      out += QLatin1String("&quot;");
      break;
    default:
      out += c;
    }
    noBreakNext = false;
  }
  return out;
}

} // namespace MailBody
