#include "base/LiteralText.h"

#include <QTextDocument>

#include <algorithm>

namespace LiteralText {

QString paragraph(const QString &text) {
  return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString toolTip(const QString &text) {
  return Qt::mightBeRichText(text) ? paragraph(text) : text;
}

QString oneLine(QStringView text, qsizetype longest) {
  QString line;
  bool afterLineEnd = false;
  // One character past the longest tells whether the text is cut.
  for (qsizetype i = 0; i < text.size() && line.size() <= longest; ++i) {
    const QChar c = text[i];
    // Every character that starts a new line in a label; a run of them, such as CR LF or the
    // blank lines between two lines, is one space.
    switch (c.unicode()) {
    case u'\r':
    case u'\n':
    case u'\v':
    case u'\f':
    case 0x85:
    case 0x2028:
    case 0x2029:
      if (!afterLineEnd)
        line += u' ';
      afterLineEnd = true;
      break;
    default:
      line += c;
      afterLineEnd = false;
    }
  }
  if (line.size() <= longest)
    return line;
  line.truncate(std::max<qsizetype>(longest - 1, 0));
  if (!line.isEmpty() && line.back().isHighSurrogate())
    line.chop(1);
  return line + QChar(0x2026);
}

} // namespace LiteralText
