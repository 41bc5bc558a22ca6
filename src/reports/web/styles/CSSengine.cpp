#include "reports/web/styles/CSSengine.h"

#include <QRegularExpression>

namespace {

const QString kLineEnd = QStringLiteral("\n");

bool isQuote(QChar c) {
  return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

bool startsComment(const QString &text, int i) {
  return i + 1 < text.size() && text[i] == QLatin1Char('/') && text[i + 1] == QLatin1Char('*');
}

// The index just past the comment that starts at i (the end of the text when it is unclosed).
int skipComment(const QString &text, int i) {
  const int end = text.indexOf(QLatin1String("*/"), i + 2);
  return end < 0 ? int(text.size()) : end + 2;
}

// The index just past the quoted text that starts at i. As in style sheets, an unclosed
// string ends at the line's end, so one stray quote cannot swallow the rest of the sheet.
int skipString(const QString &text, int i) {
  const QChar quote = text[i];
  for (int j = i + 1; j < text.size(); ++j) {
    if (text[j] == QLatin1Char('\\'))
      ++j;
    else if (text[j] == quote)
      return j + 1;
    else if (text[j] == QLatin1Char('\n') || text[j] == QLatin1Char('\r'))
      return j;
  }
  return int(text.size());
}

// Steps over a comment or quoted text at i; returns i itself when neither starts there.
int skipOpaque(const QString &text, int i) {
  if (startsComment(text, i))
    return skipComment(text, i);
  if (isQuote(text[i]))
    return skipString(text, i);
  return i;
}

// The first of `stops` at or after `from` that stands outside comments, quotes and
// parentheses; the text's size when there is none.
int findOutside(const QString &text, int from, const QString &stops) {
  int depth = 0;
  int i = from;
  while (i < text.size()) {
    const int next = skipOpaque(text, i);
    if (next != i) {
      i = next;
      continue;
    }
    const QChar c = text[i];
    if (c == QLatin1Char('('))
      ++depth;
    else if (c == QLatin1Char(')') && depth > 0)
      --depth;
    else if (depth == 0 && stops.contains(c))
      return i;
    ++i;
  }
  return int(text.size());
}

// The "}" that closes the block opened at `open`, counting nested blocks; -1 when unclosed.
// *nested tells whether a block stands inside it.
int matchingBrace(const QString &text, int open, bool *nested) {
  int depth = 0;
  int i = open;
  while (i < text.size()) {
    const int next = skipOpaque(text, i);
    if (next != i) {
      i = next;
      continue;
    }
    if (text[i] == QLatin1Char('{')) {
      if (++depth > 1)
        *nested = true;
    } else if (text[i] == QLatin1Char('}') && --depth == 0) {
      return i;
    }
    ++i;
  }
  return -1;
}

// The first character that is neither white space nor part of a comment.
int firstSignificant(const QString &text, int from) {
  int i = from;
  while (i < text.size()) {
    if (text[i].isSpace())
      ++i;
    else if (startsComment(text, i))
      i = skipComment(text, i);
    else
      break;
  }
  return i;
}

QString commentInside(const QString &comment) {
  QString inner = comment.mid(2);
  if (inner.endsWith(QLatin1String("*/")))
    inner.chop(2);
  return CSSengine::StripOthers(inner);
}

// A rule's text before its "{": the comments in front of the selector and the selector. The
// comment nearest the selector is the rule's; anything before it is kept as leading text.
void readPrelude(const QString &prelude, const QString &pending, StyleClass &style) {
  int i = 0;
  int lastComment = -1;
  int lastCommentEnd = -1;
  while (i < prelude.size()) {
    if (prelude[i].isSpace()) {
      ++i;
    } else if (startsComment(prelude, i)) {
      lastComment = i;
      i = lastCommentEnd = skipComment(prelude, i);
    } else {
      break;
    }
  }
  style.name = CSSengine::StripOthers(prelude.mid(i));
  if (lastComment >= 0) {
    style.comment = commentInside(prelude.mid(lastComment, lastCommentEnd - lastComment));
    style.leading = (pending + prelude.left(lastComment)).trimmed();
  } else {
    style.leading = pending.trimmed();
  }
}

// One piece of a block between semicolons: a declaration, or text kept as it is.
void readPiece(const QString &piece, StyleClass &style) {
  QString rest;
  int i = 0;
  while (i < piece.size()) {
    if (startsComment(piece, i)) {
      const int end = skipComment(piece, i);
      style.kept.append(piece.mid(i, end - i).trimmed());
      i = end;
      continue;
    }
    const int next = isQuote(piece[i]) ? skipString(piece, i) : i + 1;
    rest += piece.mid(i, next - i);
    i = next;
  }
  // A semicolon that unbalanced brackets or quotes kept inside the piece is the one the
  // layout writes after it.
  rest = rest.trimmed();
  while (rest.endsWith(QLatin1Char(';')))
    rest = rest.chopped(1).trimmed();
  if (rest.isEmpty())
    return;
  if (!rest.contains(QLatin1Char(':'))) {
    style.kept.append(CSSengine::StripOthers(rest));
    return;
  }
  style.properties.append(CSSengine::GetStyleProperty(rest));
  style.values.append(CSSengine::GetStyleValue(rest));
}

void readBlock(const QString &block, StyleClass &style) {
  int from = 0;
  while (from < block.size()) {
    const int end = findOutside(block, from, QStringLiteral(";"));
    readPiece(block.mid(from, end - from), style);
    from = end + 1;
  }
}

bool validRule(const QList<StyleClass> &styles, int rule) {
  return rule >= 0 && rule < styles.size();
}

bool validProperty(const QList<StyleClass> &styles, int rule, int property) {
  return validRule(styles, rule) && property >= 0 && property < styles[rule].properties.size() &&
         property < styles[rule].values.size();
}

} // namespace

QString CSSengine::StripOthers(const QString &text) {
  QString out;
  out.reserve(text.size());
  bool space = false;
  int i = 0;
  while (i < text.size()) {
    const QChar c = text[i];
    if (c.isSpace() || c == QChar(3)) {
      space = true;
      ++i;
      continue;
    }
    if (space && !out.isEmpty())
      out += QLatin1Char(' ');
    space = false;
    const int next = isQuote(c) ? skipString(text, i) : i + 1;
    out += text.mid(i, next - i);
    i = next;
  }
  return out;
}

QString CSSengine::GetStyleProperty(const QString &declaration) {
  const int colon = declaration.indexOf(QLatin1Char(':'));
  return StripOthers(colon < 0 ? declaration : declaration.left(colon));
}

QString CSSengine::GetStyleValue(const QString &declaration) {
  const int colon = declaration.indexOf(QLatin1Char(':'));
  return colon < 0 ? QString() : StripOthers(declaration.mid(colon + 1));
}

void CSSengine::LoadStylesFromText(const QString &text) {
  styles.clear();
  trailing.clear();
  QString pending; // text kept for the next rule
  int i = 0;
  while (i < text.size()) {
    const int start = i;
    const int first = firstSignificant(text, i);
    const bool atRule = first < text.size() && text[first] == QLatin1Char('@');
    const int stop = findOutside(text, first, atRule ? QStringLiteral(";{") : QStringLiteral("{"));
    if (stop >= text.size()) {
      pending += text.mid(start);
      break;
    }
    if (text[stop] == QLatin1Char(';')) {
      pending += text.mid(start, stop + 1 - start);
      i = stop + 1;
      continue;
    }
    bool nested = false;
    const int close = matchingBrace(text, stop, &nested);
    if (close < 0) {
      pending += text.mid(start);
      break;
    }
    i = close + 1;
    if (atRule || nested) {
      // Blocks the editor cannot show (@media, @font-face, nesting) travel as they are.
      pending += text.mid(start, i - start);
      continue;
    }
    StyleClass style;
    readPrelude(text.mid(start, stop - start), pending, style);
    readBlock(text.mid(stop + 1, close - stop - 1), style);
    styles.append(style);
    pending.clear();
  }
  trailing = pending.trimmed();
}

QString CSSengine::SaveStylesToString() const {
  QString out;
  for (const StyleClass &style : styles) {
    if (!style.leading.isEmpty())
      out += style.leading + kLineEnd;
    out += QStringLiteral("/* ") + style.comment + QStringLiteral(" */") + kLineEnd;
    out += style.name + QStringLiteral(" {") + kLineEnd;
    const int count = int(qMin(style.properties.size(), style.values.size()));
    for (int k = 0; k < count; ++k)
      out += QLatin1Char('\t') + style.properties[k] + QStringLiteral(": ") + style.values[k] +
             QLatin1Char(';') + kLineEnd;
    for (const QString &kept : style.kept)
      out += QLatin1Char('\t') + kept +
             (kept.startsWith(QLatin1String("/*")) ? QString() : QStringLiteral(";")) + kLineEnd;
    out += QLatin1Char('}') + kLineEnd;
  }
  if (!trailing.isEmpty())
    out += trailing + kLineEnd;
  return out;
}

StyleClass CSSengine::CreateStyle(const QString &ruleText) {
  CSSengine one;
  one.LoadStylesFromText(ruleText);
  return one.styles.value(0);
}

void CSSengine::AddStyle(const QString &selector) {
  StyleClass style;
  style.name = selector;
  styles.append(style);
}

void CSSengine::DeleteStyle(int rule) {
  if (!validRule(styles, rule))
    return;
  // Text kept in front of the rule stays in the sheet: it belongs to no rule.
  const QString leading = styles[rule].leading;
  styles.removeAt(rule);
  if (leading.isEmpty())
    return;
  if (rule < styles.size()) {
    QString &next = styles[rule].leading;
    next = next.isEmpty() ? leading : leading + kLineEnd + next;
  } else {
    trailing = trailing.isEmpty() ? leading : leading + kLineEnd + trailing;
  }
}

void CSSengine::AddProperty(int rule, const QString &property, const QString &value) {
  if (!validRule(styles, rule))
    return;
  styles[rule].properties.append(property);
  styles[rule].values.append(value);
}

void CSSengine::DeleteProperty(int rule, int property) {
  if (!validProperty(styles, rule, property))
    return;
  styles[rule].properties.removeAt(property);
  styles[rule].values.removeAt(property);
}

void CSSengine::ChangePropertyValue(int rule, int property, const QString &value) {
  if (validProperty(styles, rule, property))
    styles[rule].values[property] = value;
}

bool CSSengine::ReplaceStyleValue(const QString &selector, const QString &property, const QString &value) {
  for (StyleClass &style : styles) {
    if (style.name.compare(selector, Qt::CaseInsensitive) != 0)
      continue;
    for (int k = int(style.properties.size()) - 1; k >= 0; --k) {
      if (k < style.values.size() && style.properties[k].compare(property, Qt::CaseInsensitive) == 0) {
        style.values[k] = value;
        return true;
      }
    }
  }
  return false;
}

int CSSengine::ValueType(const QString &value) {
  return value.contains(QLatin1Char('#')) ? 1 : 0;
}

QString CSSengine::ColorToHtmlHex(const QColor &color) {
  return QStringLiteral("#%1%2%3")
      .arg(color.red(), 2, 16, QLatin1Char('0'))
      .arg(color.green(), 2, 16, QLatin1Char('0'))
      .arg(color.blue(), 2, 16, QLatin1Char('0'));
}

QColor CSSengine::HtmlHexToColor(const QString &text) {
  QString digits = text.mid(1).trimmed();
  static const QRegularExpression shortForm(QStringLiteral("^[0-9A-Fa-f]{3}$"));
  if (shortForm.match(digits).hasMatch())
    digits = QString(digits[0]) + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
  bool ok = false;
  const uint number = digits.toUInt(&ok, 16);
  if (!ok)
    return QColor(0, 0, 0);
  return QColor((number >> 16) & 0xFF, (number >> 8) & 0xFF, number & 0xFF);
}

QString CSSengine::ColorToken(const QString &value) {
  static const QRegularExpression token(QStringLiteral("#[0-9A-Za-z]*"));
  return token.match(value).captured(0);
}

QString CSSengine::ReplaceColorToken(const QString &value, const QString &hex) {
  const QString token = ColorToken(value);
  if (token.isEmpty())
    return hex;
  QString out = value;
  out.replace(value.indexOf(token), token.size(), hex);
  return out;
}
