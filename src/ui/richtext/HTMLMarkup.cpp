#include "HTMLMarkup.h"

#include "base/LeadingHex.h"
#include "base/NumberText.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace {

// Stand-ins for "<", ">" and a decoded "&" while markup is taken apart: noncharacters, which
// never stand for text, so escaped brackets are not taken for markup and a decoded "&" starts
// no further reference.
constexpr QChar kLess(0xFDD0);
constexpr QChar kGreater(0xFDD1);
constexpr QChar kAmpersand(0xFDD2);

struct Entity {
  const char *name;
  char16_t character;
};

constexpr Entity kEntities[] = {
    {"&copy;", 0xA9},   {"&reg;", 0xAE},     {"&cent;", 0xA2},   {"&yen;", 0xA5},    {"&pound;", 0xA3},
    {"&euro;", 0x20AC}, {"&trade;", 0x2122}, {"&quot;", 0x22},   {"&amp;", 0x26},    {"&deg;", 0xB0},
    {"&nbsp;", 0xA0},   {"&Agrave;", 0xC0},  {"&Aacute;", 0xC1}, {"&Acirc;", 0xC2},  {"&Atilde;", 0xC3},
    {"&Auml;", 0xC4},   {"&Aring;", 0xC5},   {"&agrave;", 0xE0}, {"&aacute;", 0xE1}, {"&acirc;", 0xE2},
    {"&atilde;", 0xE3}, {"&auml;", 0xE4},    {"&aring;", 0xE5},  {"&Ccedil;", 0xC7}, {"&ccedil;", 0xE7},
    {"&Egrave;", 0xC8}, {"&Eacute;", 0xC9},  {"&Ecirc;", 0xCA},  {"&Euml;", 0xCB},   {"&egrave;", 0xE8},
    {"&eacute;", 0xE9}, {"&ecirc;", 0xEA},   {"&euml;", 0xEB},   {"&Igrave;", 0xCC}, {"&Iacute;", 0xCD},
    {"&Icirc;", 0xCE},  {"&Iuml;", 0xCF},    {"&igrave;", 0xEC}, {"&iacute;", 0xED}, {"&icirc;", 0xEE},
    {"&iuml;", 0xEF},   {"&Ntilde;", 0xD1},  {"&ntilde;", 0xF1}, {"&Ograve;", 0xD2}, {"&Oacute;", 0xD3},
    {"&Ocirc;", 0xD4},  {"&Otilde;", 0xD5},  {"&Ouml;", 0xD6},   {"&ograve;", 0xF2}, {"&oacute;", 0xF3},
    {"&ocirc;", 0xF4},  {"&otilde;", 0xF5},  {"&ouml;", 0xF6},   {"&Ugrave;", 0xD9}, {"&Uacute;", 0xDA},
    {"&Ucirc;", 0xDB},  {"&Uuml;", 0xDC},    {"&ugrave;", 0xF9}, {"&uacute;", 0xFA}, {"&ucirc;", 0xFB},
    {"&uuml;", 0xFC},   {"&Yuml;", 0x178},   {"&yuml;", 0xFF},   {"&szlig;", 0xDF}};
static_assert(std::size(kEntities) == 64);

// Decodes each reference once, left to right; "&amp;" yields `ampersand`.
QString decodeEntities(const QString &text, QChar ampersand) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    const Entity *match = nullptr;
    if (c == QLatin1Char('&')) {
      for (const Entity &entity : kEntities) {
        if (QStringView(text).sliced(i).startsWith(QLatin1String(entity.name))) {
          match = &entity;
          break;
        }
      }
    }
    if (!match) {
      out.append(c);
      continue;
    }
    out.append(match->character == u'&' ? ampersand : QChar(match->character));
    i += qsizetype(qstrlen(match->name)) - 1;
  }
  return out;
}

const Qt::CaseSensitivity kNoCase = Qt::CaseInsensitive;

void insertBreakBefore(QString &text, const QString &pattern) {
  text.replace(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption),
               QStringLiteral("\r\\1"));
}

