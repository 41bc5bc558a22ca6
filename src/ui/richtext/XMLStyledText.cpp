#include "XMLStyledText.h"

#include "base/LeadingHex.h"
#include "base/NumberText.h"

#include <QDomDocument>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Drops what XML 1.0 cannot carry at all (most control characters, lone surrogates,
// U+FFFE/U+FFFF); everything else is kept as it is.
QString keepXmlChars(const QString &text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      out.append(c);
      out.append(text.at(++i));
    } else if (!c.isSurrogate() && isXmlChar(c.unicode())) {
      out.append(c);
    }
  }
  return out;
}

QString escapeAttribute(const QString &value) {
  QString out;
  for (QChar c : keepXmlChars(value)) {
    switch (c.unicode()) {
    case '&':
      out += QLatin1String("&amp;");
      break;
    case '<':
      out += QLatin1String("&lt;");
      break;
    case '"':
      out += QLatin1String("&quot;");
      break;
    // A reader folds raw tabs and line ends in attributes into spaces; references survive.
    case '\t':
      out += QLatin1String("&#9;");
      break;
    case '\n':
      out += QLatin1String("&#10;");
      break;
    case '\r':
      out += QLatin1String("&#13;");
      break;
    default:
      out += c;
    }
  }
  return out;
}

// A CDATA section cannot hold "]]>": the text is split there into two adjacent sections,
// which the reader joins again.
QString cdataSections(const QString &text) {
  QString body = keepXmlChars(text);
  body.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
  return QLatin1String("<![CDATA[") + body + QLatin1String("]]>");
}

int hexPairAt(const QString &text, int from) {
  return leadingHex(text.mid(from, 2));
}

// The text of a run is its first child's. Only the split the writer makes at "]]>" (a section
// ending in "]]" followed by one starting with ">") joins the next section back on; any other
// further content is not part of the run.
QString runText(const QDomNode &first) {
  QString text = first.nodeValue();
  if (!first.isCDATASection())
    return text;
  for (QDomNode next = first.nextSibling(); next.isCDATASection(); next = next.nextSibling()) {
    const QString more = next.nodeValue();
    if (!text.endsWith(QLatin1String("]]")) || !more.startsWith(QLatin1Char('>')))
      break;
    text += more;
  }
  return text;
}

// A size beyond what a run can hold reads as a bad one does: no size of its own.
float sizeOf(const QString &attribute) {
  const double size = NumberText::Parse(attribute);
  return std::fabs(size) <= double(std::numeric_limits<float>::max()) ? float(size) : 0.0f;
}

} // namespace

QString StyledText::text() const {
  QString all;
  for (const StyleRun &run : m_runs)
    all += run.Text;
  return all;
}

QString XMLStyledText::ToString(const StyledText &text, const QString &defaultFontName) {
  if (text.count() == 0)
    return {};
  if (text.count() == 1 && text.run(0).Text.isEmpty())
    return {};
  QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><StyledQuestion>");
  for (const StyleRun &run : text.runs()) {
    out += QLatin1String("<SectionText");
    if (run.Font.compare(defaultFontName, Qt::CaseInsensitive) != 0)
      out += QLatin1String(" Font=\"") + escapeAttribute(run.Font) + QLatin1Char('"');
    out += QLatin1String(" Size=\"") + sizeToString(run.Size) + QLatin1Char('"');
    out += QLatin1String(" Color=\"") + xmlColorToString(run.TextColor) + QLatin1Char('"');
    out += QLatin1String(" Bold=\"") + booleanToEnglishString(run.Bold) + QLatin1Char('"');
    out += QLatin1String(" Italic=\"") + booleanToEnglishString(run.Italic) + QLatin1Char('"');
    out += QLatin1String(" Underline=\"") + booleanToEnglishString(run.Underline) + QLatin1Char('"');
    out += QLatin1Char('>') + cdataSections(run.Text) + QLatin1String("</SectionText>");
  }
  out += QLatin1String("</StyledQuestion>");
  return out;
}

std::optional<StyledText> XMLStyledText::LoadStyleFromString(const QString &xml) {
  if (xml.isEmpty())
    return std::nullopt;
  QDomDocument document;
  if (!document.setContent(xml))
    return std::nullopt;
  const QDomElement root = document.documentElement();
  if (root.isNull())
    return std::nullopt;
  StyledText styled;
  const QDomNodeList children = root.childNodes();
  for (int i = 0; i < children.count(); ++i) {
    const QDomNode child = children.at(i);
    if (!child.isElement())
      continue;
    const QDomElement element = child.toElement();
    if (element.tagName().compare(QLatin1String("SectionText"), Qt::CaseInsensitive) != 0)
      continue;
    StyleRun run;
    run.Font = element.attribute(QStringLiteral("Font"));
    run.Size = sizeOf(element.attribute(QStringLiteral("Size")));
    run.TextColor = stringToColor(element.attribute(QStringLiteral("Color")));
    run.Bold = englishStringToBoolean(element.attribute(QStringLiteral("Bold")));
    run.Italic = englishStringToBoolean(element.attribute(QStringLiteral("Italic")));
    run.Underline = englishStringToBoolean(element.attribute(QStringLiteral("Underline")));
    const QDomNode first = element.firstChild();
    if (first.isNull())
      continue;
    run.Text = runText(first);
    styled.append(run);
  }
  if (styled.count() == 0)
    return std::nullopt;
  return styled;
}

QString XMLStyledText::xmlColorToString(const QColor &color) {
  const QRgb rgb = color.rgb();
  const int red = int((rgb >> 16) & 255), green = int((rgb >> 8) & 255), blue = int(rgb & 255);
  return xmlHexPad(QString::number(red, 16).toUpper()) + xmlHexPad(QString::number(green, 16).toUpper()) +
         xmlHexPad(QString::number(blue, 16).toUpper());
}

QColor XMLStyledText::stringToColor(const QString &text) {
  return QColor(hexPairAt(text, 0), hexPairAt(text, 2), hexPairAt(text, 4));
}

QString XMLStyledText::xmlHexPad(const QString &text) {
  QString padded = text;
  while (padded.size() < 2)
    padded.prepend(QLatin1Char('0'));
  return padded;
}

QString XMLStyledText::booleanToEnglishString(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool XMLStyledText::englishStringToBoolean(const QString &text) {
  return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString XMLStyledText::sizeToString(float size) {
  if (std::isfinite(size) && size == std::trunc(size) && std::fabs(size) < 1e9f)
    return QString::number(qint64(size));
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, size);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}