// The working text without its title element; a text without "<title>" keeps everything.
QString withoutTitle(const QString &text) {
  const qsizetype open = text.indexOf(QLatin1String("<title>"), 0, kNoCase);
  if (open < 0)
    return text;
  const qsizetype close = text.indexOf(QLatin1String("</title>"), open, kNoCase);
  if (close < 0)
    return text.left(open);
  const qsizetype afterStart = close + 8;
  const qsizetype second = text.indexOf(QLatin1String("</title>"), afterStart, kNoCase);
  return text.left(open) + text.mid(afterStart, second < 0 ? -1 : second - afterStart);
}

struct Tag {
  QString name;
  QHash<QString, QString> attributes; // keyed by lower-case name

  bool has(const char *key) const { return attributes.contains(QLatin1String(key)); }
  QString value(const char *key) const { return attributes.value(QLatin1String(key)); }
};

Tag parseTag(const QString &tagText) {
  const QStringList fields = tagText.split(QLatin1Char(' '));
  Tag tag;
  tag.name = fields.first();
  for (qsizetype i = 1; i < fields.size(); ++i) {
    const QString &field = fields.at(i);
    const qsizetype eq = field.indexOf(QLatin1Char('='));
    const QString name = (eq < 0 ? field : field.left(eq)).toLower();
    QString value = eq < 0 ? QString() : field.mid(eq + 1);
    value.remove(QLatin1Char('"'));
    tag.attributes.insert(name, value);
  }
  return tag;
}

void recordEffect(HTMLRendering &r, const Tag &tag, const QString &name, int start, int end) {
  const auto range = [&](const QString &value) { return RangeRecord{start, end, value}; };
  if (name == QLatin1String("body")) {
    r.bodyHandled = true;
    r.linkColor = tag.has("link") ? HTMLMarkup::ColorFromHex(tag.value("link")) : QColor(0, 0, 255);
    r.backColor = tag.has("bgcolor") ? HTMLMarkup::ColorFromHex(tag.value("bgcolor")) : QColor(255, 255, 255);
    r.textColor = tag.has("text") ? HTMLMarkup::ColorFromHex(tag.value("text")) : QColor(0, 0, 0);
  } else if (name == QLatin1String("b")) {
    r.bolds.append(range({}));
  } else if (name == QLatin1String("i")) {
    r.italics.append(range({}));
  } else if (name == QLatin1String("small")) {
    r.sizes.append(range(QStringLiteral("10")));
  } else if (name == QLatin1String("h1") || name == QLatin1String("h2") || name == QLatin1String("h3")) {
    r.headers.append(range(name.right(1)));
  } else if (name == QLatin1String("font")) {
    if (tag.has("face"))
      r.fonts.append(range(tag.value("face")));
    if (tag.has("size"))
      r.sizes.append(
          range(QString::number(HTMLMarkup::GetSizeFromParam(tag.value("size"), r.defaultTextSize))));
    if (tag.has("color"))
      r.colors.append(range(tag.value("color")));
  } else if (name == QLatin1String("a")) {
    if (tag.has("href"))
      r.links.append(range(tag.value("href")));
    if (tag.has("name"))
      r.anchors.append(AnchorRecord{start, tag.value("name")});
  }
}

// Takes the tags off the working text one at a time, first to last, and records the ranges.
void runTagLoop(QString &w, HTMLRendering &r) {
  qsizetype from = 0;
  while (true) {
    const qsizetype p = w.indexOf(QLatin1Char('<'), from);
    if (p < 0)
      break;
    const qsizetype q = w.indexOf(QLatin1Char('>'), p + 1);
    if (q < 0) {
      // A "<" that no ">" follows cannot open a tag: it stays as text, and the loop ends.
      w[p] = kLess;
      from = p + 1;
      continue;
    }
    const Tag tag = parseTag(w.mid(p + 1, q - p - 1));
    w.remove(p, q - p + 1);
    const int s = int(p);
    from = p; // nothing before the removed tag holds a "<"
    const QString name = tag.name.toLower();
    if (name == QLatin1String("img") || name == QLatin1String("image")) {
      const QString shown = tag.has("alt") ? QLatin1String("[IMAGE: ") + tag.value("alt") + QLatin1Char(']')
                                           : QStringLiteral("[IMAGE]");
      w.insert(s, shown);
      if (tag.has("src"))
        r.links.append(RangeRecord{s, s + int(shown.size()), tag.value("src")});
      continue;
    }
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
      continue;
    const QString endMark = QLatin1String("</") + tag.name;
    const qsizetype e = w.indexOf(endMark, s, kNoCase);
    if (e < 0)
      continue;
    const int end = s + int(HTMLMarkup::StripHTML(w.mid(s, e - s)).size());
    const qsizetype close = w.indexOf(QLatin1Char('>'), e + 2);
    w.remove(e, close < 0 ? endMark.size() : close - e + 1);
    recordEffect(r, tag, name, s, end);
  }
}

} // namespace

HTMLRendering HTMLMarkup::Render(const QString &html, double defaultTextSize) {
  HTMLRendering r;
  r.defaultTextSize = defaultTextSize;
  QString w = html;
  w.remove(QLatin1Char('\r'));
  w.replace(QLatin1String("<br>"), QStringLiteral("\r"), kNoCase);
  insertBreakBefore(w, QStringLiteral("(</?p)"));
  w.replace(QLatin1String("<ul>"), QStringLiteral("\r"), kNoCase);
  w.replace(QLatin1String("</ul>"), QStringLiteral("\r"), kNoCase);
  for (int n = 1; n <= 3; ++n)
    insertBreakBefore(w, QStringLiteral("(</?h%1)").arg(n));
  w = RemoveExcessSpace(w);
  w.replace(QLatin1String("<li>"), QStringLiteral("\r   \u2022 "), kNoCase);
  w = decodeEntities(w, kAmpersand);
  r.title = GetTitle(w).replace(kAmpersand, QLatin1Char('&'));
  w = withoutTitle(w);
  w.replace(QLatin1String("&lt;"), QString(kLess), kNoCase);
  w.replace(QLatin1String("&gt;"), QString(kGreater), kNoCase);
  w.replace(kAmpersand, QLatin1Char('&'));
  runTagLoop(w, r);
  w.replace(kLess, QLatin1Char('<'));
  w.replace(kGreater, QLatin1Char('>'));
  r.text = w;
  return r;
}

QString HTMLMarkup::ReplaceEntities(const QString &text) {
  return decodeEntities(text, QLatin1Char('&'));
}

QColor HTMLMarkup::ColorFromHex(const QString &text) {
  const QString rest = text.mid(1);
  return QColor(leadingHex(rest.left(2)), leadingHex(rest.mid(2, 2)), leadingHex(rest.right(2)));
}

QString HTMLMarkup::HexFromColor(const QColor &color) {
  return QStringLiteral("#%1%2%3")
      .arg(color.red(), 2, 16, QLatin1Char('0'))
      .arg(color.green(), 2, 16, QLatin1Char('0'))
      .arg(color.blue(), 2, 16, QLatin1Char('0'))
      .toUpper();
}

int HTMLMarkup::GetSizeFromParam(const QString &text, double defaultTextSize) {
  double size;
  if (text.startsWith(QLatin1Char('-')))
    size = defaultTextSize - NumberText::Parse(QStringView(text).sliced(1));
  else if (text.startsWith(QLatin1Char('+')))
    size = defaultTextSize + NumberText::Parse(QStringView(text).sliced(1));
  else
    size = NumberText::Parse(text);
  if (!std::isfinite(size) || std::fabs(size) > 1e6)
    return 0;
  return int(std::lround(size));
}

QString HTMLMarkup::GetTitle(const QString &html) {
  const qsizetype open = html.indexOf(QLatin1String("<title>"), 0, kNoCase);
  if (open < 0)
    return {};
  const qsizetype close = html.indexOf(QLatin1String("</title>"), open + 7, kNoCase);
  if (close < 0)
    return {};
  return html.mid(open + 7, close - open - 7);
}

QString HTMLMarkup::RemoveExcessSpace(const QString &text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == QLatin1Char(' ') && out.endsWith(QLatin1Char(' ')))
      continue;
    out.append(c);
  }
  return out;
}

QString HTMLMarkup::StripHTML(const QString &text) {
  QString out = text;
  while (true) {
    const qsizetype p = out.indexOf(QLatin1Char('<'));
    if (p < 0)
      break;
    const qsizetype q = out.indexOf(QLatin1Char('>'), p);
    if (q < 0)
      break; // an unclosed "<" and what follows it stay as text
    out.remove(p, q - p + 1);
  }
  return out;
}
